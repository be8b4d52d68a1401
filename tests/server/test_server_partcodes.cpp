// Part codes as dealers type them, on the storage the test runs on (SQLite
// in memory, or a private PostgreSQL with RAVEL_TEST_STORAGE=postgresql):
// StokAraGetir through the server's own handler finds a code whatever its
// separators and case, the stocks whose code is the typed one first and no
// stock twice; the word search goes on finding names; the code keys follow
// a changed or removed stock, and the migration fills them for the stocks a
// database already has; after a load of many stocks a code is found through
// the keys' index.

#include "memtables.h"
#include "postgresprocess.h"
#include "server/allmethods.h"
#include "server/catalog/partcode.h"
#include "server/catalog/stocksearch.h"
#include "server/catalog/turkishfold.h"
#include "server/methoddispatcher.h"
#include "server/methods/catalogmethods.h"
#include "server/postgres/pgstorage.h"
#include "server/sql/sqlcatalogstore.h"
#include "server/sql/sqlsession.h"
#include "server/sql/sqlstatement.h"
#include "server/sqlite/sqlitestorage.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ravel;
using namespace ravel::server;

namespace {

bool onPostgres()
{
    return qEnvironmentVariable("RAVEL_TEST_STORAGE") == QLatin1String("postgresql");
}

struct FixtureStock {
    int number;
    const char *brand;
    const char *barkod;
    const char *adi;
    const char *oem3;
    const char *ureticikodu;
};

// Brands are named so that the order of a search (brand, then code) puts
// ALFA's stocks before ZETA's.
const FixtureStock kStocks[] = {
    {1, "ZETA", "ARM.00.09070", "FREN BALATASI ÖN", "", ""},
    {2, "ALFA", "ARM-00-09070/1", "FREN BALATASI ARKA", "", ""},
    {3, "ALFA", "VW 100", "YAĞ FİLTRESİ", "778 510 029", ""},
    {4, "ZETA", "OIL.1", "MOTOR YAĞI", "", "5W-30"},
    {5, "ALFA", "İŞ.100", "ISI SENSÖRÜ", "", ""},
    {6, "ZETA", "KAYIŞ 778", "TRİGER KAYIŞI", "", "778-51"},
};

QList<StockEntry> fixtureStocks(const QMap<QString, int> &brands)
{
    QList<StockEntry> out;
    for (const FixtureStock &f : kStocks) {
        Stock s;
        s.number = f.number;
        s.brand = brands.value(QString::fromLatin1(f.brand));
        s.marka = QString::fromLatin1(f.brand);
        s.barkod = QString::fromUtf8(f.barkod);
        s.adi = QString::fromUtf8(f.adi);
        s.oem1 = QStringLiteral("OE%1").arg(f.number * 1111);
        s.oem3 = QString::fromUtf8(f.oem3);
        s.ureticikodu = QString::fromUtf8(f.ureticikodu);
        s.listPrice = 10;
        out.append(searchableStock(s));
    }
    return out;
}

} // namespace

class TestServerPartCodes : public QObject {
    Q_OBJECT

private:
    // A fresh, empty database of the storage under test; `name` tells a
    // later call to reopen the same one.
    std::unique_ptr<StorageProvider> database(const QString &name)
    {
        if (!onPostgres())
            return std::make_unique<SqliteStorageProvider>(m_dir.filePath(name + QStringLiteral(".db")));
        if (!m_databases.contains(name)) {
            QString error;
            if (!m_postgres.addDatabase(name, &error))
                qFatal("%s", qPrintable(error));
            m_databases.append(name);
        }
        return std::make_unique<PostgresStorageProvider>(
            PostgresAddress{m_postgres.host(), m_postgres.port(), name, m_postgres.userName(), m_postgres.password()},
            2);
    }

