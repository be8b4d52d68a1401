// Moving a distributor from a SQLite file to PostgreSQL with
// `ravel-appserver --db FILE --copy-to postgresql://...`: a file the real
// server filled and took an order on is copied into an empty database;
// every table of the copy holds the same rows, bytes and nulls as the
// file; a server on the copy lets the same workstation log in and order,
// numbering the new rows above the copied ones (and above a deleted basket
// line's number); a database that is not empty is refused and left as it
// was.

#include "appserverprocess.h"
#include "postgresprocess.h"
#include "server/postgres/pgstorage.h"
#include "server/sql/sqlsession.h"
#include "server/sqlite/sqlitestorage.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ravel;
using namespace ravel::server;

namespace {

// One value as both databases should give it back: a number, a text,
// bytes or null, told apart.
QString comparable(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::QByteArray: return QStringLiteral("bytes ") + QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return QStringLiteral("number ") + QString::number(v.toDouble(), 'g', 17);
    default: return QStringLiteral("text ") + v.toString();
    }
}

// Every row of a table, in the order of all its columns.
QStringList rows(SqlSession &session, const QString &table)
{
    QStringList out;
    const QString width = session.dialect() == SqlDialect::Sqlite
                              ? QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)")
                              : QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_name = ?");
    int columns = 0;
    session.reading([&] {
        SqlStatement q = session.run(width, {table});
        columns = q.next() ? q.value(0).toInt() : 0;
    });
    QStringList order;
    for (int c = 1; c <= columns; ++c)
        order.append(QString::number(c));
    session.reading([&] {
        SqlStatement q = session.run(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order.join(QLatin1Char(','))), {});
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row.append(comparable(q.value(c)));
            out.append(row.join(QLatin1Char('|')));
        }
    });
    return out;
}

qint64 number(SqlSession &session, const QString &sql)
{
    qint64 out = 0;
    session.reading([&] {
        SqlStatement q = session.run(sql, {});
        out = q.next() ? q.value(0).toLongLong() : 0;
    });
    return out;
}

SqlSession &sessionOf(Storage &storage) { return dynamic_cast<SqlSession &>(storage); }

TServerMethods1Client::User copy(const TSonucBilgisi &r) { return std::make_unique<TSonucBilgisi>(r); }

} // namespace

