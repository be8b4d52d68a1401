// The private PostgreSQL server the PostgreSQL storage is tested on: it
// takes a password login over TCP through libpq's password file, keeps
// Turkish text as written, never runs as root, and leaves no process, port
// or folder behind once destroyed.

#include "postgresprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>

#include <pqxx/pqxx>

#include <memory>
#include <optional>

using ravel::test::PostgresProcess;

namespace {

// The process's state letter from /proc, or nothing when there is no such
// process; a zombie ('Z') has ended but was not reaped by its parent.
std::optional<char> processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd > 0 && nameEnd + 2 < line.size() ? std::optional<char>(line.at(nameEnd + 2)) : std::nullopt;
}

// The real user id the process runs as (/proc's "Uid:" line).
int processUid(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Read whole: /proc's files have no size, so atEnd() holds at once.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toInt();
    return -1;
}

bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(3000);
}

} // namespace

class TestServerPostgresFixture : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        qunsetenv("PGPASSFILE");
        qunsetenv("PGPASSWORD");
    }

    void turkishTextRoundTrips()
    {
        PostgresProcess pg;
        QString error;
        QVERIFY2(pg.start(&error), qPrintable(error));
        QCOMPARE(pg.uri(), QStringLiteral("postgresql://ravel@127.0.0.1:%1/ravel").arg(pg.port()));
        QVERIFY(!pg.uri().contains(pg.password()));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(pg.pgpassFile()).permissions() & others, QFileDevice::Permissions());
        QVERIFY(processUid(pg.serverProcessId()) > 0);   // never root, nor a missing process

        qputenv("PGPASSFILE", pg.pgpassFile().toUtf8());
        const QStringList names{QStringLiteral("İstanbul Şanzıman"), QStringLiteral("ığdır yağ keçesi"),
                                QStringLiteral("ŞİĞ ıiIİ"), QString(), QStringLiteral("Ön fren balatası")};
        try {
            pqxx::connection connection(pg.uri().toStdString());
            pqxx::work tx(connection);
            tx.exec0("CREATE TABLE part (id integer PRIMARY KEY, name text, price double precision)");
            connection.prepare("insert", "INSERT INTO part VALUES ($1, $2, $3)");
            for (int i = 0; i < names.size(); ++i)
                tx.exec_prepared0("insert", i, names[i].toStdString(), i * 1.5);
            tx.commit();

            pqxx::read_transaction read(connection);
            const pqxx::result rows = read.exec("SELECT id, name, price, upper(name), length(name) FROM part ORDER BY id");
            QCOMPARE(rows.size(), pqxx::result::size_type(names.size()));
            for (const pqxx::row &row : rows) {
                const int id = row[0].as<int>();
                const QString name = QString::fromStdString(row[1].as<std::string>());
                QCOMPARE(name, names[id]);
                QCOMPARE(row[2].as<double>(), id * 1.5);
                // The database counts characters, not bytes, so its text is UTF-8.
                QCOMPARE(row[4].as<int>(), int(names[id].size()));
            }
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    // TCP logins need the password: the storage cannot pass by accident
    // without its password file.
    void loginNeedsThePassword_data()
    {
        QTest::addColumn<QString>("passfile");   // "good", "wrong" or "" (none)
        QTest::addColumn<bool>("connects");
        QTest::newRow("password file") << QStringLiteral("good") << true;
        QTest::newRow("wrong password") << QStringLiteral("wrong") << false;
        QTest::newRow("no password") << QString() << false;
    }
    void loginNeedsThePassword()
    {
        QFETCH(QString, passfile);
        QFETCH(bool, connects);
        PostgresProcess pg;
        QString error;
        QVERIFY2(pg.start(&error), qPrintable(error));
        QTemporaryDir dir;
        const QString wrong = dir.filePath(QStringLiteral("pgpass"));
        QFile file(wrong);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("*:*:*:%1:not-%2\n").arg(pg.userName(), pg.password()).toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (passfile == QLatin1String("good"))
            qputenv("PGPASSFILE", pg.pgpassFile().toUtf8());
        else
            qputenv("PGPASSFILE", passfile.isEmpty() ? dir.filePath(QStringLiteral("none")).toUtf8() : wrong.toUtf8());

        QString failure;
        try {
            pqxx::connection connection(pg.uri().toStdString());
        } catch (const pqxx::broken_connection &e) {
            failure = QString::fromUtf8(e.what());
        }
        QVERIFY2(failure.isEmpty() == connects, qPrintable(failure));
        if (!connects)
            QVERIFY2(failure.contains(QLatin1String("password")), qPrintable(failure));
    }

    void destroyedServerLeavesNothing()
    {
        auto pg = std::make_unique<PostgresProcess>();
        QString error;
        QVERIFY2(pg->start(&error), qPrintable(error));
        const qint64 pid = pg->serverProcessId();
        const quint16 port = pg->port();
        const QString folder = pg->folder();
        QVERIFY(pid > 0);
        QVERIFY(processState(pid).has_value());
        QVERIFY(acceptsConnections(port));
        QVERIFY(QFileInfo::exists(folder));

        pg.reset();
        const std::optional<char> state = processState(pid);
        QVERIFY2(!state || *state == 'Z', "the postmaster still runs");
        QVERIFY(!acceptsConnections(port));
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(TestServerPostgresFixture)
#include "test_server_postgresfixture.moc"
