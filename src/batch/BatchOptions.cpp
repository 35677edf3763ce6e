/*
 * Drives galvista-batch's command line from one table, kOptions. Each row holds an option's name,
 * value name, help, start value, completion hint, apply function, short letter, range and job
 * field. ParseBatchArguments looks options up in that table and applies each one to BatchSettings
 * as it is read. It then runs the checks that involve two options, and last it takes FOLDER and
 * the NAMEs. BatchUsage (translated), BatchManPage (English) and BatchCompletion (a bash script)
 * are all generated from the same rows and description texts, so the help, the manual and the
 * completion stay in step with the parser. Every usage mistake leaves through Fail as a thrown
 * UsageError carrying a message in the user's language.
 */
#include "batch/BatchOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>

#include "common/ManPage.h"
#include "common/ProductInfo.h"
#include "gallery/Formats.h"

namespace galvista::batch {

namespace {

// The tool's texts in the user's language; English is the source (and the manual page's text).
QString Tr(const char* text) {
    // Uses the "galvista::batch" context, which must match the QT_TRANSLATE_NOOP marks in this
    // file.
    return QCoreApplication::translate("galvista::batch", text);
}
// The std::string form is for help text, which is built and folded as UTF-8 bytes.
std::string TrUtf8(const char* text) {
    return Tr(text).toStdString();
}

// Parsing stops at the first mistake found. The caller gets one message, and nothing later on the
// line is checked.
[[noreturn]] void Fail(const QString& message) {
    throw UsageError(message.toStdString());
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes only plain decimal digits, at most nine of them, so std::stol can never overflow a long.
// Example: "0042" gives 42, while "", "-5", "+5", "1e3" and "4 " are refused with the same message
// naming the range.
int ParseInt(const std::string& option, const std::string& value, int lo, int hi) {
    bool ok = !value.empty() && value.size() <= 9;
    for (char c : value) ok = ok && c >= '0' && c <= '9';
    // The -1 is never returned: a value that is not ok fails in the test below.
    const long v = ok ? std::stol(value) : -1;
    if (!ok || v < lo || v > hi) {
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                  "%1 takes a whole number from %2 to %3 (got \"%4\")"))
                 .arg(Q(option))
                 .arg(lo)
                 .arg(hi)
                 .arg(Q(value)));
    }
    return int(v);
}

// Takes exactly "#" followed by six hex digits and returns it in upper case. Example: "#c0c0c0"
// gives "#C0C0C0". The stored colour therefore has the same spelling as the start values shown in
// the help.
QString ParseColour(const std::string& option, const std::string& value) {
    // Static, so the pattern is compiled once and reused for every colour option.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString text = QString::fromStdString(value);
    if (!pattern.match(text).hasMatch()) {
        Fail(Tr(QT_TRANSLATE_NOOP(
                    "galvista::batch",
                    "%1 takes a colour #RRGGBB of six hexadecimal digits (got \"%2\")"))
                 .arg(Q(option), Q(value)));
    }
    return text.toUpper();
}

// A whole-number option with its range, applied to one field of the job.
template <int GalleryJob::*Field, ValueRange Range>
void SetInt(BatchSettings& s, const std::string& option, const std::string& value) {
    s.job.*Field = ParseInt(option, value, Range.min, Range.max);
}

// The row of a whole-number option of the job: the range it keeps to is the one its help shows,
// and its start value the job's own.
template <int GalleryJob::*Field, ValueRange Range>
constexpr BatchOption NumberOption(const char* name, const char* help, const char* start = nullptr,
                                   char shortName = 0) {
    // Aggregate order: name, value name "N", help, start value, hint, setter, short letter, range,
    // field. The range is filled into the help's %1-%2, and the field lets StartValue show the
    // job's own default.
    return BatchOption{name,      "N",   help, start, ValueHint::Number, SetInt<Field, Range>,
                       shortName, Range, Field};
}

// A single setter per colour field. The job field is fixed by the template argument, as in SetInt.
template <QString GalleryJob::*Field>
void SetColour(BatchSettings& s, const std::string& option, const std::string& value) {
    s.job.*Field = ParseColour(option, value);
}

// The length is counted in QString UTF-16 units against kPrefixLengthRange. The prefix becomes
// part of every thumbnail's file name, so "/" is refused and so is a NUL character, although the
// message names only "/".
void SetPrefix(BatchSettings& s, const std::string&, const std::string& value) {
    const QString p = QString::fromStdString(value);
    if (p.size() < kPrefixLengthRange.min || p.size() > kPrefixLengthRange.max)
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "--prefix takes %1 to %2 characters"))
                 .arg(kPrefixLengthRange.min)
                 .arg(kPrefixLengthRange.max));
    if (p.contains(u'/') || p.contains(QChar(0)))
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "--prefix must not contain \"/\"")));
    s.job.prefix = p;
}

// Only the exact lower-case words are accepted: "Name" or "DATE" is refused.
void SetOrder(BatchSettings& s, const std::string& option, const std::string& value) {
    if (value == "name") {
        s.job.order = GalleryJob::Order::Names;
    } else if (value == "date") {
        s.job.order = GalleryJob::Order::Date;
    } else {
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "%1 takes name or date (got \"%2\")"))
                 .arg(Q(option), Q(value)));
    }
}

