// Storage, schema versioning, demo data and machine registration, on
// in-memory and file databases (transactions: test_server_sqlstorage, on
// both databases).

#include "server/demo/demodata.h"
#include "server/demo/machineregistration.h"
#include "server/sql/schema.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/storage/accountingstore.h"
#include "server/storage/basketstore.h"
#include "server/storage/customerstore.h"
#include "server/storage/orderstore.h"
#include "service/wiremessages.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using namespace ravel;
using namespace ravel::server;

namespace {

// A demo database counted back from the given day.
struct DemoDatabase {
    // Opens a fresh in-memory database and fills it with demo data before any member function can
    // read it. storage can be set up here because provider is declared above it, so provider is
    // constructed first.
    explicit DemoDatabase(const QDate &today) : provider(QStringLiteral(":memory:")), storage(provider.open())
    {
        DemoDataBuilder builder(*storage, DemoVocabulary::load());
        // Every DemoDatabase gets the same stock count, so two instances differ only in the day
        // passed in. The date comparisons in the tests below rely on that.
        builder.setStockCount(500);
        // The day is set before fill(), since fill() is the call that writes the rows whose dates
        // count back from it.
        builder.setToday(today);
        builder.fill();
    }

    // Every order (state and date) and every statement movement (kind and
    // date), account by account.
    QStringList dated(int shiftDays) const
    {
        // Returns one line per order and one per account movement, each with its date moved by
        // shiftDays. A database built 100 days later and read with shiftDays -100 must match one
        // built on the day and read with 0: an order on 2026-06-08 in the later one reads as
        // 2026-02-28.
        QStringList out;
        for (const int account : storage->customers().accountNumbers()) {
            // Order dates are held as ISO text, so they are parsed to a date-time before shifting.
            // Movement dates below are shifted directly.
            for (const Order &o : storage->orders().orders(account))
                out << QStringLiteral("%1 order %2 %3").arg(account).arg(o.durum)
                           .arg(QDateTime::fromString(o.tarih, Qt::ISODate).addDays(shiftDays).toString(Qt::ISODate));
            for (const AccountMovement &m : storage->accounting().movements(account))
                out << QStringLiteral("%1 %2 %3").arg(account).arg(m.kind, m.date.addDays(shiftDays).toString(Qt::ISODate));
        }
        return out;
    }

    // Declared before storage, so it is constructed before and destroyed after the storage it
    // opened.
    SqliteStorageProvider provider;
    std::unique_ptr<Storage> storage;
};

// Only name and password are set. The tests that use it only count users and never read other
// fields.
User plainUser(const QString &name)
{
    User u;
    u.name = name;
    u.password = QStringLiteral("PW");
    return u;
}

} // namespace

class TestServerStorage : public QObject {
    Q_OBJECT

private slots:
    // A single provider on ":memory:" lets every open() reach the same in-memory database, even
    // from another thread with its own connection.
    void memoryDatabaseIsSharedBetweenThreads()
    {
        SqliteStorageProvider provider(QStringLiteral(":memory:"));
        auto mine = provider.open();
        // Opening an empty in-memory database brings it to the latest schema version.
        QCOMPARE(mine->schemaVersion(), latestSchemaVersion());
        mine->users().addUser(plainUser(QStringLiteral("A")));
        // Another thread, its own connection, the same data; and its change
        // is seen here.
        const int seen = QtConcurrent::run([&provider] {
            // A second connection, opened on the pool thread. provider is captured by reference,
            // which holds because result() waits for this lambda to finish.
            auto theirs = provider.open();
            theirs->users().addUser(plainUser(QStringLiteral("B")));
            return theirs->users().userCount();
        }).result();
        // Two users: A added here and B added on the other thread. The same count on both
        // connections shows that each side sees the other's insert.
        QCOMPARE(seen, 2);
        QCOMPARE(mine->users().userCount(), 2);
    }

