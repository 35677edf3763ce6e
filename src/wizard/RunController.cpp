#include "wizard/RunController.h"

#include <QMetaObject>

namespace galvista {

RunController::RunController(QObject* parent) : QObject(parent) {}

RunController::~RunController() {
    if (run_) run_->cancel();
    if (worker_.joinable()) worker_.join();
    // What the worker posted to this object dies with it.
}

void RunController::start(GalleryJob job) {
    if (running_) return;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    stopRequested_ = false;
    // Progress comes on the worker thread; it reaches the window as queued calls, in the order
    // the run made them, and always before the end.
    run_ = std::make_unique<GalleryRun>(std::move(job), [this](RunPhase phase, int i, int n) {
        QMetaObject::invokeMethod(
            this, [this, phase, i, n] { emit progress(phase, i, n); }, Qt::QueuedConnection);
    });
    worker_ = std::thread([this, run = run_.get()] {
        RunResult result = run->run();
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { Finish(std::move(result)); },
            Qt::QueuedConnection);
    });
}

void RunController::stop() {
    if (!running_ || !run_) return;
    stopRequested_ = true;
    run_->cancel();
}

void RunController::Finish(RunResult result) {
    if (worker_.joinable()) worker_.join();
    run_.reset();
    running_ = false;
    emit finished(result);
}

}  // namespace galvista