// Matches words the same way as SetOrder. The caption kind chosen also sets the ALT text.
void SetCaption(BatchSettings& s, const std::string& option, const std::string& value) {
    if (value == "name") {
        s.job.caption = GalleryJob::Caption::Name;
    } else if (value == "description") {
        s.job.caption = GalleryJob::Caption::Description;
    } else {
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "%1 takes name or description (got \"%2\")"))
                 .arg(Q(option), Q(value)));
    }
}

// Replaces the whole list, so when --formats is given twice the last one counts. Entries are
// lower-cased and trimmed, and repeats are dropped, keeping the first place. Example: "JPG,
// gif,jpg" gives jpg, gif.
void SetFormats(BatchSettings& s, const std::string& option, const std::string& value) {
    QStringList formats;
    for (const QString& f : QString::fromStdString(value).toLower().split(u',')) {
        const QString format = f.trimmed();
        // The message quotes the entry as split: already lower-cased, but with its spaces still
        // in.
        if (!KnownPictureFormats().contains(format)) {
            Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                      "%1 takes formats from %2, joined by commas (got \"%3\")"))
                     .arg(Q(option), KnownPictureFormats().join(u','), f));
        }
        // Refused here, before any picture is read, when this build cannot decode HEIC at all.
        if (format == u"heic" && !CanReadHeic()) {
            Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                      "%1 heic: this build of galvista-batch cannot read HEIC "
                                      "pictures (it was built without libheif)"))
                     .arg(Q(option)));
        }
        if (!formats.contains(format)) formats.push_back(format);
    }
    s.job.formats = formats;
}

// Checked against kWebSizeRange, but no field pointer is set. CheckOptionsTogether treats a
// webSize of 0 as web copies being off, matching the "off" start value shown in the help.
void SetWebSize(BatchSettings& s, const std::string& option, const std::string& value) {
    s.job.webSize = ParseInt(option, value, kWebSizeRange.min, kWebSizeRange.max);
}

// --memory's start value: the run's own budget, in MiB.
constexpr const char* kDefaultMemoryMiB = "1024";
// Ties the start value shown in --help to the job's real default, so a change to either breaks the
// build instead of the help.
static_assert(kDefaultMemoryBudget == qint64(1024) << 20);

// MiB are turned into bytes by shifting after widening to qint64, so no int overflow happens.
// Example: 1024 becomes 1073741824.
void SetMemory(BatchSettings& s, const std::string& option, const std::string& value) {
    s.job.memoryBudget =
        qint64(ParseInt(option, value, kMemoryBudgetMiBRange.min, kMemoryBudgetMiBRange.max)) << 20;
}

