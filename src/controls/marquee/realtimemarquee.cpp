#include "realtimemarquee.h"

#include "utils/shell.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

#include <algorithm>

namespace ravel {

TRealTimeMarquee::TRealTimeMarquee(QWidget *parent)
    : QWidget(parent)
{
    // Every paint covers its whole area: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.nsecsElapsed(); };
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TRealTimeMarquee::tick);
    m_scroller.setRightToLeft(layoutDirection() == Qt::RightToLeft);
    resize(sizeHint());
    m_scroller.setClientSize(size());
}

TRealTimeMarquee::~TRealTimeMarquee()
{
    m_timer.stop();
}

QSize TRealTimeMarquee::sizeHint() const
{
    return QSize(200, 20);
}

void TRealTimeMarquee::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateTimer();
}

void TRealTimeMarquee::setInterval(int milliseconds)
{
    m_interval = std::clamp(milliseconds, kMinInterval, kMaxInterval);
    m_timer.setInterval(tickInterval());
}

int TRealTimeMarquee::tickInterval() const
{
    return MarqueeTickInterval(m_interval, screen() ? screen()->refreshRate() : 0.0);
}

void TRealTimeMarquee::setStep(int pixels)
{
    QMutexLocker lock(&m_lock);
    m_scroller.setStep(std::clamp(pixels, 0, 255));
}

void TRealTimeMarquee::setSpacing(int percent)
{
    QMutexLocker lock(&m_lock);
    m_scroller.setSpacing(percent);
    relayout();
}

void TRealTimeMarquee::setLoopSpacing(int percent)
{
    QMutexLocker lock(&m_lock);
    m_scroller.setLoopSpacing(percent);
    relayout();
}

void TRealTimeMarquee::setNumLoops(unsigned loops)
{
    QMutexLocker lock(&m_lock);
    m_scroller.setNumLoops(loops);
}

void TRealTimeMarquee::setOrientation(TMarqueeOrientation orientation)
{
    QMutexLocker lock(&m_lock);
    if (orientation == m_scroller.orientation())
        return;
    m_scroller.setOrientation(orientation);
    m_items.UnprepareAll();
    Reset();
}

QColor TRealTimeMarquee::Color() const
{
    return palette().color(QPalette::Window);
}

void TRealTimeMarquee::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void TRealTimeMarquee::setOnDrawItem(DrawItemHandler handler)
{
    QMutexLocker lock(&m_lock);
    m_onDrawItem = std::move(handler);
    lookChanged();
}

void TRealTimeMarquee::setOnImage(MarqueeImageProvider provider)
{
    QMutexLocker lock(&m_lock);
    m_onImage = std::move(provider);
    lookChanged();
}

void TRealTimeMarquee::setClock(Clock clock)
{
    QMutexLocker lock(&m_lock);
    m_clock = std::move(clock);
    m_pacer.restart(m_clock());
}

void TRealTimeMarquee::Reset()
{
    QMutexLocker lock(&m_lock);
    m_scroller.reset();
    update();
}

void TRealTimeMarquee::Invalidate()
{
    update();
    if (m_mouse)
        refreshLink(*m_mouse);
}

// The timer ticks every Interval, or once a frame of the screen when that
// is longer (MarqueeTickInterval); each tick moves by the steps whose time
// has passed (MarqueePacer), at most one client length: one step, or the
// one or two steps of a frame (10 ms steps on a 60 Hz screen). After the user-interface thread was busy for 500 ms (Interval
// 10, Step 1) the next tick moves the strip 50 pixels at once: one scroll
// of the pixels on screen and one 50-pixel strip drawn, after which it
// goes on one pixel per tick; Qt does not deliver the missed ticks, and the
// pacer owes no time for them. A spell longer than a client length of
// steps repaints the whole strip once and drops the rest.
void TRealTimeMarquee::tick()
{
    MarqueeMove move;
    {
        QMutexLocker lock(&m_lock);
        const int step = m_scroller.step();
        const int maxSteps = std::max(1, (m_scroller.length() + step - 1) / step);
        const int steps = m_pacer.take(m_clock(), m_interval, maxSteps);
        if (steps == 0)
            return;
        move = m_scroller.advance(*this, steps, m_active);
        if (move.stopped)
            m_active = false;
    }
    if (move.repaintAll()) {
        update();
    } else if (move.distance > 0) {
        // The pixels on screen move; the uncovered strip is painted at once,
        // which saves a second pass of the event loop per step.
        scroll(move.scroll.x(), move.scroll.y());
        repaint(move.strip);
    }
    if (move.stopped)
        updateTimer();
    if (m_mouse && isEnabled())
        refreshLink(*m_mouse);
    if (move.wraps > 0)
        emit OnWrap();
}

void TRealTimeMarquee::updateTimer()
{
    const bool run = m_active && isVisible() && m_items.Count() > 0;
    if (run && !m_timer.isActive()) {
        m_pacer.restart(m_clock());
        m_timer.start(tickInterval());
    } else if (!run) {
        m_timer.stop();
    }
}

