/*
 * Decodes preview pictures on one worker thread and hands them to the window's thread through
 * Ready. Request, on the window's thread, numbers each job from m_latest and leaves it in m_next
 * under the mutex, replacing any job not yet started; it starts the worker on first use. Run waits
 * for a job, decodes it outside the lock and posts the result back. The result is emitted only
 * while its number still equals m_latest, so a later Request or Cancel discards it.
 */
#include "selection/PreviewLoader.h"

#include <algorithm>
#include <cmath>

#include "selection/PreviewFit.h"

namespace galvista {

namespace {

/// The picture at path decoded no larger than the preview draws it and fitted to its place at
/// device pixels.
PreviewPicture MakePreview(const PreviewLoader::Decoder& decode, const QString& path, QSize area,
                           qreal dpr) {
    // Rounds a logical length times the ratio up, at least 1; the tiny offset keeps 100 x 1.1,
    // which lands a hair above 110 in doubles, from becoming 111.
    auto devicePixels = [dpr](int logical) {
        return std::max(1, int(std::ceil(logical * dpr - 1e-9)));
    };
    // Decode no larger than the preview will draw it: the fit uses the picture's full size.
    const PreviewPicture picture = decode(path, [area, &devicePixels](QSize full) {
        const PreviewPlacement p =
            FitPreview(area.width(), area.height(), full.width(), full.height());
        return QSize(devicePixels(p.width), devicePixels(p.height));
    });
    if (!picture.ok())
        return {{}, {}, picture.error.isEmpty() ? QStringLiteral("cannot decode") : picture.error};
    // Fitted again from the full size the decoder reports, since the decoded image may be larger
    // than the fit (a JPEG stops at a DCT scale).
    const PreviewPlacement p = FitPreview(area.width(), area.height(), picture.fullSize.width(),
                                          picture.fullSize.height());
    QImage shown = picture.image;
    if (p.width > 0 && p.height > 0) {
        const QSize device(devicePixels(p.width), devicePixels(p.height));
        // Scaled to the exact device size ignoring proportions, as the fit already kept them.
        if (shown.size() != device)
            shown = shown.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(dpr);
    }
    return {shown, picture.fullSize, {}};
}

}  // namespace

PreviewLoader::PreviewLoader(QObject* parent) : QObject(parent), m_decoder(DecodeForPreview) {}

PreviewLoader::~PreviewLoader() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        // A job still waiting is dropped, so the join waits only for a decode in progress.
        m_next.reset();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PreviewLoader::SetDecoder(Decoder decoder) {
    std::lock_guard lock(m_mutex);
    m_decoder = std::move(decoder);
}

void PreviewLoader::Request(const QString& path, QSize area, qreal devicePixelRatio) {
    m_latest += 1;
    m_pending = true;
    {
        std::lock_guard lock(m_mutex);
        m_next = Job{m_latest, path, area, devicePixelRatio};
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

void PreviewLoader::Cancel() {
    // A decode already running then fails the id check when its result arrives.
    m_latest += 1;
    m_pending = false;
    std::lock_guard lock(m_mutex);
    m_next.reset();
}

void PreviewLoader::Run() {
    for (;;) {
        Job job;
        Decoder decode;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_next.has_value(); });
            if (m_quit) return;
            // The decoder is copied under the lock, so a SetDecoder during a decode affects only
            // later jobs.
            job = std::move(*m_next);
            m_next.reset();
            decode = m_decoder;
        }
        PreviewPicture made;
        try {
            made = MakePreview(decode, job.path, job.area, job.dpr);
        } catch (...) {
            // Whatever went wrong (out of memory included), the preview shows nothing.
            made.error = QStringLiteral("cannot decode");
        }
        QMetaObject::invokeMethod(
            this,
            [this, id = job.id, made = std::move(made)] {
                // A newer request overtook this one: its picture is not shown.
                if (id != m_latest) return;
                m_pending = false;
                emit Ready(made.image, made.fullSize, made.error);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace galvista
