// The reads of one dealer's orders, books, basket and reports find that
// dealer's rows through an index: SQLite's plan of every statement they run
// searches the tables of orders and books, and never scans one whole. A
// search by part code finds the codes by their keys' index.

#include "server/sqlite/sqlitestorage.h"
#include "server/storage/accountingstore.h"
#include "server/storage/catalogstore.h"
#include "server/storage/basketstore.h"
#include "server/storage/customerstore.h"
#include "server/storage/historystore.h"
#include "server/storage/orderstore.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace ravel::server;

namespace {

// Tables that grow with every dealer's orders and books.
const QStringList kDealerTables{
    QStringLiteral("orders"),      QStringLiteral("order_lines"), QStringLiteral("statement_movements"),
    QStringLiteral("invoices"),    QStringLiteral("invoice_lines"), QStringLiteral("collections"),
    QStringLiteral("receipts"),    QStringLiteral("basket_lines")};

// The names a statement gives the dealer tables it reads: the tables' own
// and their aliases.
QStringList dealerNamesIn(const QString &sql)
{
    // The first capture is the table after FROM or JOIN, the second the next word. For example,
    // "FROM orders o JOIN order_lines l ON" gives orders, o, order_lines and l, while "FROM orders
    // WHERE" gives only orders.
    static const QRegularExpression source(QStringLiteral("\\b(?:FROM|JOIN)\\s+(\\w+)(?:\\s+(\\w+))?"));
    static const QStringList keywords{QStringLiteral("ON"), QStringLiteral("WHERE"), QStringLiteral("JOIN"),
                                      QStringLiteral("LEFT"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                      QStringLiteral("LIMIT")};
    QStringList out;
    for (auto it = source.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Tables that do not grow with dealers are skipped, together with any alias they have.
        if (!kDealerTables.contains(m.captured(1)))
            continue;
        out << m.captured(1);
        // A following word counts as an alias unless it is one of the listed keywords.
        if (!m.captured(2).isEmpty() && !keywords.contains(m.captured(2)))
            out << m.captured(2);
    }
    return out;
}

// Asks SQLite for the plan of the statement without running it for rows. A statement that fails to
// prepare or execute stops the whole run with its text and the error.
QStringList planOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    // Each placeholder gets a null so that every bound position is filled; only the plan is read,
    // not any rows.
    for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
        q.bindValue(int(i), QVariant());
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QStringList out;
    while (q.next())
        out.append(q.value(3).toString());
    return out;
}

} // namespace

