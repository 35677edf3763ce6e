#pragma once

#include <QObject>
#include <memory>
#include <thread>

#include "engine/GalleryRun.h"
#include "gallery/GalleryJob.h"

namespace galvista {

/// One gallery run on a worker thread, seen from the window's thread: start() returns at once,
/// progress and the end arrive as signals on the thread that owns this object, and stop() asks the
/// run to end after the pictures in progress (each file is then complete or absent).
class RunController : public QObject {
    Q_OBJECT
  public:
    explicit RunController(QObject* parent = nullptr);
    /// Stops a run still going and waits for it: no worker outlives the window.
    ~RunController() override;

    /// Starts a run of `job`; ignored while one is going.
    void start(GalleryJob job);
    /// Asks the running run to stop; the pictures in progress are finished first.
    void stop();
    bool running() const { return running_; }
    /// True once stop() was asked of the current (or last) run.
    bool stopRequested() const { return stopRequested_; }

  signals:
    /// As the engine reports it: the phase, the item finished (1..n) and the count.
    void progress(RunPhase phase, int i, int n);
    /// The run has ended (its worker is gone); `result.cancelled` says whether it was stopped.
    void finished(const RunResult& result);

  private:
    void Finish(RunResult result);

    std::unique_ptr<GalleryRun> run_;
    std::thread worker_;
    bool running_ = false;
    bool stopRequested_ = false;
};

}  // namespace galvista
