#include "selection/BrowseDirectorysOnly.h"

#include "platform/Platform.h"

namespace galvista::BrowseDirectorysOnly {

QString InitialFolder;

QString BrowseFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
    InitialFolder = initialFolder;
    return CurrentPlatform().chooseFolder(owner, title, InitialFolder);
}

}  // namespace galvista::BrowseDirectorysOnly
