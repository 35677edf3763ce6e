#pragma once

#include <QString>

class QWidget;

namespace galvista::BrowseDirectorysOnly {

/// The folder at which the dialog opens, kept here for the dialog to read while it runs.
extern QString InitialFolder;

/// Shows the modal folder dialog over `owner` with `title`, opening at `initialFolder` (at the top
/// of the tree when empty), folders only. Returns the chosen folder's full path (the root as "/",
/// any other folder without a trailing "/"), or empty text when the user cancels.
QString BrowseFolder(QWidget* owner, const QString& title, const QString& initialFolder);

}  // namespace galvista::BrowseDirectorysOnly
