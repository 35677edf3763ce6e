#pragma once

// A fresh folder for each test: made empty before the test, removed with all in it after.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace galvista::test {

inline bool WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

/// A test with a fresh temporary folder to put files made in the test into.
class InFreshFolder : public ::testing::Test {
  protected:
    /// The path of `name` in the folder.
    QString Path(const QString& name) const { return dir.filePath(name); }
    /// Writes data as name in the folder; returns its path.
    QString Put(const QString& name, const QByteArray& data) {
        const QString path = Path(name);
        EXPECT_TRUE(WriteAll(path, data)) << path.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace galvista::test
