#pragma once
// Header of the data grid: #1EB4DF cells with white bold Arial captions, a
// filter button at the right of every filterable column, the sort marker;
// and the narrow row indicator used where a grid asks for one.
//
// A section of a groupable column dragged upwards leaves the header for the
// group-by box (sectionDraggedUp); dragged sideways it moves as usual.

#include <QHeaderView>
#include <QPixmap>

#include <functional>
#include <optional>

namespace ravel {

class MemTableModel;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setFilterButtonsEnabled(bool on);
    bool filterButtonsEnabled() const { return m_filterButtons; }
    void setCaptionAlignment(Qt::Alignment a) { m_align = a; viewport()->update(); }
    // The filter button of a section in viewport coordinates (empty when the
    // column has none).
    QRect filterButtonRect(int logical) const;
    // Which sections may be dragged up to the group-by box; until set, none.
    void setGroupTest(std::function<bool(int)> canGroup) { m_canGroup = std::move(canGroup); }
    // The section as it looks, for the image under the dragging cursor.
    QPixmap sectionImage(int logical) const;

signals:
    void filterButtonClicked(int logical);
    void sectionDraggedUp(int logical);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    // A press on a groupable section waits for the first move to tell a
    // drag up to the group-by box from a click or a sideways move.
    struct HeldPress {
        QPointF pos;
        QPointF globalPos;
        Qt::KeyboardModifiers modifiers;
        int logical;
    };

    bool hasFilterButton(int logical) const;
    bool onResizeGrip(int x) const;
    void replayPress(const HeldPress &held);
    const MemTableModel *gridModel() const;

    bool m_filterButtons = true;
    bool m_swallowRelease = false;
    std::function<bool(int)> m_canGroup;
    std::optional<HeldPress> m_held;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A 5-pixel strip left of the rows; marks the focused row.
class RowIndicator : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicator(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
};

} // namespace ravel