// The rows of --help, of the manual page and of the completion.
const std::array kOptions = {
    NumberOption<&GalleryJob::maxWidth, kBoxSideRange>(
        "--width",
        QT_TRANSLATE_NOOP("galvista::batch",
                          "thumbnail width of a landscape picture (its height follows), %1-%2")),
    NumberOption<&GalleryJob::maxHeight, kBoxSideRange>(
        "--height",
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "thumbnail height of a portrait or square picture (its width follows), %1-%2")),
    NumberOption<&GalleryJob::quality, kQualityRange>(
        "--quality", QT_TRANSLATE_NOOP("galvista::batch", "JPEG quality of the thumbnails, %1-%2")),
    BatchOption{
        "--prefix", "TEXT",
        QT_TRANSLATE_NOOP("galvista::batch", "thumbnail file-name prefix, %1-%2 characters"), "th_",
        ValueHint::Text, SetPrefix, 0, kPrefixLengthRange},
    NumberOption<&GalleryJob::rows, kTableCellsRange>(
        "--rows", QT_TRANSLATE_NOOP("galvista::batch", "table rows per page, %1-%2")),
    NumberOption<&GalleryJob::columns, kTableCellsRange>(
        "--columns", QT_TRANSLATE_NOOP("galvista::batch", "thumbnails per row, %1-%2")),
    NumberOption<&GalleryJob::border, kTableSpacingRange>(
        "--border", QT_TRANSLATE_NOOP("galvista::batch", "table border, %1-%2")),
    NumberOption<&GalleryJob::padding, kTableSpacingRange>(
        "--padding", QT_TRANSLATE_NOOP("galvista::batch", "cell padding, %1-%2")),
    NumberOption<&GalleryJob::spacing, kTableSpacingRange>(
        "--spacing", QT_TRANSLATE_NOOP("galvista::batch", "cell spacing, %1-%2")),
    BatchOption{"--text-color", "#RRGGBB",
                QT_TRANSLATE_NOOP("galvista::batch", "colour of the pages' text"), "#000000",
                ValueHint::Colour, SetColour<&GalleryJob::textColor>},
    BatchOption{"--background-color", "#RRGGBB",
                QT_TRANSLATE_NOOP("galvista::batch", "background colour of the pages"), "#C0C0C0",
                ValueHint::Colour, SetColour<&GalleryJob::backgroundColor>},
    BatchOption{"--link-color", "#RRGGBB", QT_TRANSLATE_NOOP("galvista::batch", "colour of a link"),
                "#0000FF", ValueHint::Colour, SetColour<&GalleryJob::linkColor>},
    BatchOption{"--vlink-color", "#RRGGBB",
                QT_TRANSLATE_NOOP("galvista::batch", "colour of a visited link"), "#800080",
                ValueHint::Colour, SetColour<&GalleryJob::vlinkColor>},
    BatchOption{"--hover-color", "#RRGGBB",
                QT_TRANSLATE_NOOP("galvista::batch", "colour of a link under the mouse"), "#FFFF00",
                ValueHint::Colour, SetColour<&GalleryJob::hoverColor>},
    BatchOption{
        "--no-html", nullptr,
        QT_TRANSLATE_NOOP("galvista::batch", "write the thumbnails only, no pages"), nullptr,
        ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.html = false; }},
    BatchOption{
        "--order", "name|date",
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "order of the pictures on the pages: by name, or by the time each was taken (EXIF "
            "DateTimeOriginal, else the file's modification time)"),
        "name", ValueHint::Choice, SetOrder},
    BatchOption{
        "--caption", "name|description",
        QT_TRANSLATE_NOOP("galvista::batch",
                          "what the caption and ALT text of a thumbnail say: the file name, or the "
                          "picture's own description (EXIF, XMP or IPTC) where it has one"),
        "name", ValueHint::Choice, SetCaption},
    BatchOption{
        "--lazy", nullptr,
        QT_TRANSLATE_NOOP("galvista::batch",
                          "let browsers load the thumbnails after a page's first row only as they "
                          "are scrolled to"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.lazy = true; }},
    BatchOption{
        "--index", nullptr,
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "write index.html too: the gallery's pages, each with its first thumbnail"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.index = true; }},
    BatchOption{
        "--formats", "jpg,jpeg,gif,bmp,png,webp,heic",
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "the kinds of picture to publish (jpeg takes .jpe too, heic .heif too; heic needs "
            "--web-size, as most browsers cannot show it)"),
        "jpg,gif,bmp", ValueHint::List, SetFormats},
    BatchOption{
        "--web-size", "N",
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "link a JPEG copy at most N pixels on its longer side, in the folder web, instead "
            "of every picture larger than that, %1-%2"),
        QT_TRANSLATE_NOOP("galvista::batch", "off"), ValueHint::Number, SetWebSize, 0,
        kWebSizeRange},
    NumberOption<&GalleryJob::webQuality, kQualityRange>(
        "--web-quality",
        QT_TRANSLATE_NOOP("galvista::batch", "JPEG quality of the web copies, %1-%2")),
    BatchOption{
        "--keep-exif", nullptr,
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "keep the pictures' EXIF in their web copies, less orientation, GPS position and maker "
            "notes"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.keepExif = true; }},
    BatchOption{
        "--hidpi", nullptr,
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "a second thumbnail at twice the size, in the folder web, for screens with two device "
            "pixels to a pixel"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.hidpi = true; }},
    BatchOption{"--names-from", "FILE",
                QT_TRANSLATE_NOOP(
                    "galvista::batch",
                    "publish the NAMEs that FILE lists, one a line (- reads them from standard "
                    "input), as well as those given as arguments"),
                nullptr, ValueHint::File,
                [](BatchSettings& s, const std::string&, const std::string& value) {
                    // The path is converted from the local 8-bit file-name encoding, as a file
                    // name from the command line would be. A "-" is kept as it is, and the help
                    // text gives it the meaning of standard input.
                    s.namesFrom = QFile::decodeName(QByteArray::fromStdString(value));
                }},
    BatchOption{
        "--null", nullptr,
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "the names of --names-from each end with a NUL character, not a line end (as find "
            "-print0 writes them)"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.nulSeparated = true; },
        '0'},
    // The job's start value of workers, 0, means one a core.
    NumberOption<&GalleryJob::workers, kWorkersRange>(
        "--jobs", QT_TRANSLATE_NOOP("galvista::batch", "worker threads, %1-%2"),
        QT_TRANSLATE_NOOP("galvista::batch", "one per core"), 'j'),
    BatchOption{"--memory", "MIB",
                QT_TRANSLATE_NOOP(
                    "galvista::batch",
                    "memory the pictures in progress may take at once, as estimated from their "
                    "headers, %1-%2; a picture that alone needs more is refused"),
                kDefaultMemoryMiB, ValueHint::Number, SetMemory, 0, kMemoryBudgetMiBRange},
    BatchOption{
        "--force", nullptr,
        QT_TRANSLATE_NOOP("galvista::batch",
                          "make every thumbnail and page again, even those up to date"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.force = true; }},
    BatchOption{
        "--keep-unused", nullptr,
        QT_TRANSLATE_NOOP(
            "galvista::batch",
            "keep the thumbnails (and copies in the folder web) made earlier that the new "
            "gallery does not show (their picture is gone or left out, or the prefix changed); a "
            "run that writes pages removes them otherwise"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.job.keepUnused = true; }},
    BatchOption{
        "--quiet", nullptr, QT_TRANSLATE_NOOP("galvista::batch", "no progress line and no summary"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.quiet = true; }, 'q'},
    BatchOption{"--help", nullptr, QT_TRANSLATE_NOOP("galvista::batch", "show this help and exit"),
                nullptr, ValueHint::None,
                [](BatchSettings& s, const std::string&, const std::string&) { s.help = true; },
                'h'},
    BatchOption{
        "--version", nullptr, QT_TRANSLATE_NOOP("galvista::batch", "show the version and exit"),
        nullptr, ValueHint::None,
        [](BatchSettings& s, const std::string&, const std::string&) { s.version = true; }, 'V'},
};

