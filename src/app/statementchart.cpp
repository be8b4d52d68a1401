/*
 * Draws two charts under the statement grid from the rows it currently shows. One is the balance
 * over time as a line, the other the overdue amount per age bucket as bars, each with a caption of
 * its total. StatementChartFigures turns the table and the shown rows into figures. refresh writes
 * them into the series, axes and captions, and runs when the panel is shown and on every model
 * reset while it is visible.
 */
#include "statementchart.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "utils/formats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ravel {

namespace {

const QString kMoney = QStringLiteral("#,###,##0.00");
constexpr int kPanelHeight = 300;

// A chart with the program's numbers (the user's separators) and no legend.
QChart *plainChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    // With localized numbers, the axis labels use the default locale's separators rather than a
    // dot.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QValueAxis *moneyAxis()
{
    auto *axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.2f"));
    return axis;
}

QWidget *chartColumn(QChart *chart, QLabel *caption)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QChartView(chart, column);
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view, 1);
    layout->addWidget(caption);
    return column;
}

QList<int> shownRows(const DataGrid *grid)
{
    const MemTableModel *model = grid->model();
    QList<int> rows;
    rows.reserve(model->dataRowCount());
    for (int i = 0; i < model->dataRowCount(); ++i)
        rows.append(model->dataTableRow(i));
    return rows;
}

// A range that shows min..max with room, and something even when they meet.
std::pair<double, double> spread(double min, double max)
{
    // Both ends are pulled to zero so the axis always includes it: 0..0 becomes 0..1, 200..300
    // becomes 0..300, and -500..1200 stays as it is.
    min = std::min(min, 0.0);
    max = std::max(max, 0.0);
    if (max - min < 1)
        max = min + 1;
    return {min, max};
}

} // namespace

StatementChart::StatementChart(DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("grafikpanel"));
    setFixedHeight(kPanelHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The balance chart takes three fifths of the width and the overdue chart two.
    layout->addWidget(buildBalanceChart(), 3);
    layout->addWidget(buildOverdueChart(), 2);
    // A filter, a new load and a detached grid all reset the model.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible())
            refresh();
    });
}

QWidget *StatementChart::buildBalanceChart()
{
    QChart *chart = plainChart(QStringLiteral("Bakiye"));
    m_balance = new QLineSeries(chart);
    m_balance->setName(QStringLiteral("Bakiye"));
    chart->addSeries(m_balance);
    m_dates = new QDateTimeAxis(chart);
    m_dates->setFormat(QStringLiteral("dd.MM.yyyy"));
    m_dates->setTickCount(6);
    chart->addAxis(m_dates, Qt::AlignBottom);
    m_balanceAxis = moneyAxis();
    chart->addAxis(m_balanceAxis, Qt::AlignLeft);
    m_balance->attachAxis(m_dates);
    m_balance->attachAxis(m_balanceAxis);
    // The x values are milliseconds since the epoch, so the tooltip turns them back into a date.
    connect(m_balance, &QLineSeries::hovered, this, [](const QPointF &point, bool over) {
        if (over)
            QToolTip::showText(QCursor::pos(),
                               QDateTime::fromMSecsSinceEpoch(qint64(point.x())).date().toString(QStringLiteral("dd.MM.yyyy"))
                                   + QStringLiteral(": ") + FormatFloat(kMoney, point.y()));
    });
    lblbakiye = new QLabel(this);
    lblbakiye->setObjectName(QStringLiteral("lblbakiye"));
    return chartColumn(chart, lblbakiye);
}

QWidget *StatementChart::buildOverdueChart()
{
    QChart *chart = plainChart(QStringLiteral("Vadesi Geçen Tutar (Gün)"));
    auto *series = new QBarSeries(chart);
    m_overdue = new QBarSet(QStringLiteral("Vadesi Geçen"), series);
    // There is one zero bar per bucket so refresh can replace each by index, and the captions
    // follow kOverdueBuckets in the same order.
    for (std::size_t b = 0; b < kOverdueBuckets.size(); ++b)
        m_overdue->append(0);
    series->append(m_overdue);
    chart->addSeries(series);
    QStringList captions;
    for (const OverdueBucket &b : kOverdueBuckets)
        captions.append(QString::fromUtf8(b.caption));
    auto *ages = new QBarCategoryAxis(chart);
    ages->append(captions);
    chart->addAxis(ages, Qt::AlignBottom);
    m_overdueAxis = moneyAxis();
    chart->addAxis(m_overdueAxis, Qt::AlignLeft);
    series->attachAxis(ages);
    series->attachAxis(m_overdueAxis);
    connect(m_overdue, &QBarSet::hovered, this, [this, captions](bool over, int index) {
        if (over && index >= 0 && index < captions.size())
            QToolTip::showText(QCursor::pos(), captions.at(index) + QStringLiteral(": ")
                                                   + FormatFloat(kMoney, m_overdue->at(index)));
    });
    lblgecikme = new QLabel(this);
    lblgecikme->setObjectName(QStringLiteral("lblgecikme"));
    return chartColumn(chart, lblgecikme);
}

void StatementChart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void StatementChart::refresh()
{
    const MemTable *table = m_grid->model()->table();
    // Without a table, the default-constructed figures are drawn, so the charts and captions show
    // those values instead of the last load.
    m_figures = table ? StatementChartFigures(*table, shownRows(m_grid), QDate::currentDate()) : StatementChartData{};

    QList<QPointF> points;
    points.reserve(m_figures.balance.size());
    // low and high start at zero, so the balance range includes zero even before spread.
    double low = 0;
    double high = 0;
    for (const BalancePoint &p : m_figures.balance) {
        // Each date is placed at the start of its day in local time.
        points.append({double(p.date.startOfDay().toMSecsSinceEpoch()), p.balance});
        low = std::min(low, p.balance);
        high = std::max(high, p.balance);
    }
    m_balance->replace(points);
    const QDate first = m_figures.balance.isEmpty() ? QDate::currentDate() : m_figures.balance.first().date;
    const QDate last = m_figures.balance.isEmpty() ? first : m_figures.balance.last().date;
    // The dates are padded by one day on each side; with no points the axis runs from yesterday to
    // tomorrow.
    m_dates->setRange(first.addDays(-1).startOfDay(), last.addDays(1).startOfDay());
    const auto [balanceMin, balanceMax] = spread(low, high);
    m_balanceAxis->setRange(balanceMin, balanceMax);
    // applyNiceNumbers may widen the range to reach round tick values.
    m_balanceAxis->applyNiceNumbers();

    double most = 0;
    for (std::size_t b = 0; b < m_figures.overdue.size(); ++b) {
        // Each bucket's bar is replaced in place by its index.
        m_overdue->replace(int(b), m_figures.overdue[b]);
        most = std::max(most, m_figures.overdue[b]);
    }
    // The bars start at zero; with nothing overdue the axis runs from 0 to 1.
    const auto [overdueMin, overdueMax] = spread(0, most);
    m_overdueAxis->setRange(overdueMin, overdueMax);
    m_overdueAxis->applyNiceNumbers();

    lblbakiye->setText(QStringLiteral("Bakiye: %1").arg(FormatFloat(kMoney, m_figures.lastBalance)));
    lblgecikme->setText(QStringLiteral("Vadesi Geçen Toplam: %1").arg(FormatFloat(kMoney, m_figures.overdueTotal)));
}

} // namespace ravel
