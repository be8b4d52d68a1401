// The storage's promises on both databases it runs on, SQLite in memory and
// a private PostgreSQL server: transactions and savepoints, numbers given
// to new rows (with and without an explicit one), many connections
// changing one value at once, the outbox taken by one sender at a time,
// values that come back as they went in; and on PostgreSQL, several
// servers migrating one empty database at the same moment.

#include "postgresprocess.h"
#include "server/postgres/pgstorage.h"
#include "server/sql/schema.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/storage/accountingstore.h"
#include "server/storage/catalogstore.h"
#include "server/storage/userstore.h"

#include <QSet>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <pqxx/pqxx>
#include <memory>

using namespace ravel;
using namespace ravel::server;

namespace {

User plainUser(const QString &name)
{
    User u;
    u.name = name;
    u.password = QStringLiteral("PW");
    return u;
}

Account plainAccount(int number, const QString &code)
{
    Account a;
    a.number = number;
    a.code = code;
    a.name = QStringLiteral("Cari ") + code;
    return a;
}

// Runs work on `threads` threads at once, each with a storage of its own.
void onThreads(StorageProvider &provider, int threads, const std::function<void(Storage &, int)> &work,
               QStringList *errors)
{
    std::vector<std::unique_ptr<QThread>> running;
    QMutex mutex;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back(QThread::create([&, t] {
            try {
                std::unique_ptr<Storage> s = provider.open();
                work(*s, t);
            } catch (const std::exception &e) {
                QMutexLocker lock(&mutex);
                errors->append(QString::fromUtf8(e.what()));
            }
        }));
        running.back()->start();
    }
    for (auto &t : running)
        t->wait();
}

} // namespace

class TestServerSqlStorage : public QObject {
    Q_OBJECT

private:
    // A fresh database of the row's kind.
    std::unique_ptr<StorageProvider> freshDatabase()
    {
        QFETCH_GLOBAL(QString, database);
        if (database == QLatin1String("sqlite"))
            return std::make_unique<SqliteStorageProvider>(QStringLiteral(":memory:"));
        return std::make_unique<PostgresStorageProvider>(postgresAddress(newDatabase()), 4);
    }

    QString newDatabase()
    {
        const QString name = QStringLiteral("storage%1").arg(++m_databases);
        QString error;
        if (!m_postgres.addDatabase(name, &error))
            qFatal("%s", qPrintable(error));
        return name;
    }

    PostgresAddress postgresAddress(const QString &database) const
    {
        return {m_postgres.host(), m_postgres.port(), database, m_postgres.userName(), m_postgres.password()};
    }

    test::PostgresProcess m_postgres;
    int m_databases = 0;

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    void initTestCase()
    {
        // PostgreSQL missing or failing fails every PostgreSQL row with the
        // reason; it is never skipped.
        QString error;
        QVERIFY2(m_postgres.start(&error), qPrintable(error));
    }

