#pragma once
// The stock-state legend strip under the stock lists: "Durum Açıklaması:"
// followed by each state's icon and caption, with the grid's icons.

#include <QWidget>

namespace ravel {

class StockLegend : public QWidget {
    Q_OBJECT
public:
    // codes: the states shown, left to right (the stock list's order by default).
    explicit StockLegend(QWidget *parent = nullptr);
    StockLegend(const QList<int> &codes, QWidget *parent = nullptr);
};

} // namespace ravel
