// How much the real ravel-appserver answers: a stock search at most
// --max-search-rows rows, the first of its order, marked as cut when more
// matched; a reply above --max-reply-bytes becomes an error that names the
// limit, and the connection goes on.

#include "appserverprocess.h"
#include "memtables.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QTest>

using namespace ravel;

namespace {

// The machine name is registered at start with --register-machine, then reused both to log in and
// to fetch the user record that every search carries.
const QString kMachine = QStringLiteral("WS-SEARCH");
// Catalogue size given to each server with --stocks; wholeCatalogueIsCut expects the unlimited
// server to return exactly this many rows for the whole-catalogue search.
constexpr int kStocks = 300;
// Kept well below kStocks, so that a search over the whole catalogue (300 rows) must be cut to 50
// and marked truncated.
constexpr int kMaxRows = 50;
// 64 KiB: the test expects the whole-catalogue reply to exceed this, while a search for a single
// part code still fits.
constexpr int kMaxReplyBytes = 64 * 1024;

// One server of the same demo catalogue with its own limits.
struct LimitedServer {
    test::AppServerProcess process;
    std::unique_ptr<ServiceConnection> connection;
    // User record from BuyukGetir, copied into every search request because StokAraGetir takes it
    // as its second argument.
    TSonucBilgisi me;

    // The limits are appended after the fixed catalogue arguments, so all three servers serve the
    // same stocks and their row lists can be compared. Returns false with the process's error text
    // when the server does not start.
    bool start(const QStringList &limits, QString *error)
    {
        if (!process.start(QStringList{QStringLiteral("--stocks"), QString::number(kStocks),
                                       QStringLiteral("--register-machine"), kMachine} + limits,
                           error))
            return false;
        connection = test::loggedIn(process, kMachine);
        me = *TServerMethods1Client(*connection).BuyukGetir(kMachine);
        return true;
    }

    std::shared_ptr<MemTable> search(const QString &text)
    {
        // A fresh client object is made on each call, and it wraps a new copy of the stored user
        // record.
        return TServerMethods1Client(*connection).StokAraGetir(text, std::make_unique<TSonucBilgisi>(me));
    }
};

} // namespace

class TestServerSearchLimits : public QObject {
    Q_OBJECT

private:
    // All three servers are started once in initTestCase and serve every test of the class.
    LimitedServer m_unlimited;   // the defaults: every row of these searches
    LimitedServer m_rows;        // --max-search-rows
    LimitedServer m_bytes;       // --max-reply-bytes

private slots:
    // The first server that fails to start ends the whole test case, and its error text is shown.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_unlimited.start({}, &error), qPrintable(error));
        QVERIFY2(m_rows.start({QStringLiteral("--max-search-rows"), QString::number(kMaxRows)}, &error),
                 qPrintable(error));
        QVERIFY2(m_bytes.start({QStringLiteral("--max-reply-bytes"), QString::number(kMaxReplyBytes)}, &error),
                 qPrintable(error));
    }

    void searchKeepsTheFirstRowsOfItsOrder_data()
    {
        QTest::addColumn<QString>("text");
        // A single space is the search the other tests use for the whole catalogue.
        QTest::newRow("whole catalogue") << QStringLiteral(" ");
        QTest::newRow("a common letter") << QStringLiteral("a");
        QTest::newRow("one part code") << QString();   // filled with a code of the catalogue
        // A text expected to match nothing: the list is then empty, the cut reply must be empty
        // too, and it must not be marked truncated.
        QTest::newRow("nothing") << QStringLiteral("zzqxq");
    }

    void searchKeepsTheFirstRowsOfItsOrder()
    {
        QFETCH(QString, text);
        if (text.isEmpty())
            text = m_unlimited.search(QStringLiteral(" "))->value(0, QStringLiteral("BARKOD")).toString();
        const std::shared_ptr<MemTable> all = m_unlimited.search(text);
        const std::shared_ptr<MemTable> cut = m_rows.search(text);
        // The default limits must return these searches whole; otherwise the comparison below
        // would check against an already cut list.
        QVERIFY(!all->truncated());
        const QList<int> every = test::stockNumbers(*all);
        // mid(0, 50) keeps the first 50 rows in the server's order. When fewer than 50 match, say
        // 12, it returns all 12, and the limited server must then return those same 12.
        QCOMPARE(test::stockNumbers(*cut), every.mid(0, kMaxRows));
        // Truncated exactly when more rows matched than the limit, so a search with exactly
        // kMaxRows matches is not marked.
        QCOMPARE(cut->truncated(), every.size() > kMaxRows);
        // Cutting rows must leave the column set unchanged.
        QCOMPARE(cut->fields().size(), all->fields().size());
    }

    void wholeCatalogueIsCut()
    {
        const std::shared_ptr<MemTable> cut = m_rows.search(QStringLiteral(" "));
        QCOMPARE(cut->recordCount(), kMaxRows);
        QVERIFY(cut->truncated());
        QCOMPARE(m_unlimited.search(QStringLiteral(" "))->recordCount(), kStocks);
    }

    // If no ServiceError is thrown, the message stays empty and the checks below fail, with the
    // empty message shown.
    void oversizedReplyIsRefusedByName()
    {
        QString message;
        try {
            m_bytes.search(QStringLiteral(" "));
        } catch (const ServiceError &e) {
            message = QString::fromStdString(e.what());
        }
        // The error must name the limit in bytes, 65536 here, together with the fixed phrase
        // checked next.
        QVERIFY2(message.contains(QString::number(kMaxReplyBytes)), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("çerçeve sınırı")), qPrintable(message));
        // The same connection answers the next call, and a small reply still goes.
        QVERIFY(m_bytes.process.running());
        QVERIFY(m_bytes.connection->Connected());
        QVERIFY(!TServerMethods1Client(*m_bytes.connection).DepartmanlariVer().isEmpty());
        // The code is taken from the unlimited server, because the whole-catalogue search on
        // m_bytes is the one that gets refused.
        const QString code = m_unlimited.search(QStringLiteral(" "))->value(0, QStringLiteral("BARKOD")).toString();
        QVERIFY(m_bytes.search(code)->recordCount() >= 1);
    }

    void limitsAreChecked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal");
        // Zero and a non-number get the same refusal, which states the accepted range of the
        // option.
        QTest::newRow("no rows") << QStringList{QStringLiteral("--max-search-rows"), QStringLiteral("0")}
                                 << QStringLiteral("--max-search-rows must be 1..1000000");
        QTest::newRow("not a number") << QStringList{QStringLiteral("--max-search-rows"), QStringLiteral("many")}
                                      << QStringLiteral("--max-search-rows must be 1..1000000");
        // One byte above kDefaultMaxFrame is refused, and the message states the upper bound as
        // kDefaultMaxFrame itself.
        QTest::newRow("reply above the frame limit")
            << QStringList{QStringLiteral("--max-reply-bytes"), QString::number(kDefaultMaxFrame + 1)}
            << QStringLiteral("--max-reply-bytes must be 1024..%1").arg(kDefaultMaxFrame);
    }

    void limitsAreChecked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        test::AppServerProcess server;
        QString error;
        QVERIFY(!server.start(arguments, &error));
        // The refusal may show up in the start error or only on the server's standard error, so
        // either one passes.
        QVERIFY2(error.contains(refusal) || server.standardError().contains(refusal), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestServerSearchLimits)
#include "test_server_searchlimits.moc"
