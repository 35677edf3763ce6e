#include "decoration/ProgramPictures.h"

#include <QImage>
#include <QList>

#include "decoration/ProgramPictureData.h"

namespace galvista {

namespace {

// The compiled-in pixels, shown as they are (the image only points at them).
QPixmap Embedded(const picture_data::Picture& p) {
    QImage image(p.bits, p.width, p.height, p.bytesPerLine, QImage::Format(p.format));
    if (p.colourCount > 0) image.setColorTable(QList<QRgb>(p.colours, p.colours + p.colourCount));
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    icon.addPixmap(Embedded(picture_data::kIcon32));
    icon.addPixmap(Embedded(picture_data::kIcon128));
    return icon;
}

QPixmap BannerPicture() {
    return Embedded(picture_data::kBanner);
}

}  // namespace galvista