    // Two providers on ":memory:" each get their own database, so a user added through a never
    // shows in b, and the count there stays 0.
    void separateMemoryDatabasesDoNotMix()
    {
        SqliteStorageProvider a(QStringLiteral(":memory:"));
        SqliteStorageProvider b(QStringLiteral(":memory:"));
        a.open()->users().addUser(plainUser(QStringLiteral("A")));
        QCOMPARE(b.open()->users().userCount(), 0);
    }

    // The first provider is closed in its own scope. The second then opens the same file and must
    // find the user and the latest version.
    void fileDatabaseKeepsDataAndSchema()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ravel.db"));
        {
            SqliteStorageProvider provider(path);
            provider.open()->users().addUser(plainUser(QStringLiteral("A")));
        }
        SqliteStorageProvider again(path);   // migrations must not run twice
        auto s = again.open();
        QCOMPARE(s->schemaVersion(), latestSchemaVersion());
        QCOMPARE(s->users().userCount(), 1);
        {
            // A plain Qt SQL connection, apart from the storage, reads the journal mode and the
            // migration log directly.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && q.next());
            // Exactly one schema_version row per migration, so reopening the file recorded none a
            // second time.
            QCOMPARE(q.value(0).toInt(), schemaMigrations().size());
        }
        // Called after the scope above has destroyed db and q. Qt expects no database or query
        // object to still use the connection when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    }

