#pragma once
// The group-by box above a grid that offers grouping: shows the columns the
// rows are grouped by, outermost first; clicking one removes it. Columns are
// added from the header's menu.

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ravel {

class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget *parent = nullptr);
    // Titles of the grouping columns with their column numbers.
    void setGroups(const QList<int> &columns, const QStringList &titles);

signals:
    void removeRequested(int column);

private:
    QHBoxLayout *m_layout;
    QLabel *m_hint;
};

} // namespace ravel