// Texts that --help and the manual page share.
constexpr const char* kSynopsis = "galvista-batch [options] [--] FOLDER [NAME ...]";
// kWhat, kNames, kDashes, kLists and kSignals are translated for --help and passed to Roff in
// English for the manual page. kDashes states the rules ParseBatchArguments follows, so a change
// to either must be made in both.
constexpr const char* kWhat = QT_TRANSLATE_NOOP(
    "galvista::batch",
    "Writes a JPEG thumbnail of every picture of FOLDER (or of the NAMEs given) and, unless "
    "--no-html, the gallery pages Thumb001.html and on, into FOLDER.");
constexpr const char* kNames = QT_TRANSLATE_NOOP(
    "galvista::batch",
    "FOLDER's pictures are its *.jpg, *.gif and *.bmp files (case ignored), or those of "
    "--formats. A NAME is a file "
    "name of FOLDER, with or without FOLDER's path in front (so FOLDER/*.jpg works); other files "
    "of FOLDER are counted in the summary and left alone.");
constexpr const char* kDashes = QT_TRANSLATE_NOOP(
    "galvista::batch",
    "An option's value may follow it (--prefix tn_) or be joined to it with = (--prefix=tn_); a "
    "value that begins with -- must be joined. A short option's value may follow it (-j 2) or "
    "be joined to it (-j2), and short flags may be grouped (-q0). After --, every argument is "
    "FOLDER or a NAME, even one that begins with -.");
constexpr const char* kLists = QT_TRANSLATE_NOOP(
    "galvista::batch",
    "A long list of NAMEs is best given with --names-from (find FOLDER -name '*.jpg' -print0 | "
    "galvista-batch --names-from - --null FOLDER): every run publishes exactly the pictures it is "
    "given and removes the pages of the gallery before it, so a list split over several runs "
    "(as xargs splits one) publishes only its last part.");
constexpr const char* kSignals = QT_TRANSLATE_NOOP(
    "galvista::batch",
    "Ctrl-C (SIGINT), SIGTERM and SIGHUP stop the run as Stop in the wizard does: the pictures in "
    "progress are finished or dropped, no temporary file is left, and the gallery pages are not "
    "written (when the stop comes while they are being written, they are all written).");
// Translated in --help, English in the manual page. The widest code, "129, 130, 143", is what sets
// the 15-column meaning column in BatchUsage.
constexpr std::array<std::pair<const char*, const char*>, 4> kExitStatus = {{
    {"0", QT_TRANSLATE_NOOP("galvista::batch",
                            "every thumbnail and page was written or was already up to date")},
    {"1", QT_TRANSLATE_NOOP(
              "galvista::batch",
              "a picture or a page failed (each is named on stderr with its reason), or FOLDER "
              "holds no pictures")},
    {"2", QT_TRANSLATE_NOOP(
              "galvista::batch",
              "a usage error: a bad option or value, or a FOLDER or NAME that is not there")},
    {"129, 130, 143",
     QT_TRANSLATE_NOOP(
         "galvista::batch",
         "stopped by SIGHUP, SIGINT (Ctrl-C) or SIGTERM, as Stop in the wizard: the pictures in "
         "progress were finished and no temporary file is left; the pages were not written, or all "
         "written when the stop came while they were")},
}};

// Looks at the raw arguments rather than at the settings, because a given value cannot be told
// apart from the start value once it is applied. The scan stops at "--", after which a matching
// word is a NAME. It matches both the separate form and the "=" form.
bool Given(const QStringList& args, const char* option) {
    for (const QString& a : args) {
        if (a == u"--") break;
        if (a == QLatin1String(option) || a.startsWith(QLatin1String(option) + u'=')) return true;
    }
    return false;
}

// Options that mean something only beside another.
void CheckOptionsTogether(const BatchSettings& s, const QStringList& args) {
    // Both options and HEIC only have an effect on web copies. With --web-size left at 0 they are
    // refused, instead of being silently ignored.
    if (s.job.webSize == 0) {
        for (const char* o : {"--web-quality", "--keep-exif"}) {
            if (Given(args, o))
                Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                          "%1 is about the web copies: give --web-size too"))
                         .arg(QLatin1String(o)));
        }
        // Checked after all options are read, so "--formats heic --web-size N" is accepted in
        // either order.
        if (s.job.formats.contains(QStringLiteral("heic"))) {
            Fail(Tr(QT_TRANSLATE_NOOP(
                "galvista::batch",
                "--formats heic needs --web-size: most browsers cannot show a HEIC picture, so "
                "the pages link a JPEG copy of it")));
        }
    }
}

