#pragma once
// Header of the data grid: #1EB4DF cells with white bold Arial captions, a
// filter button at the right of every filterable column, the sort marker;
// and the narrow row indicator used where a grid asks for one.

#include <QHeaderView>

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

signals:
    void filterButtonClicked(int logical);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool hasFilterButton(int logical) const;
    const MemTableModel *gridModel() const;

    bool m_filterButtons = true;
    bool m_swallowRelease = false;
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
