/*
 * Writes each stored account's books from the orders already in storage, using one AccountBooks
 * per account in the order storage lists them. Each account gets a profile and an opening balance,
 * then invoices for what shipped and partly prepared orders delivered, with the delivered
 * quantities recorded in the history store. Some of those invoices get collections, with a receipt
 * for each card collection; an account gets at most one return, and some accounts also get a
 * refund payment. Amounts, dates and document numbers come from the account's position, its order
 * numbers and the ids that booking returns, and no date goes past the given day.
 */
#include "demodata_accounting.h"

#include "server/accounting/bookarithmetic.h"
#include "server/accounting/bookentries.h"
#include "server/storage/accountingstore.h"
#include "server/storage/catalogstore.h"
#include "server/storage/customerstore.h"
#include "server/storage/historystore.h"
#include "server/storage/orderstore.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace ravel::server {

namespace {

// Order states (order_states.durum) whose goods have left, wholly or in part.
constexpr int kPartlyPrepared = 3;
constexpr int kShipped = 5;

// Index 2 is the card entry that collect() starts its rotation with; the order of this list sets
// which means each later collection gets.
const QStringList kMeans{QStringLiteral("Nakit"), QStringLiteral("Havale"), QStringLiteral("Kredi Kartı"),
                         QStringLiteral("Çek")};
const QStringList kMainGroups{QStringLiteral("BAYİ"), QStringLiteral("SERVİS"), QStringLiteral("FİLO")};
const QStringList kBanks{QStringLiteral("AKDENİZ BANK"), QStringLiteral("ANADOLU KATILIM"), QStringLiteral("BOĞAZİÇİ BANK")};
const QStringList kHolders{QStringLiteral("AHMET YILMAZ"), QStringLiteral("AYŞE DEMİR"), QStringLiteral("MURAT ERDOĞAN")};

// Takes the first ten characters of an ISO date-time string, which are its date part; a malformed
// string gives an invalid QDate.
QDate dayOf(const QString &iso) { return QDate::fromString(iso.left(10), Qt::ISODate); }

class AccountBooks {
public:
    AccountBooks(Storage &storage, int account, int index, bool dealer, const QDate &today)
        : m_storage(storage), m_books(storage.accounting()), m_account(account), m_index(index), m_dealer(dealer),
          m_today(today) {}

    // Steps run in date order: the profile, an opening balance 45 days before the first order,
    // then invoices and their collections per order, then an older purchase if nothing was
    // invoiced, then the refund; m_invoices is read only after all the orders are handled.
    void fill()
    {
        const std::optional<Account> account = m_storage.users().account(m_account);
        if (!account)
            return;
        // Profile codes cycle with the account's position: index 5 gets B2 and the third main
        // group.
        m_storage.customers().setProfile(m_account, QStringLiteral("B%1").arg(1 + m_index % 4),
                                         kMainGroups.at(m_index % kMainGroups.size()), account->city,
                                         account->fax1);
        m_seller = sellerName(account->representative);
        // Payment terms are 30, 45 or 60 days, by index modulo 3.
        m_dueDays = 30 + 15 * (m_index % 3);

        QList<Order> orders = m_storage.orders().orders(m_account);
        // The dates are ISO strings of one format, so comparing them as text orders them in time;
        // the stable sort keeps orders of equal time in their stored order.
        std::stable_sort(orders.begin(), orders.end(),
                         [](const Order &a, const Order &b) { return a.tarih < b.tarih; });   // oldest first
        // With no orders, the dates below are counted from 60 days before today.
        const QDate first = orders.isEmpty() ? m_today.addDays(-60) : dayOf(orders.first().tarih);
        opening(first.addDays(-45));
        for (const Order &header : orders) {
            if (header.durum != kShipped && header.durum != kPartlyPrepared)
                continue;
            // The full order is fetched by number before delivery; an order that cannot be fetched
            // is skipped.
            if (const std::optional<Order> order = m_storage.orders().order(header.number))
                deliverAndInvoice(*order);
        }
        // An account with nothing delivered yet still has an older purchase on its books.
        if (m_invoices == 0 && !orders.isEmpty()) {
            if (const std::optional<Order> order = m_storage.orders().order(orders.first().number))
                earlierPurchase(*order, first.addDays(-20));
        }
        // Every fourth account from index 1 and every dealer account get a refund dated 10 days
        // before the first order.
        if (m_index % 4 == 1 || m_dealer)
            refund(first.addDays(-10));
    }

private:
    QString sellerName(int representative)
    {
        for (const Representative &r : m_storage.users().representatives()) {
            if (r.number == representative)
                return r.name;
        }
        return {};
    }

