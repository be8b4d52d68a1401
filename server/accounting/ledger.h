#pragma once
// Accounting arithmetic of the server, free of storage: invoice totals from
// their lines, the balance of a list of movements and how much of it is
// past due on a day, and the day numbers the client sends as dates.

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace ravel::server {

// Two decimals, halves away from zero. Every amount the server stores or
// sends goes through here.
double round2(double value);

// A price after up to four discounts (percent) taken one after another,
// rounded: NETFIYAT of a stock, NETBIRIMFIYAT of a line.
double discountedPrice(double price, const std::array<double, 4> &discounts);

// One invoice or order line as far as its amounts go; the discounts (in
// percent) apply one after another.
struct LineAmounts {
    double quantity = 0;
    double unitPrice = 0;     // TL, before discounts
    double discount1 = 0;
    double discount2 = 0;
    double discount3 = 0;
    double discount4 = 0;
    double vatRate = 0;       // percent
    double expenses = 0;      // TL added to the line after the discounts
};

// The amounts of one line, each rounded to two decimals.
struct LineTotals {
    double amount = 0;        // quantity x unit price (TUTAR)
    double discount = 0;      // INDIRIMTUTAR
    double net = 0;           // amount - discount + expenses (NETTUTAR)
    double netUnitPrice = 0;  // NETBIRIMFIYAT
    double vat = 0;           // VERGITUTARI
};
LineTotals lineTotals(const LineAmounts &line);

// FaturaAltGetir: TOPLAM, TOPLAMINDIRIM, MATRAH, KDVTUTAR, KDVDAHIL.
struct InvoiceTotals {
    double total = 0;
    double discount = 0;
    double base = 0;
    double vat = 0;
    double grandTotal = 0;
};
InvoiceTotals invoiceTotals(const QList<LineAmounts> &lines);

// A debit or credit on a day; debits may fall due some days later.
struct DatedAmount {
    QDate date;
    double debit = 0;
    double credit = 0;
    int dueDays = 0;          // a debit is due on date + dueDays
};

// The balance on a day and the part of it that is overdue: credits pay the
// oldest debits first; a debit still unpaid whose due day is before asOf is
// overdue. Movements after asOf are left out.
struct AgedBalance {
    double balance = 0;       // debits - credits (positive: the account owes)
    double overdue = 0;
    QDate oldestDue;          // due day of the oldest overdue debit; invalid when none
};
AgedBalance agedBalance(QList<DatedAmount> movements, const QDate &asOf);

// Dates cross the wire as day numbers counted from 1899-12-30 (the time of
// day in the fraction). An unusable number gives an invalid date.
QDate dateFromDayNumber(double dayNumber);
double dayNumberOfDate(const QDate &date);

// "B" for a debit balance, "A" for a credit balance, "" when settled.
QString balanceSide(double balance);

} // namespace ravel::server
