// Consuming a byte stream with its announced size: 1024-byte chunks, exact
// length or nothing.

#include "service/streamreading.h"

#include <QBuffer>
#include <QTest>

using namespace ravel;

namespace {

// A stream that records what each read asked for and returned; it may hand
// out fewer bytes on its first read than it holds, as a slow source does.
class CountingStream : public QIODevice {
public:
    // A firstReadLimit of -1 means the first read is not capped.
    explicit CountingStream(QByteArray data, qint64 firstReadLimit = -1)
        : m_data(std::move(data)), m_firstReadLimit(firstReadLimit)
    {
        // Unbuffered means each read from the code under test reaches readData directly, so asked
        // records the caller's own request sizes rather than QIODevice buffer fills.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    QList<qint64> returned;   // bytes per read
    QList<qint64> asked;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 n = qMin(maxSize, qint64(m_data.size()) - m_pos);
        // The cap applies only while returned is empty, that is, to the first read.
        if (returned.isEmpty() && m_firstReadLimit >= 0)
            n = qMin(n, m_firstReadLimit);
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        // At the end of the data, n is 0 and the empty read is still recorded.
        asked.append(maxSize);
        returned.append(n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_firstReadLimit;
    qint64 m_pos = 0;
};

// Produces non-repeating bytes (the char wraps around), so misordered or shifted chunks fail the
// comparison.
QByteArray pattern(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 31 + 7);
    return b;
}

} // namespace

class TestServiceStreamReading : public QObject {
    Q_OBJECT

private slots:
    void zeroSizeReadsNothing()
    {
        CountingStream s(pattern(500));
        // A zero size gives no result and never reads.
        QVERIFY(!ReadAnnouncedStream(&s, 0));
        QVERIFY(s.asked.isEmpty());
    }

    void chunkedReads_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("firstReadLimit");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QList<qint64>>("reads");
        QTest::newRow("2048: two full chunks and an empty read")
            << 2048 << qint64(2048) << qint64(-1) << true << QList<qint64>{1024, 1024, 0};
        QTest::newRow("2500: last chunk short")
            << 2500 << qint64(2500) << qint64(-1) << true << QList<qint64>{1024, 1024, 452};
        QTest::newRow("short first read, larger size announced: dropped")
            << 3000 << qint64(3000) << qint64(600) << false << QList<qint64>{600};
        QTest::newRow("fewer bytes than announced: dropped")
            << 1500 << qint64(2000) << qint64(-1) << false << QList<qint64>{1024, 476};
        QTest::newRow("more bytes than announced: dropped")
            << 5000 << qint64(1000) << qint64(-1) << false << QList<qint64>{1024};
        QTest::newRow("small exact stream")
            << 10 << qint64(10) << qint64(-1) << true << QList<qint64>{10};
    }
    void chunkedReads()
    {
        QFETCH(int, bytes);
        QFETCH(qint64, announced);
        QFETCH(qint64, firstReadLimit);
        QFETCH(bool, used);
        QFETCH(QList<qint64>, reads);
        const QByteArray data = pattern(bytes);
        CountingStream s(data, firstReadLimit);
        const std::optional<QByteArray> got = ReadAnnouncedStream(&s, announced);
        QCOMPARE(got.has_value(), used);
        if (used)
            QCOMPARE(*got, data);
        QCOMPARE(s.returned, reads);
        for (qint64 a : s.asked)
            QCOMPARE(a, kStreamChunk);
    }

    void readsFromTheStart()
    {
        QBuffer b;
        b.setData(pattern(3000));
        b.open(QIODevice::ReadOnly);
        // The device is moved away from the start, but the full data is still expected, so the
        // reader starts at position 0.
        b.seek(1234);
        QCOMPARE(ReadAnnouncedStream(&b, 3000), std::optional<QByteArray>(pattern(3000)));
    }

    void absurdAnnouncedSizeIsDropped()
    {
        QBuffer b;
        b.setData(pattern(100));
        b.open(QIODevice::ReadOnly);
        // A size of 2^50, a negative size and a null device each give no result.
        QVERIFY(!ReadAnnouncedStream(&b, qint64(1) << 50));
        QVERIFY(!ReadAnnouncedStream(&b, -5));
        QVERIFY(!ReadAnnouncedStream(nullptr, 10));
    }
};

QTEST_MAIN(TestServiceStreamReading)
#include "test_service_streamreading.moc"