    void opening(const QDate &day)
    {
        AccountMovement m;
        m.account = m_account;
        m.date = day;
        m.kind = QStringLiteral("Açılış Fişi");
        m.documentNo = QStringLiteral("AF%1").arg(m_account, 5, 10, QLatin1Char('0'));
        // The opening debit lies in 500–4999: index 2 gives 500 + 778 = 1278.
        m.debit = 500 + (m_index * 389) % 4500;
        m.dueDays = m_dueDays;
        m.description = QStringLiteral("Devir bakiyesi");
        m_books.addMovement(m);
    }

    // Shipped orders go out whole, partly prepared ones half of every other line.
    void deliverAndInvoice(const Order &order)
    {
        Invoice invoice;
        invoice.account = m_account;
        // The invoice is dated one to three days after the order, by order number, but never after
        // today.
        invoice.date = std::min(dayOf(order.tarih).addDays(1 + order.number % 3), m_today);
        invoice.time = QStringLiteral("%1:%2").arg(9 + order.number % 8, 2, 10, QLatin1Char('0'))
                           .arg((order.number * 7) % 60, 2, 10, QLatin1Char('0'));
        invoice.documentNo = QStringLiteral("SF%1").arg(order.number, 6, 10, QLatin1Char('0'));
        invoice.sellerName = m_seller;
        invoice.dueDays = m_dueDays;
        invoice.waybillNo = QStringLiteral("İR%1").arg(order.number, 6, 10, QLatin1Char('0'));
        invoice.waybillDate = invoice.date;
        invoice.orderDocumentNo = QString::number(order.number);
        invoice.orderDate = dayOf(order.tarih);
        for (int i = 0; i < order.lines.size(); ++i) {
            const OrderLine &line = order.lines.at(i);
            // For a partly prepared order, even-indexed lines deliver half rounded down and odd
            // ones nothing: a quantity of 5 gives 2, and 1 gives 0, which is skipped.
            const double delivered = order.durum == kShipped ? line.miktar
                                     : (i % 2 == 0 ? std::floor(line.miktar / 2) : 0);
            if (delivered <= 0)
                continue;
            // Delivered quantities are recorded line by line; an order whose lines all deliver
            // nothing gets no invoice.
            m_storage.history().setDelivered(line.number, delivered);
            invoice.lines.append(invoiceLine(line, delivered));
        }
        if (!invoice.lines.isEmpty())
            book(invoice);
    }

    void book(const Invoice &invoice)
    {
        ++m_invoices;
        // bookInvoice returns the invoice id, which then sets the collection's day, share and
        // document number.
        const int id = bookInvoice(m_books, invoice);
        // An account gets at most one return, and only every third account from index 2 and dealer
        // accounts get one; m_returned stays false when the return would fall after today, so a
        // later invoice tries again.
        if ((m_index % 3 == 2 || m_dealer) && !m_returned)
            returnFirstLine(invoice);
        collect(invoice, totalsOf(invoice).grandTotal, id);
    }

    // The same goods bought once before, invoiced without touching the order.
    void earlierPurchase(const Order &order, const QDate &day)
    {
        Invoice invoice;
        invoice.account = m_account;
        invoice.date = day;
        invoice.time = QStringLiteral("11:15");
        // Order 12 gives SF900012 here, and SF000012 for its delivery invoice.
        invoice.documentNo = QStringLiteral("SF9%1").arg(order.number, 5, 10, QLatin1Char('0'));
        invoice.sellerName = m_seller;
        invoice.dueDays = m_dueDays;
        // No history is written here, so the order's delivered quantities stay as they were.
        for (const OrderLine &line : order.lines)
            invoice.lines.append(invoiceLine(line, line.miktar));
        if (!invoice.lines.isEmpty())
            book(invoice);
    }

    InvoiceLine invoiceLine(const OrderLine &line, double quantity)
    {
        InvoiceLine l;
        l.stockNo = line.stock;
        l.barcode = line.barkod;
        l.name = line.stokadi;
        l.quantity = quantity;
        l.unitPrice = line.birimfiyat;
        l.discount1 = line.rates[0];
        l.discount2 = line.rates[1];
        l.vatRate = line.kdv;
        // The unit comes from the stock when it is found; otherwise it keeps its default.
        if (const std::optional<Stock> s = m_storage.catalog().stock(line.stock))
            l.unit = s->birim;
        return l;
    }