// What a run reads from the environment, and the files it writes and removes in FOLDER.
constexpr std::array<std::pair<const char*, const char*>, 2> kEnvironment = {{
    {"LC_ALL, LC_MESSAGES, LANG",
     "The first of them that is set names the locale whose order of letters the pictures are "
     "listed in, blind to case: \"Äpfel.jpg\" stands with the A's in German and after "
     "\"Zebra.jpg\" in Swedish. That order decides which thumbnail stands where and on which "
     "page, so publishing a folder again in another locale can move thumbnails and rewrite "
     "pages. LC_COLLATE is not consulted. The C and POSIX locales sort in the language-neutral "
     "order of letters."},
    {"TERM",
     "The progress line is drawn with the terminal's escape codes, so only when the standard "
     "error is a terminal and TERM is set and not \"dumb\"."},
}};
// English only, for the manual page's FILES section, in the same way as kEnvironment.
constexpr std::array<std::pair<const char*, const char*>, 6> kFiles = {{
    {"FOLDER/th_NAME.jpg",
     "The thumbnail of each picture NAME.jpg, NAME.gif or NAME.bmp: the prefix (--prefix) "
     "before the picture's name, .jpg after it. A thumbnail carries a note of the picture and "
     "settings it was made from; one that is still up to date is left as it is, unless "
     "--force. When a run writes the pages, the thumbnails carrying that note that no page of the "
     "new gallery shows (their picture is gone or was left out, or the prefix changed) are "
     "removed, unless --keep-unused; a file without the note is never removed."},
    {"FOLDER/Thumb001.html, Thumb002.html ...",
     "The gallery pages, unless --no-html. A page that already holds exactly its new text is "
     "left as it is. The pages of an earlier, larger gallery beyond the new last one are "
     "removed, but only files that are pages as this program writes them: a file of other "
     "content with such a name is left alone."},
    {"FOLDER/index.html",
     "With --index, the page that shows every gallery page by its first thumbnail. A file of that "
     "name that is not such a page (a site's own front page) is never written over."},
    {"FOLDER/web/NAME.jpg, FOLDER/web/NAME.2x.jpg",
     "With --web-size, the web copy of each picture NAME larger than the size; with --hidpi, its "
     "thumbnail at twice the size. Each carries a note of the picture and settings it was made "
     "from, like a thumbnail; one up to date is left as it is. A file of that name without the "
     "note is never written over (the picture then links itself, or has no twice-size "
     "thumbnail, and is named on standard error). When a run writes the pages, the copies with "
     "the note that no page of the new gallery links are removed, unless --keep-unused, and the "
     "folder web with the last of them when nothing else is in it."},
    {"FOLDER/.galvista-XXXXXXXXXXXX.tmp",
     "Every thumbnail and page is first written under such a hidden temporary name and renamed "
     "over its target once complete, so a file is replaced whole or not at all. The next run "
     "in FOLDER removes those that a killed run left behind."},
    {"FOLDER",
     "While a run writes, it holds an advisory lock on the folder itself (no lock file is made); "
     "a second run in the same folder meanwhile fails at once. The pictures themselves are only "
     "read, never changed, moved or removed."},
}};

// An option's help line with the ends of its range: in the user's language, or as typed (English,
// the manual page's text).
std::string HelpText(const BatchOption& o, bool translated) {
    // Only rows with a range get its ends filled into %1 and %2. The colour, choice and flag rows
    // have no placeholders and are left as they are.
    QString text = translated ? Tr(o.help) : QString::fromUtf8(o.help);
    if (o.range) text = text.arg(o.range->min).arg(o.range->max);
    return text.toStdString();
}

// An option's start value as typed (a word of it is translated in --help); empty when it shows
// none.
std::string StartValue(const BatchOption& o) {
    // A default-constructed job, made once, so a number option without its own start text shows
    // the job's actual default.
    static const GalleryJob kStart;
    // An explicit start text wins over the field. For example --jobs shows "one per core" rather
    // than the job's 0.
    if (o.start) return o.start;
    if (o.field) return std::to_string(kStart.*o.field);
    return {};
}

// Gives the option's value name with a space in front, or an empty string for a flag.
std::string ValuePart(const BatchOption& o) {
    return o.value ? std::string(" ") + o.value : std::string();
}

