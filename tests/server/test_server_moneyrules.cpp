// The rules the server applies over stored rows, outside the storage: the
// amounts of an order line and an order's totals, an invoice's amounts and
// the statement movements of documents, a placed order's line changed after
// the fact, and the text a stock search matches. Amounts are compared
// exactly: every one of them is rounded to the cent as it is formed.

#include "server/accounting/bookentries.h"
#include "server/catalog/orderrevision.h"
#include "server/catalog/pricing.h"
#include "server/catalog/stocksearch.h"
#include "server/catalog/turkishfold.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/storage/catalogstore.h"
#include "server/storage/historystore.h"
#include "server/storage/orderstore.h"
#include "server/storage/userstore.h"

#include <QTest>

using namespace ravel::server;

namespace {

// Expected line amounts in the order compareLine checks them: gross, discount, net unit price, VAT
// and the net before VAT. When a row uses it for an order's totals, netbirimfiyat is set to 0 and
// never read.
struct Amounts {
    double tutar, indirim, netbirimfiyat, vergi, nettutar;
};

// Builds an unpriced line from its inputs only. ilkfiyat starts equal to birimfiyat, and every
// amount field is left for priceLine or addPricedLine to fill.
OrderLine orderLine(double miktar, double birimfiyat, double kdv, const DiscountRates &rates)
{
    OrderLine l;
    l.miktar = miktar;
    l.birimfiyat = birimfiyat;
    l.ilkfiyat = birimfiyat;
    l.kdv = kdv;
    l.rates = rates;
    return l;
}

// Exact comparison with the value printed in full when it fails.
#define COMPARE_CENTS(actual, expected)                                                                     \
    QVERIFY2((actual) == (expected), qPrintable(QStringLiteral("%1: %2, expected %3")                        \
                                                    .arg(QLatin1String(#actual))                             \
                                                    .arg(actual, 0, 'g', 17)                                 \
                                                    .arg(expected, 0, 'g', 17)))

// A failing check returns from this helper only. The first wrong amount ends this comparison,
// while the calling test goes on.
void compareLine(const OrderLine &l, const Amounts &e)
{
    COMPARE_CENTS(l.tutar, e.tutar);
    COMPARE_CENTS(l.indirimtutar, e.indirim);
    COMPARE_CENTS(l.netbirimfiyat, e.netbirimfiyat);
    COMPARE_CENTS(l.vergitutari, e.vergi);
    COMPARE_CENTS(l.nettutar, e.nettutar);
}

// The order's totals keep VAT apart, so nettutar is the sum of the lines' nets before VAT, as on
// each line.
void compareTotals(const Order &o, double tutar, double indirim, double vergi, double nettutar)
{
    COMPARE_CENTS(o.tutar, tutar);
    COMPARE_CENTS(o.indirim, indirim);
    COMPARE_CENTS(o.vergi, vergi);
    COMPARE_CENTS(o.nettutar, nettutar);
}

// An account, a brand and stocks 1 and 2 in a fresh in-memory database.
struct Books {
    // provider is declared before storage, so it is built first and can open the storage that
    // storage then owns.
    Books() : provider(QStringLiteral(":memory:")), storage(provider.open())
    {
        Account a;
        a.code = QStringLiteral("120.01");
        a.name = QStringLiteral("DENEME OTO");
        // account keeps the id addAccount returns; the order and statement tests book their
        // documents against it.
        account = storage->users().addAccount(a);
        const int brand = storage->catalog().addBrand(QStringLiteral("ŞAHİN"));
        QList<StockEntry> stocks;
        for (int n : {1, 2}) {
            Stock s;
            s.number = n;
            s.brand = brand;
            s.marka = QStringLiteral("ŞAHİN");
            s.barkod = QStringLiteral("SAH.%1").arg(n);
            s.adi = n == 1 ? QStringLiteral("YAĞ FİLTRESİ") : QStringLiteral("DİŞLİ ÇARK");
            s.oem1 = QStringLiteral("OEM-77%1").arg(n);
            s.anagrup = QStringLiteral("MOTOR");
            // searchableStock turns each stock into the entry that the text search in
            // stockSearchText counts over.
            stocks.append(searchableStock(s));
        }
        // Both stocks are added together in one transaction.
        storage->inTransaction([&] { storage->catalog().addStocks(stocks); });
    }

    SqliteStorageProvider provider;
    std::unique_ptr<Storage> storage;
    int account = 0;
};

} // namespace

// QTest::addColumn and QFETCH can only carry these row types once they are declared as metatypes.
Q_DECLARE_METATYPE(OrderLine)
Q_DECLARE_METATYPE(Amounts)

class TestServerMoneyRules : public QObject {
    Q_OBJECT

private slots:
    void lineAmounts_data()
    {
        QTest::addColumn<OrderLine>("line");
        QTest::addColumn<Amounts>("expected");
        // tutar = quantity x price; the net unit price takes the rates one
        // after another and is rounded before it is multiplied.
        QTest::newRow("one rate") << orderLine(3, 12.50, 20, {10, 0, 0, 0})
                                  << Amounts{37.50, 3.75, 11.25, 6.75, 33.75};
        // 7 x 19.99 = 139.93. The unit price 19.99 less 25 % is 14.9925, less 10 % is 13.49325,
        // rounded to 13.49. The net is 7 x 13.49 = 94.43, the discount 139.93 - 94.43 = 45.50, and
        // the VAT is 18 % of 94.43 = 16.9974, rounded up to 17.00.
        QTest::newRow("two rates, VAT rounds up") << orderLine(7, 19.99, 18, {25, 10, 0, 0})
                                                  << Amounts{139.93, 45.50, 13.49, 17.00, 94.43};
        // 100 x 0.9 x 0.9 x 0.9 x 0.9 = 65.61, so the discount is 34.39. The VAT is 20 % of 65.61
        // = 13.122, which rounds to 13.12.
        QTest::newRow("four rates") << orderLine(1, 100, 20, {10, 10, 10, 10})
                                    << Amounts{100, 34.39, 65.61, 13.12, 65.61};
        // The double written as 2.675 lies just below 2.675, yet the row expects 2.68 for the
        // amount, the net unit price and the net.
        QTest::newRow("a 5 in the third decimal rounds up") << orderLine(1, 2.675, 0, {0, 0, 0, 0})
                                                            << Amounts{2.68, 0, 2.68, 0, 2.68};
        // With no quantity the net unit price is still formed: 55.55 less 5 % = 52.7725, which
        // rounds to 52.77. Every amount is 0.
        QTest::newRow("no quantity") << orderLine(0, 55.55, 20, {5, 0, 0, 0}) << Amounts{0, 0, 52.77, 0, 0};
    }

    void lineAmounts()
    {
        QFETCH(OrderLine, line);
        QFETCH(Amounts, expected);
        // priceLine fills the line's amount fields in place, from its quantity, price, rates and
        // VAT rate.
        priceLine(line);
        compareLine(line, expected);
    }

    // The totals are sums of the lines' rounded amounts, each sum rounded as
    // it is formed, the same whether the lines are added one by one or the
    // order is totalled again.
    void orderTotals()
    {
        Order added;
        addPricedLine(added, orderLine(3, 12.50, 20, {10, 0, 0, 0}));
        addPricedLine(added, orderLine(7, 19.99, 18, {25, 10, 0, 0}));
        addPricedLine(added, orderLine(1, 100, 20, {10, 10, 10, 10}));
        QCOMPARE(added.lines.size(), 3);
        // The totals are sums of the rows above. Gross: 37.50 + 139.93 + 100 = 277.43. Discount:
        // 3.75 + 45.50 + 34.39 = 83.64. VAT: 6.75 + 17.00 + 13.12 = 36.87. Net: 33.75 + 94.43 +
        // 65.61 = 193.79.
        compareTotals(added, 277.43, 83.64, 36.87, 193.79);

        Order again = added;
        // The totals are set to 999 first, so the check passes only if totalOrder sets them from
        // the lines rather than adding to what is there.
        again.tutar = again.indirim = again.vergi = again.nettutar = 999;
        totalOrder(again);
        compareTotals(again, 277.43, 83.64, 36.87, 193.79);

        // Ten lines of ten kuruş: a plain sum of doubles misses 1.00.
        Order dimes;
        for (int i = 0; i < 10; ++i)
            addPricedLine(dimes, orderLine(1, 0.10, 0, {}));
        // addPricedLine already keeps the running totals at exactly 1.00. totalOrder below must
        // give the same result.
        compareTotals(dimes, 1.00, 0, 0, 1.00);
        totalOrder(dimes);
        compareTotals(dimes, 1.00, 0, 0, 1.00);

        Order empty;
        totalOrder(empty);
        // An order with no lines totals to zero on every field.
        compareTotals(empty, 0, 0, 0, 0);
    }

    void invoiceAmountsAndMovement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QString>("description");
        // A sales invoice puts the grand total on the debit side. Its expected description names
        // the 30 due days of the invoice.
        QTest::newRow("sales invoice: a debit due in 30 days")
            << kSalesInvoiceKind << 126.40 << 0.0 << QStringLiteral("Vade 30 gün");
        QTest::newRow("return invoice: a credit") << kReturnInvoiceKind << 0.0 << 126.40 << QStringLiteral("İade");
    }

    void invoiceAmountsAndMovement()
    {
        QFETCH(QString, kind);
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(QString, description);
        Invoice inv;
        inv.account = 7;
        inv.kind = kind;
        inv.date = QDate(2026, 3, 2);
        inv.documentNo = QStringLiteral("F-12");
        inv.dueDays = 30;
        InvoiceLine first;    // expenses are added after the discounts
        first.quantity = 4;
        first.unitPrice = 25;
        first.discount1 = 10;
        first.discount2 = 5;
        first.vatRate = 20;
        first.expenses = 1.50;
        InvoiceLine second;
        second.quantity = 2;
        second.unitPrice = 9.99;
        second.vatRate = 10;
        inv.lines = {first, second};

        // invoiceAmounts works from the lines. Both rows expect the same figures, so the kind does
        // not change them.
        const InvoiceAmounts a = invoiceAmounts(inv);
        QCOMPARE(a.lines.size(), 2);
        COMPARE_CENTS(a.lines[0].amount, 100.00);
        // The discounts apply to the unit price, which is rounded before it is multiplied. 25 less
        // 10 % is 22.50, less 5 % is 21.375, rounded to 21.38. Then 4 x 21.38 = 85.52, so the
        // discount is 100 - 85.52 = 14.48. The net is 85.52 + 1.50 of expenses = 87.02.
        COMPARE_CENTS(a.lines[0].discount, 14.48);
        COMPARE_CENTS(a.lines[0].net, 87.02);
        // The VAT is taken on the net that includes the expenses: 20 % of 87.02 = 17.404, which
        // rounds to 17.40.
        COMPARE_CENTS(a.lines[0].vat, 17.40);
        COMPARE_CENTS(a.lines[1].amount, 19.98);
        COMPARE_CENTS(a.lines[1].discount, 0.0);
        COMPARE_CENTS(a.lines[1].net, 19.98);
        // 10 % of 19.98 = 1.998, which rounds to 2.00.
        COMPARE_CENTS(a.lines[1].vat, 2.00);
        // total is the lines' gross, 100 + 19.98. vat is 17.40 + 2.00. grandTotal is the nets plus
        // VAT: 87.02 + 19.98 + 19.40 = 126.40.
        COMPARE_CENTS(a.total, 119.98);
        COMPARE_CENTS(a.discount, 14.48);
        COMPARE_CENTS(a.vat, 19.40);
        COMPARE_CENTS(a.grandTotal, 126.40);

        // invoiceMovement takes the grand total as passed in and puts it on the side the kind
        // calls for. It copies the account, date, kind, document number and due days from the
        // invoice.
        const AccountMovement m = invoiceMovement(inv, a.grandTotal);
        QCOMPARE(m.account, 7);
        QCOMPARE(m.date, inv.date);
        QCOMPARE(m.kind, kind);
        QCOMPARE(m.documentNo, QStringLiteral("F-12"));
        QCOMPARE(m.dueDays, 30);
        COMPARE_CENTS(m.debit, debit);
        COMPARE_CENTS(m.credit, credit);
        QCOMPARE(m.description, description);
    }

    void collectionMovement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        // A collection from the account is a credit; a payment to it is a debit of the same
        // amount.
        QTest::newRow("collection: a credit") << kCollectionKind << 0.0 << 250.75;
        QTest::newRow("payment to the account: a debit") << kPaymentKind << 250.75 << 0.0;
    }

