/*
 * Gathers each listed picture's capture time and file modification time, then lets OrderByDate
 * sort the names by them.
 */
#include "engine/PictureOrder.h"

#include "gallery/CaptureOrder.h"
#include "gallery/FolderPath.h"
#include "output/ThumbnailStamp.h"
#include "pictures/PictureMetadata.h"

namespace galvista {

QStringList OrderNamesByDate(const QString& folder, const QStringList& names) {
    std::vector<DatedName> dated;
    dated.reserve(size_t(names.size()));
    for (const QString& name : names) {
        DatedName d{name, std::nullopt, 0};
        // An empty name or one with a slash is not read, so it goes to OrderByDate with no capture
        // time and modification time 0.
        if (!name.isEmpty() && !name.contains(u'/')) {
            d.taken = ReadPictureMetadata(InFolder(folder, name)).taken;
            // A file IdentifySource cannot describe keeps modifiedNs at 0.
            if (const auto source = IdentifySource(folder, name)) d.modifiedNs = source->mtimeNs;
        }
        dated.push_back(std::move(d));
    }
    return OrderByDate(std::move(dated));
}

}  // namespace galvista
