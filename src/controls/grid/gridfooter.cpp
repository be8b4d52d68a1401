/*
 * Draws a bold strip with one boxed summary under each column. The constructor repaints the strip
 * on header resizes and moves, horizontal scrolls and data changes, and it recomputes the height
 * after a model reset. layoutCells places each summary on its column's header section, shifted
 * into footer coordinates. When the model's footer is not ready, paintEvent asks for it to be
 * computed later and draws the boxes without text in the meantime.
 */
#include "gridfooter.h"

#include "gridlook.h"
#include "memtablemodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace ravel {

GridFooter::GridFooter(QTableView *view, MemTableModel *model, QWidget *parent)
    : QWidget(parent), m_view(view), m_model(model)
{
    QFont f = font();
    f.setBold(true);
    setFont(f);
    auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); update(); });
    connect(model, &QAbstractItemModel::dataChanged, this, repaint);
}

QList<GridFooter::Cell> GridFooter::cells() const
{
    return layoutCells(true);
}

QList<GridFooter::Cell> GridFooter::layoutCells(bool withText) const
{
    QList<Cell> out;
    const QHeaderView *h = m_view->horizontalHeader();
    // The offset from the footer's left edge to the view's viewport is measured through the window
    // because the two widgets need not share a parent. Adding it to sectionViewportPosition, which
    // is relative to the viewport, lines the boxes up with their columns.
    const int x0 = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (int s = 0; s < m_model->summaries().size(); ++s) {
        const int column = m_model->summaryColumn(s);
        if (column < 0 || h->isSectionHidden(column))
            continue;
        // Several summaries can sit on one column. Only the first one makes a cell, and that cell
        // draws the column's whole footerText once.
        bool seen = false;
        for (const Cell &c : out)
            seen = seen || c.column == column;
        if (seen)
            continue;
        const QRect r(x0 + h->sectionViewportPosition(column), 0, h->sectionSize(column), height());
        out.append({column, r, withText ? m_model->footerText(column) : QString()});
    }
    return out;
}

QSize GridFooter::sizeHint() const
{
    // The height fits the column with the most summaries. For example, three summaries on one
    // column and one on another give three text lines plus 10 pixels.
    int lines = 1;
    for (int s = 0; s < m_model->summaries().size(); ++s) {
        int here = 0;
        for (int t = 0; t < m_model->summaries().size(); ++t)
            here += m_model->summaryColumn(t) == m_model->summaryColumn(s);
        lines = qMax(lines, here);
    }
    return QSize(100, fontMetrics().height() * lines + 10);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), gridcolors::kFooter);
    p.setPen(gridcolors::kHeader);
    p.drawLine(rect().topLeft(), rect().topRight());
    const int x0 = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // The clip stops boxes for columns scrolled left of the viewport from spilling into the area
    // beside the rows.
    p.setClipRect(QRect(x0, 0, m_view->viewport()->width(), height()));
    const bool ready = m_model->footerReady();
    if (!ready && !m_model->summaries().isEmpty()) {
        // The computation is queued to the event loop instead of running inside paint. The queued
        // call then requests another paint, which finds the footer ready and draws the texts.
        QTimer::singleShot(0, this, [this] {
            m_model->computeFooter();
            update();
        });
    }
    for (const Cell &c : layoutCells(ready)) {
        const GridColumn &col = m_model->columns().at(c.column);
        Qt::Alignment align = col.align & Qt::AlignHorizontal_Mask;
        if (!align)
            align = col.kind == CellKind::Number ? Qt::AlignRight : Qt::AlignLeft;
        // A sum wider than its column grows its box over the neighbour rather
        // than showing a cut-off number.
        QRect box = c.rect;
        // For example, text needing 80 px in a 60 px right-aligned box moves the left edge 20 px
        // to the left, while a left-aligned box grows 20 px to the right.
        const int need = p.fontMetrics().horizontalAdvance(c.text) + 10;
        if (need > box.width()) {
            if (align & Qt::AlignRight)
                box.setLeft(box.right() - need);
            else
                box.setWidth(need);
        }
        p.setPen(gridcolors::kHeader.darker(110));
        p.drawRect(box.adjusted(1, 3, -2, -4));
        p.setPen(Qt::black);
        p.drawText(box.adjusted(5, 3, -5, -3), int(align | Qt::AlignVCenter), c.text);
    }
}

} // namespace ravel
