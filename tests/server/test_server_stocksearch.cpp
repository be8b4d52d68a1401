// The stock search through its index of word tails against reading every stock
// (the way it searched before there was an index): the same stocks in the
// same order for every kind of search text, after stocks change, and on a
// database the index was added to by the migration.

#include "server/catalog/stocksearch.h"
#include "server/catalog/turkishfold.h"
#include "server/demo/demodata.h"
#include "server/sql/schema.h"
#include "server/sql/sqlcatalogstore.h"
#include "server/sqlite/sqlitestorage.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace ravel;
using namespace ravel::server;

namespace {

// Stocks whose texts the search words below are chosen for; the demo
// catalogue around them gives every word many near misses.
QList<Stock> chosenStocks(int brand, const QString &brandName)
{
    const auto stock = [&](const QString &barkod, const QString &adi, const QString &oem1, const QString &oem2) {
        Stock s;
        s.barkod = barkod;
        s.adi = adi;
        s.oem1 = oem1;
        s.oem2 = oem2;
        s.brand = brand;
        s.marka = brandName;
        s.kdv = 20;
        s.listPrice = 10;
        return s;
    };
    return {
        stock(QStringLiteral("RVL-10234"), QStringLiteral("FİLTRE YAĞ"), QStringLiteral("1K0 129 620 D"),
              QStringLiteral("1K0129620D")),
        stock(QStringLiteral("RVL-10235"), QStringLiteral("ŞANZIMAN YAĞI DİŞLİ"), QStringLiteral("03L-115-562"), {}),
        stock(QStringLiteral("RVL-10236"), QStringLiteral("IŞIKLI ĞÜÖÇ KAPAK"), QStringLiteral("A\"B 77"), {}),
        // The same code twice: the order falls back to the stock number.
        stock(QStringLiteral("RVL-10236"), QStringLiteral("ışıklı kapak sağ"), QStringLiteral("5Q0.407.151"), {}),
    };
}

QList<int> numbersOf(QSqlQuery &q)
{
    QList<int> out;
    while (q.next())
        out.append(q.value(0).toInt());
    return out;
}

// Runs the search statement of one path on the storage's own connection.
QList<int> searched(Storage &storage, const StockQuery &query, StockSearchPath path)
{
    QVariantList binds;
    const QString sql = SqlCatalogStore::findStocksSql(query, &binds, path);
    QSqlQuery q(dynamic_cast<SqliteConnection &>(storage).database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return numbersOf(q);
}

QList<int> throughStore(Storage &storage, const StockQuery &query)
{
    QList<int> out;
    storage.catalog().forEachStock(query, [&](Stock &&s) { out.append(s.number); });
    return out;
}

// The plan's lines of the indexed search statement.
QStringList planOf(Storage &storage, const StockQuery &query)
{
    QVariantList binds;
    const QString sql = SqlCatalogStore::findStocksSql(query, &binds, StockSearchPath::Indexed);
    QSqlQuery q(dynamic_cast<SqliteConnection &>(storage).database());
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    q.exec();
    QStringList out;
    while (q.next())
        out.append(q.value(3).toString());
    return out;
}

StockQuery wordsQuery(const QString &text)
{
    StockQuery query;
    query.foldedTokens = foldedTokens(text);
    return query;
}

int longestWord(const QStringList &words)
{
    int out = 0;
    for (const QString &w : words)
        out = qMax(out, int(w.toUcs4().size()));
    return out;
}

} // namespace

class TestServerStockSearch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SqliteStorageProvider> m_provider;
    std::unique_ptr<Storage> m_storage;
    QTemporaryDir m_dir;
    int m_brand = 0;

