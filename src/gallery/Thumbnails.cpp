#include "gallery/Thumbnails.h"

#include "common/Numbers.h"
#include "common/Twips.h"
#include "gallery/Formats.h"

namespace galvista {

void GetActualXY(int16_t MaxWidth, int16_t MaxHeight, int ImageWidth, int ImageHeight,
                 int16_t& ThumbWidth, int16_t& ThumbHeight) {
    if (ImageWidth <= 0 || ImageHeight <= 0) {
        ThumbWidth = std::max<int16_t>(MaxWidth, 1);
        ThumbHeight = std::max<int16_t>(MaxHeight, 1);
        return;
    }
    if (ImageWidth > ImageHeight) {
        ThumbWidth = MaxWidth;
        const float ratio = float(double(MaxWidth) / double(ImageWidth));
        ThumbHeight = ToInt16(double(float(ImageHeight) * ratio));
    } else {
        ThumbHeight = MaxHeight;
        const float ratio = float(double(MaxHeight) / double(ImageHeight));
        ThumbWidth = ToInt16(double(float(ImageWidth) * ratio));
    }
    // A picture of 1000 x 1 would otherwise give an empty thumbnail that no file can hold.
    if (ThumbWidth < 1) ThumbWidth = 1;
    if (ThumbHeight < 1) ThumbHeight = 1;
}

QSize ThumbnailDecodeRequest(QSize box, QSize full) {
    int16_t thumbWidth = 1, thumbHeight = 1;
    GetActualXY(int16_t(box.width()), int16_t(box.height()), full.width(), full.height(),
                thumbWidth, thumbHeight);
    return QSize((thumbWidth * 3 + 1) / 2, (thumbHeight * 3 + 1) / 2);
}

int32_t PixelsToTwips_width(int pxls) {
    return ToInt32(double(TwipsPerPixelX()) * pxls);
}

int32_t PixelsToTwips_height(int pxls) {
    return ToInt32(double(TwipsPerPixelY()) * pxls);
}

QString FormatFileSize(int64_t Size) {
    QString digits = QString::number(Size < 0 ? 0 : Size);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
    return digits + QStringLiteral(" bytes");
}

QString ThumbnailName(const QString& prefix, const QString& fileName) {
    // Most names end in one of the first three formats' extensions, whose thumbnails swap the
    // last three letters for "jpg": built in one piece, as a plan of tens of thousands asks.
    const qsizetype n = fileName.size();
    if (n > 4 && fileName[n - 4] == u'.' &&
        (fileName.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive) ||
         fileName.endsWith(QLatin1String("gif"), Qt::CaseInsensitive) ||
         fileName.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive))) {
        QString name;
        name.reserve(prefix.size() + n);
        name.append(prefix).append(QStringView(fileName).first(n - 3)).append(u"jpg");
        return name;
    }
    // The formats beyond the first three have extensions of other lengths: their thumbnails
    // take the stem and "jpg" (IMG_1.jpeg gives th_IMG_1.jpg).
    const QString format = DecoderFormat(fileName);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot > 0 && !format.isEmpty() && format != u"gif" && format != u"bmp" &&
        !fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
        return prefix + fileName.left(dot) + QStringLiteral(".jpg");
    }
    return prefix + fileName.left(std::max<qsizetype>(0, fileName.size() - 3)) +
           QStringLiteral("jpg");
}

}  // namespace galvista