    // A database from before basket numbers were made unique keeps its
    // lines, and new lines are numbered above every number ever handed out,
    // also above lines that have already gone into orders.
    void upgradeKeepsBasketAndNeverReusesNumbers()
    {
        // Builds a file at schema version 3 by hand, with a basket line numbered 4 and an order
        // line that came from basket number 9. The provider then upgrades it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.db"));
        const int upgradedFrom = 3;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY,"
                                          " description TEXT NOT NULL, applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)")));
            // Stops at the first migration above version 3, so it expects schemaMigrations() in
            // ascending version order.
            for (const Migration &m : schemaMigrations()) {
                if (m.version > upgradedFrom)
                    break;
                for (const QString &statement : m.statements)
                    QVERIFY2(q.exec(statement), qPrintable(statement));
                // description is NOT NULL in the table created above, so a placeholder is written
                // with each version.
                QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version(version, description) VALUES (%1, 'x')")
                                   .arg(m.version)));
            }
            for (const char *sql : {
                     "INSERT INTO accounts(carino, carikod, name) VALUES (1, 'C1', 'Cari')",
                     "INSERT INTO brands(brand_no, name) VALUES (1, 'MARKA')",
                     "INSERT INTO stocks(stokno, barkod, adi, brand_no, kdv, list_price, search_text)"
                     " VALUES (1, 'B1', 'A1', 1, 20, 10, 'b1'), (2, 'B2', 'A2', 1, 20, 10, 'b2'),"
                     " (3, 'B3', 'A3', 1, 20, 10, 'b3')",
                     "INSERT INTO basket_lines(sirano, carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat, sec, created_at)"
                     " VALUES (4, 1, 1, 'B1', 'A1', 2, 20, 10, 1, '2024-01-01T10:00:00')",
                     "INSERT INTO orders(idno, carino, tarih, line_count) VALUES (1, 1, '2024-01-01', 1)",
                     "INSERT INTO order_lines(idno, basket_sirano, stokno, barkod, stokadi, miktar, kdv, birimfiyat,"
                     " ilkfiyat, tutar, indirimtutar, netbirimfiyat, vergitutari, nettutar, verilis_tarihi)"
                     " VALUES (1, 9, 2, 'B2', 'A2', 1, 20, 10, 10, 10, 0, 10, 2, 10, '2024-01-01')"})
                QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        }
        // The setup connection is dropped before the provider opens the same file.
        QSqlDatabase::removeDatabase(QStringLiteral("old"));

        SqliteStorageProvider provider(path);
        auto s = provider.open();
        // Opening applies the migrations above version 3 to the old file.
        QCOMPARE(s->schemaVersion(), latestSchemaVersion());
        const std::optional<BasketLine> kept = s->basket().line(4);
        QVERIFY(kept);
        QCOMPARE(kept->stock, 1);
        QCOMPARE(kept->miktar, 2.0);
        QCOMPARE(kept->sec, 1);
        QCOMPARE(kept->createdAt, QStringLiteral("2024-01-01T10:00:00"));

        // A line for stock 3, which account 1 has no basket line for yet.
        BasketLine line;
        line.account = 1;
        line.stock = 3;
        line.barkod = QStringLiteral("B3");
        line.stokadi = QStringLiteral("A3");
        line.miktar = 1;
        const int first = s->basket().addLine(line);
        QCOMPARE(first, 10);                       // above order line's basket number 9
        QVERIFY(s->basket().removeLine(1, first));
        QCOMPARE(s->basket().addLine(line), first + 1);
        // Still one line per account and stock.
        line.stock = 1;
        QVERIFY_THROWS_EXCEPTION(StorageError, s->basket().addLine(line));
    }

    // A database stamped with a version above latestSchemaVersion() must make the provider
    // constructor throw instead of opening it.
    void newerSchemaIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ravel.db"));
        {
            // Constructing the provider is enough to create the file with its schema_version
            // table, which the next block writes into.
            SqliteStorageProvider provider(path);
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bump"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version(version, description) VALUES (%1, 'future')")
                               .arg(latestSchemaVersion() + 1)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bump"));
        // The constructor itself throws, before any open().
        QVERIFY_THROWS_EXCEPTION(StorageError, SqliteStorageProvider{path});
    }

    // Calls fill() twice on the same storage. The second call adds no users or accounts, and
    // afterwards each kind in kKinds still has a free user.
    void demoFillCoversEveryKindOnce()
    {
        SqliteStorageProvider provider(QStringLiteral(":memory:"));
        auto s = provider.open();
        DemoDataBuilder builder(*s, DemoVocabulary::load());
        builder.fill();
        const int users = s->users().userCount();
        const int accounts = s->users().accountCount();
        builder.fill();
        QCOMPARE(s->users().userCount(), users);
        QCOMPARE(s->users().accountCount(), accounts);
        for (int kind : DemoDataBuilder::kKinds)
            QVERIFY2(s->users().freeUserOfKind(kind), qPrintable(QString::number(kind)));
    }

    // Two separate in-memory databases filled the same way must give the same name and password
    // for the free user of each kind.
    void demoDataIsDeterministic()
    {
        QStringList seen[2];
        for (QStringList &names : seen) {
            SqliteStorageProvider provider(QStringLiteral(":memory:"));
            auto s = provider.open();
            DemoDataBuilder builder(*s, DemoVocabulary::load());
            builder.fill();
            for (int kind : DemoDataBuilder::kKinds) {
                const User u = *s->users().freeUserOfKind(kind);
                names << u.name + QLatin1Char('/') + u.password;
            }
        }
        QCOMPARE(seen[0], seen[1]);
    }

    // Same day, same data; another day, the same data moved by the days between.
    void demoDatesCountBackFromTheDay()
    {
        // a and b are built for the same day and later for 100 days after it. Shifting later's
        // dates back by 100 must reproduce a's list exactly.
        const QDate day(2026, 3, 10);
        const DemoDatabase a(day), b(day), later(day.addDays(100));
        const QStringList dates = a.dated(0);
        // More than 200 dated rows, so the comparison covers a real spread of orders and
        // movements.
        QVERIFY(dates.size() > 200);
        QCOMPARE(b.dated(0), dates);
        QCOMPARE(later.dated(-100), dates);
    }

    void demoOrdersAreRecentAndNothingIsInTheFuture()
    {
        // Orders and basket lines must fall strictly before the day and movements on or before it.
        // The newest order must fall within seven days of the day.
        const QDate day(2026, 3, 10);
        const DemoDatabase demo(day);
        QDate newest;
        for (const int account : demo.storage->customers().accountNumbers()) {
            for (const Order &o : demo.storage->orders().orders(account)) {
                // Only the first ten characters, the date part of the ISO text, are compared with
                // the day.
                const QDate d = QDate::fromString(o.tarih.left(10), Qt::ISODate);
                QVERIFY2(d < day, qPrintable(o.tarih));
                newest = std::max(newest, d);
            }
            for (const AccountMovement &m : demo.storage->accounting().movements(account))
                QVERIFY2(m.date <= day, qPrintable(m.kind + QLatin1Char(' ') + m.date.toString(Qt::ISODate)));
            for (const BasketLine &l : demo.storage->basket().lines(account))
                QVERIFY2(QDateTime::fromString(l.createdAt, Qt::ISODate).date() < day, qPrintable(l.createdAt));
        }
        // With the day 2026-03-10, the newest order must be on or after 2026-03-03.
        QVERIFY2(newest >= day.addDays(-7), qPrintable(newest.toString(Qt::ISODate)));
    }

    void everyRepresentativeHasOrdersInEveryState()
    {
        // The demo fill must give at least four representatives, each with orders in every state.
        const DemoDatabase demo(QDate(2026, 3, 10));
        const QList<Representative> representatives = demo.storage->users().representatives();
        QVERIFY(representatives.size() >= 4);
        for (const Representative &r : representatives) {
            // The counts come back indexed by order state, from 0 to kOrderStateCount - 1. The
            // second field of the key is passed as 0.
            const StateCounts counts = demo.storage->customers().orderCounts({r.number, 0});
            for (int state = 0; state < kOrderStateCount; ++state)
                QVERIFY2(counts[state] > 0, qPrintable(QStringLiteral("%1 state %2").arg(r.name).arg(state)));
        }
    }

    // A workstation registered as a dealer starts with an empty basket; the
    // next one of the kind finds a filled one, as do most other accounts.
    void registeredDealerStartsWithAnEmptyBasket_data()
    {
        // One row for each kind in kKinds except 1 and 2.
        QTest::addColumn<int>("kind");
        for (int kind : DemoDataBuilder::kKinds) {
            if (kind != 1 && kind != 2)
                QTest::addRow("kind %d", kind) << kind;
        }
    }

    // Registers two machines of the same kind on a filled demo database. The first gets an account
    // with an empty basket; the second gets one with lines, each with a non-zero giver.
    void registeredDealerStartsWithAnEmptyBasket()
    {
        QFETCH(int, kind);
        const DemoDatabase demo(QDate(2026, 3, 10));
        // A new builder on the demo's storage, which is not filled again. registerMachine uses it
        // alongside the storage.
        DemoDataBuilder builder(*demo.storage, DemoVocabulary::load());
        const User first = registerMachine(*demo.storage, builder, {QStringLiteral("M1"), kind});
        const User second = registerMachine(*demo.storage, builder, {QStringLiteral("M2"), kind});
        QCOMPARE(demo.storage->basket().lineCount(first.account), 0);
        QVERIFY(demo.storage->basket().lineCount(second.account) > 0);
        for (const BasketLine &l : demo.storage->basket().lines(second.account))
            QVERIFY(l.giver != 0);
        // More than 20 accounts in the whole database must have at least one basket line.
        int filled = 0;
        for (const int account : demo.storage->customers().accountNumbers())
            filled += demo.storage->basket().lineCount(account) > 0 ? 1 : 0;
        QVERIFY(filled > 20);
    }

    // After fill, two machines of kind 4 take the two free demo users of that kind, so the user
    // count grows only with the third machine.
    void registrationBindsAndCreatesUsers()
    {
        SqliteStorageProvider provider(QStringLiteral(":memory:"));
        auto s = provider.open();
        DemoDataBuilder builder(*s, DemoVocabulary::load());
        builder.fill();
        const int before = s->users().userCount();
        const User first = registerMachine(*s, builder, {QStringLiteral("M1"), 4});
        QCOMPARE(s->users().userCount(), before);         // a free demo user was taken
        // Registering M1 again returns the user already bound to it instead of taking another.
        const User again = registerMachine(*s, builder, {QStringLiteral("M1"), 4});
        QCOMPARE(again.number, first.number);             // already bound: same user
        registerMachine(*s, builder, {QStringLiteral("M2"), 4});
        const User created = registerMachine(*s, builder, {QStringLiteral("M3"), 4});
        QCOMPARE(s->users().userCount(), before + 1);     // the two free ones used up
        // The record found by machine id carries the new user's name, kind 4 in MusteriTipi and 11
        // in Version.
        const auto record = s->users().userRecordByMachine(QStringLiteral("M3"));
        QVERIFY(record);
        QCOMPARE(record->ADI, created.name);
        QCOMPARE(record->MusteriTipi, 4);
        QCOMPARE(record->Version, 11);
        // The printed line is the "machine=", "user=" and "password=" pairs separated by single
        // spaces.
        QCOMPARE(registrationLine(QStringLiteral("M3"), created),
                 QStringLiteral("machine=M3 user=%1 password=%2").arg(created.name, created.password));
    }

    // Without demo data, registerMachine still yields a user record with an account number above 0
    // and a non-empty account name.
    void registrationWithoutDemoData()
    {
        SqliteStorageProvider provider(QStringLiteral(":memory:"));
        auto s = provider.open();
        DemoDataBuilder builder(*s, DemoVocabulary::load());
        const User u = registerMachine(*s, builder, {QStringLiteral("M"), 0});
        const auto record = s->users().userRecordByMachine(QStringLiteral("M"));
        QVERIFY(record);
        QCOMPARE(record->ADI, u.name);
        QVERIFY(record->CARINO > 0);
        QVERIFY(!record->CariAdi.isEmpty());
    }

    void parseRegistration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("machine");   // empty: refused
        QTest::addColumn<int>("kind");
        // A bare id has kind 0, and the text after the colon in "WS-1:2" becomes the kind.
        QTest::newRow("plain") << "WS-1" << "WS-1" << 0;
        QTest::newRow("kind") << "WS-1:2" << "WS-1" << 2;
        // A six-part adapter address stays whole with kind 0, while a seventh part, 3, is taken as
        // the kind.
        QTest::newRow("adapter address") << "00:1A:2B:3C:4D:5E" << "00:1A:2B:3C:4D:5E" << 0;
        QTest::newRow("adapter address, kind") << "00:1A:2B:3C:4D:12:3" << "00:1A:2B:3C:4D:12" << 3;
        // An empty id before the colon, a blank id and an id one character over
        // kMaxMachineIdLength are all refused.
        QTest::newRow("empty id") << ":2" << "" << 0;
        QTest::newRow("blank id") << "  " << "" << 0;
        QTest::newRow("too long") << QString(kMaxMachineIdLength + 1, QLatin1Char('A')) << "" << 0;
    }

    void parseRegistration()
    {
        QFETCH(QString, text);
        QFETCH(QString, machine);
        QFETCH(int, kind);
        QString error;
        // When a row expects refusal, r must be empty and error must say why. Otherwise error is
        // printed only if r is unexpectedly empty.
        const auto r = parseMachineRegistration(text, &error);
        if (machine.isEmpty()) {
            QVERIFY(!r);
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->machineId, machine);
        QCOMPARE(r->kind, kind);
    }

    void asciiUpperForLoginBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Turkish letters map to plain ASCII capitals and spaces are dropped, so "ŞAHİN ÖZTÜRK
        // ÇIĞ" gives "SAHINOZTURKCIG".
        QTest::newRow("turkish") << "ŞAHİN ÖZTÜRK ÇIĞ" << "SAHINOZTURKCIG";
        QTest::newRow("lower") << "ışık ğüz" << "ISIKGUZ";
        // Dots are dropped while digits stay, so "A.Ş. 12" gives "AS12".
        QTest::newRow("marks") << "A.Ş. 12" << "AS12";
    }

    void asciiUpperForLoginBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(asciiUpper(text), expected);
    }
};

QTEST_MAIN(TestServerStorage)   // the demo fill draws pictures: needs a QGuiApplication
#include "test_server_storage.moc"
