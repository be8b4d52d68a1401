/*
 * Shows the grouping columns as chips in a horizontal layout that holds a hint label first, the
 * chips next and a stretch last. setGroups rebuilds the chips between those two ends. A dragged
 * column header is decoded through groupdrag and checked against the column test; while it hovers,
 * a vertical mark shows the level it would take, and a drop emits groupRequested. A click on a
 * chip emits removeRequested. A drag from a chip runs a groupdrag drag, and if nothing takes the
 * drop it also emits removeRequested.
 */
#include "groupbybox.h"

#include "gridlook.h"
#include "groupdrag.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <optional>

namespace ravel {

namespace {

// A grouping column in the box: a click removes it, a drag carries it out.
class GroupChip : public QToolButton {
public:
    GroupChip(std::function<void(QWidget *chip)> dragOut, QWidget *parent) : QToolButton(parent), m_dragOut(std::move(dragOut)) {}

protected:
    // Only a left press arms a drag, and clearing m_dragged here lets a plain click fire after an
    // earlier drag.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton) {
            m_pressPos = e->position().toPoint();
            m_dragged = false;
        }
        QToolButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // The drag starts once the press has moved startDragDistance in Manhattan length.
        // m_dragOut runs the whole drag before it returns.
        if (m_pressPos && (e->buttons() & Qt::LeftButton)
            && (e->position().toPoint() - *m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // A drag, not a click: the button must not fire on the release.
            m_pressPos.reset();
            m_dragged = true;
            // The button never sees the release of this press, so its pressed look is dropped
            // here.
            setDown(false);
            m_dragOut(this);
            return;
        }
        QToolButton::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        m_pressPos.reset();
        if (m_dragged) {   // where the platform hands the drag's release on
            m_dragged = false;
            return;
        }
        QToolButton::mouseReleaseEvent(e);
    }

private:
    std::function<void(QWidget *chip)> m_dragOut;
    std::optional<QPoint> m_pressPos;
    bool m_dragged = false;
};

} // namespace

GroupByBox::GroupByBox(QWidget *parent) : QWidget(parent)
{
    // The palette's Window colour is only painted because auto-fill is on.
    setAutoFillBackground(true);
    setAcceptDrops(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, gridcolors::kGroupRow);
    setPalette(pal);
    // setGroups relies on this order: hint at index 0, chips after it, the stretch added below
    // always last.
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_hint = new QLabel(QStringLiteral("Gruplamak için bir sütun başlığını buraya sürükleyin"), this);
    m_hint->setStyleSheet(QStringLiteral("color: #607080;"));
    m_layout->addWidget(m_hint);
    m_layout->addStretch(1);
    setMinimumHeight(34);
}

void GroupByBox::setGroups(const QList<int> &columns, const QStringList &titles)
{
    // Later, not now: the chip being dragged out may be the one replaced.
    for (QWidget *chip : std::as_const(m_chips)) {
        if (chip) {
            chip->hide();
            chip->deleteLater();
        }
    }
    // With the hint, n chips and the stretch the count is n + 2, so taking index 1 n times removes
    // exactly the chip items.
    while (m_layout->count() > 2)
        delete m_layout->takeAt(1);
    m_chips.clear();
    m_hint->setVisible(columns.isEmpty());
    for (int i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        // Each chip captures its own column, and the drag image is the chip as it looks at that
        // moment.
        auto *chip = new GroupChip([this, column](QWidget *self) { dragChipOut(column, self->grab()); }, this);
        // titles.value gives an empty title when there are fewer titles than columns.
        chip->setText(titles.value(i) + QStringLiteral("  ✕"));
        chip->setToolTip(QStringLiteral("Gruplamadan çıkar"));
        chip->setStyleSheet(QStringLiteral("QToolButton { background: #1EB4DF; color: white; font-weight: bold;"
                                           " border: 1px solid #178DB0; border-radius: 3px; padding: 2px 8px; }"));
        connect(chip, &QToolButton::clicked, this, [this, column] { emit removeRequested(column); });
        // Index 1 + i keeps the chips after the hint and in level order, outermost first.
        m_layout->insertWidget(1 + i, chip);
        m_chips.append(chip);
    }
}

// With chips centred at x 50 and 150, a point at x 100 gets level 1, between them. Deleted chips
// are skipped.
int GroupByBox::levelAt(const QPoint &pos) const
{
    int level = 0;
    for (const QWidget *chip : m_chips)
        if (chip && chip->geometry().center().x() < pos.x())
            ++level;
    return level;
}

int GroupByBox::acceptedColumn(const QMimeData *data) const
{
    const int column = groupdrag::decode(data, this);
    // Until setColumnTest is called, every payload is refused.
    return column >= 0 && m_canGroup && m_canGroup(column) ? column : -1;
}

void GroupByBox::dragEnterEvent(QDragEnterEvent *e)
{
    // Entering is judged like moving, so the mark appears at once.
    dragMoveEvent(e);
}

void GroupByBox::dragMoveEvent(QDragMoveEvent *e)
{
    if (acceptedColumn(e->mimeData()) < 0) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    showDropMark(levelAt(e->position().toPoint()));
}

void GroupByBox::dragLeaveEvent(QDragLeaveEvent *)
{
    showDropMark(-1);
}

void GroupByBox::dropEvent(QDropEvent *e)
{
    // The mark goes whether or not the drop is accepted.
    showDropMark(-1);
    const int column = acceptedColumn(e->mimeData());
    if (column < 0) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    emit groupRequested(column, levelAt(e->position().toPoint()));
}

void GroupByBox::showDropMark(int level)
{
    // A negative level keeps x at -1, which hides the mark. A level below the chip count marks 3
    // pixels left of that chip, a level past the last chip marks 4 pixels right of it, and with no
    // chips the mark sits at the left margin.
    int x = -1;
    if (level >= 0 && level < m_chips.size() && m_chips[level])
        x = m_chips[level]->geometry().left() - 3;
    else if (level >= 0 && !m_chips.isEmpty() && m_chips.last())
        x = m_chips.last()->geometry().right() + 4;
    else if (level >= 0)
        x = m_layout->contentsMargins().left();
    // A repaint is requested only when the mark moves.
    if (x != m_markX) {
        m_markX = x;
        update();
    }
}

void GroupByBox::paintEvent(QPaintEvent *)
{
    if (m_markX < 0)
        return;
    QPainter p(this);
    // A 3-pixel bar centred on m_markX, inset 4 pixels at top and bottom.
    p.fillRect(QRect(m_markX - 1, 4, 3, height() - 8), gridcolors::kHeader.darker(130));
}

// Only an Untaken end removes the grouping; an Escape or a drop some target takes leaves it to
// that target or as it was.
void GroupByBox::dragChipOut(int column, const QPixmap &image)
{
    // Dropped back on the box the chip only changes level; anywhere else
    // nothing takes the drop and the grouping goes.
    if (groupdrag::run(this, this, column, image) == groupdrag::DragEnd::Untaken)
        emit removeRequested(column);
}

} // namespace ravel
