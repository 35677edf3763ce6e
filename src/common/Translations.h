#pragma once

// The programs in the user's language: our own translation and Qt's (the texts of its dialogs and
// of the edit menus), chosen by the locale (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG). Where
// none fits, the texts stay English.

#include <QLocale>
#include <QStringList>

namespace galvista {

/// Installs on the application, once, the translators for `locale` found in `folders` (the
/// program's own, galvista_LANG.qm, the first found wins) and in Qt's folder (qtbase_LANG.qm).
/// Returns whether the program's own translation was found. Call it before building any window.
bool InstallTranslations(const QStringList& folders, const QLocale& locale = QLocale::system());

/// Installs a program's translations for the user's locale from where the program finds them: the
/// folder translations beside it in the build tree, or `installed` (relative to the program's own
/// folder) once installed. Needs the application object.
bool InstallProgramTranslations(const QString& installed);

}  // namespace galvista
