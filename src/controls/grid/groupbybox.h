#pragma once
// The group-by box above a grid that offers grouping: shows the columns the
// rows are grouped by, outermost first, as chips. A column header dropped on
// the box groups by that column at the level where it lands; a chip dragged
// out of the box, or clicked, removes its grouping.

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMimeData;
class QPixmap;

namespace ravel {

class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget *parent = nullptr);
    // Titles of the grouping columns with their column numbers.
    void setGroups(const QList<int> &columns, const QStringList &titles);
    // Which columns a drop may group by; until it is set, none.
    void setColumnTest(std::function<bool(int)> canGroup) { m_canGroup = std::move(canGroup); }
    // The grouping level a drop at `pos` takes: the number of chips left of it.
    int levelAt(const QPoint &pos) const;

signals:
    void removeRequested(int column);
    void groupRequested(int column, int level);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    int acceptedColumn(const QMimeData *data) const;
    void showDropMark(int level);
    void dragChipOut(int column, const QPixmap &image);

    QHBoxLayout *m_layout;
    QLabel *m_hint;
    QList<QPointer<QWidget>> m_chips;
    std::function<bool(int)> m_canGroup;
    int m_markX = -1;   // where a drop would land while a column is dragged over
};

} // namespace ravel
