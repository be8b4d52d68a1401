/*
 * Plays a picture from memory. load() first decodes the bytes with a throwaway QMovie, and only if
 * a first frame comes out does it replace its own bytes, buffer and movie. The kept movie repaints
 * the widget on each new frame, and paintEvent either stretches or centres the current frame.
 */
#include "gifbanner.h"

#include <QPainter>

namespace ravel {

GifBanner::GifBanner(Fit fit, QWidget *parent)
    : QWidget(parent), m_fit(fit)
{
}

GifBanner::~GifBanner() = default;

bool GifBanner::load(const QByteArray &bytes)
{
    // A trial decode on a buffer of its own, so a picture that fails leaves the current one
    // playing.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto movie = std::make_unique<QMovie>(buffer.get());
    // A picture that does not decode leaves the banner as it was.
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentPixmap().isNull())
        return false;
    const QSize size = movie->currentPixmap().size();
    movie.reset();
    clear();
    m_size = size;
    m_bytes = bytes;
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_movie = std::make_unique<QMovie>(&m_buffer);
    // Keeps decoded frames, so a looping animation is not decoded again on each pass.
    m_movie->setCacheMode(QMovie::CacheAll);
    connect(m_movie.get(), &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    m_movie->start();
    update();
    return true;
}

void GifBanner::clear()
{
    // The movie reads from m_buffer, so it is dropped before the buffer closes.
    m_movie.reset();
    m_size = {};
    m_buffer.close();
    m_bytes.clear();
    update();
}

void GifBanner::paintEvent(QPaintEvent *)
{
    if (!m_movie)
        return;
    const QPixmap frame = m_movie->currentPixmap();
    if (frame.isNull())
        return;
    QPainter painter(this);
    if (m_fit == Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), frame);
        return;
    }
    // Centred at its logical size, so a high-DPI frame is not drawn larger. A frame bigger than
    // the widget gets negative offsets and is cropped evenly: a 300-wide frame in a 200-wide
    // widget starts at x = -50.
    const QSize size = frame.deviceIndependentSize().toSize();
    painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, frame);
}

} // namespace ravel
