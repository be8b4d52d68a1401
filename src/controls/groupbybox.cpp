/*
 * Shows the grouping columns as a row of removable chips between a hint label and a trailing
 * stretch; each setGroups call rebuilds every chip, and a chip's click emits removeRequested with
 * its column number.
 */
#include "groupbybox.h"

#include "controls/gridlook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ravel {

GroupByBox::GroupByBox(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, gridcolors::kGroupRow);
    setPalette(pal);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_hint = new QLabel(QStringLiteral("Gruplamak için sütun başlığında sağ tıklayıp \"Bu Sütuna Göre Grupla\" seçin"), this);
    m_hint->setStyleSheet(QStringLiteral("color: #607080;"));
    m_layout->addWidget(m_hint);
    m_layout->addStretch(1);
    setMinimumHeight(34);
}

void GroupByBox::setGroups(const QList<int> &columns, const QStringList &titles)
{
    // The hint sits at index 0 and the stretch last, so taking item 1 until two remain deletes the
    // previous chips: three chips give a count of 5 and three removals.
    while (m_layout->count() > 2) {
        QLayoutItem *item = m_layout->takeAt(1);
        delete item->widget();
        delete item;
    }
    m_hint->setVisible(columns.isEmpty());
    for (int i = 0; i < columns.size(); ++i) {
        auto *chip = new QToolButton(this);
        chip->setText(titles.value(i) + QStringLiteral("  ✕"));
        chip->setToolTip(QStringLiteral("Gruplamadan çıkar"));
        chip->setStyleSheet(QStringLiteral("QToolButton { background: #1EB4DF; color: white; font-weight: bold;"
                                           " border: 1px solid #178DB0; border-radius: 3px; padding: 2px 8px; }"));
        // The column number is copied so each lambda keeps its own value; chips are inserted at 1
        // + i to stay in the given order.
        const int column = columns[i];
        connect(chip, &QToolButton::clicked, this, [this, column] { emit removeRequested(column); });
        m_layout->insertWidget(1 + i, chip);
    }
}

} // namespace ravel
