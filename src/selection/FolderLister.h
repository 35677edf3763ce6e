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
/// a large or slow folder is read. The names come first, all at once in list order, as the names
/// alone say them: a .jpg named as a thumbnail of another listed picture is left out for now.
/// Then every .jpg's first bytes are read, and a correction follows: the names that turned out
/// to be the program's own thumbnails (or gone, or unreadable) and those left out that are not.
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
    /// True from Start until NamesListed was emitted (or Stop).
    bool NamesPending() const { return m_running && !m_named; }
    /// The files of the last complete listing that could not be told from the program's own
    /// thumbnails (a .jpg whose first bytes cannot be read), with the reason: never listed, to be
    /// reported with the run's failures. Empty while a listing goes.
    const std::vector<Failure>& Unreadable() const { return m_unreadable; }

  signals:
    /// The folder's pictures by their names, in list order: what the list shows until the
    /// correction.
    void NamesListed(const QStringList& names);
    /// What the first bytes said against the names: `gone` are not pictures to publish after
    /// all (among those listed), `back` are pictures that were left out by their names; each in
    /// list order. `pictures` is the whole listing as it now stands, in list order. Emitted once,
    /// after NamesListed, even when nothing changed.
    void Corrected(const QStringList& gone, const QStringList& back, const QStringList& pictures);
    /// The listing is complete (right after Corrected).
    void Finished();

  private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    quint64 m_generation = 0;
    bool m_running = false;
    bool m_named = false;
    std::vector<Failure> m_unreadable;
};

}  // namespace galvista
