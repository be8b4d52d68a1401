#pragma once
// A titled group of radio buttons whose entries carry an integer
// identifier besides their text (the delivery and cargo type groups).

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QVBoxLayout;

namespace ravel {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString &title, QWidget *parent = nullptr);

    void clear();
    void addItem(const QString &text, int id);
    int count() const { return int(m_ids.size()); }
    int itemIndex() const;             // -1 when none is selected
    // Selecting by code emits itemChosen as a click does.
    void setItemIndex(int index);
    int selectedId() const;            // valid only with itemIndex() >= 0
    QString itemText(int index) const;

signals:
    void itemChosen(int index);

private:
    QButtonGroup *m_buttons;
    QVBoxLayout *m_layout;
    QList<int> m_ids;
};

} // namespace ravel