    void collectionMovement()
    {
        QFETCH(QString, kind);
        QFETCH(double, debit);
        QFETCH(double, credit);
        Collection c;
        c.account = 9;
        c.kind = kind;
        c.date = QDate(2026, 4, 1);
        c.amount = 250.75;
        c.documentNo = QStringLiteral("T-3");
        c.description = QStringLiteral("Kredi kartı ile");
        const AccountMovement m = ravel::server::collectionMovement(c);
        QCOMPARE(m.account, 9);
        QCOMPARE(m.kind, kind);
        QCOMPARE(m.date, c.date);
        QCOMPARE(m.documentNo, c.documentNo);
        QCOMPARE(m.description, c.description);
        // A collection has no due days to give, so its movement carries 0.
        QCOMPARE(m.dueDays, 0);
        COMPARE_CENTS(m.debit, debit);
        COMPARE_CENTS(m.credit, credit);
    }

    // Booked documents come back from the statement with their amounts,
    // linked to the document.
    void bookedDocumentsReachTheStatement()
    {
        Books books;
        AccountingStore &store = books.storage->accounting();
        Invoice inv;
        inv.account = books.account;
        inv.date = QDate(2026, 3, 2);
        inv.documentNo = QStringLiteral("F-1");
        inv.dueDays = 15;
        InvoiceLine l;
        l.quantity = 3;
        l.unitPrice = 33.33;
        l.discount1 = 10;
        l.vatRate = 20;
        inv.lines = {l};
        // The invoice's kind is left at its default, and the statement below still shows it as a
        // debit. bookInvoice returns the id that the movement must point to.
        const int invoiceId = bookInvoice(store, inv);
        Collection c;
        c.account = books.account;
        c.date = QDate(2026, 3, 5);
        c.amount = 50;
        c.documentNo = QStringLiteral("T-1");
        // The collection gets no description or kind here; only its amount and link are checked.
        const int collectionId = bookCollection(store, c);

        const QList<AccountMovement> statement = store.movements(books.account);
        // One movement per booked document. The invoice comes first: it was booked first and is
        // dated earlier.
        QCOMPARE(statement.size(), 2);
        QCOMPARE(statement[0].documentId, invoiceId);
        QCOMPARE(statement[0].dueDays, 15);
        // 3 x 30.00 (33.33 less 10 %) = 90.00, VAT 18.00.
        COMPARE_CENTS(statement[0].debit, 108.00);
        // The collection's 50.00 lands on the credit side.
        QCOMPARE(statement[1].documentId, collectionId);
        COMPARE_CENTS(statement[1].credit, 50.00);
        // The invoice itself is stored with its line, not only its movement.
        QCOMPARE(store.invoice(invoiceId)->lines.size(), 1);
    }

