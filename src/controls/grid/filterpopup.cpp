/*
 * Shows a column's values as a popup check list: the first row is kAll, and each later row holds
 * one value, keeping the raw text in Qt::UserRole. A click on a value toggles its mark and emits
 * every checked value. A click on kAll emits an empty list and closes the popup, which then
 * deletes itself.
 */
#include "filterpopup.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace ravel {

const QString FilterPopup::kAll = QStringLiteral("(Tümü)");
const QString FilterPopup::kBlank = QStringLiteral("(Boş)");

FilterPopup::FilterPopup(const QStringList &values, const QStringList &accepted, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("columnFilter"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list);
    m_list->addItem(kAll);
    for (const QString &v : values) {
        // Empty values show as kBlank but keep the empty string in UserRole, so the accepted list
        // reports "" and not the label.
        auto *item = new QListWidgetItem(v.isEmpty() ? kBlank : v, m_list);
        item->setData(Qt::UserRole, v);
        // Not user-checkable, so Qt does not toggle the mark itself; itemClicked toggles it once,
        // wherever on the row the click lands.
        item->setFlags(Qt::ItemIsEnabled);   // a click anywhere toggles (below)
        item->setCheckState(accepted.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
    connect(m_list, &QListWidget::itemClicked, this, &FilterPopup::itemClicked);
    // Height is 24 plus 22 per row, capped at 360; five values give six rows, so 24 + 132 = 156.
    resize(240, qMin(360, 24 + 22 * int(m_list->count())));
}

void FilterPopup::itemClicked(QListWidgetItem *item)
{
    // Row 0 is the kAll entry.
    if (m_list->row(item) == 0) {
        emit filterChanged({});
        close();
        return;
    }
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    QStringList accepted;
    // Starts at 1 to skip kAll; unchecking every value emits an empty list, which the signal
    // defines as no filter on the column.
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            accepted << m_list->item(i)->data(Qt::UserRole).toString();
    emit filterChanged(accepted);
}

} // namespace ravel
