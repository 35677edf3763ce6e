#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/NoSettings.h"
#include "platform/QtPlatform.h"

namespace galvista::test {
namespace {

// Qt's own dialogs keep their history (folders visited, custom colours) in a settings file of
// Qt's. The program keeps no settings: after the real dialogs have been used, no such file can
// be written anywhere.
TEST(NoSettings, QtsDialogsLeaveNoSettingsFile) {
    KeepNoSettingsFile();  // as the program does at start (the test runner did so too)
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget owner;
    QtPlatform qt;
    QTimer::singleShot(100, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w)) static_cast<QDialog*>(d)->done(0);
    });
    qt.chooseFolder(&owner, "Select Image Folder", dir.path());  // visits the folder, cancels
    std::array<uint32_t, 16> custom{};
    custom[0] = 0x00123456;
    QTimer::singleShot(100, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QColorDialog*>(w)) static_cast<QDialog*>(d)->done(1);
    });
    EXPECT_TRUE(qt.chooseColor(&owner, 0x000000FF, custom).has_value());

    // Where Qt's dialogs write: nowhere that can hold a file.
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.setValue(QStringLiteral("probe"), 1);
    settings.sync();
    EXPECT_NE(settings.status(), QSettings::NoError);
    EXPECT_FALSE(QFile::exists(settings.fileName())) << settings.fileName().toStdString();
    const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_FALSE(settings.fileName().startsWith(usual)) << settings.fileName().toStdString();
}

}  // namespace
}  // namespace galvista::test