    // A placed order's line changed afterwards: the line is priced again and
    // the order's totals follow; the other lines keep their amounts.
    void changedLineMovesTheOrderTotals_data()
    {
        QTest::addColumn<bool>("priceChange");
        QTest::addColumn<Amounts>("line");
        // In quantity 3 -> 5 the unit price stays 11.25. The line is 5 x 12.50 = 62.50 with net
        // 56.25, discount 6.25 and VAT 11.25. The order becomes 62.50 + 139.93 = 202.43, 6.25 +
        // 45.50 = 51.75, 11.25 + 17.00 = 28.25 and 56.25 + 94.43 = 150.68.
        QTest::addColumn<Amounts>("order");   // netbirimfiyat unused
        // Before: 3 x 12.50 less 10 % (37.50, 3.75, 6.75, 33.75) and
        // 7 x 19.99 less 25+10 % (139.93, 45.50, 17.00, 94.43).
        QTest::newRow("quantity 3 -> 5") << false << Amounts{62.50, 6.25, 11.25, 11.25, 56.25}
                                         << Amounts{202.43, 51.75, 0, 28.25, 150.68};
        // The 5 % replaces the old 10 % rather than stacking on it. 14.99 less 5 % = 14.2405,
        // rounded to 14.24. The gross is 3 x 14.99 = 44.97, the net 3 x 14.24 = 42.72, and the VAT
        // 20 % of 42.72 = 8.544, which rounds to 8.54. The order's totals add the untouched second
        // line.
        QTest::newRow("price 12.50 -> 14.99 less 5 %") << true << Amounts{44.97, 2.25, 14.24, 8.54, 42.72}
                                                      << Amounts{184.90, 47.75, 0, 25.54, 137.15};
    }

