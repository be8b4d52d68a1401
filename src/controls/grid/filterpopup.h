#pragma once
// The value list under a header filter button: "(Tümü)" clears the column's
// filter; every value has a check mark that adds it to or removes it from
// the accepted values. Built when the button is opened.

#include <QFrame>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace ravel {

class FilterPopup : public QFrame {
    Q_OBJECT
public:
    static const QString kAll;     // "(Tümü)"
    static const QString kBlank;   // "(Boş)": the entry of empty cells

    FilterPopup(const QStringList &values, const QStringList &accepted, QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }

signals:
    // The new accepted values; empty: no filter on the column.
    void filterChanged(const QStringList &accepted);

private:
    void itemClicked(QListWidgetItem *item);

    QListWidget *m_list;
};

} // namespace ravel
