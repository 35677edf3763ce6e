// galvista-batch: publishes a folder of pictures from the command line, with the same engine and
// the same results as the wizard's Finish.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "common/NameOrder.h"
#include "generation/GalleryJob.h"
#include "generation/GalleryRun.h"
#include "generation/PictureList.h"
#include "generation/ThumbnailStamp.h"

using namespace galvista;

namespace {

constexpr const char* kUsage =
    "Usage: galvista-batch [options] FOLDER [NAME ...]\n"
    "Writes a JPEG thumbnail of every picture of FOLDER (or of the NAMEs given) and, unless\n"
    "--no-html, the gallery pages Thumb001.html and on, into FOLDER.\n"
    "\n"
    "Options (start values in brackets):\n"
    "  --width N              largest thumbnail width, 1-1500 [150]\n"
    "  --height N             largest thumbnail height, 1-1500 [150]\n"
    "  --quality N            JPEG quality, 45-100 [65]\n"
    "  --prefix TEXT          thumbnail file-name prefix, 1-10 characters [th_]\n"
    "  --rows N               table rows per page, 1-100 [1]\n"
    "  --columns N            thumbnails per row, 1-100 [1]\n"
    "  --border N             table border, 0-20 [1]\n"
    "  --padding N            cell padding, 0-20 [3]\n"
    "  --spacing N            cell spacing, 0-20 [2]\n"
    "  --text-color #RRGGBB        [#000000]\n"
    "  --background-color #RRGGBB  [#C0C0C0]\n"
    "  --link-color #RRGGBB        [#0000FF]\n"
    "  --vlink-color #RRGGBB       [#800080]\n"
    "  --hover-color #RRGGBB       [#FFFF00]\n"
    "  --no-html              write the thumbnails only\n"
    "  --jobs N               worker threads [one per core]\n"
    "  --force                make every thumbnail and page again, even those up to date\n"
    "  --quiet                no progress and no summary\n"
    "  --help                 show this help\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 when everything was written, 1 when a picture or page failed (each is named\n"
    "on stderr with its reason), 2 on a usage error.\n";

struct UsageError {
    std::string message;
};

void Fail(const std::string& message) {
    throw UsageError{message};
}

int ParseInt(const std::string& option, const std::string& value, int lo, int hi) {
    bool ok = !value.empty() && value.size() <= 9;
    for (char c : value) ok = ok && c >= '0' && c <= '9';
    const long v = ok ? std::stol(value) : -1;
    if (!ok || v < lo || v > hi) {
        Fail(option + " takes a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi) + " (got \"" + value + "\")");
    }
    return int(v);
}

QString ParseColour(const std::string& option, const std::string& value) {
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString text = QString::fromStdString(value);
    if (!pattern.match(text).hasMatch()) {
        Fail(option + " takes a colour #RRGGBB of six hexadecimal digits (got \"" + value + "\")");
    }
    return text.toUpper();
}

struct Options {
    GalleryJob job;
    QString folder;
    QStringList names;
    bool quiet = false;
};

// Returns nullopt when --help or --version was answered.
std::optional<Options> ParseArguments(const QStringList& args) {
    Options o;
    bool optionsDone = false;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const std::string arg = args[i].toStdString();
        if (optionsDone || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            positional.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        auto flag = [&] {
            if (hasValue) Fail(name + " takes no value");
        };
        auto take = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= args.size()) Fail(name + " needs a value");
            return args[++i].toStdString();
        };
        GalleryJob& j = o.job;
        if (name == "--help") {
            flag();
            std::fputs(kUsage, stdout);
            return std::nullopt;
        } else if (name == "--version") {
            flag();
            std::printf("galvista-batch %s\n", GALVISTA_VERSION);
            return std::nullopt;
        } else if (name == "--width") {
            j.maxWidth = ParseInt(name, take(), 1, 1500);
        } else if (name == "--height") {
            j.maxHeight = ParseInt(name, take(), 1, 1500);
        } else if (name == "--quality") {
            j.quality = ParseInt(name, take(), 45, 100);
        } else if (name == "--prefix") {
            const QString p = QString::fromStdString(take());
            if (p.isEmpty() || p.size() > 10) Fail("--prefix takes 1 to 10 characters");
            if (p.contains(u'/') || p.contains(QChar(0))) Fail("--prefix must not contain \"/\"");
            j.prefix = p;
        } else if (name == "--rows") {
            j.rows = ParseInt(name, take(), 1, 100);
        } else if (name == "--columns") {
            j.columns = ParseInt(name, take(), 1, 100);
        } else if (name == "--border") {
            j.border = ParseInt(name, take(), 0, 20);
        } else if (name == "--padding") {
            j.padding = ParseInt(name, take(), 0, 20);
        } else if (name == "--spacing") {
            j.spacing = ParseInt(name, take(), 0, 20);
        } else if (name == "--text-color") {
            j.textColor = ParseColour(name, take());
        } else if (name == "--background-color") {
            j.backgroundColor = ParseColour(name, take());
        } else if (name == "--link-color") {
            j.linkColor = ParseColour(name, take());
        } else if (name == "--vlink-color") {
            j.vlinkColor = ParseColour(name, take());
        } else if (name == "--hover-color") {
            j.hoverColor = ParseColour(name, take());
        } else if (name == "--no-html") {
            flag();
            j.html = false;
        } else if (name == "--jobs") {
            j.workers = ParseInt(name, take(), 1, 256);
        } else if (name == "--force") {
            flag();
            j.force = true;
        } else if (name == "--quiet") {
            flag();
            o.quiet = true;
        } else {
            Fail("unknown option " + name);
        }
    }
    if (positional.isEmpty()) Fail("FOLDER is missing");
    o.folder = positional.takeFirst();
    o.names = positional;
    return o;
}

