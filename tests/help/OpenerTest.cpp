// The desktop's opener, as the real platform runs it: its verdict is heard, and a failure comes
// back in plain words. A stand-in xdg-open on the PATH plays the desktop.

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/QtPlatform.h"
#include "support/QtPrinters.h"

namespace galvista::test {
namespace {

class Opener : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    }
    void TearDown() override { qputenv("PATH", path); }

    /// An xdg-open that records its argument and ends with `status`.
    void Desktop(int status) {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(bin.filePath("asked"))
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Asked() const {
        QFile f(bin.filePath("asked"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir bin;
    QByteArray path;
};

TEST_F(Opener, AFailingOpenerIsHeard) {
    const struct {
        int status;
        const char* why;
    } cases[] = {{3, "no program to open it is installed"},
                 {4, "the program that should open it failed to start"}};
    for (const auto& c : cases) {
        Desktop(c.status);
        QtPlatform platform;
        QString why;
        bool told = false;
        platform.openUrl("file:///tmp/a%20b/Thumb001.html", [&](const QString& w) {
            why = w;
            told = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 10000)) << c.status;
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(Asked(), "file:///tmp/a%20b/Thumb001.html");
    }
}

TEST_F(Opener, AnOpenerThatSucceedsSaysNothing) {
    Desktop(0);
    QtPlatform platform;
    bool told = false;
    platform.openUrl("https://example.org/", [&](const QString&) { told = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Asked() == "https://example.org/"; }, 10000));
    QTest::qWait(200);  // its end has been heard by now
    EXPECT_FALSE(told);
}

}  // namespace
}  // namespace galvista::test
