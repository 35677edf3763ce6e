#include "selection/FolderLister.h"

#include <QTimer>

#include "common/NameOrder.h"
#include "output/PictureList.h"

namespace galvista {

/// What the window's thread and a listing's thread share.
struct FolderLister::Shared {
    std::atomic<bool> cancel{false};
    /// Set once the window has shown the names (or the listing is stopped): the first bytes are
    /// read only then, so that the reading threads take nothing from showing them.
    std::atomic<bool> shown{false};
};

FolderLister::FolderLister(QObject* parent) : QObject(parent) {}

FolderLister::~FolderLister() {
    Stop();
}

void FolderLister::Stop() {
    if (m_shared) {
        m_shared->cancel.store(true);
        m_shared->shown.store(true);
        m_shared->shown.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
    m_shared.reset();
    // What the stopped listing already posted is dropped when it arrives.
    ++m_generation;
    m_running = false;
}

void FolderLister::Start(const QString& folder) {
    Stop();
    m_shared = std::make_shared<Shared>();
    m_running = true;
    m_named = false;
    m_unreadable.clear();
    const quint64 generation = m_generation;
    m_thread = std::thread([this, folder, generation, shared = m_shared] {
        // What the list shows comes sorted first; the names of thumbnails, which it does not
        // show, are sorted once it has them.
        std::vector<ListedName> names =
            ListPictureNamesShownFirst(folder, DefaultPictureFormats(), &shared->cancel);
        if (shared->cancel.load()) return;
        QStringList shown;
        shown.reserve(qsizetype(names.size()));
        for (const ListedName& n : names) {
            if (n.namedAsThumbnail) break;
            shown.push_back(n.name);
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, shared, shown = std::move(shown)] {
                if (generation != m_generation) return;
                m_named = true;
                emit NamesListed(shown);
                // Once what the names changed is drawn (the window's updates are posted before
                // this timer comes), the first bytes are read.
                QTimer::singleShot(0, this, [shared] {
                    shared->shown.store(true);
                    shared->shown.notify_all();
                });
            },
            Qt::QueuedConnection);
        // Later listings sort quicker.
        PrepareNameOrder();
        SortListedNames(names);
        shared->shown.wait(false);
        if (shared->cancel.load()) return;
        std::vector<Failure> unreadable;
        const std::vector<ListedKind> kinds =
            CheckListedNames(folder, names, &shared->cancel, &unreadable);
        if (shared->cancel.load()) return;
        QStringList gone;
        QStringList back;
        QStringList pictures;
        pictures.reserve(qsizetype(names.size()));
        for (size_t k = 0; k < names.size(); ++k) {
            const bool picture = kinds[k] == ListedKind::Picture;
            if (picture) pictures.push_back(names[k].name);
            if (names[k].namedAsThumbnail && picture) back.push_back(names[k].name);
            if (!names[k].namedAsThumbnail && !picture) gone.push_back(names[k].name);
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, gone = std::move(gone), back = std::move(back),
             pictures = std::move(pictures), unreadable = std::move(unreadable)] {
                if (generation != m_generation) return;
                m_unreadable = unreadable;
                emit Corrected(gone, back, pictures);
                // A slot may have started another listing.
                if (generation != m_generation) return;
                m_running = false;
                emit Finished();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace galvista
