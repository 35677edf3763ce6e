#pragma once

#include <QString>

namespace galvista {

/// An advisory lock on a folder itself (no lock file is made): while one run holds it, a second
/// run on the same folder, in this process or another, is refused at once. Released when the
/// object goes or the process ends, however it ends.
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    /// Takes the lock without waiting. False with a reason for people when another run holds it
    /// or the folder cannot be opened.
    bool TryLock(const QString& folder, QString* error);

  private:
    int m_fd = -1;
};

}  // namespace galvista
