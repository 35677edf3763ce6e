#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "selection/PictureSource.h"

namespace galvista {

/// Decodes the preview's pictures on a thread of its own, so that the window never waits for a
/// picture: only the newest request counts. One asked for while another decodes replaces any
/// still waiting; a picture decoded for a request that a newer one overtook is never shown.
class PreviewLoader : public QObject {
    Q_OBJECT
  public:
    /// Decodes a picture at least as large as leastSize(its full size); DecodeForPreview unless a
    /// test puts another in.
    using Decoder = std::function<PreviewPicture(
        const QString& path, const std::function<QSize(QSize fullSize)>& leastSize)>;

    explicit PreviewLoader(QObject* parent = nullptr);
    /// Waits for a decode in progress, then ends the thread.
    ~PreviewLoader() override;
    PreviewLoader(const PreviewLoader&) = delete;
    PreviewLoader& operator=(const PreviewLoader&) = delete;

    void SetDecoder(Decoder decoder);

    /// Asks for the picture at path, to be fitted into area (logical pixels) on a screen of
    /// devicePixelRatio; Ready follows unless a newer Request or a Cancel comes first.
    void Request(const QString& path, QSize area, qreal devicePixelRatio);
    /// Forgets every request: nothing asked for so far is shown.
    void Cancel();
    /// True from a Request until its Ready (or a Cancel).
    bool Pending() const { return m_pending; }

  signals:
    /// The picture of the newest request, fitted at device pixels with its device pixel ratio
    /// set, and the picture's full size; a null image when it could not be read or decoded, with
    /// the decoder's reason.
    void Ready(const QImage& image, QSize fullSize, const QString& error);

  private:
    struct Job {
        quint64 id = 0;
        QString path;
        QSize area;
        qreal dpr = 1;
    };
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;  ///< the newest request not yet started
    Decoder m_decoder;
    bool m_quit = false;
    std::thread m_thread;
    /// On the window's thread: the newest request's id, and whether its picture is awaited.
    quint64 m_latest = 0;
    bool m_pending = false;
};

}  // namespace galvista
