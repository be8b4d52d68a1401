#pragma once
// The group "Cari Bilgileri" beside the customer grid: the focused row's
// contact, address, tax, term and balance data as caption/value pairs.

#include <QGroupBox>
#include <QHash>

class QLabel;

namespace ravel {

class MemTable;

class CustomerDetails : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomerDetails(QWidget *parent = nullptr);

    // Fills the values from the row and shows the group; row -1 hides it.
    void showRow(const MemTable &table, int row);
    // The value label of a caption ("CariKod:" ...), for tests and layout.
    QLabel *value(const QString &caption) const { return m_values.value(caption); }

private:
    void addPair(const QString &caption, const char *name);
    void addRule();

    QHash<QString, QLabel *> m_values;
};

// The balance line: TLBAKIYE with the float format, one blank, DURUM.
QString BalanceLine(double balance, const QString &state);

} // namespace ravel
