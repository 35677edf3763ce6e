#include "properties/ThumbnailPage.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <atomic>
#include <cerrno>

#include "controls/Controls.h"
#include "gallery/GalleryJob.h"
#include "gallery/Thumbnails.h"
#include "platform/Platform.h"
#include "properties/PageParts.h"
#include "session/WizardForm.h"

namespace galvista {

ThumbnailPage::ThumbnailPage(WizardForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblDescription = MakeDescription(
        this,
        tr("Complete step 2 by editing the thumbnail properties. You have control over the size "
           "and quality of the images."));

    txtWidth = MakeBox(this, "txtWidth", "150", 2505, 1200, 915, 295);
    scrWidth =
        MakeScrollBar(this, kBoxSideRange.min, kBoxSideRange.max, 1, 1, 150, 2985, 1230, 405, 240);
    scrWidth->setObjectName("scrWidth");
    MakeSpinField(txtWidth, scrWidth);
    Label1[3] = MakeCaption(this, 3, tr("Max Width"), 2505, 1200);
    NameByCaption(Label1[3], txtWidth, scrWidth);

    txtHeight = MakeBox(this, "txtHeight", "150", 2505, 1560, 915, 295);
    scrHeight =
        MakeScrollBar(this, kBoxSideRange.min, kBoxSideRange.max, 1, 1, 150, 2985, 1590, 405, 240);
    scrHeight->setObjectName("scrHeight");
    MakeSpinField(txtHeight, scrHeight);
    Label1[4] = MakeCaption(this, 4, tr("Max Height"), 2505, 1560);
    NameByCaption(Label1[4], txtHeight, scrHeight);

    lblQuality = MakeLabel(this, "65", 2505, 2535, 915, 300, Qt::AlignLeft, true);
    lblQuality->setObjectName("lblQuality");
    lblQuality->setFont(UiFont(8.25, true));
    lblQuality->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblQuality->setIndent(2);
    scrQuality =
        MakeScrollBar(this, kQualityRange.min, kQualityRange.max, 5, 5, 65, 2985, 2565, 405, 240);
    scrQuality->setObjectName("scrQuality");
    MakeSpinField(lblQuality, scrQuality);
    Label1[5] = MakeCaption(this, 5, tr("Quality"), 2505, 2535);
    // The value shows in a label; the scroll bar is what takes the keyboard.
    NameByCaption(Label1[5], scrQuality);

    txtPrefix = MakeBox(this, "txtPrefix", kDefaultPrefix, 2505, 3600, 915, 295);
    txtPrefix->setMaxLength(kPrefixLengthRange.max);
    txtPrefix->onGotFocus = [this] { txtPrefix->SelectAll(); };
    Label1[6] = MakeCaption(this, 6, tr("Prefix"), 2505, 3600);
    NameByCaption(Label1[6], txtPrefix);

    connect(scrWidth, &QScrollBar::valueChanged, this, [this] { scrWidth_Change(); });
    connect(scrHeight, &QScrollBar::valueChanged, this, [this] { scrHeight_Change(); });
    connect(scrQuality, &QScrollBar::valueChanged, this, [this] { scrQuality_Change(); });
    txtWidth->onLostFocus = [this] { txtWidth_LostFocus(); };
    txtHeight->onLostFocus = [this] { txtHeight_LostFocus(); };
    txtPrefix->onLostFocus = [this] { txtPrefix_LostFocus(); };
}

void ThumbnailPage::scrWidth_Change() {
    txtWidth->setText(QString::number(scrWidth->value()));
}

void ThumbnailPage::scrHeight_Change() {
    txtHeight->setText(QString::number(scrHeight->value()));
}

ThumbnailSettings ThumbnailPage::Settings() const {
    return {scrWidth->value(), scrHeight->value(), scrQuality->value(), txtPrefix->text()};
}

void ThumbnailPage::scrQuality_Change() {
    lblQuality->setText(QString::number(scrQuality->value()));
}

void ThumbnailPage::txtWidth_LostFocus() {
    CheckNumberBox(txtWidth, scrWidth, kBoxSideRange.min, kBoxSideRange.max);
}

void ThumbnailPage::txtHeight_LostFocus() {
    CheckNumberBox(txtHeight, scrHeight, kBoxSideRange.min, kBoxSideRange.max);
}

void ThumbnailPage::txtPrefix_LostFocus() {
    // An empty prefix becomes the default; blanks are the user's choice. A prefix that cannot
    // make a file name is refused like any other invalid entry: the last accepted one comes back,
    // and the user is told why. A prefix already accepted is not asked about again.
    if (txtPrefix->text().isEmpty()) txtPrefix->setText(kDefaultPrefix);
    const QString typed = txtPrefix->text();
    if (typed == acceptedPrefix_) return;
    const PrefixProblem problem = CheckPrefix(form_.FolderPath, typed, form_.SelectedNames());
    if (problem == PrefixProblem::None) {
        acceptedPrefix_ = typed;
        return;
    }
    txtPrefix->setText(acceptedPrefix_);
    // Told once the focus change is over: a modal box inside it would swallow the click that
    // moved the focus.
    const QString text = PrefixMessage(problem, typed, acceptedPrefix_);
    QMetaObject::invokeMethod(
        this, [this, text] { CurrentPlatform().messageBox(&form_, text); }, Qt::QueuedConnection);
}

ThumbnailPage::PrefixProblem ThumbnailPage::CheckPrefix(const QString& folder,
                                                        const QString& prefix,
                                                        const QStringList& names) {
    if (prefix.contains(u'/') || prefix.contains(QChar(0))) return PrefixProblem::Separator;
    if (folder.isEmpty()) return PrefixProblem::None;
    // Some file systems refuse more (":" or "?" on a memory card's, bytes that are not UTF-8 on
    // others), and every one limits a name's length: ask this folder's, with a name of our own
    // that is as long, in bytes, as the longest thumbnail name the prefix will make. A folder
    // that cannot be written to says nothing about the name; the run reports that.
    static std::atomic<int> probes{0};
    QByteArray name = QFile::encodeName(
        prefix + QStringLiteral("galvista-probe-%1-%2-").arg(::getpid()).arg(probes.fetch_add(1)));
    qsizetype longest = 0;
    for (const QString& picture : names)
        longest = std::max(longest, QFile::encodeName(ThumbnailName(prefix, picture)).size());
    if (name.size() < longest) name.append(QByteArray(longest - name.size(), 'x'));
    const QByteArray dir = QFile::encodeName(folder.endsWith(u'/') ? folder : folder + u'/');
    const QByteArray path = dir + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.constData());
        return PrefixProblem::None;
    }
    if (errno == ENAMETOOLONG) return PrefixProblem::TooLong;
    return errno == EINVAL || errno == EILSEQ ? PrefixProblem::Refused : PrefixProblem::None;
}

QString ThumbnailPage::PrefixMessage(PrefixProblem problem, const QString& prefix,
                                     const QString& kept) {
    QString why;
    switch (problem) {
        case PrefixProblem::None:
            return QString();
        case PrefixProblem::Separator:
            why =
                tr("The prefix \"%1\" cannot begin a file name: a file name cannot "
                   "hold \"/\".");
            break;
        case PrefixProblem::TooLong:
            why =
                tr("With the prefix \"%1\", a thumbnail's file name would be longer "
                   "than this folder allows.");
            break;
        case PrefixProblem::Refused:
            why =
                tr("This folder does not accept file names beginning with the prefix "
                   "\"%1\".");
            break;
    }
    // A NUL or other control character would not show; it is written as a code.
    QString shown;
    for (const QChar c : prefix)
        shown += c.isPrint() || c == u' '
                     ? QString(c)
                     : QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
    return why.arg(shown) + u' ' + tr("\"%1\" is kept.").arg(kept);
}

}  // namespace galvista