    static void fill(Storage &storage)
    {
        QMap<QString, int> brands;
        for (const char *b : {"ALFA", "ZETA"})
            brands.insert(QString::fromLatin1(b), storage.catalog().addBrand(QString::fromLatin1(b)));
        storage.inTransaction([&] { storage.catalog().addStocks(fixtureStocks(brands)); });
    }

    static void run(Storage &storage, const QString &sql)
    {
        SqlSession &session = dynamic_cast<SqlSession &>(storage);
        session.inTransaction([&] { session.run(sql, {}); });
    }

    static int count(Storage &storage, const QString &sql)
    {
        SqlSession &session = dynamic_cast<SqlSession &>(storage);
        int out = -1;
        session.reading([&] {
            SqlStatement q = session.run(sql, {});
            out = q.next() ? q.value(0).toInt() : -1;
        });
        return out;
    }

    QList<int> search(Storage &storage, const QString &text)
    {
        CallRequest request;
        request.commandText = QStringLiteral("TServerMethods1.StokAraGetir");
        request.params = {WireValue::string(text), WireValue::obj(Marshal(m_me))};
        CallContext context{storage, &m_me};
        const Reply reply = m_dispatcher.dispatch(context, request);
        if (!reply.ok || !reply.result.table)
            qFatal("StokAraGetir \"%s\" failed", qPrintable(text));
        return test::stockNumbers(*reply.result.table);
    }

