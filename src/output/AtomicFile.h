#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace galvista {

/// True for the names of the program's own temporary files: ".galvista-" followed by twelve
/// letters or digits and ".tmp". Hidden, so no listing takes them for pictures.
bool IsTemporaryName(const QString& name);

/// One file written in full under a temporary name in its target's folder, not yet in place.
/// Writing starts the data on its way to the disk without waiting for it; Commit waits, so a
/// worker can hand the file to another thread and go on. A file that is never committed is
/// removed when the object goes.
class StagedFile {
  public:
    StagedFile() = default;
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    /// Writes data to a new temporary file beside path. Every write is checked: on failure
    /// nothing is left behind, the result is empty and error receives the system's reason.
    static StagedFile Write(const QString& path, const QByteArray& data, QString* error);

    /// Whether a complete temporary file is waiting to be committed.
    bool staged() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }

    /// Gives the file an extended attribute before it takes its name: for a cache's notes only,
    /// since a file system without them (or one that refuses) changes nothing and says nothing.
    void SetAttribute(const char* name, const QByteArray& value) const;

    /// Syncs the data to disk and renames the file over path. On failure the temporary file is
    /// removed, whatever bore the name before is untouched, and error receives the reason. The
    /// folder itself still needs SyncFolder for the new name to survive a crash.
    bool Commit(QString* error);

  private:
    void Discard();

    QString m_path;
    QByteArray m_temporary;  // the temporary file's path, as the system spells it
    int m_fd = -1;
};

/// Makes the folder's entries (the names given by renames) durable.
bool SyncFolder(const QString& folder, QString* error);

/// Writes data to path through a temporary file in the same folder that is synced and then
/// renamed over path, and syncs the folder: readers see the old file or the new one, never a
/// part, and success means the new one is on disk. A link named path is replaced by the file;
/// what it points to is left alone. On failure the earlier file is untouched, nothing is left
/// behind and error (when given) receives the system's reason. True on success.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

/// Whether a run can write in folder: creates a temporary file there, writes a byte, and removes
/// it again. False with the system's reason ("Permission denied", "Read-only file system") when
/// any step fails. Only call it while holding the folder's lock.
bool ProbeFolder(const QString& folder, QString* error);

/// Removes the temporary files that a run killed before it could finish left in folder. Only
/// call it while holding the folder's lock (see FolderLock), or a running run loses its files.
void RemoveLeftTemporaries(const QString& folder);

/// Calls visit, one at a time as the folder is read and nothing kept, for every entry of folder
/// whose name (the file system's bytes) starts with start and that is no folder (nor a link to
/// one), with the open folder and the entry's name.
void ForEachEntryStarting(const QString& folder, const char* start,
                          const std::function<void(int dirFd, const char* name)>& visit);

/// The system's text for an errno value ("No space left on device").
QString SystemReason(int error);

}  // namespace galvista
