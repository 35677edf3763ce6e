#pragma once

#include <QString>

class QWidget;

namespace galvista::BrowseDirectorysOnly {

/// Shows the modal folder dialog over `owner` with `title`, folders only, opening at
/// `initialFolder`, or at the user's home folder when none is given. Returns the chosen folder's
/// full path (the root as "/", any other folder without a trailing "/"), or empty text when the
/// user cancels.
QString BrowseFolder(QWidget* owner, const QString& title, const QString& initialFolder);

}  // namespace galvista::BrowseDirectorysOnly
