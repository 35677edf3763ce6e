#include "selection/FolderLister.h"

#include "output/PictureList.h"

namespace galvista {

FolderLister::FolderLister(QObject* parent) : QObject(parent) {}

FolderLister::~FolderLister() {
    Stop();
}

void FolderLister::Stop() {
    if (m_cancel) m_cancel->store(true);
    if (m_thread.joinable()) m_thread.join();
    m_cancel.reset();
    // Groups already posted by the stopped listing are dropped when they arrive.
    ++m_generation;
    m_running = false;
}

void FolderLister::Start(const QString& folder) {
    Stop();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    m_unreadable.clear();
    const quint64 generation = m_generation;
    auto deliver = [this, generation](const QStringList& names) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, names] {
                if (generation == m_generation) emit Found(names);
            },
            Qt::QueuedConnection);
    };
    m_thread = std::thread([this, folder, generation, deliver, cancel = m_cancel] {
        std::vector<Failure> unreadable;
        ListPictures(folder, deliver, cancel.get(), &unreadable);
        if (cancel->load()) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, unreadable = std::move(unreadable)] {
                if (generation != m_generation) return;
                m_running = false;
                m_unreadable = unreadable;
                emit Finished();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace galvista
