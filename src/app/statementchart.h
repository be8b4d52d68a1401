#pragma once
// The statement's chart panel: the running balance over time and the
// overdue amount by age, drawn from the rows the statement grid shows after
// its header filters. It follows the grid while it is on screen and does no
// work while hidden.

#include "statementchartdata.h"

#include <QWidget>

class QBarSet;
class QChart;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace ravel {

class DataGrid;

class StatementChart : public QWidget {
    Q_OBJECT
public:
    explicit StatementChart(DataGrid *grid, QWidget *parent = nullptr);

    // Figures and drawing again from the grid's shown rows, as of today.
    void refresh();
    const StatementChartData &figures() const { return m_figures; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildBalanceChart();
    QWidget *buildOverdueChart();

    DataGrid *m_grid;
    StatementChartData m_figures;

    QLineSeries *m_balance;
    QDateTimeAxis *m_dates;
    QValueAxis *m_balanceAxis;
    QBarSet *m_overdue;
    QValueAxis *m_overdueAxis;
    QLabel *lblbakiye;
    QLabel *lblgecikme;
};

} // namespace ravel
