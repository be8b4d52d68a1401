#include "reachablearea.h"

#include <QEvent>

namespace ravel {

ReachableArea::ReachableArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Not widgetResizable: that sizes the content by its height for the
    // width (the tab strip wraps), which adds up preferred heights and
    // scrolls long before a control lacks room.
    setWidget(content);
}

void ReachableArea::setMinimumLimit(const QSize &limit)
{
    m_limit = limit;
    updateGeometry();
}

QSize ReachableArea::minimumSizeHint() const
{
    return widget()->minimumSizeHint().boundedTo(m_limit);
}

QSize ReachableArea::sizeHint() const
{
    return widget()->sizeHint().expandedTo(minimumSizeHint());
}

void ReachableArea::fitContent()
{
    widget()->resize(maximumViewportSize().expandedTo(widget()->minimumSizeHint()));
}

void ReachableArea::resizeEvent(QResizeEvent *event)
{
    fitContent();
    QScrollArea::resizeEvent(event);
}

bool ReachableArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    // The content's minimum may have changed (a control shown, a longer
    // text): the window's minimum and the content's size follow.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitContent();
    }
    return handled;
}

} // namespace ravel