MarqueeLook TRealTimeMarquee::look() const
{
    MarqueeLook l;
    l.font = font();
    l.background = Color();
    l.text = palette().color(QPalette::WindowText);
    l.direction = layoutDirection();
    l.orientation = m_scroller.orientation();
    l.clientWidth = width();
    l.devicePixelRatio = devicePixelRatioF();
    return l;
}

void TRealTimeMarquee::prepare(TMarqueeItem &item)
{
    if (item.Prepared())
        return;
    switch (item.Style()) {
    case TMarqueeStyle::msText:
        PrepareTextItem(item, look());
        break;
    case TMarqueeStyle::msHTML:
        PrepareMarkupItem(item, look(), m_onImage);
        break;
    case TMarqueeStyle::msOwnerDraw: {
        QPixmap picture;
        if (m_onDrawItem)
            m_onDrawItem(item, picture);
        item.setRendering(picture, picture.deviceIndependentSize().toSize());
        break;
    }
    }
}

QSize TRealTimeMarquee::itemSize(int index)
{
    TMarqueeItem &item = m_items.Item(index);
    prepare(item);
    return item.Size();
}

void TRealTimeMarquee::relayout()
{
    QMutexLocker lock(&m_lock);
    m_scroller.recompute(*this);
    update();
}

void TRealTimeMarquee::lookChanged()
{
    QMutexLocker lock(&m_lock);
    m_items.UnprepareAll();
    relayout();
}

void TRealTimeMarquee::itemChanged(int index, MarqueeItemChange change)
{
    QMutexLocker lock(&m_lock);
    if (index < 0 || change == MarqueeItemChange::Tag)
        return;
    // Across the movement the alignment only places the picture, except
    // for wrapped vertical text, whose lines it aligns.
    if (change != MarqueeItemChange::Alignment || Orientation() == TMarqueeOrientation::moVertical)
        m_items.Item(index).Unprepare();
    relayout();
}

void TRealTimeMarquee::itemsChanged()
{
    relayout();
    updateTimer();
}

void TRealTimeMarquee::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    QMutexLocker lock(&m_lock);
    painter.fillRect(area, Color());
    for (const MarqueePlacement &p : m_scroller.placements(*this)) {
        if (p.rect.intersects(area))
            painter.drawPixmap(p.rect.topLeft(), m_items.Item(p.index).Pixmap());
    }
}

void TRealTimeMarquee::resizeEvent(QResizeEvent *event)
{
    QMutexLocker lock(&m_lock);
    m_scroller.setClientSize(size());
    lookChanged();
    QWidget::resizeEvent(event);
}

void TRealTimeMarquee::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void TRealTimeMarquee::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void TRealTimeMarquee::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutDirectionChange: {
        QMutexLocker lock(&m_lock);
        m_scroller.setRightToLeft(layoutDirection() == Qt::RightToLeft);
        lookChanged();
        break;
    }
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        lookChanged();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TRealTimeMarquee::enterEvent(QEnterEvent *event)
{
    m_mouse = event->position().toPoint();
    emit OnMouseEnter();
    QWidget::enterEvent(event);
}

void TRealTimeMarquee::leaveEvent(QEvent *event)
{
    m_mouse.reset();
    m_link.reset();
    unsetCursor();
    emit OnMouseLeave();
    QWidget::leaveEvent(event);
}

std::optional<QString> TRealTimeMarquee::linkAt(QPoint pos)
{
    QMutexLocker lock(&m_lock);
    for (const MarqueePlacement &p : m_scroller.placements(*this)) {
        const TMarqueeItem &item = m_items.Item(p.index);
        if (item.Style() != TMarqueeStyle::msHTML || !p.rect.contains(pos))
            continue;
        for (const MarqueeLinkRegion &link : item.Links()) {
            if (link.area.translated(p.rect.topLeft()).contains(pos))
                return link.href;
        }
    }
    return std::nullopt;
}

void TRealTimeMarquee::refreshLink(QPoint pos)
{
    const std::optional<QString> link = isEnabled() ? linkAt(pos) : std::nullopt;
    if (link.has_value() == m_link.has_value() && link == m_link)
        return;
    m_link = link;
    if (m_link)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TRealTimeMarquee::mouseMoveEvent(QMouseEvent *event)
{
    m_mouse = event->position().toPoint();
    refreshLink(*m_mouse);
    QWidget::mouseMoveEvent(event);
}

void TRealTimeMarquee::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    refreshLink(pos);
    if (event->button() == Qt::LeftButton && rect().contains(pos) && m_link) {
        const QString link = *m_link;
        if (isSignalConnected(QMetaMethod::fromSignal(&TRealTimeMarquee::OnLink)))
            emit OnLink(link);
        else if (!link.isEmpty())
            shell().openDocument(link);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace ravel
