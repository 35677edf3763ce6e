#include "selection/PictureSource.h"

#include <QDir>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "common/NameOrder.h"

namespace galvista {

QStringList ListFolderPictures(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    dir.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")});
    // Without QDir::Hidden and QDir::System, dot files, devices and broken links stay out.
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    QStringList names = dir.entryList();
    SortNames(names);
    return names;
}

PreviewPicture DecodeForPreview(const QString& path,
                                const std::function<QSize(QSize fullSize)>& leastSize) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid()) return {};
    // EXIF orientations 5 to 8 turn the picture by a quarter: the upright size is transposed.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    PreviewPicture result;
    result.fullSize = turned ? stored.transposed() : stored;
    QSize want = leastSize ? leastSize(result.fullSize) : QSize();
    if (want.isValid() && !want.isEmpty() && want.width() < result.fullSize.width() &&
        want.height() < result.fullSize.height()) {
        // Keep the proportions: scale by the larger of the two factors, so both sides reach their
        // least size.
        const double f = std::max(double(want.width()) / result.fullSize.width(),
                                  double(want.height()) / result.fullSize.height());
        QSize scaled(std::max(1, int(std::ceil(stored.width() * f))),
                     std::max(1, int(std::ceil(stored.height() * f))));
        reader.setScaledSize(scaled);
    }
    QImage image;
    if (!reader.read(&image)) return {};
    result.image = std::move(image);
    return result;
}

}  // namespace galvista
