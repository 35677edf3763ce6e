#include "generation/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace galvista {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    // A link that bears the name is what gets replaced. Saving through it would write the file it
    // points to instead, which may be a picture anywhere, even the one being published.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) {
        if (error) *error = QStringLiteral("cannot replace the link");
        return false;
    }
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is what could leave half a file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace galvista
