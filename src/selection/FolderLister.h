#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "gallery/Failure.h"

namespace galvista {

/// Lists a folder's pictures on a thread of its own, so that the window paints and answers while
/// a large or slow folder is read: the pictures come back to the window's thread in groups, in
/// list order, each group following the one before it.
class FolderLister : public QObject {
    Q_OBJECT
  public:
    explicit FolderLister(QObject* parent = nullptr);
    /// Stops a listing in progress and waits for its thread.
    ~FolderLister() override;
    FolderLister(const FolderLister&) = delete;
    FolderLister& operator=(const FolderLister&) = delete;

    /// Lists `folder` (as ListPictures does), stopping any listing in progress first: nothing of
    /// that one arrives afterwards.
    void Start(const QString& folder);
    /// Stops the listing in progress; nothing more of it arrives.
    void Stop();
    /// True from Start until Finished was emitted (or Stop).
    bool Running() const { return m_running; }
    /// The files of the last complete listing that could not be told from the program's own
    /// thumbnails (a .jpg whose first bytes cannot be read), with the reason: never listed, to be
    /// reported with the run's failures. Empty while a listing goes.
    const std::vector<Failure>& Unreadable() const { return m_unreadable; }

  signals:
    /// Pictures found, in list order after those of the earlier groups.
    void Found(const QStringList& names);
    /// The listing is complete.
    void Finished();

  private:
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::thread m_thread;
    quint64 m_generation = 0;
    bool m_running = false;
    std::vector<Failure> m_unreadable;
};

}  // namespace galvista