// The columns UTF-8 text takes on a terminal: one a character (the texts hold no wide ones).
size_t Columns(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one per code
    // point. Example: "Ä" is two bytes, C3 84; only C3 is counted, so it takes one column.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Folds UTF-8 text into lines of at most `width` characters, each after `indent` spaces.
std::string Fold(const std::string& text, size_t indent, size_t width) {
    // Greedy word wrap on single spaces. A word that alone is wider than the line is never split
    // and goes over the width. Two spaces in a row produce an empty word.
    std::string out, line;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(pos, end - pos);
        // Only breaks when the line already holds a word, so each line takes at least one word and
        // the loop always moves forward.
        if (!line.empty() && indent + Columns(line) + 1 + Columns(word) > width) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Steps over the space. After the last word, pos becomes size + 1, which ends the loop.
        pos = end + 1;
    }
    // Empty text gives an empty string, with no line of indent alone.
    if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
    return out;
}

}  // namespace

// The table is a namespace-scope object with static storage, so the span stays valid for the whole
// run.
std::span<const BatchOption> BatchOptions() {
    return kOptions;
}

namespace {

QString UnknownOption(const std::string& name) {
    return Tr(QT_TRANSLATE_NOOP("galvista::batch", "unknown option %1")).arg(Q(name));
}

// The value of an option that takes one: joined to it, or the next argument.
std::string TakeValue(const QStringList& args, qsizetype& i, const std::string& name) {
    // Consumes the next argument by advancing the caller's index, so the caller's loop does not
    // read the value again as an option. A missing value is refused.
    if (i + 1 >= args.size())
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "%1 needs a value")).arg(Q(name)));
    const std::string value = args[i + 1].toStdString();
    // "--prefix --rows 2" is far more likely a forgotten value than a prefix "--rows".
    if (value.compare(0, 2, "--") == 0) {
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch",
                                  "%1 needs a value, not the option \"%2\" (write %1=%2 to give "
                                  "that value)"))
                 .arg(Q(name), Q(value)));
    }
    // The index only moves once the value is accepted.
    ++i;
    return value;
}

}  // namespace

// Reads the arguments left to right and applies each option at once, so a repeated option ends
// with its last value. A bad option stops everything at once, even after --help. Only once all
// options are read do --help and --version return early, before FOLDER is required and before any
// cross-option check.
BatchSettings ParseBatchArguments(const QStringList& args) {
    BatchSettings s;
    bool optionsDone = false;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const std::string arg = args[i].toStdString();
        // A lone "-" is an argument, as it is to other programs.
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        // A single-dash word with more after the dash is a group of short options. Example: "-qj2"
        // applies -q, then gives -j the value "2". "-jq" instead gives -j the value "q", which
        // ParseInt refuses.
        if (arg[1] != '-') {
            // Short options, which may be grouped (-qj2): a flag lets the next letter follow,
            // an option with a value takes the rest of the word, or else the next argument.
            for (size_t k = 1; k < arg.size(); ++k) {
                // The letter is rebuilt as "-x" so that messages and setters name the option the
                // way it was typed.
                const std::string name = std::string("-") + arg[k];
                const auto it = std::find_if(kOptions.begin(), kOptions.end(), [&](auto& o) {
                    return o.shortName != 0 && o.shortName == arg[k];
                });
                if (it == kOptions.end()) Fail(UnknownOption(name));
                if (!it->value) {
                    // A flag takes no value, so the loop goes on to the next letter of the group.
                    it->apply(s, name, {});
                    continue;
                }
                const std::string value =
                    k + 1 < arg.size() ? arg.substr(k + 1) : TakeValue(args, i, name);
                it->apply(s, name, value);
                // The value took the rest of the word or the next argument, so no letters remain
                // to read.
                break;
            }
            continue;
        }
        std::string name = arg, value;
        bool joined = false;
        // Splits at the first "=" only. Example: "--prefix=a=b" gives the prefix "a=b". An empty
        // joined value, as in "--prefix=", is passed on as empty, and the setter decides on it.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            joined = true;
        }
        const auto it =
            std::find_if(kOptions.begin(), kOptions.end(), [&](auto& o) { return name == o.name; });
        if (it == kOptions.end()) Fail(UnknownOption(name));
        if (!it->value) {
            if (joined)
                Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "%1 takes no value")).arg(Q(name)));
        } else if (!joined) {
            value = TakeValue(args, i, name);
        }
        // Flags are called with an empty value, which their setters ignore.
        it->apply(s, name, value);
    }
    if (s.help || s.version) return s;
    CheckOptionsTogether(s, args);
    if (positional.isEmpty()) Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "FOLDER is missing")));
    // The first positional word is FOLDER and the rest are NAMEs, in order. They may come before
    // or after any options.
    s.folder = positional.takeFirst();
    s.names = positional;
    // An empty namesFrom means --names-from was not given, since the setter stores the path it is
    // handed.
    if (s.nulSeparated && s.namesFrom.isEmpty())
        Fail(Tr(QT_TRANSLATE_NOOP("galvista::batch", "--null needs --names-from")));
    return s;
}

// Splits on NUL or on line ends. Empty pieces are dropped, so a final line end or a blank line
// adds no name. Example: "a\n\nb\n" gives a, b. Each name is decoded as a local file name.
QStringList SplitNameList(const QByteArray& list, bool nulSeparated) {
    QStringList names;
    for (const QByteArray& name : list.split(nulSeparated ? '\0' : '\n')) {
        if (!name.isEmpty()) names.push_back(QFile::decodeName(name));
    }
    return names;
}

