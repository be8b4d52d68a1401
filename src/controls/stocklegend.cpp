/*
 * Builds a horizontal row of labels: a bold title, then an icon and a caption for each code in the
 * given order, with a stretch at the end that keeps them at the left. Each icon and caption label
 * gets an object name that carries its code, such as "legendIcon5".
 */
#include "stocklegend.h"

#include "controls/grid/gridicons.h"
#include "stockstate.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ravel {

// Uses the stock list's legend order.
StockLegend::StockLegend(QWidget *parent) : StockLegend(StockStateLegendOrder(), parent) {}

StockLegend::StockLegend(const QList<int> &codes, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("Durum Açıklaması:    "), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    for (int code : codes) {
        auto *icon = new QLabel(this);
        icon->setPixmap(StockStateIcon(code));
        icon->setObjectName(QStringLiteral("legendIcon%1").arg(code));
        layout->addWidget(icon);
        auto *caption = new QLabel(StockStateLegendCaption(code), this);
        caption->setObjectName(QStringLiteral("legendCaption%1").arg(code));
        layout->addWidget(caption);
    }
    layout->addStretch(1);
}

} // namespace ravel
