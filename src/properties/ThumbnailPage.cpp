#include "properties/ThumbnailPage.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <atomic>
#include <cerrno>

#include "controls/Controls.h"
#include "properties/PageParts.h"
#include "wizard/Form1.h"

namespace galvista {

namespace {
constexpr int kMaxSize = 1500;
}  // namespace

ThumbnailPage::ThumbnailPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblDescription = MakeDescription(
        this,
        "Complete step 2 by editing the thumbnail properties. You have control over the size and "
        "quality of the images.");

    txtWidth = MakeBox(this, "txtWidth", "150", 2505, 1200, 915, 295);
    scrWidth = MakeScrollBar(this, 1, kMaxSize, 1, 1, 150, 2985, 1230, 405, 240);
    scrWidth->setObjectName("scrWidth");
    MakeSpinField(txtWidth, scrWidth);
    Label1[3] = MakeCaption(this, 3, "Max Width", 2505, 1200);

    txtHeight = MakeBox(this, "txtHeight", "150", 2505, 1560, 915, 295);
    scrHeight = MakeScrollBar(this, 1, kMaxSize, 1, 1, 150, 2985, 1590, 405, 240);
    scrHeight->setObjectName("scrHeight");
    MakeSpinField(txtHeight, scrHeight);
    Label1[4] = MakeCaption(this, 4, "Max Height", 2505, 1560);

    lblQuality = MakeLabel(this, "65", 2505, 2535, 915, 300, Qt::AlignLeft, true);
    lblQuality->setObjectName("lblQuality");
    lblQuality->setFont(UiFont(8.25, true));
    lblQuality->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblQuality->setIndent(2);
    scrQuality = MakeScrollBar(this, 45, 100, 5, 5, 65, 2985, 2565, 405, 240);
    scrQuality->setObjectName("scrQuality");
    MakeSpinField(lblQuality, scrQuality);
    Label1[5] = MakeCaption(this, 5, "Quality", 2505, 2535);

    txtPrefix = MakeBox(this, "txtPrefix", kDefaultPrefix, 2505, 3600, 915, 295);
    txtPrefix->setMaxLength(10);
    txtPrefix->onGotFocus = [this] { txtPrefix->SelectAll(); };
    Label1[6] = MakeCaption(this, 6, "Prefix", 2505, 3600);

    connect(scrWidth, &QScrollBar::valueChanged, this, [this] { scrWidth_Change(); });
    connect(scrHeight, &QScrollBar::valueChanged, this, [this] { scrHeight_Change(); });
    connect(scrQuality, &QScrollBar::valueChanged, this, [this] { scrQuality_Change(); });
    txtWidth->onLostFocus = [this] { txtWidth_LostFocus(); };
    txtHeight->onLostFocus = [this] { txtHeight_LostFocus(); };
    txtPrefix->onLostFocus = [this] { txtPrefix_LostFocus(); };
    (void)form_;
}

void ThumbnailPage::scrWidth_Change() {
    txtWidth->setText(QString::number(scrWidth->value()));
}

void ThumbnailPage::scrHeight_Change() {
    txtHeight->setText(QString::number(scrHeight->value()));
}

void ThumbnailPage::scrQuality_Change() {
    lblQuality->setText(QString::number(scrQuality->value()));
}

void ThumbnailPage::txtWidth_LostFocus() {
    CheckNumberBox(txtWidth, scrWidth, 1, kMaxSize);
}

void ThumbnailPage::txtHeight_LostFocus() {
    CheckNumberBox(txtHeight, scrHeight, 1, kMaxSize);
}

void ThumbnailPage::txtPrefix_LostFocus() {
    // An empty prefix becomes the default; blanks are the user's choice. A prefix that cannot
    // make a file name is refused like any other invalid entry: the last accepted one comes back.
    if (txtPrefix->text().isEmpty()) txtPrefix->setText(kDefaultPrefix);
    if (PrefixRefused(form_.FolderPath, txtPrefix->text()))
        txtPrefix->setText(acceptedPrefix_);
    else
        acceptedPrefix_ = txtPrefix->text();
}

bool ThumbnailPage::PrefixRefused(const QString& folder, const QString& prefix) {
    if (prefix.contains(u'/') || prefix.contains(QChar(0))) return true;
    if (folder.isEmpty()) return false;
    // Some file systems refuse more (":" or "?" on a memory card's, bytes that are not UTF-8 on
    // others): ask this folder's, with a name of our own made and removed at once. A folder that
    // cannot be written to says nothing about the name; the run reports that.
    static std::atomic<int> probes{0};
    const QString name =
        prefix +
        QStringLiteral("galvista-probe-%1-%2.tmp").arg(::getpid()).arg(probes.fetch_add(1));
    const QByteArray path =
        QFile::encodeName(folder.endsWith(u'/') ? folder + name : folder + u'/' + name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    return errno == EINVAL || errno == EILSEQ || errno == ENAMETOOLONG;
}

}  // namespace galvista
