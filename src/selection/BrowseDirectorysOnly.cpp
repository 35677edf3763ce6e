/*
 * Opens the platform's folder chooser, starting at the home folder when the caller gives no
 * starting folder.
 */
#include "selection/BrowseDirectorysOnly.h"

#include <QDir>

#include "platform/Platform.h"

namespace galvista::BrowseDirectorysOnly {

QString BrowseFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
    return CurrentPlatform().chooseFolder(
        owner, title, initialFolder.isEmpty() ? QDir::homePath() : initialFolder);
}

}  // namespace galvista::BrowseDirectorysOnly
