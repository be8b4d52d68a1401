#pragma once
// The footer strip under the rows: each summary sits under its column,
// follows the column's position and width, and disappears with it.

#include <QList>
#include <QRect>
#include <QWidget>

class QTableView;

namespace ravel {

class MemTableModel;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView *view, MemTableModel *model, QWidget *parent = nullptr);

    struct Cell {
        int column = -1;
        QRect rect;      // in footer coordinates
        QString text;
    };
    // The cells as they are painted (only shown columns with a summary).
    QList<Cell> cells() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<Cell> layoutCells(bool withText) const;

    QTableView *m_view;
    MemTableModel *m_model;
};

} // namespace ravel