    void changedLineMovesTheOrderTotals()
    {
        QFETCH(bool, priceChange);
        QFETCH(Amounts, line);
        QFETCH(Amounts, order);
        Books books;
        Order o;
        o.account = books.account;
        o.tarih = QStringLiteral("2026-03-02T10:00:00");
        OrderLine first = orderLine(3, 12.50, 20, {10, 0, 0, 0});
        first.stock = 1;
        OrderLine second = orderLine(7, 19.99, 18, {25, 10, 0, 0});
        second.stock = 2;
        addPricedLine(o, first);
        addPricedLine(o, second);
        Storage &s = *books.storage;
        int id = 0;
        // The id is set from inside the transaction's lambda, which captures it by reference.
        s.inTransaction([&] { id = s.orders().addOrder(o); });
        const QList<OrderLine> stored = s.orders().order(id)->lines;
        QCOMPARE(stored.size(), 2);

        // The change runs in its own transaction, as the order's insertion did.
        s.inTransaction([&] {
            if (priceChange)
                changeLinePrice(s, stored[0].number, 14.99, 5);
            else
                changeOrderedQuantity(s, stored[0].number, 5);
        });
        const Order after = *s.orders().order(id);
        compareLine(after.lines[0], line);
        // The second line is read back with exactly the amounts it had before the change.
        compareLine(after.lines[1], {139.93, 45.50, 13.49, 17.00, 94.43});
        compareTotals(after, order.tutar, order.indirim, order.vergi, order.nettutar);
    }