class TestServerCopyTo : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::PostgresProcess m_postgres;
    QString m_file;
    test::AppServerProcess::Login m_login;
    int m_deletedBasketLine = 0;

    QString newDatabase(const QString &name)
    {
        QString error;
        if (!m_postgres.addDatabase(name, &error))
            qFatal("%s", qPrintable(error));
        return name;
    }

    PostgresAddress address(const QString &database) const
    {
        return {m_postgres.host(), m_postgres.port(), database, m_postgres.userName(), m_postgres.password()};
    }

    // Runs the copy of the file into database; the exit code, its output in *output.
    int copyInto(const QString &database, QString *output)
    {
        QProcess p;
        p.start(test::AppServerProcess::binary(),
                {QStringLiteral("--db"), m_file, QStringLiteral("--copy-to"), m_postgres.uri(database),
                 QStringLiteral("--db-password-file"), m_postgres.passwordFile()});
        if (!p.waitForFinished(120000))
            return -1;
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The workstation's basket: three lines, two of them ordered, the
    // third deleted, so that the file's basket numbering is above every
    // line left.
    void orderOnce(TServerMethods1Client &client, const TSonucBilgisi &me, int *lastLine)
    {
        client.SepetHepsiniSil(copy(me));
        auto stocks = client.StokAraGetir(QStringLiteral("FILTRE"), copy(me));
        QVERIFY(stocks->recordCount() >= 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(client.SepetEkle2(copy(me), me.CARINO, stocks->value(r, QStringLiteral("STOK_STOKNO")).toInt(),
                                       stocks->value(r, QStringLiteral("BARKOD")).toString(),
                                       stocks->value(r, QStringLiteral("ADI")).toString(), 2,
                                       stocks->value(r, QStringLiteral("KDV")).toDouble(),
                                       stocks->value(r, QStringLiteral("FIYAT")).toDouble(), 0, me.Sirano, 0, 0, 0, 0),
                     1);
        auto basket = client.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 3);
        int last = 0;
        for (int r = 0; r < 3; ++r)
            last = qMax(last, basket->value(r, QStringLiteral("SIRANO")).toInt());
        for (int r = 0; r < 3; ++r)
            if (basket->value(r, QStringLiteral("SIRANO")).toInt() != last)
                client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);
        const int teslim = client.TeslimVer()->value(0, 0).toInt();
        const int kargo = client.KargoVer()->value(0, 0).toInt();
        const int firm = client.KargolarVer(kargo)->value(0, QStringLiteral("SIRANO")).toInt();
        QVERIFY(client.SiparisKaydet(copy(me), me.CARINO, teslim, kargo, QStringLiteral("taşındı"), me.Sirano, firm));
        QCOMPARE(client.SepetSatirSil(copy(me), last, QString()), 1);
        *lastLine = last;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_postgres.start(&error), qPrintable(error));
        m_file = m_dir.filePath(QStringLiteral("bayi.db"));
        test::AppServerProcess filler;
        filler.setDatabase(m_file);
        QVERIFY2(filler.start({QStringLiteral("--stocks"), QStringLiteral("3000"), QStringLiteral("--register-machine"),
                               QStringLiteral("WS-A")},
                              &error),
                 qPrintable(error));
        m_login = filler.login(QStringLiteral("WS-A"));
        auto c = test::loggedIn(filler, QStringLiteral("WS-A"));
        TServerMethods1Client client(*c);
        const TSonucBilgisi me = *client.BuyukGetir(QStringLiteral("WS-A"));
        orderOnce(client, me, &m_deletedBasketLine);
        c.reset();
        filler.killNow();
        // A stock picture of every byte value (the demo draws its pictures
        // instead), and a stock that shows it.
        SqliteStorageProvider sqlite(m_file);
        const std::unique_ptr<Storage> storage = sqlite.open();
        QByteArray bytes;
        for (int i = 0; i < 512; ++i)
            bytes.append(char(i % 256));
        SqlSession &session = sessionOf(*storage);
        session.inTransaction([&] {
            session.run(QStringLiteral("UPDATE stock_pictures SET jpeg = ? WHERE picture_no = (SELECT MIN(picture_no)"
                                       " FROM stock_pictures)"), {bytes});
            session.run(QStringLiteral("UPDATE stocks SET picture_no = (SELECT MIN(picture_no) FROM stock_pictures)"
                                       " WHERE stokno = (SELECT MIN(stokno) FROM stocks)"), {});
        });
    }

    void copyHoldsEveryRowOfEveryTable()
    {
        const QString database = newDatabase(QStringLiteral("moved"));
        QString output;
        QCOMPARE(copyInto(database, &output), 0);
        QVERIFY2(output.contains(QLatin1String("copied ")), qPrintable(output));

        SqliteStorageProvider sqlite(m_file);
        PostgresStorageProvider postgres(address(database), 1);
        const std::unique_ptr<Storage> from = sqlite.open();
        const std::unique_ptr<Storage> to = postgres.open();
        SqlSession &source = sessionOf(*from);
        SqlSession &target = sessionOf(*to);
        // What the comparison below must see to mean something.
        QCOMPARE(number(source, QStringLiteral("SELECT COUNT(*) FROM stock_pictures WHERE length(jpeg) = 512")), 1);
        QVERIFY(number(source, QStringLiteral("SELECT COUNT(*) FROM banners")) > 0);
        QVERIFY(number(source, QStringLiteral("SELECT COUNT(*) FROM users WHERE machine_id IS NULL")) > 0);
        QVERIFY(number(source, QStringLiteral("SELECT COUNT(*) FROM order_lines")) > 0);
        QVERIFY(number(source, QStringLiteral("SELECT COUNT(*) FROM stocks")) >= 3000);

        QStringList tables;
        target.reading([&] {
            for (SqlStatement q = target.run(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'"
                                                            " ORDER BY tablename"), {});
                 q.next();)
                tables.append(q.value(0).toString());
        });
        QVERIFY(tables.size() > 20);
        for (const QString &table : std::as_const(tables)) {
            if (table == QLatin1String("schema_version")) {
                // Written by each database's own migrations, at its own time.
                const QString versions = QStringLiteral("SELECT COUNT(*) * 1000 + MAX(version) FROM schema_version");
                QCOMPARE(number(target, versions), number(source, versions));
                continue;
            }
            const QStringList copied = rows(target, table);
            const QStringList original = rows(source, table);
            QVERIFY2(copied.size() == original.size(),
                     qPrintable(QStringLiteral("%1: %2 rows, %3 in the file").arg(table).arg(copied.size()).arg(original.size())));
            for (int i = 0; i < copied.size(); ++i)
                QVERIFY2(copied.at(i) == original.at(i), qPrintable(table + QStringLiteral(": ") + copied.at(i)
                                                                    + QStringLiteral("\n  file: ") + original.at(i)));
        }
    }

    // The server on the copy: the same registration logs in, the demo is
    // not filled again, and new rows get numbers of their own.
    void serverOnTheCopyGoesOn()
    {
        const QString database = QStringLiteral("moved");
        PostgresStorageProvider postgres(address(database), 1);
        const std::unique_ptr<Storage> storage = postgres.open();
        SqlSession &session = sessionOf(*storage);
        const qint64 stocks = number(session, QStringLiteral("SELECT COUNT(*) FROM stocks"));
        const qint64 orders = number(session, QStringLiteral("SELECT COUNT(*) FROM orders"));
        const qint64 lastOrder = number(session, QStringLiteral("SELECT MAX(idno) FROM orders"));
        const qint64 lastOrderLine = number(session, QStringLiteral("SELECT MAX(sirano) FROM order_lines"));

        test::AppServerProcess server;
        server.setDatabase(m_postgres.uri(database));
        QString error;
        QVERIFY2(server.start({QStringLiteral("--db-password-file"), m_postgres.passwordFile()}, &error),
                 qPrintable(error));
        ServiceConnection c;
        server.configure(c);
        c.setAuthentication(m_login.machine, m_login.user, m_login.password);
        c.Open();
        TServerMethods1Client client(c);
        const TSonucBilgisi me = *client.BuyukGetir(QStringLiteral("WS-A"));
        int line = 0;
        orderOnce(client, me, &line);
        QVERIFY2(line > m_deletedBasketLine, qPrintable(QStringLiteral("%1 after %2").arg(line).arg(m_deletedBasketLine)));

        QCOMPARE(number(session, QStringLiteral("SELECT COUNT(*) FROM stocks")), stocks);
        QCOMPARE(number(session, QStringLiteral("SELECT COUNT(*) FROM orders")), orders + 1);
        QVERIFY(number(session, QStringLiteral("SELECT MAX(idno) FROM orders")) > lastOrder);
        QVERIFY(number(session, QStringLiteral("SELECT MIN(sirano) FROM order_lines WHERE idno = (SELECT MAX(idno) FROM orders)"))
                > lastOrderLine);
    }

    // A database with a single row of its own is refused, though the
    // copy would not collide with it, and keeps that row alone.
    void targetThatIsNotEmptyIsRefused()
    {
        const QString database = newDatabase(QStringLiteral("used"));
        {
            PostgresStorageProvider postgres(address(database), 1);
            const std::unique_ptr<Storage> storage = postgres.open();
            sessionOf(*storage).run(QStringLiteral("INSERT INTO representatives(satici_no, name) VALUES (990001, 'Eski')"), {});
        }
        QString output;
        QVERIFY(copyInto(database, &output) != 0);
        QVERIFY2(output.contains(QLatin1String("the target is not empty (table representatives")), qPrintable(output));

        PostgresStorageProvider postgres(address(database), 1);
        const std::unique_ptr<Storage> storage = postgres.open();
        SqlSession &session = sessionOf(*storage);
        QCOMPARE(number(session, QStringLiteral("SELECT COUNT(*) FROM representatives")), 1);
        for (const char *table : {"stocks", "accounts", "users", "brands", "orders"})
            QCOMPARE(number(session, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerCopyTo)
#include "test_server_copyto.moc"