std::string BatchVersion(const std::string& version) {
    return VersionText("galvista-batch", version);
}

// Lays out the usage line, the folded descriptions, then one block per option. The option's head
// is padded to column 30 and its help is folded from there to column 79. Then come the closing
// notes and the exit codes.
std::string BatchUsage() {
    // In the user's language; the option names, value names and start values stay as typed.
    std::string out = TrUtf8(QT_TRANSLATE_NOOP("galvista::batch", "Usage: ")) + kSynopsis + "\n";
    out += Fold(TrUtf8(kWhat), 0, 79) + "\n" + Fold(TrUtf8(kNames), 0, 79) + "\n";
    out +=
        TrUtf8(QT_TRANSLATE_NOOP("galvista::batch", "Options (start values in brackets):")) + "\n";
    constexpr size_t kColumn = 30;
    for (const BatchOption& o : kOptions) {
        const std::string shortPart =
            o.shortName ? std::string("-") + o.shortName + ", " : std::string(4, ' ');
        std::string head = "  " + shortPart + o.name + ValuePart(o);
        std::string text = HelpText(o, true);
        if (const std::string start = StartValue(o); !start.empty())
            text += " [" + TrUtf8(start.c_str()) + "]";
        // Heads are ASCII, so bytes equal columns. Example: "  " + four spaces +
        // "--background-color #RRGGBB" is 32 characters. Adding 2 gives more than 30, so its help
        // starts on the next line, indented 30.
        if (head.size() + 2 > kColumn) {
            out += head + "\n" + Fold(text, kColumn, 79);
        } else {
            head.append(kColumn - head.size(), ' ');
            // Fold indents every line by 30 spaces. The first line's indent is cut off here
            // because the padded head already fills those columns.
            out += head + Fold(text, kColumn, 79).substr(kColumn);
        }
    }
    // Eight characters, "      --", plus 22 spaces make 30, so "--" lines up with the long names
    // of options without a short letter.
    out += "      --" + std::string(kColumn - 8, ' ') +
           TrUtf8(QT_TRANSLATE_NOOP("galvista::batch", "end of the options")) + "\n";
    out += "\n" + Fold(TrUtf8(kDashes), 0, 79) + "\n" + Fold(TrUtf8(kLists), 0, 79) + "\n" +
           Fold(TrUtf8(kSignals), 0, 79) + "\n" +
           TrUtf8(QT_TRANSLATE_NOOP("galvista::batch", "Exit status:")) + "\n";
    for (const auto& [code, meaning] : kExitStatus) {
        // Each meaning's lines start after the widest code.
        constexpr size_t kCodes = 15;
        std::string head = "  " + std::string(code);
        // Example: "  " + "129, 130, 143" is exactly 15 characters, so nothing is appended.
        // Shorter codes are padded to 15, and a longer code would not fit the column.
        head.append(kCodes - head.size(), ' ');
        out += head + Fold(TrUtf8(meaning), kCodes, 79).substr(kCodes);
    }
    return out;
}

// English throughout: help texts, start values and tables are never passed to Tr. The .TH date
// field is left empty, and the version given goes into the source field.
std::string BatchManPage(const std::string& version) {
    std::string out;
    out += ".TH GALVISTA\\-BATCH 1 \"\" \"galvista " + version + "\" \"User Commands\"\n";
    out +=
        ".SH NAME\ngalvista\\-batch \\- publish a folder of pictures as thumbnails and HTML "
        "pages\n";
    out +=
        ".SH SYNOPSIS\n.B galvista\\-batch\n.RI [ options ]\n.RB [ \\-\\- ]\n.I FOLDER\n"
        ".RI [ NAME \" ...]\"\n";
    out += ".SH DESCRIPTION\n" + Roff(kWhat) + "\n.PP\n" + Roff(kNames) + "\n.PP\n" +
           Roff(kDashes) + "\n.PP\n" + Roff(kLists) + "\n.PP\n" + Roff(kSignals) + "\n";
    out +=
        ".PP\nIt writes exactly the files that the wizard\n.BR galvista (1)\n"
        "writes for the same choices.\n";
    out += ".SH OPTIONS\n";
    for (const BatchOption& o : kOptions) {
        out += ".TP\n";
        // \fB ... \fR sets bold and back to roman, giving "-j, --jobs N" with the short letter
        // first, as in --help.
        if (o.shortName) out += "\\fB\\-" + std::string(1, o.shortName) + "\\fR, ";
        out += "\\fB" + Roff(o.name) + "\\fR";
        if (o.value) out += " \\fI" + Roff(o.value) + "\\fR";
        const std::string start = StartValue(o);
        // The start value follows the help in brackets on the same text line. The stop added after
        // it closes the sentence.
        out += "\n" + Roff(HelpText(o, false)) + (start.empty() ? "" : Roff(" [" + start + "]"));
        out += ".\n";
    }
    // "--" is not a row of kOptions, so it is added here by hand, as it is in BatchUsage.
    out += ".TP\n.B \\-\\-\nEnd of the options.\n";
    out += ManSection("EXIT STATUS", kExitStatus, ManTag::Bold, ".") +
           ManSection("ENVIRONMENT", kEnvironment, ManTag::Bold) +
           ManSection("FILES", kFiles, ManTag::Italic);
    out +=
        ".SH EXAMPLES\n.EX\ngalvista\\-batch \\-\\-rows 3 \\-\\-columns 4 ~/Pictures/Holiday\n"
        "galvista\\-batch \\-\\-no\\-html Holiday Holiday/*.jpg\n.EE\n";
    out += ".SH SEE ALSO\n.BR galvista (1)\n";
    return out;
}