    // Most invoices are paid, some in part, some not yet; card payments get a receipt.
    void collect(const Invoice &invoice, double total, int invoiceId)
    {
        // Payment falls 5 to 24 days after the invoice, by id; a day after today leaves the
        // invoice unpaid and does not advance the rotation of means.
        const QDate day = invoice.date.addDays(5 + invoiceId % 20);
        if (day > m_today)
            return;   // not paid yet
        // The first paid collection is always whole; later ones draw 0, 1 or 2–4 from the id and
        // index, so about one in five stays unpaid and one in five is paid half.
        const int share = m_collections == 0 ? 2 : (invoiceId * 37 + m_index) % 5;   // 0: unpaid, 1: half, else whole
        if (share == 0)
            return;
        // The first invoice is paid by card, the later ones in turn.
        const int means = (m_collections++ + 2) % kMeans.size();
        Collection c;
        c.account = m_account;
        c.date = day;
        c.time = QStringLiteral("1%1:30").arg(invoiceId % 8);
        c.means = kMeans.at(means);
        // Cheques fall due 60 days after the collection; other means fall due on the day.
        c.dueDate = c.means == QStringLiteral("Çek") ? c.date.addDays(60) : c.date;
        c.amount = round2(share == 1 ? total / 2 : total);
        c.documentNo = QStringLiteral("TH%1").arg(invoiceId, 6, 10, QLatin1Char('0'));
        c.reference = invoice.documentNo;
        c.description = invoice.documentNo + QStringLiteral(" nolu fatura ödemesi");
        const int id = bookCollection(m_books, c);
        if (c.means == QStringLiteral("Kredi Kartı")) {
            CardPaymentReceipt r;
            r.collection = id;
            // Receipt details come from the collection id: id 4 gives 14:52, three instalments and
            // the second holder and bank; instalments are always 1, 3 or 5.
            r.paidAt = QDateTime(c.date, QTime(10 + id % 8, (id * 13) % 60), Qt::UTC);
            r.cardHolder = kHolders.at(id % kHolders.size());
            r.maskedCardNumber = QStringLiteral("5400 01** **** %1").arg(1000 + (id * 7919) % 9000);
            r.bankName = kBanks.at(id % kBanks.size());
            r.installments = 1 + (id % 3) * 2;
            r.authorizationCode = QStringLiteral("%1").arg(100000 + (id * 4099) % 900000);
            r.referenceNo = QStringLiteral("VP%1").arg(id, 8, 10, QLatin1Char('0'));
            m_books.addCardPaymentReceipt(r);
        }
    }

    // One piece of the first line comes back a few days later.
    void returnFirstLine(const Invoice &sold)
    {
        // A copy of the sold invoice with its id cleared, marked as a return and holding only its
        // first line with quantity 1; callers book only invoices that have lines, so a first line
        // exists.
        Invoice back = sold;
        back.id = 0;
        back.kind = kReturnInvoiceKind;
        back.date = sold.date.addDays(10);
        if (back.date > m_today)
            return;
        // SF000012 becomes İF000012; the waybill fields are cleared.
        back.documentNo = QStringLiteral("İF") + sold.documentNo.mid(2);
        back.waybillNo.clear();
        back.waybillDate = QDate();
        back.lines = {sold.lines.first()};
        back.lines.first().quantity = 1;
        bookInvoice(m_books, back);
        m_returned = true;
    }

    // A payment to the account: what it overpaid goes back.
    void refund(const QDate &day)
    {
        Collection c;
        c.account = m_account;
        c.date = day;
        c.time = QStringLiteral("15:00");
        c.kind = kPaymentKind;
        c.means = QStringLiteral("Havale");
        c.dueDate = day;
        // The amount lies in 150–499, by index; the document number carries the account number in
        // six digits.
        c.amount = 150 + (m_index * 53) % 350;
        c.documentNo = QStringLiteral("TD%1").arg(m_account, 6, 10, QLatin1Char('0'));
        c.description = QStringLiteral("Fazla ödeme iadesi");
        bookCollection(m_books, c);
    }

    Storage &m_storage;
    AccountingStore &m_books;
    int m_account;
    int m_index;
    bool m_dealer;            // a demo user's account: shows every kind of movement
    QDate m_today;
    QString m_seller;
    int m_dueDays = 30;
    // Set once a return is booked, so each account has at most one.
    bool m_returned = false;
    // Paid collections so far; this drives the rotation of means and makes the first one whole.
    int m_collections = 0;
    // Invoices booked, the earlier purchase included; zero after the loop over orders means
    // nothing was delivered.
    int m_invoices = 0;
};

} // namespace

void fillAccountingDemo(Storage &storage, const QSet<int> &dealerAccounts, const QDate &today)
{
    storage.inTransaction([&] {
        const QList<int> accounts = storage.customers().accountNumbers();
        // Each account's index is its position in accountNumbers(), and every position-based
        // choice above depends on it.
        for (int i = 0; i < accounts.size(); ++i)
            AccountBooks(storage, accounts.at(i), i, dealerAccounts.contains(accounts.at(i)), today).fill();
    });
}

} // namespace ravel::server