    QTemporaryDir m_dir;
    test::PostgresProcess m_postgres;
    QStringList m_databases;
    MethodDispatcher m_dispatcher{buildMethodRegistry()};
    TSonucBilgisi m_me;
    std::unique_ptr<StorageProvider> m_provider;
    std::unique_ptr<Storage> m_storage;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (onPostgres()) {
            QString error;
            QVERIFY2(m_postgres.start(&error), qPrintable(error));
        }
        m_me.Varmi = true;
        m_me.AKTIF = 1;
        m_provider = database(QStringLiteral("codes"));
        m_storage = m_provider->open();
        fill(*m_storage);
    }

    void keyKeepsLettersAndDigitsFolded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("dots") << QStringLiteral("ARM.00.09070") << QStringLiteral("arm0009070");
        QTest::newRow("blanks") << QStringLiteral(" 778 510 029 ") << QStringLiteral("778510029");
        QTest::newRow("dash") << QStringLiteral("5W-30") << QStringLiteral("5w30");
        QTest::newRow("dotless i") << QStringLiteral("ıs") << QStringLiteral("is");
        QTest::newRow("capital I") << QStringLiteral("IS") << QStringLiteral("is");
        QTest::newRow("Turkish letters") << QStringLiteral("İŞĞÜÖÇ-ışğüöç") << QStringLiteral("isguocisguoc");
        QTest::newRow("other letters dropped") << QStringLiteral("Ä1é2") << QStringLiteral("12");
        QTest::newRow("only signs") << QStringLiteral("./-") << QString();
    }

    void keyKeepsLettersAndDigitsFolded()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(partCodeKey(text), key);
    }

    // The database works the keys out in its own SQL; they must be the
    // keys the server looks up.
    void databaseKeysAreTheServersKeys()
    {
        SqlSession &session = dynamic_cast<SqlSession &>(*m_storage);
        for (const FixtureStock &f : kStocks) {
            QStringList expected;
            for (const char *code : {f.barkod, f.oem3, f.ureticikodu})
                if (const QString key = partCodeKey(QString::fromUtf8(code)); !key.isEmpty())
                    expected.append(key);
            expected.append(QStringLiteral("oe%1").arg(f.number * 1111));
            expected.removeDuplicates();
            expected.sort();
            QStringList stored;
            session.reading([&] {
                SqlStatement q = session.run(QStringLiteral("SELECT code FROM stock_codes WHERE stokno = ? ORDER BY code"),
                                             {f.number});
                while (q.next())
                    stored.append(q.value(0).toString());
            });
            QCOMPARE(stored, expected);
        }
    }

    void codesMatchAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        // The stock whose code is the typed one comes first, before another
        // brand's code that only begins with it.
        QTest::newRow("separators left out") << QStringLiteral("ARM0009070") << QList<int>{1, 2};
        QTest::newRow("lower case") << QStringLiteral("arm0009070") << QList<int>{1, 2};
        QTest::newRow("as stored") << QStringLiteral("ARM.00.09070") << QList<int>{1, 2};
        QTest::newRow("other separators") << QStringLiteral("arm 00-09070/1") << QList<int>{2};
        QTest::newRow("a prefix") << QStringLiteral("ARM00") << QList<int>{2, 1};
        QTest::newRow("OE number without blanks") << QStringLiteral("778510029") << QList<int>{3};
        // "778-51" of stock 6 is the code; stock 3's OE number only begins
        // with it.
        QTest::newRow("exact before prefix") << QStringLiteral("77851") << QList<int>{6, 3};
        QTest::newRow("manufacturer code") << QStringLiteral("5w30") << QList<int>{4};
        QTest::newRow("manufacturer code, blank") << QStringLiteral("5W 30") << QList<int>{4};
        QTest::newRow("Turkish capitals typed plain") << QStringLiteral("IS100") << QList<int>{5};
        QTest::newRow("Turkish small letters") << QStringLiteral("ış.100") << QList<int>{5};
        QTest::newRow("no such code") << QStringLiteral("ARM0009079") << QList<int>{};
    }

    void codesMatchAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        QCOMPARE(search(*m_storage, text), found);
    }

    void wordSearchStillFindsNames()
    {
        QCOMPARE(search(*m_storage, QStringLiteral("balata")), (QList<int>{2, 1}));
        QCOMPARE(search(*m_storage, QStringLiteral("ıs")), search(*m_storage, QStringLiteral("IS")));
        QCOMPARE(search(*m_storage, QStringLiteral("ıs")), (QList<int>{5, 6}));
        // A word of a code with its separators finds it through the words,
        // once.
        QCOMPARE(search(*m_storage, QStringLiteral("VW 100")), (QList<int>{3}));
    }

    // Words and codes found in one search, each stock once, the exact code
    // first and then the common order, and a row limit that keeps the
    // first rows of that order.
    void wordAndCodeMatchesMerge()
    {
        StockQuery query;
        query.foldedTokens = {QStringLiteral("balata")};   // stocks 1 and 2
        query.codeKey = QStringLiteral("77851");            // 6 exactly, 3 by prefix
        const auto found = [&] {
            QList<int> seen;
            m_storage->catalog().forEachStock(query, [&](Stock &&s) { seen.append(s.number); });
            return seen;
        };
        QCOMPARE(found(), (QList<int>{6, 2, 3, 1}));
        QCOMPARE(m_storage->catalog().countStocks(query), 4);
        query.limit = 2;
        QCOMPARE(found(), (QList<int>{6, 2}));
        // Found both ways, once.
        query = {};
        query.foldedTokens = {QStringLiteral("arm")};        // stocks 1 and 2
        query.codeKey = QStringLiteral("arm0009070");       // 1 exactly, 2 by prefix
        QCOMPARE(found(), (QList<int>{1, 2}));
        QCOMPARE(m_storage->catalog().countStocks(query), 2);
    }

    void changedAndRemovedStocksChangeTheirKeys()
    {
        std::unique_ptr<StorageProvider> provider = database(QStringLiteral("changes"));
        std::unique_ptr<Storage> storage = provider->open();
        fill(*storage);
        run(*storage, QStringLiteral("UPDATE stocks SET oem3 = '11-22-33' WHERE stokno = 3"));
        QCOMPARE(search(*storage, QStringLiteral("112233")), QList<int>{3});
        QCOMPARE(search(*storage, QStringLiteral("778510029")), QList<int>{});
        // A change of other columns keeps the keys.
        run(*storage, QStringLiteral("UPDATE stocks SET kalan = 5, barkod = barkod WHERE stokno = 1"));
        QCOMPARE(search(*storage, QStringLiteral("ARM0009070")), (QList<int>{1, 2}));
        run(*storage, QStringLiteral("DELETE FROM stocks WHERE stokno = 1"));
        QCOMPARE(search(*storage, QStringLiteral("ARM0009070")), QList<int>{2});
        QCOMPARE(count(*storage, QStringLiteral("SELECT COUNT(*) FROM stock_codes WHERE stokno = 1")), 0);
    }

    // After a load of many stocks the planner knows the code keys the
    // triggers wrote: the search of one code looks them up instead of
    // reading every stock.
    void codeSearchAfterALoadUsesTheKeysIndex()
    {
        constexpr int kLoaded = 3000;
        std::unique_ptr<StorageProvider> provider = database(QStringLiteral("loaded"));
        std::unique_ptr<Storage> storage = provider->open();
        const int brand = storage->catalog().addBrand(QStringLiteral("YUK"));
        QList<StockEntry> load;
        for (int i = 1; i <= kLoaded; ++i) {
            Stock s;
            s.number = i;
            s.brand = brand;
            s.barkod = QStringLiteral("YK.%1.%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0'));
            s.adi = QStringLiteral("PARÇA %1").arg(i);
            s.oem1 = QString::number(7000000 + i * 13);
            load.append(searchableStock(s));
        }
        storage->inTransaction([&] { storage->catalog().addStocks(load); });

        const QString text = QStringLiteral("YK1201712");   // "YK.12.01712"
        QCOMPARE(search(*storage, text), QList<int>{1712});
        StockQuery query;
        query.foldedTokens = foldedTokens(text);
        query.codeKey = partCodeKey(text);
        query.limit = SearchLimits::kDefaultMaxRows + 1;
        SqlSession &session = dynamic_cast<SqlSession &>(*storage);
        QVariantList binds;
        const QString sql = SqlCatalogStore::findCodesSql(query, &binds, session.dialect());
        QStringList plan;
        session.reading([&] {
            SqlStatement q = session.run((onPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN "))
                                             + sql, binds);
            while (q.next())
                plan.append(q.value(onPostgres() ? 0 : 3).toString().trimmed());
        });
        const QString shown = plan.join(QLatin1Char('\n'));
        for (const QString &line : plan)
            QVERIFY2(!line.contains(QLatin1String("Seq Scan on stocks")) && line != QLatin1String("SCAN s")
                         && !line.startsWith(QLatin1String("SCAN s ")),
                     qPrintable(shown));
    }

    // A database from before the code keys: its stocks get their keys when
    // the server next opens it.
    void migrationFillsTheKeysOfExistingStocks()
    {
        const QString name = QStringLiteral("older");
        {
            std::unique_ptr<StorageProvider> provider = database(name);
            std::unique_ptr<Storage> storage = provider->open();
            fill(*storage);
            const QString on = onPostgres() ? QStringLiteral(" ON stocks") : QString();
            for (const QString &trigger : {QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")})
                run(*storage, QStringLiteral("DROP TRIGGER stock_codes_%1").arg(trigger) + on);
            run(*storage, QStringLiteral("DROP TABLE stock_codes"));
            run(*storage, QStringLiteral("DELETE FROM schema_version WHERE version = 9"));
        }
        std::unique_ptr<StorageProvider> provider = database(name);
        std::unique_ptr<Storage> storage = provider->open();
        QCOMPARE(count(*storage, QStringLiteral("SELECT COUNT(*) FROM stock_codes")),
                 count(*m_storage, QStringLiteral("SELECT COUNT(*) FROM stock_codes")));
        QCOMPARE(search(*storage, QStringLiteral("778510029")), QList<int>{3});
        QCOMPARE(search(*storage, QStringLiteral("ARM0009070")), (QList<int>{1, 2}));
    }
};

QTEST_GUILESS_MAIN(TestServerPartCodes)
#include "test_server_partcodes.moc"
