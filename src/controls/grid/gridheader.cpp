/*
 * A horizontal header that paints its own sections, with optional filter-arrow buttons and sort
 * triangles. It splits a left press into three outcomes: a filter-button click, an upward drag
 * that emits sectionDraggedUp, or an ordinary header press. A press on a groupable section away
 * from the resize grip is held back. mouseMoveEvent decides its fate once the drag distance is
 * passed, and a sideways move or a plain release replays the press to QHeaderView so that clicks
 * and section moves still work. RowIndicator is the vertical header that marks the view's current
 * row.
 */
#include "gridheader.h"

#include "gridlook.h"
#include "memtablemodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace ravel {

QFont GridHeaderFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(13);
    return f;
}

namespace {
constexpr int kButtonSize = 14;
} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setFont(GridHeaderFont());
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void GridHeader::setFilterButtonsEnabled(bool on)
{
    m_filterButtons = on;
    viewport()->update();
}

const MemTableModel *GridHeader::gridModel() const
{
    return qobject_cast<const MemTableModel *>(model());
}

bool GridHeader::hasFilterButton(int logical) const
{
    const MemTableModel *m = gridModel();
    // Buttons appear only when they are enabled, a MemTableModel is set, the index is one of its
    // columns, and that column is neither fixed nor Custom.
    return m_filterButtons && m && logical >= 0 && logical < m->columns().size()
        && !m->columns().at(logical).fixed && m->columns().at(logical).kind != CellKind::Custom;
}

QRect GridHeader::filterButtonRect(int logical) const
{
    // A null rect stands for "no button". Its contains() is false, so in mousePressEvent a press
    // there falls through to the other cases.
    if (!hasFilterButton(logical) || isSectionHidden(logical))
        return QRect();
    // The button sits 4 px inside the section's right edge. For example, a 100 px section at
    // viewport position 200 gives x = 200 + 100 - 14 - 4 = 282.
    const int x = sectionViewportPosition(logical) + sectionSize(logical) - kButtonSize - 4;
    return QRect(x, (height() - kButtonSize) / 2, kButtonSize, kButtonSize);
}

void GridHeader::paintSection(QPainter *p, const QRect &rect, int logical) const
{
    p->save();
    p->fillRect(rect, gridcolors::kHeader);
    p->setPen(gridcolors::kGridLine);
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());

    QRect textRect = rect.adjusted(5, 2, -5, -2);
    const QRect button = filterButtonRect(logical);
    if (!button.isNull()) {
        textRect.setRight(button.left() - 3);
        const MemTableModel *m = gridModel();
        // An active filter shows a white box with a header-coloured arrow; an inactive one shows
        // the colours reversed.
        const bool active = m && !m->filter(logical).isEmpty();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(Qt::white, 1));
        p->setBrush(active ? QColor(Qt::white) : gridcolors::kHeader.darker(115));
        p->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p->setPen(Qt::NoPen);
        p->setBrush(active ? gridcolors::kHeader : QColor(Qt::white));
        const QPointF c = QRectF(button).center();
        p->drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)}));
    }
    if (isSortIndicatorShown() && sortIndicatorSection() == logical) {
        // The sort triangle takes the right end of the text area that the button has already
        // shortened, and the text loses a further 12 px.
        const QPointF c(textRect.right() - 5, rect.center().y());
        textRect.setRight(textRect.right() - 12);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        if (sortIndicatorOrder() == Qt::AscendingOrder)
            p->drawPolygon(QPolygonF({c + QPointF(-4, 2), c + QPointF(4, 2), c + QPointF(0, -3)}));
        else
            p->drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)}));
    }
    p->setFont(font());
    p->setPen(gridcolors::kHeaderText);
    const QString text = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
    p->drawText(textRect, int(m_align) | Qt::TextWordWrap, text);
    p->restore();
}

QPixmap GridHeader::sectionImage(int logical) const
{
    return viewport()->grab(QRect(sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height()));
}

bool GridHeader::onResizeGrip(int x) const
{
    const int logical = logicalIndexAt(x);
    if (logical < 0)
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    // True within the grip margin of either edge, so a press meant to resize a section is never
    // held for grouping.
    return x - left < grip || left + sectionSize(logical) - x <= grip;
}

void GridHeader::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        const int logical = logicalIndexAt(p);
        if (filterButtonRect(logical).contains(p)) {
            // The press never reached QHeaderView, so the matching release must not reach it
            // either.
            m_swallowRelease = true;
            emit filterButtonClicked(logical);
            return;
        }
        if (logical >= 0 && m_canGroup && m_canGroup(logical) && !onResizeGrip(p.x())) {
            // Position, global position and modifiers are kept so the press can be replayed
            // exactly as it came.
            m_held = HeldPress{e->position(), e->globalPosition(), e->modifiers(), logical};
            return;
        }
    }
    m_held.reset();
    QHeaderView::mousePressEvent(e);
}

void GridHeader::replayPress(const HeldPress &held)
{
    QMouseEvent press(QEvent::MouseButtonPress, held.pos, held.globalPos, Qt::LeftButton, Qt::LeftButton,
                      held.modifiers);
    QHeaderView::mousePressEvent(&press);
}

void GridHeader::mouseMoveEvent(QMouseEvent *e)
{
    if (m_held && (e->buttons() & Qt::LeftButton)) {
        const QPointF moved = e->position() - m_held->pos;
        // Moves shorter than the start-drag distance leave the press held and reach neither path.
        if (moved.manhattanLength() < QApplication::startDragDistance())
            return;
        const HeldPress held = *m_held;
        m_held.reset();
        // An upward move at least as large as the sideways one means grouping. For example, (3,
        // -10) emits the signal and the header never sees the press, while (12, -5) replays the
        // press so this move starts a section drag.
        if (-moved.y() >= qAbs(moved.x())) {
            emit sectionDraggedUp(held.logical);
            return;
        }
        replayPress(held);
    }
    QHeaderView::mouseMoveEvent(e);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (m_held) {
        const HeldPress held = *m_held;
        m_held.reset();
        // A release without any drag first replays the press, so QHeaderView sees a whole click.
        replayPress(held);
    }
    QHeaderView::mouseReleaseEvent(e);
}

RowIndicator::RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

void RowIndicator::paintSection(QPainter *p, const QRect &rect, int logical) const
{
    // Every section gets the light fill, and the section whose number matches the current row of
    // the parent view also gets a darker inner box.
    p->fillRect(rect, gridcolors::kHeader.lighter(160));
    const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
    if (view && view->currentIndex().isValid() && view->currentIndex().row() == logical)
        p->fillRect(rect.adjusted(1, 2, -1, -2), gridcolors::kHeader.darker(130));
}

} // namespace ravel