// Produces a bash-completion function. Its word scan skips the value after every option that takes
// one, so that value is not counted as FOLDER or a NAME. It then offers each option's start value
// as a hint, the option names, then folders for the first positional word and picture files after
// that.
std::string BatchCompletion() {
    std::string valued;
    for (const BatchOption& o : kOptions) {
        if (!o.value) continue;
        // Builds a bash extglob alternation of the long and short names, such as
        // "--width|...|--jobs|-j", for the @( ) pattern in the word scan.
        valued += (valued.empty() ? "" : "|") + std::string(o.name);
        if (o.shortName) valued += std::string("|-") + o.shortName;
    }
    std::string out =
        "# bash completion for galvista-batch                      -*- shell-script -*-\n"
        "\n"
        "_galvista_batch()\n"
        "{\n"
        "    local cur prev words cword split\n"
        "    _init_completion -s || return\n"
        "\n"
        "    # Where the options end: after \"--\" every word is FOLDER or a NAME.\n"
        "    local i dashdash=0 positional=0\n"
        "    for ((i = 1; i < cword; i++)); do\n"
        "        if ((dashdash == 0)) && [[ ${words[i]} == -- ]]; then\n"
        "            dashdash=1\n"
        "        elif ((dashdash == 0)) && [[ ${words[i]} == @(" +
        valued +
        ") ]]; then\n"
        "            ((i++))\n"
        "        elif ((dashdash == 1)) || [[ ${words[i]} != -?* ]]; then\n"
        "            ((positional++))\n"
        "        fi\n"
        "    done\n"
        "\n"
        "    if ((dashdash == 0)); then\n"
        "        # The value of an option: its start value as a hint.\n"
        "        case $prev in\n";
    for (const BatchOption& o : kOptions) {
        if (!o.value) continue;
        // A number's start value that is a word ("off") is no value to offer.
        std::string hint = StartValue(o);
        if (o.hint == ValueHint::Choice) {
            // For a choice, every word of its value name is offered. Example: "name|date" becomes
            // the candidates "name date".
            hint = o.value;
            std::replace(hint.begin(), hint.end(), '|', ' ');
        } else if (o.hint == ValueHint::Number && !hint.empty() &&
                   (hint[0] < '0' || hint[0] > '9')) {
            // Example: "off" and "one per core" are cleared, while "1024" is kept as a candidate.
            hint.clear();
        }
        out += std::string("            ") + o.name;
        if (o.shortName) out += std::string("|-") + o.shortName;
        out += ")\n";
        // _filedir is bash-completion's file-name completer, so --names-from completes paths.
        if (o.hint == ValueHint::File) out += "                _filedir\n";
        if (!hint.empty()) {
            // ${cur#\\} drops a leading backslash the user typed, so "\#C" still matches the
            // candidate "#C0C0C0".
            out += "                COMPREPLY=($(compgen -W '" + hint + "' -- \"${cur#\\\\}\"))\n";
            if (o.hint == ValueHint::Colour) {
                // A word that begins with # would start a comment on the command line.
                out += "                COMPREPLY=(\"${COMPREPLY[@]/#/\\\\}\")\n";
            }
        }
        // Returns after an option's value, so the option list below is not offered in its place.
        out += "                return\n                ;;\n";
    }
    out +=
        "        esac\n"
        "        $split && return\n"
        "        if [[ $cur == -* ]]; then\n"
        "            COMPREPLY=($(compgen -W '";
    std::string all;
    for (const BatchOption& o : kOptions) {
        // Options that take a value are offered with "=" attached, such as "--width=". compopt -o
        // nospace then keeps the cursor right after it so the value can be typed.
        all += (all.empty() ? "" : " ") + std::string(o.name) + (o.value ? "=" : "");
    }
    out += all +
           " --' -- \"$cur\"))\n"
           "            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
           "            return\n"
           "        fi\n"
           "    fi\n"
           "\n"
           "    if ((positional == 0)); then\n"
           "        _filedir -d\n"
           "    else\n"
           "        # NAMEs: the pictures of FOLDER, with its path as typed.\n"
           "        _filedir '@([jJ][pP][gG]|[gG][iI][fF]|[bB][mM][pP])'\n"
           "    fi\n"
           "} &&\n"
           "    complete -F _galvista_batch galvista-batch\n"
           "\n"
           "# ex: filetype=sh\n";
    // The script is returned as text, and docs_main writes it to a file at build time.
    return out;
}

}  // namespace galvista::batch