class TestServerQueryPlans : public QObject {
    Q_OBJECT

private slots:
    // Calls every read of one dealer's data once on an empty in-memory database, so that the
    // connection holds each statement. The numbers 1 and 7 and the date need no matching rows,
    // because only the statements' plans are examined.
    void dealerReadsSearchTheirRows()
    {
        SqliteStorageProvider provider(QStringLiteral(":memory:"));
        const std::unique_ptr<Storage> storage = provider.open();
        const int account = 1;
        const QDate day(2026, 3, 1);
        // Every read of one dealer's data; each runs its statements on this
        // connection, which keeps them prepared.
        HistoryStore &history = storage->history();
        history.orderSummaries(account);
        history.orderSummary(7);
        history.orderLines(account, 7);
        history.openLines(account);
        history.stockLines(account, 0);
        history.line(7);
        AccountingStore &books = storage->accounting();
        books.movements(account);
        books.movements(account, day);
        books.invoice(7);
        books.collection(7);
        books.receiptOfCollection(7);
        books.cardPaymentReceipt(7);
        OrderStore &orders = storage->orders();
        orders.orders(account);
        orders.order(7);
        orders.openBalance(account);
        BasketStore &basket = storage->basket();
        basket.lines(account);
        basket.selectedLines(account);
        basket.lineCount(account);
        basket.lineForStock(account, 7);
        CustomerStore &customers = storage->customers();
        // Both scopes are read, so each form of the customer queries is planned: the first sets
        // only the first member, the second only the account.
        for (const AccountScope &scope : {AccountScope{3, 0}, AccountScope{0, account}}) {
            customers.customers(scope);
            customers.accountsWithBasket(scope);
            customers.orderCounts(scope);
            customers.ordersBetween(scope, day.addMonths(-1), day);
            customers.stocksBetween(scope, day.addMonths(-1), day);
        }

        // Throws std::bad_cast if the storage is not a SQLite connection.
        SqliteConnection &session = dynamic_cast<SqliteConnection &>(*storage);
        int checked = 0;
        for (const QString &sql : session.statements().texts()) {
            const QStringList names = dealerNamesIn(sql);
            // Only SELECT statements that read a dealer table are planned; other statements are
            // skipped and not counted.
            if (names.isEmpty() || !sql.startsWith(QLatin1String("SELECT")))
                continue;
            ++checked;
            const QStringList plan = planOf(session.database(), sql);
            const QString shown = sql + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "));
            for (const QString &line : plan) {
                // The second word of a SCAN line names the table or alias being read whole. If o
                // is an alias for orders, "SCAN o" fails the check, while "SEARCH o USING INDEX
                // ..." passes.
                const QString scanned = line.startsWith(QLatin1String("SCAN ")) ? line.section(QLatin1Char(' '), 1, 1)
                                                                                 : QString();
                QVERIFY2(!names.contains(scanned), qPrintable(shown));
            }
        }
        // Reading every statement above, not a few of them.
        QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
    }

    void codeSearchUsesTheKeysIndex()
    {
        // Stores one stock whose barcode is ARM.00.09070, then searches for it with the folded
        // prefix "arm0009" as both token and code key.
        SqliteStorageProvider provider(QStringLiteral(":memory:"));
        const std::unique_ptr<Storage> storage = provider.open();
        CatalogStore &catalog = storage->catalog();
        Stock stock;
        stock.brand = catalog.addBrand(QStringLiteral("MARKA"));
        stock.barkod = QStringLiteral("ARM.00.09070");
        // addStocks runs inside a transaction, with the stock paired with its lower-case code.
        storage->inTransaction([&] { catalog.addStocks({{stock, QStringLiteral("arm.00.09070")}}); });
        StockQuery query;
        query.foldedTokens = {QStringLiteral("arm0009")};
        query.codeKey = QStringLiteral("arm0009");
        query.limit = 100;
        int found = 0;
        // Both the search and the count must find exactly the one stored stock.
        catalog.forEachStock(query, [&](Stock &&) { ++found; });
        QCOMPARE(found, 1);
        QCOMPARE(catalog.countStocks(query), 1);

        SqliteConnection &session = dynamic_cast<SqliteConnection &>(*storage);
        int ranges = 0;
        int checked = 0;
        for (const QString &sql : session.statements().texts()) {
            if (!sql.contains(QLatin1String("stock_codes")) || !sql.startsWith(QLatin1String("SELECT")))
                continue;
            ++checked;
            const QStringList plan = planOf(session.database(), sql);
            const QString shown = sql + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "));
            for (const QString &line : plan) {
                // Neither stock_codes nor its alias e may be scanned whole.
                QVERIFY2(!line.startsWith(QLatin1String("SCAN stock_codes")) && !line.startsWith(QLatin1String("SCAN e")),
                         qPrintable(shown));
                // Counts the plan lines that look up a range of the primary key of stock_codes,
                // between two bound values.
                if (line.contains(QLatin1String("stock_codes USING PRIMARY KEY (code>? AND code<?)")))
                    ++ranges;
            }
        }
        // The probe, the search and the count each look up the keys' range.
        QCOMPARE(checked, 3);
        QCOMPARE(ranges, 3);
    }
};

QTEST_GUILESS_MAIN(TestServerQueryPlans)
#include "test_server_queryplans.moc"