    void compareBothPaths(const StockQuery &query, int atLeast)
    {
        const QList<int> indexed = throughStore(*m_storage, query);
        const QList<int> scanned = searched(*m_storage, query, StockSearchPath::Scan);
        QCOMPARE(indexed, scanned);
        QCOMPARE(searched(*m_storage, query, StockSearchPath::Indexed), scanned);
        QCOMPARE(m_storage->catalog().countStocks(query), scanned.size());
        QVERIFY2(scanned.size() >= atLeast, qPrintable(QString::number(scanned.size())));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_provider = std::make_unique<SqliteStorageProvider>(m_dir.filePath(QStringLiteral("search.db")));
        m_storage = m_provider->open();
        DemoDataBuilder builder(*m_storage, DemoVocabulary::load());
        builder.setStockCount(3000);
        builder.fill();
        const QString brandName = QStringLiteral("IŞIK OTOMOTİV");
        m_brand = m_storage->catalog().addBrand(brandName);
        QList<StockEntry> entries;
        for (const Stock &s : chosenStocks(m_brand, brandName))
            entries.append(searchableStock(s));
        m_storage->inTransaction([&] { m_storage->catalog().addStocks(entries); });
    }

    void indexFindsWhatTheScanFinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("atLeast");   // stocks that surely match: no pair of empty lists passes
        const QList<std::pair<const char *, int>> cases{
            {"RVL-10234", 1},               // part code
            {"rvl-1023", 4},
            {"10236", 2},                   // the same code on two stocks
            {"1K0 129 620 D", 1},           // OE number with blanks: long and one-letter words
            {"1K0129620D", 1},              // and written together
            {"03L-115-562", 1},             // OE number with dashes
            {"03L115562", 0},               // dashes left out: found by neither
            {"5Q0.407.151", 1},
            {"A\"B", 1},                    // a quote inside a word of the index's query
            {"29620D", 1},                  // the tail of a word
            {"K012962", 1},                 // inside a word
            {"İŞİ", 2},                     // inside a word
            {"ab\u00a0cd", 0},              // a blank the index's words end at: read exactly
            {"ﬁltre", 0},                   // beyond the Latin letters: read exactly
            {"FİLTRE", 1},                  // Turkish capitals and their plain forms
            {"filtre", 1},
            {"FILTRE", 1},
            {"ŞANZIMAN", 1},
            {"şanzıman", 1},
            {"SANZİMAN", 1},
            {"ğüöç", 1},                    // folded on both sides
            {"IŞIKLI", 2},
            {"ĞÜÖÇ", 1},
            {"İ", 4},                       // one letter: not looked up, read exactly
            {"ı", 4},
            {"Ş", 2},
            {"ğ", 2},
            {"D", 1},
            {"ya", 2},                      // two letters
            {"YAĞ FİLTRE", 1},              // several words
            {"fi ya", 1},                   // only short words: the whole catalogue is read
            {"ya FİLTRE", 1},               // short and long words together
            {"ışıklı sağ", 1},
            {"IŞIK OTOMOTİV", 4},           // brand name as words
            {"otomotiv", 4},
            {"RVL-10236 KAPAK", 2},
            {"zzqxq", 0},                   // nothing
            {"  FİLTRE   YAĞ  ", 1},        // blanks around and between
        };
        for (const auto &[text, atLeast] : cases)
            QTest::newRow(text) << QString::fromUtf8(text) << atLeast;
    }

    void indexFindsWhatTheScanFinds()
    {
        QFETCH(QString, text);
        QFETCH(int, atLeast);
        compareBothPaths(wordsQuery(text), atLeast);
    }

    // Searches of the demo's own names: common words with long result lists.
    void demoWordsAgree()
    {
        QSqlQuery q(dynamic_cast<SqliteConnection &>(*m_storage).database());
        QVERIFY(q.exec(QStringLiteral("SELECT adi, barkod, oem1 FROM stocks ORDER BY stokno LIMIT 40")));
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString() << q.value(0).toString().section(QLatin1Char(' '), 0, 0)
                  << q.value(1).toString() << q.value(2).toString().left(5);
        texts.removeDuplicates();
        for (const QString &text : texts) {
            const StockQuery query = wordsQuery(text);
            if (query.foldedTokens.isEmpty())
                continue;
            compareBothPaths(query, 1);
            if (QTest::currentTestFailed()) {
                qWarning() << "search text" << text;
                return;
            }
        }
    }

    void searchesWithoutWordsAgree()
    {
        StockQuery whole;
        compareBothPaths(whole, 3004);
        StockQuery brand;
        brand.brand = m_brand;
        compareBothPaths(brand, 4);
        StockQuery brandAndWord = wordsQuery(QStringLiteral("kapak"));
        brandAndWord.brand = m_brand;
        compareBothPaths(brandAndWord, 2);
        StockQuery onlyNew = wordsQuery(QStringLiteral("filtre"));
        onlyNew.onlyNew = true;
        compareBothPaths(onlyNew, 0);
    }

    // A limit keeps the first rows of the same order.
    // The brands a search text may name: those of no more characters than
    // it has, in name order as brands() lists them; a character outside the
    // basic plane counts once (it takes two UTF-16 units).
    void brandsNamedWithinCountCharacters()
    {
        CatalogStore &catalog = m_storage->catalog();
        const int wide = catalog.addBrand(QString::fromUtf16(u"OTO\U0001F697"));
        const auto named = [&](qsizetype characters) {
            QList<int> out;
            for (const Brand &b : catalog.brandsNamedWithin(characters))
                out.append(b.number);
            return out;
        };
        QVERIFY(named(4).contains(wide));
        QVERIFY(!named(3).contains(wide));
        QVERIFY(named(13).contains(m_brand));
        QVERIFY(!named(12).contains(m_brand));
        QList<int> all;
        for (const Brand &b : catalog.brands())
            all.append(b.number);
        QCOMPARE(named(1000), all);
    }

    void limitKeepsTheFirstRows()
    {
        StockQuery all = wordsQuery(QStringLiteral("rvl"));
        const QList<int> every = throughStore(*m_storage, all);
        QVERIFY(every.size() >= 4);
        StockQuery firstThree = all;
        firstThree.limit = 3;
        QCOMPARE(throughStore(*m_storage, firstThree), every.mid(0, 3));
    }

    // Searches that match most stocks are walked in the result's order up to
    // the limit instead of sorted whole: the same first rows all the same.
    void limitedSearchesOfManyStocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ofTheBrand");
        QTest::newRow("no words") << QString() << false;
        QTest::newRow("one letter") << QStringLiteral("a") << false;
        QTest::newRow("two letters") << QStringLiteral("er") << false;
        QTest::newRow("a word of many names") << QStringLiteral("filtre") << false;
        QTest::newRow("short and long words") << QStringLiteral("e filtre") << false;
        QTest::newRow("the brand's stocks") << QString() << true;
        QTest::newRow("a word of the brand's stocks") << QStringLiteral("rvl") << true;
    }

    void limitedSearchesOfManyStocks()
    {
        QFETCH(QString, text);
        QFETCH(bool, ofTheBrand);
        StockQuery query = wordsQuery(text);
        if (ofTheBrand)
            query.brand = m_brand;
        const QList<int> every = searched(*m_storage, query, StockSearchPath::Scan);
        QVERIFY2(every.size() >= 4, qPrintable(QString::number(every.size())));
        for (const int limit : {1, 3, 7, int(every.size()) - 1, int(every.size())}) {
            query.limit = limit;
            QCOMPARE(throughStore(*m_storage, query), every.mid(0, limit));
        }
    }

    void longWordsUseTheIndexShortOnesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("code") << QStringLiteral("RVL-10234");
        QTest::newRow("OE number") << QStringLiteral("1K0129620D");
        QTest::newRow("long and short words") << QStringLiteral("ya FİLTRE");
        QTest::newRow("two letters") << QStringLiteral("ya");
        QTest::newRow("short words only") << QStringLiteral("fi ya");
    }

    void longWordsUseTheIndexShortOnesRead()
    {
        QFETCH(QString, text);
        const StockQuery query = wordsQuery(text);
        const QStringList plan = planOf(*m_storage, query);
        const bool indexed = plan.join(QLatin1Char('\n')).contains(QLatin1String("VIRTUAL TABLE INDEX"));
        QVERIFY2(indexed == (longestWord(query.foldedTokens) >= 3), qPrintable(plan.join(QLatin1Char('\n'))));
        if (indexed)
            for (const QString &line : plan)
                QVERIFY2(line != QLatin1String("SCAN s") && !line.startsWith(QLatin1String("SCAN s ")),
                         qPrintable(plan.join(QLatin1Char('\n'))));
    }

    // Stocks changed after the index was built are found as they are now.
    void indexFollowsChanges()
    {
        SqliteConnection &session = dynamic_cast<SqliteConnection &>(*m_storage);
        const StockQuery oldText = wordsQuery(QStringLiteral("ŞANZIMAN"));
        const StockQuery newText = wordsQuery(QStringLiteral("KUOKKA ŞİŞESİ"));
        const QList<int> before = throughStore(*m_storage, oldText);
        QCOMPARE(before.size(), 1);
        Stock changed = *m_storage->catalog().stock(before.first());
        changed.adi = QStringLiteral("KUOKKA ŞİŞESİ");
        m_storage->inTransaction([&] {
            QSqlQuery q(session.database());
            q.prepare(QStringLiteral("UPDATE stocks SET adi = ?, search_text = ? WHERE stokno = ?"));
            q.addBindValue(changed.adi);
            q.addBindValue(stockSearchText(changed));
            q.addBindValue(changed.number);
            QVERIFY(q.exec());
        });
        compareBothPaths(oldText, 0);
        QVERIFY(throughStore(*m_storage, oldText).isEmpty());
        compareBothPaths(newText, 1);
        QCOMPARE(throughStore(*m_storage, newText), before);

        m_storage->inTransaction([&] {
            QSqlQuery q(session.database());
            QVERIFY(q.exec(QStringLiteral("DELETE FROM stocks WHERE stokno = %1").arg(changed.number)));
        });
        QVERIFY(throughStore(*m_storage, newText).isEmpty());
        compareBothPaths(newText, 0);

        // A rolled back insert leaves the index as it was.
        Stock added = changed;
        added.number = 0;
        added.barkod = QStringLiteral("GERİ-ALINAN");
        try {
            m_storage->inTransaction([&] {
                m_storage->catalog().addStocks({searchableStock(added)});
                throw std::runtime_error("undo");
            });
        } catch (const std::runtime_error &) {
        }
        compareBothPaths(wordsQuery(QStringLiteral("GERİ-ALINAN")), 0);
        m_storage->catalog().addStocks({searchableStock(added)});
        compareBothPaths(wordsQuery(QStringLiteral("GERİ-ALINAN")), 1);
    }

    // A database of the version before the index gets it, filled with the
    // stocks it already has.
    void migrationIndexesExistingStocks()
    {
        const QString path = m_dir.filePath(QStringLiteral("old.db"));
        const QString name = QStringLiteral("old-schema");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY,"
                                          " description TEXT NOT NULL, applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)")));
            for (const Migration &m : schemaMigrations()) {
                if (m.version > 5)
                    break;
                for (const QString &statement : m.statements)
                    QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version(version, description) VALUES (%1, 'x')")
                                   .arg(m.version)));
            }
            QVERIFY(q.exec(QStringLiteral("INSERT INTO brands(brand_no, name) VALUES (1, 'ŞAHİN')")));
            for (const Stock &s : chosenStocks(1, QStringLiteral("ŞAHİN"))) {
                q.prepare(QStringLiteral("INSERT INTO stocks(barkod, adi, brand_no, oem1, oem2, kdv, list_price, search_text)"
                                         " VALUES (?, ?, 1, ?, ?, 20, 10, ?)"));
                for (const QString &v : {s.barkod, s.adi, s.oem1, s.oem2, stockSearchText(s)})
                    q.addBindValue(v.isNull() ? QString(QLatin1String("")) : v);   // NOT NULL columns
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);

        SqliteStorageProvider provider(path);
        const std::unique_ptr<Storage> storage = provider.open();
        QCOMPARE(storage->schemaVersion(), latestSchemaVersion());
        for (const QString &text : {QStringLiteral("1K0129620D"), QStringLiteral("şahin"), QStringLiteral("ışıklı")}) {
            const StockQuery query = wordsQuery(text);
            const QList<int> found = throughStore(*storage, query);
            QVERIFY2(!found.isEmpty(), qPrintable(text));
            QCOMPARE(found, searched(*storage, query, StockSearchPath::Scan));
        }
    }

    void cleanupTestCase()
    {
        m_storage.reset();
        m_provider.reset();
    }
};

QTEST_MAIN(TestServerStockSearch)   // the demo fill draws pictures: needs a QGuiApplication
#include "test_server_stocksearch.moc"
