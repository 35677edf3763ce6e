/*
 * Installs Qt's qtbase translator from Qt's own translations path, then the program's galvista
 * translator from the first listed folder that holds one for the locale.
 * InstallProgramTranslations supplies the build-tree and installed folders.
 */
#include "common/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace galvista {

bool InstallTranslations(const QStringList& folders, const QLocale& locale) {
    // They live as long as the application, which owns them.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    for (const QString& folder : folders) {
        auto* own = new QTranslator(QCoreApplication::instance());
        if (own->load(locale, QStringLiteral("galvista"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            // The first folder that loads ends the search, so the build tree's translations folder
            // wins over the installed one.
            return true;
        }
        delete own;
    }
    return false;
}

bool InstallProgramTranslations(const QString& installed) {
    const QString programDir = QCoreApplication::applicationDirPath();
    return InstallTranslations(
        {programDir + QStringLiteral("/translations"), programDir + u'/' + installed});
}

}  // namespace galvista