    // A stock is found by the folded words of its codes, names and brand,
    // whichever way the Turkish letters are typed; not by its other fields.
    void stockSearchText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        // The stored name is written with Turkish letters; typed without them, it still matches.
        QTest::newRow("name as typed on the client") << "YAG FILTRESI" << 1;
        QTest::newRow("name in lower case") << "yağ filtresi" << 1;
        // Both stocks carry the brand ŞAHİN, so the brand alone finds both.
        QTest::newRow("brand, folded") << "SAHIN" << 2;
        QTest::newRow("brand and name") << "şahin çark" << 1;
        // Codes are matched in either case: sah.2 finds the stock whose barkod is SAH.2.
        QTest::newRow("part code") << "sah.2" << 1;
        QTest::newRow("OEM number") << "oem-771" << 1;
        // Both stocks have anagrup MOTOR, yet neither is found.
        QTest::newRow("main group is not searched") << "MOTOR" << 0;
        // Stock 1 has FİLTRESİ without ÇARK, and stock 2 the reverse. No single stock has both
        // words, so the count is 0.
        QTest::newRow("every word must match") << "FILTRE CARK" << 0;
    }

    void stockSearchText()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        Books books;
        StockQuery query;
        // The query carries only the typed text, as folded tokens; no other filter is set.
        query.foldedTokens = foldedTokens(typed);
        QCOMPARE(books.storage->catalog().countStocks(query), found);
    }
};

QTEST_GUILESS_MAIN(TestServerMoneyRules)
#include "test_server_moneyrules.moc"
