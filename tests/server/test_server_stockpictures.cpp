// The pictures of the new and campaign lists against the real server on a
// database file that a second writer changes while the server runs, as
// another server on the same database would: rows of one picture kind and
// brand carry one picture, and nothing the server keeps of its pictures
// outlives what the database says.

#include "appserverprocess.h"
#include "prepareddatabase.h"
#include "filledpicture.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "service/streamreading.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace ravel;
using namespace ravel::test;

namespace {

const QString kMachine = QStringLiteral("WS-P");

// The campaign list's pictures by stock number, and the picture kind and
// brand of each stock as the list names them.
struct ListPictures {
    QHash<int, QByteArray> bytes;
    QHash<int, QString> kindAndBrand;
};

} // namespace

class TestServerStockPictures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    AppServerProcess m_server;

    ListPictures campaignPictures()
    {
        auto c = loggedIn(m_server, kMachine);
        TServerMethods1Client client(*c);
        const int account = client.BuyukGetir(kMachine)->CARINO;
        TServerMethods1Client lists(*c);
        const TServerMethods1Client::Packet list = lists.KampanyaliVer2Resimli(account, 0);
        ListPictures out;
        for (int r = 0; list && r < list->recordCount(); ++r) {
            const int stock = list->value(r, "STOK_STOKNO").toInt();
            out.bytes.insert(stock, list->value(r, "RESIMVER").toByteArray());
            out.kindAndBrand.insert(stock, list->value(r, "ANAGRUP").toString() + QLatin1Char('|')
                                               + list->value(r, "MARKA").toString());
        }
        return out;
    }

    QByteArray detailPicture(int stock)
    {
        auto c = loggedIn(m_server, kMachine);
        TServerMethods1Client client(*c);
        qint64 size = -1;
        QIODevice *stream = client.ResimVer5(stock, size);
        return ReadAnnouncedStream(stream, size).value_or(QByteArray());
    }

    // A statement of the second writer on the server's file.
    void change(const QString &statement, const QVariantList &values = {})
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.prepare(statement);
            for (const QVariant &v : values)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(statement));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The picture kind (picture_no) of every campaign item.
    QHash<int, int> pictureKinds()
    {
        const QString name = QUuid::createUuid().toString();
        QHash<int, int> kinds;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT stokno, picture_no FROM stocks WHERE campaign > 0 AND picture_no IS NOT NULL")))
                    while (q.next())
                        kinds.insert(q.value(0).toInt(), q.value(1).toInt());
            }
        }
        QSqlDatabase::removeDatabase(name);
        return kinds;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("pictures.db"));
        QString error;
        QVERIFY2(PrepareDemoDatabase(m_file, {}, &error, {QStringLiteral("--stocks"), QStringLiteral("20000")}),
                 qPrintable(error));
        m_server.setDatabase(m_file);
        QVERIFY2(m_server.start({QStringLiteral("--register-machine"), kMachine}, &error), qPrintable(error));
    }

    // What keeps a long list cheap: its rows carry as many pictures as it
    // has kinds and brands, not one per row.
    void rowsOfOneKindAndBrandShareTheirPicture()
    {
        const ListPictures list = campaignPictures();
        QVERIFY(list.bytes.size() > 200);
        QHash<QString, QByteArray> byKind;
        int shared = 0;
        for (auto it = list.bytes.cbegin(); it != list.bytes.cend(); ++it) {
            if (it.value().isEmpty())
                continue;
            const QString kind = list.kindAndBrand.value(it.key());
            if (byKind.contains(kind)) {
                QCOMPARE(it.value(), byKind.value(kind));
                ++shared;
            } else {
                QVERIFY2(!byKind.values().contains(it.value()), qPrintable(kind));
                byKind.insert(kind, it.value());
            }
        }
        QVERIFY(shared > 0);
    }

    // The server's pictures follow the database: a new caption for a kind,
    // stored bytes for it, and their removal show at the next call, in the
    // list and in the detail picture; the other kinds keep theirs.
    void picturesFollowTheDatabase()
    {
        const ListPictures before = campaignPictures();
        int stock = 0;
        for (auto it = before.bytes.cbegin(); it != before.bytes.cend() && stock == 0; ++it)
            if (!it.value().isEmpty())
                stock = it.key();
        QVERIFY(stock != 0);
        const QHash<int, int> kinds = pictureKinds();
        const int kind = kinds.value(stock);
        QVERIFY(kind != 0);
        const auto sameKind = [&](int other) { return kinds.value(other) == kind; };

        // A new caption: the kind is drawn anew, the others stay.
        change(QStringLiteral("UPDATE stock_pictures SET caption = caption || ' YENİ' WHERE picture_no = ?"), {kind});
        const ListPictures renamed = campaignPictures();
        QVERIFY(!renamed.bytes.value(stock).isEmpty());
        QVERIFY(renamed.bytes.value(stock) != before.bytes.value(stock));
        QVERIFY(!DecodedPicture(renamed.bytes.value(stock)).isNull());
        for (auto it = before.bytes.cbegin(); it != before.bytes.cend(); ++it)
            if (!sameKind(it.key()))
                QCOMPARE(renamed.bytes.value(it.key()), it.value());

        // Stored bytes: every row of the kind carries exactly them, and the
        // detail picture is their JPEG.
        const QByteArray stored = FilledPicture({64, 48}, QColor(0, 120, 255), "PNG");
        change(QStringLiteral("UPDATE stock_pictures SET jpeg = ? WHERE picture_no = ?"), {stored, kind});
        const ListPictures withStored = campaignPictures();
        for (auto it = withStored.bytes.cbegin(); it != withStored.bytes.cend(); ++it)
            if (sameKind(it.key()))
                QCOMPARE(it.value(), stored);
        QByteArray format;
        const QImage detail = DecodedPicture(detailPicture(stock), &format);
        QCOMPARE(format, QByteArray("jpeg"));
        QCOMPARE(detail.size(), QSize(64, 48));
        const QColor centre = detail.pixelColor(32, 24);
        QVERIFY2(qAbs(centre.blue() - 255) < 12 && qAbs(centre.red()) < 12, qPrintable(centre.name()));

        // Without them again: the drawing of the new caption.
        change(QStringLiteral("UPDATE stock_pictures SET jpeg = NULL WHERE picture_no = ?"), {kind});
        QCOMPARE(campaignPictures().bytes.value(stock), renamed.bytes.value(stock));
    }

    void cleanupTestCase() { QVERIFY(m_server.running()); }
};

QTEST_MAIN(TestServerStockPictures)
#include "test_server_stockpictures.moc"