class ProgressBar {
  public:
    explicit ProgressBar(bool enabled) : m_enabled(enabled) {}
    ~ProgressBar() { Finish(); }

    void Show(const QString& text, int i, int n) {
        if (!m_enabled || n <= 0) return;
        constexpr int kWidth = 30;
        const int filled = int(qint64(kWidth) * i / n);
        std::string bar(size_t(filled), '#');
        bar.append(size_t(kWidth - filled), '-');
        std::fprintf(stderr, "\r[%s] %s\033[K", bar.c_str(), text.toLocal8Bit().constData());
        std::fflush(stderr);
        m_shown = true;
    }
    void Finish() {
        if (m_shown) std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

  private:
    bool m_enabled;
    bool m_shown = false;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::optional<Options> parsed;
    try {
        parsed = ParseArguments(QCoreApplication::arguments());
        if (!parsed) return 0;
        const QFileInfo folder(parsed->folder);
        if (!folder.isDir() || !folder.isReadable()) {
            Fail("FOLDER \"" + parsed->folder.toStdString() + "\" is not a readable folder");
        }
    } catch (const UsageError& e) {
        std::fprintf(stderr, "galvista-batch: %s\nTry 'galvista-batch --help'.\n",
                     e.message.c_str());
        return 2;
    }
    Options& o = *parsed;
    GalleryJob& job = o.job;
    job.folder = o.folder.endsWith(u'/') ? o.folder : o.folder + u'/';
    const QStringList listing = ListPictures(job.folder);
    if (o.names.isEmpty()) {
        job.names = listing;
    } else {
        for (const QString& name : o.names) {
            if (!listing.contains(name)) {
                const bool ours = IsPictureName(name) && IsOwnThumbnail(InFolder(job.folder, name));
                std::fprintf(stderr,
                             ours ? "galvista-batch: NAME \"%s\" is a thumbnail of an earlier "
                                    "run, not a picture to publish\nTry 'galvista-batch --help'.\n"
                                  : "galvista-batch: NAME \"%s\" is not a picture of the folder\n"
                                    "Try 'galvista-batch --help'.\n",
                             name.toLocal8Bit().constData());
                return 2;
            }
            if (!job.names.contains(name)) job.names.push_back(name);
        }
        SortNames(job.names);
    }
    if (job.names.isEmpty()) {
        std::fprintf(stderr, "galvista-batch: %s holds no pictures (*.jpg, *.gif, *.bmp)\n",
                     o.folder.toLocal8Bit().constData());
        return 1;
    }
    job.pageCount = PagesFor(int(job.names.size()), job.rows, job.columns);

    ProgressBar bar(!o.quiet && isatty(STDERR_FILENO));
    const RunResult result = RunGallery(job, [&](RunPhase phase, int i, int n) {
        bar.Show(phase == RunPhase::Images ? ProcessingText(i, n) : WritingText(i, n), i, n);
    });
    bar.Finish();

    for (const Failure& f : result.failures) {
        std::fprintf(stderr, "galvista-batch: %s: %s\n", f.file.toLocal8Bit().constData(),
                     f.reason.toLocal8Bit().constData());
    }
    if (!o.quiet) {
        std::printf("%d of %d thumbnail(s) written, %d already up to date", result.thumbnailsWritten,
                    int(job.names.size()), result.thumbnailsUpToDate);
        if (job.html) {
            std::printf("; %d page(s) written, %d unchanged", result.pagesWritten,
                        result.pagesUnchanged);
            if (result.pagesRemoved > 0)
                std::printf(", %d page(s) of the earlier gallery removed", result.pagesRemoved);
        }
        std::printf("\n");
    }
    return result.failures.empty() ? 0 : 1;
}
