// galvista-batch: publishes a folder of pictures from the command line, with the same engine and
// the same results as the wizard's Finish.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "batch/BatchOptions.h"
#include "common/NameOrder.h"
#include "common/Printable.h"
#include "common/Translations.h"
#include "engine/GalleryRun.h"
#include "gallery/FolderPath.h"
#include "gallery/Formats.h"
#include "gallery/GalleryJob.h"
#include "output/HtmlWriter.h"
#include "output/PictureList.h"
#include "output/ThumbnailStamp.h"

using namespace galvista;

namespace {

// The tool's own messages in the user's language; English is the source.
QString Tr(const char* text, int n = -1) {
    return QCoreApplication::translate("galvista::batch", text, nullptr, n);
}

// A line of text to stderr or stdout, in the encoding of the locale.
void Put(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

QString TryHelp() {
    return Tr(QT_TRANSLATE_NOOP("galvista::batch", "Try 'galvista-batch --help'."));
}

// Set by SIGINT, SIGTERM and SIGHUP: the run's Stop. A lock-free atomic is safe to store from a
// signal handler.
std::atomic<bool> g_stop{false};
volatile std::sig_atomic_t g_stopSignal = 0;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    if (g_stopSignal == 0) g_stopSignal = signal;
    g_stop.store(true);
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume: the run's files are finished or removed by the run
    // itself, never cut off by the signal.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored by whoever started us (nohup, a background job of a script) stays
        // ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

// After a stop by a signal the program ends by that same signal, with its default action, so that
// a shell sees it was interrupted (status 128 + the signal's number) and a script stops there too.
[[noreturn]] void EndBySignal(int signal) {
    std::fflush(stdout);
    std::fflush(stderr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);  // not reached: the default action of these signals ends the process
}

// Escape codes only for a terminal that understands them.
bool TerminalTakesEscapes(int fd) {
    const char* term = std::getenv("TERM");
    return isatty(fd) && term && *term && std::strcmp(term, "dumb") != 0;
}

// The names of --names-from: a file, or standard input for "-".
bool ReadNameList(const QString& from, bool nulSeparated, QStringList& names, QString& error) {
    QFile file;
    const bool opened = from == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(from), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    names += batch::SplitNameList(bytes, nulSeparated);
    return true;
}

// A NAME is a file name of the folder, or a path to one of its files (as the shell's FOLDER/*.jpg
// gives them). Returns the bare name, or an empty string when the NAME lies elsewhere.
QString NameInFolder(const QString& given, const QString& folder) {
    if (!given.contains(u'/')) return given;
    const QFileInfo info(given);
    const QString dir = QFileInfo(info.path()).canonicalFilePath();
    if (dir.isEmpty() || dir != QFileInfo(folder).canonicalFilePath()) return {};
    return info.fileName();
}

// Files of the folder that are not pictures, nor the pages and thumbnails of a gallery: counted
// in the summary, so that a folder of .jpeg or .png files does not look like an empty one. The
// folder is read name by name and nothing of it kept: it may hold tens of thousands of files.
int OtherFiles(const QString& folder, const QStringList& listing, const GalleryJob& job) {
    const QString& prefix = job.prefix;
    const QSet<QString> pictures(listing.begin(), listing.end());
    int count = 0;
    ForEachFileName(folder, [&](const QByteArray& bytes) {
        const QString name = QFile::decodeName(bytes);
        if (HasPictureExtension(name, job.formats) || PageNumber(name) > 0) return;
        if (job.index && name == u"index.html") return;
        if (name.startsWith(prefix) && pictures.contains(name.mid(prefix.size()))) return;
        ++count;
    });
    return count;
}

class ProgressBar {
  public:
    explicit ProgressBar(bool enabled) : m_enabled(enabled) {}
    ~ProgressBar() { Finish(); }

    // One line that never reaches the terminal's last column, so that it never wraps and each
    // update overwrites the last one.
    void Show(const QString& text, int i, int n) {
        if (!m_enabled || n <= 0) return;
        int columns = 80;
        winsize ws{};
        if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) columns = ws.ws_col;
        const int room = columns - 1;
        const int barWidth = std::clamp(room - int(text.size()) - 3, 0, 30);
        QString line;
        if (barWidth >= 5) {
            const int filled = int(qint64(barWidth) * i / n);
            line = QStringLiteral("[") + QString(filled, u'#') + QString(barWidth - filled, u'-') +
                   QStringLiteral("] ");
        }
        line += text;
        if (line.size() > room) line.truncate(std::max(room, 0));
        std::fprintf(stderr, "\r%s\033[K", line.toLocal8Bit().constData());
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
    CatchStopSignals();
    QCoreApplication app(argc, argv);
    InstallProgramTranslations(QStringLiteral(GALVISTA_TRANSLATIONS));
    batch::BatchSettings o;
    try {
        o = batch::ParseBatchArguments(QCoreApplication::arguments().mid(1));
        if (o.help) {
            Put(stdout, QString::fromStdString(batch::BatchUsage()));
            return 0;
        }
        if (o.version) {
            Put(stdout, QString::fromStdString(batch::BatchVersion(GALVISTA_VERSION)));
            return 0;
        }
        if (!o.namesFrom.isEmpty()) {
            QString error;
            const qsizetype given = o.names.size();
            if (!ReadNameList(o.namesFrom, o.nulSeparated, o.names, error)) {
                throw batch::UsageError(
                    Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                         "--names-from \"%1\" cannot be read: %2"))
                        .arg(PrintableText(o.namesFrom), error)
                        .toStdString());
            }
            // An empty list must not fall back to the whole folder.
            if (o.names.size() == given) {
                throw batch::UsageError(
                    Tr(QT_TRANSLATE_NOOP("galvista::batch", "--names-from \"%1\" lists no NAME"))
                        .arg(PrintableText(o.namesFrom))
                        .toStdString());
            }
        }
        const QFileInfo folder(o.folder);
        if (!folder.isDir() || !folder.isReadable()) {
            throw batch::UsageError(
                Tr(QT_TRANSLATE_NOOP("galvista::batch", "FOLDER \"%1\" is not a readable folder"))
                    .arg(PrintableText(o.folder))
                    .toStdString());
        }
    } catch (const batch::UsageError& e) {
        Put(stderr, QStringLiteral("galvista-batch: ") +
                        PrintableText(QString::fromUtf8(e.what())) + u'\n' + TryHelp() + u'\n');
        return 2;
    }
    GalleryJob& job = o.job;
    job.folder = o.folder.endsWith(u'/') ? o.folder : o.folder + u'/';
    std::vector<Failure> unreadable;
    const QStringList listing = ListPictures(job.folder, job.formats, {}, nullptr, &unreadable);
    // The kinds of picture published, for the messages: "*.jpg, *.gif, *.bmp".
    const QString patterns = PictureNameFilters(job.formats).join(QStringLiteral(", "));
    if (o.names.isEmpty()) {
        job.names = listing;
        job.unlisted = unreadable;
    } else {
        for (const QString& given : o.names) {
            const QString name = NameInFolder(given, o.folder);
            const auto unread = std::find_if(unreadable.begin(), unreadable.end(),
                                             [&](const Failure& f) { return f.file == name; });
            if (!name.isEmpty() && unread != unreadable.end()) {
                job.unlisted.push_back(*unread);
                continue;
            }
            if (name.isEmpty() || !listing.contains(name)) {
                const bool ours = !name.isEmpty() && HasPictureExtension(name, job.formats) &&
                                  IsOwnThumbnail(InFolder(job.folder, name));
                const QString why =
                    ours ? Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                                "NAME \"%1\" is a thumbnail of an earlier run, "
                                                "not a picture to publish"))
                         : Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                                "NAME \"%1\" is not a picture of the folder"));
                Put(stderr, QStringLiteral("galvista-batch: ") + why.arg(PrintableText(given)) +
                                u'\n' + TryHelp() + u'\n');
                return 2;
            }
            if (!job.names.contains(name)) job.names.push_back(name);
        }
        SortNames(job.names);
        job.wholeFolder = false;
    }
    const int others = OtherFiles(job.folder, listing, job);
    if (job.names.isEmpty() && job.wholeFolder) {
        // Pictures whose names cannot be listed still deserve a word.
        const QStringList unlisted = UndecodableNames(job.folder, job.formats);
        for (const QString& name : unlisted) {
            Put(stderr, QStringLiteral("galvista-batch: ") +
                            Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                                 "%1: the name is not valid UTF-8; rename it to "
                                                 "publish it"))
                                .arg(name) +
                            u'\n');
        }
        if (!unlisted.isEmpty()) return 1;
    }
    if (job.names.isEmpty() && !job.unlisted.empty()) {
        for (const Failure& f : job.unlisted) {
            std::fprintf(stderr, "galvista-batch: %s: %s\n",
                         PrintableText(f.file).toLocal8Bit().constData(),
                         PrintableText(f.reason).toLocal8Bit().constData());
        }
        return 1;
    }
    if (job.names.isEmpty()) {
        QString line = QStringLiteral("galvista-batch: ") +
                       Tr(QT_TRANSLATE_NOOP("galvista::batch", "%1 holds no pictures (%2)"))
                           .arg(PrintableText(o.folder), patterns);
        if (others > 0)
            line += Tr(QT_TRANSLATE_NOOP("galvista::batch", "; %1 other file(s) left alone"))
                        .arg(others);
        Put(stderr, line + u'\n');
        return 1;
    }
    job.pageCount = PagesFor(int(job.names.size()), job.rows, job.columns);

    ProgressBar bar(!o.quiet && TerminalTakesEscapes(STDERR_FILENO));
    const RunResult result = RunGallery(
        job,
        [&](RunPhase phase, int i, int n) {
            bar.Show(phase == RunPhase::Images ? ProcessingText(i, n) : WritingText(i, n), i, n);
        },
        &g_stop);
    bar.Finish();

    for (const Failure& f : result.failures) {
        std::fprintf(stderr, "galvista-batch: %s: %s\n", f.file.toLocal8Bit().constData(),
                     f.reason.toLocal8Bit().constData());
    }
    if (!o.quiet && !result.folderUnwritable) {
        QString line;
        if (result.cancelled) line += Tr(QT_TRANSLATE_NOOP("galvista::batch", "Stopped: "));
        line += Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                     "%1 of %2 thumbnail(s) written, %3 already up to date"))
                    .arg(result.thumbnailsWritten)
                    .arg(job.names.size())
                    .arg(result.thumbnailsUpToDate);
        if (job.html && result.cancelled) {
            line += Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                         "; no page written, the earlier pages left as they were"));
        } else if (job.html) {
            line += Tr(QT_TRANSLATE_NOOP("galvista::batch", "; %1 page(s) written, %2 unchanged"))
                        .arg(result.pagesWritten)
                        .arg(result.pagesUnchanged);
            if (result.pagesRemoved > 0)
                line += Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                             ", %1 page(s) of the earlier gallery removed"))
                            .arg(result.pagesRemoved);
            if (result.thumbnailsRemoved > 0)
                line += Tr(QT_TRANSLATE_NOOP("galvista::batch", ", %1 unused thumbnail(s) removed"))
                            .arg(result.thumbnailsRemoved);
            if (result.copiesRemoved > 0)
                line +=
                    Tr(QT_TRANSLATE_NOOP("galvista::batch", ", %1 unused cop(ies) in web removed"))
                        .arg(result.copiesRemoved);
        }
        if (others > 0) {
            line += Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                         "; %1 other file(s) of the folder left alone (not %2)"))
                        .arg(others)
                        .arg(patterns);
        }
        Put(stdout, line + u'\n');
    }
    if (g_stopSignal != 0) EndBySignal(g_stopSignal);
    return result.failures.empty() ? 0 : 1;
}
