// A search result replaced over and over: the process must not grow with
// every search (cells leaked, or the heap fragmented by what each decode
// leaves behind). Large results are freed on a worker thread; the test
// waits for it before reading the resident size.

#include "service/backgroundrelease.h"
#include "service/largebuffers.h"
#include "service/wiremessages.h"

#include <QFile>
#include <QTest>
#include <unistd.h>

using namespace ravel;

namespace {

// A stock search reply: distinct codes and names, repeated brands and
// units, prices; its columns twice over, as wide as the real one.
QByteArray searchReply(int rows)
{
    auto t = std::make_shared<MemTable>();
    for (const QString &copy : {QString(), QStringLiteral("2")}) {
        t->addField("STOK_STOKNO" + copy, FieldType::Integer);
        t->addField("BARKOD" + copy, FieldType::String);
        t->addField("ADI" + copy, FieldType::String);
        t->addField("MARKA" + copy, FieldType::String);
        t->addField("BIRIM" + copy, FieldType::String);
        t->addField("FIYAT" + copy, FieldType::Float);
        t->addField("KDVDAHIL" + copy, FieldType::Float);
    }
    for (int r = 0; r < rows; ++r) {
        const MemTable::Row half{r, QStringLiteral("B%1").arg(100000 + r), QStringLiteral("Ön Fren Balatası %1").arg(r),
                                 QStringLiteral("MARKA %1").arg(r % 12),
                                 r % 5 ? QStringLiteral("ADET") : QStringLiteral("TAKIM"), r * 1.25, r * 1.5};
        t->appendRow(half + half);
    }
    Reply reply;
    reply.result = WireValue::packet(t);
    return encodeReply(reply);
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

class TableMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void tenSearchesTakeNoMoreThanOne()
    {
        const int rows = 200000;
        const QByteArray body = searchReply(rows);
        MemTable shown;
        QList<qint64> resident;
        for (int search = 0; search < 10; ++search) {
            shown.assignPacket(*decodeReply(body).result.table);
            QCOMPARE(shown.recordCount(), rows);
            WaitForBackgroundReleases();
            resident.append(residentBytes());
        }
        QVERIFY(resident.first() > 0);
        QCOMPARE(shown.value(rows - 1, 2).toString(), QStringLiteral("Ön Fren Balatası %1").arg(rows - 1));
        qInfo("resident after the first search %.1f MB, after the tenth %.1f MB",
              resident.first() / 1e6, resident.last() / 1e6);
        QVERIFY2(resident.last() <= resident.first() * 11 / 10,
                 qPrintable(QStringLiteral("grew from %1 to %2 bytes").arg(resident.first()).arg(resident.last())));
    }
};

// The allocator is set up before any thread starts, as the client does.
int main(int argc, char **argv)
{
    KeepLargeFrameBuffers();
    QCoreApplication app(argc, argv);
    TableMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_service_tablememory.moc"