    void failedTransactionLeavesNothing()
    {
        auto provider = freshDatabase();
        auto s = provider->open();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, s->inTransaction([&] {
            s->users().addUser(plainUser(QStringLiteral("A")));
            s->setSetting(QStringLiteral("x"), QStringLiteral("1"));
            throw std::runtime_error("half way");
        }));
        QCOMPARE(s->users().userCount(), 0);
        QCOMPARE(s->setting(QStringLiteral("x")), QString());
        s->users().addUser(plainUser(QStringLiteral("B")));
        QCOMPARE(s->users().userCount(), 1);
    }

    void innerFailureRollsBackOnlyItsPart()
    {
        auto provider = freshDatabase();
        auto s = provider->open();
        s->inTransaction([&] {
            s->users().addUser(plainUser(QStringLiteral("KEPT")));
            try {
                s->inTransaction([&] {
                    s->users().addUser(plainUser(QStringLiteral("DROPPED")));
                    s->users().addUser(plainUser(QStringLiteral("KEPT")));   // unique name: fails
                });
            } catch (const StorageError &) {
            }
            s->users().addUser(plainUser(QStringLiteral("AFTER")));
        });
        QCOMPARE(s->users().userCount(), 2);
        QVERIFY(s->users().userByName(QStringLiteral("KEPT")));
        QVERIFY(s->users().userByName(QStringLiteral("AFTER")));
        QVERIFY(!s->users().userByName(QStringLiteral("DROPPED")));
    }

    // Rows stored with a number of their own (the demo data, a copied
    // database) never collide with rows numbered by the database after.
    void explicitNumbersAreSkippedByNewOnes()
    {
        auto provider = freshDatabase();
        auto s = provider->open();
        const int first = s->users().addAccount(plainAccount(0, QStringLiteral("A")));
        QCOMPARE(s->users().addAccount(plainAccount(500, QStringLiteral("B"))), 500);
        const int next = s->users().addAccount(plainAccount(0, QStringLiteral("C")));
        QVERIFY2(next > 500, qPrintable(QString::number(next)));
        QVERIFY(first != next);
        QCOMPARE(s->users().addAccount(plainAccount(7, QStringLiteral("D"))), 7);
        QVERIFY(s->users().addAccount(plainAccount(0, QStringLiteral("E"))) > next);
        QCOMPARE(s->users().accountCount(), 5);
    }

    // Each connection adds one to the same setting a number of times; every
    // addition counts, whatever the database had to roll back and repeat.
    void concurrentChangesAllCount()
    {
        auto provider = freshDatabase();
        provider->open()->setSetting(QStringLiteral("counter"), QStringLiteral("0"));
        constexpr int kThreads = 4, kEach = 25;
        QStringList errors;
        onThreads(*provider, kThreads, [](Storage &s, int) {
            for (int i = 0; i < kEach; ++i)
                s.inTransaction([&] {
                    const int n = s.setting(QStringLiteral("counter")).toInt();
                    s.setSetting(QStringLiteral("counter"), QString::number(n + 1));
                });
        }, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(provider->open()->setting(QStringLiteral("counter")).toInt(), kThreads * kEach);
    }

    // Senders of several servers on one database take every due mail, each
    // exactly once. (A SQLite file has one server and one sender.)
    void outboxMailsAreTakenOnce()
    {
        QFETCH_GLOBAL(QString, database);
        if (database != QLatin1String("postgresql"))
            return;
        auto provider = freshDatabase();
        constexpr int kMails = 40;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        {
            auto s = provider->open();
            for (int i = 0; i < kMails; ++i) {
                OutboxMail m;
                m.createdAt = now;
                m.method = QStringLiteral("MailGonserCari");
                m.recipient = QStringLiteral("a@example.com");
                m.body = QString::number(i);
                s->accounting().addOutboxMail(m);
            }
        }
        QMutex mutex;
        QList<int> taken;
        QStringList errors;
        onThreads(*provider, 4, [&](Storage &s, int) {
            while (const std::optional<OutboxMail> m =
                       s.accounting().takeDueOutboxMail(now.addSecs(1), now.addSecs(600))) {
                QMutexLocker lock(&mutex);
                taken.append(m->id);
            }
        }, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(taken.size(), kMails);
        QCOMPARE(QSet<int>(taken.begin(), taken.end()).size(), kMails);
        // Held ones come back when their time is up.
        auto s = provider->open();
        QVERIFY(!s->accounting().takeDueOutboxMail(now.addSecs(599), now.addSecs(1200)));
        QVERIFY(s->accounting().takeDueOutboxMail(now.addSecs(601), now.addSecs(1200)));
    }

    void valuesComeBackAsStored()
    {
        auto provider = freshDatabase();
        auto s = provider->open();
        QByteArray bytes;
        for (int i = 0; i < 512; ++i)
            bytes.append(char(i % 256));
        const QString caption = QStringLiteral("İğneli şaft 'ÇÖÜ' \\ % _ ?");
        s->catalog().putPicture(3, caption, bytes);
        QCOMPARE(s->catalog().picture(3), bytes);
        QCOMPARE(s->catalog().pictureCaption(3), caption);
        s->catalog().putPicture(3, QStringLiteral("boş"), {});
        QCOMPARE(s->catalog().picture(3), QByteArray());
        QCOMPARE(s->catalog().pictureCaption(3), QStringLiteral("boş"));
        const QString longText(70000, QChar(0x131));
        s->setSetting(QStringLiteral("long"), longText);
        QCOMPARE(s->setting(QStringLiteral("long")), longText);
    }

    // A bulk load goes in many rows per statement: every stock arrives
    // with its own values across the statements' seams, numbered by the
    // database or by the load, and the planner learns the table's size.
    void bulkLoadKeepsEveryStock()
    {
        auto provider = freshDatabase();
        auto s = provider->open();
        const int brand = s->catalog().addBrand(QStringLiteral("BOSCH"));
        constexpr int kStocks = 1500;
        QList<StockEntry> entries;
        for (int i = 0; i < kStocks; ++i) {
            Stock st;
            st.number = i % 2 == 0 ? 0 : 100000 + i;
            st.barkod = QStringLiteral("KOD-%1").arg(i, 5, 10, QLatin1Char('0'));
            st.adi = QStringLiteral("Parça %1 ığüşöç").arg(i);
            st.brand = brand;
            st.listPrice = i + 0.25;
            st.durum = i % 7;
            entries.append({st, st.barkod.toLower() + QLatin1Char(' ') + st.adi.toLower()});
        }
        s->catalog().addStocks(entries);
        QCOMPARE(s->catalog().stockCount(), kStocks);
        for (const int i : {1, 63, 64, 65, 127, 128, kStocks - 1}) {
            StockQuery byCode;
            byCode.foldedTokens = {entries[i].stock.barkod.toLower()};
            QList<Stock> found;
            s->catalog().forEachStock(byCode, [&](Stock &&st) { found.append(st); });
            QCOMPARE(found.size(), 1);
            QCOMPARE(found[0].adi, entries[i].stock.adi);
            QCOMPARE(found[0].listPrice, entries[i].stock.listPrice);
            QCOMPARE(found[0].durum, entries[i].stock.durum);
            if (entries[i].stock.number != 0)
                QCOMPARE(found[0].number, entries[i].stock.number);
        }
        QFETCH_GLOBAL(QString, database);
        if (database == QLatin1String("postgresql")) {
            pqxx::connection c(postgresConnectionString(postgresAddress(QStringLiteral("storage%1").arg(m_databases))));
            pqxx::nontransaction read(c);
            QCOMPARE(read.exec1("SELECT reltuples FROM pg_class WHERE relname = 'stocks'")[0].as<double>(), double(kStocks));
        }
    }

    void schemaIsCurrent()
    {
        auto provider = freshDatabase();
        QCOMPARE(provider->open()->schemaVersion(), latestSchemaVersion());
    }

    // Servers started at the same moment on one empty database: one
    // migrates, the others find it done, none fails.
    void serversMigrateOneDatabaseTogether()
    {
        QFETCH_GLOBAL(QString, database);
        if (database != QLatin1String("postgresql"))
            return;   // one SQLite file is one process's
        const PostgresAddress address = postgresAddress(newDatabase());
        std::atomic<int> failures{0};
        QStringList errors;
        QMutex mutex;
        std::vector<std::unique_ptr<QThread>> servers;
        for (int i = 0; i < 4; ++i) {
            servers.emplace_back(QThread::create([&] {
                try {
                    PostgresStorageProvider provider(address, 2);
                } catch (const std::exception &e) {
                    ++failures;
                    QMutexLocker lock(&mutex);
                    errors.append(QString::fromUtf8(e.what()));
                }
            }));
            servers.back()->start();
        }
        for (auto &t : servers)
            t->wait();
        QVERIFY2(failures == 0, qPrintable(errors.join(QLatin1Char('\n'))));
        pqxx::connection c(postgresConnectionString(address));
        pqxx::nontransaction read(c);
        const pqxx::row versions = read.exec1("SELECT COUNT(*), COUNT(DISTINCT version) FROM schema_version");
        QCOMPARE(versions[0].as<int>(), latestSchemaVersion());
        QCOMPARE(versions[1].as<int>(), latestSchemaVersion());
        PostgresStorageProvider again(address, 1);
        QCOMPARE(again.open()->schemaVersion(), latestSchemaVersion());
    }
};

QTEST_GUILESS_MAIN(TestServerSqlStorage)
#include "test_server_sqlstorage.moc"
