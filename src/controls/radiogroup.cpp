/*
 * A titled box of radio buttons stacked above a trailing stretch. A button group keeps them
 * exclusive and gives each button its position as id, and a parallel list maps that position to
 * the caller's identifier. Clicks and setItemIndex both report the position through itemChosen.
 */
#include "radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravel {

RadioGroup::RadioGroup(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    m_buttons = new QButtonGroup(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(4);
    // The stretch stays last: addItem inserts before it, so the buttons stay packed at the top.
    m_layout->addStretch(1);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemChosen);
}

void RadioGroup::clear()
{
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        // m_ids is emptied with the buttons, so the next addItem numbers from 0 again.
        delete b;
    }
    m_ids.clear();
}

void RadioGroup::addItem(const QString &text, int id)
{
    auto *b = new QRadioButton(text, this);
    // The group id is the index into m_ids, which is how selectedId maps a checked button to its
    // identifier; duplicate identifiers are allowed.
    m_buttons->addButton(b, int(m_ids.size()));
    m_layout->insertWidget(m_layout->count() - 1, b);
    m_ids.append(id);
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    QAbstractButton *b = m_buttons->button(index);
    if (!b)
        return;
    b->setChecked(true);
    emit itemChosen(index);
}

int RadioGroup::selectedId() const
{
    const int i = itemIndex();
    return i >= 0 ? m_ids.at(i) : 0;
}

QString RadioGroup::itemText(int index) const
{
    QAbstractButton *b = m_buttons->button(index);
    return b ? b->text() : QString();
}

} // namespace ravel
