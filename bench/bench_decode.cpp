// Decoding a large stock result: the reply decoder filling a MemTable against
// QCborValue::fromCbor parsing the same body into a generic tree, and a
// 200,000-row stock search reply in the search's own columns against a bare
// walk over the same bytes that builds nothing; then what the decoded table
// holds in memory per row against the row's bytes on the wire.

#include "benchsupport.h"
#include "service/backgroundrelease.h"
#include "service/cborreader.h"
#include "service/cborwriter.h"
#include "service/largebuffers.h"
#include "service/wiremessages.h"

#include <QCborValue>
#include <QDate>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace ravel;

namespace {
std::shared_ptr<MemTable> stockResult(int rows, int columns)
{
    auto t = std::make_shared<MemTable>();
    for (int c = 0; c < columns; ++c) {
        const FieldType type = c % 4 == 0 ? FieldType::Integer
                             : c % 4 == 1 ? FieldType::String
                             : c % 4 == 2 ? FieldType::Float
                                          : FieldType::Currency;
        t->addField(QStringLiteral("KOLON%1").arg(c), type);
    }
    t->reserveRows(rows);
    for (int r = 0; r < rows; ++r) {
        MemTable::Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (c % 4) {
            case 0: row.append(r * 7 + c); break;
            case 1: row.append(QStringLiteral("Ön Fren Balatası %1-%2").arg(r).arg(c)); break;
            default: row.append(r * 1.25 + c / 3.0); break;
            }
        }
        t->appendRow(std::move(row));
    }
    return t;
}
// A stock search result in the search's columns: codes and names distinct
// per stock, brands, groups and units repeated, most OEM numbers empty,
// prices with two decimals.
std::shared_ptr<MemTable> stockSearchResult(int rows)
{
    using F = FieldType;
    struct Col { const char *name; FieldType type; };
    static const Col columns[] = {
        {"STOK_STOKNO", F::Integer}, {"BARKOD", F::String}, {"ADI", F::String}, {"MARKA", F::String},
        {"MODEL", F::String}, {"FINISHKOD", F::String}, {"OEM1", F::String}, {"OEM2", F::String},
        {"OEM3", F::String}, {"OEM4", F::String}, {"OEMNO", F::String}, {"DPKOD", F::String},
        {"URETICIKODU", F::String}, {"DIGERADI", F::String}, {"ANAGRUP", F::String}, {"OZELKOD", F::String},
        {"PKOD", F::String}, {"BARKOD_BARKODNO", F::String}, {"BIRIM", F::String}, {"RESIM", F::Integer},
        {"DURUM", F::Integer}, {"Y", F::Integer}, {"K", F::Integer}, {"KDV", F::Float},
        {"FIYAT", F::Float}, {"LISTEFIYAT1", F::Float}, {"KAMPFIYAT", F::Float}, {"NETFIYAT", F::Float},
        {"KDVDAHIL", F::Float}, {"INDIRIMYAZI", F::String}, {"INDIRIM", F::Float}, {"IND1", F::Float},
        {"IND2", F::Float}, {"IND3", F::Float}, {"IND4", F::Float}, {"KALAN", F::Float},
        {"ALINANSIPARIS", F::Float}, {"VERILENSIPARIS", F::Float},
    };
    static const char *const brands[] = {"KORVAN", "TEMSA PARÇA", "ALTAY", "FERON", "SAVRUK", "NEVTEK", "DELTAM", "LEMKÖR"};
    static const char *const parts[] = {"Ön Fren Balatası", "Yağ Filtresi", "Hava Filtresi", "Debriyaj Seti",
                                        "Amortisör Arka Sağ", "Buji İridyum", "Triger Seti", "Rot Başı Sol"};
    static const char *const models[] = {"Doblo 1.3 Multijet", "Corolla 1.6 VVT-i", "Focus II 1.6 TDCi", "Megane III 1.5 dCi"};
    static const char *const groups[] = {"FREN", "FİLTRE", "DEBRİYAJ", "SÜSPANSİYON", "ATEŞLEME", "MOTOR"};
    auto t = std::make_shared<MemTable>();
    for (const Col &c : columns)
        t->addField(QString::fromLatin1(c.name), c.type);
    t->reserveRows(rows);
    for (int r = 0; r < rows; ++r) {
        const QString brand = QString::fromUtf8(brands[r % 8]);
        const QString model = QString::fromUtf8(models[r / 8 % 4]);
        const double list = 12.5 + (r * 37 % 5000) * 1.75;
        const double net = std::round(list * 85) / 100;
        const QString code = QStringLiteral("%1-%2").arg(brand.left(3)).arg(100000 + r);
        const QString oem = QStringLiteral("OE%1").arg(r * 13 % 999991, 7, 10, QLatin1Char('0'));
        t->appendRow({
            r + 1, code, QStringLiteral("%1 %2").arg(QString::fromUtf8(parts[r % 8]), model), brand, model,
            QString(), oem, r % 5 == 0 ? oem + QLatin1Char('A') : QString(), QString(), QString(), oem,
            QString(), QStringLiteral("U%1").arg(r * 7 % 100003), QString(), QString::fromUtf8(groups[r % 6]),
            QString(), QString(), QStringLiteral("869%1").arg(1000000 + r), r % 5 == 0 ? QStringLiteral("TAKIM") : QStringLiteral("ADET"),
            r % 4 == 0 ? 0 : 1, r % 3, r % 11 == 0 ? 1 : 0, r % 7 == 0 ? 1 : 0, 20.0,
            net, list, r % 7 == 0 ? std::round(list * 70) / 100 : 0.0, net, std::round(net * 120) / 100,
            QStringLiteral("%15"), 15.0, 15.0, 0.0, 0.0, 0.0, double(r % 40), double(r % 3), 0.0,
        });
    }
    return t;
}

// A walk over every item of the body that checks its heads and lengths and
// builds nothing: what reading the bytes costs at least.
void bareParse(const QByteArray &body)
{
    CborReader in(body.constData(), body.size());
    in.skip();
    if (!in.atEnd())
        std::abort();
}

long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLong() * sysconf(_SC_PAGESIZE);
}

void trimHeap()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void searchReply(int rows)
{
    Reply reply;
    reply.result = WireValue::packet(stockSearchResult(rows));
    const QByteArray body = encodeReply(reply);
    reply = Reply();
    std::printf("\nstock search reply: %.1f MB, %d rows x 38 columns\n", body.size() / 1e6, rows);
    const auto [parse, decode] = bench::pairedMediansMs(7, [&] { bareParse(body); }, [&] {
        const Reply r = decodeReply(body);
        if (r.result.table->recordCount() != rows)
            std::abort();
    });
    bench::report("decodeReply into MemTable", decode, "bare parse, nothing built", parse, 1.5);

    // What the client holds: the table's cells, and the growth of the
    // resident set while it holds them.
    WaitForBackgroundReleases();
    trimHeap();
    const long before = residentBytes();
    MemTable held;
    held.assignPacket(*decodeReply(body).result.table);
    trimHeap();
    const long after = residentBytes();
    const double wire = double(body.size()) / rows;
    const double cells = double(held.cellMemoryBytes()) / rows;
    const double resident = double(after - before) / rows;
    std::printf("bytes per row: wire %.0f, table cells %.0f (%.2fx), resident growth %.0f (%.2fx; limit 2.00): %s\n",
                wire, cells, cells / wire, resident, resident / wire, resident / wire <= 2.0 ? "ok" : "TOO LARGE");

    // The same search again and again into the table on screen: the old
    // result is freed on the release thread each time.
    long first = 0, last = 0;
    for (int search = 1; search <= 10; ++search) {
        held.assignPacket(*decodeReply(body).result.table);
        WaitForBackgroundReleases();
        (search == 1 ? first : last) = residentBytes();
    }
    std::printf("resident after 1 search %.1f MB, after 10 %.1f MB (%+.1f%%; limit 10%%): %s\n", first / 1e6,
                last / 1e6, 100.0 * (last - first) / first, last <= first * 1.1 ? "ok" : "TOO LARGE");
}

// A call whose one argument claims to be an object of distinct keys, as
// many as fit `bytes`: once decoded in quadratic time, now refused.
QByteArray distinctKeysCall(int bytes)
{
    QByteArray params;
    CborWriter w(params);
    const int keys = bytes / 8;
    w.array(1);
    w.array(2);
    w.text(QLatin1StringView("o"));
    w.map(quint64(keys));
    for (int i = 0; i < keys; ++i) {
        w.text(QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')));
        w.null();
    }
    CallRequest c;
    c.commandText = QStringLiteral("TServerMethods1.StokAraGetir");
    QByteArray body = encodeCall(c);
    body.chop(1);   // the empty parameter array
    return body + params;
}

// A call whose one argument is a table of no columns and a row per byte.
QByteArray emptyRowsCall(int bytes)
{
    QByteArray params;
    CborWriter w(params);
    w.array(1);
    w.array(2);
    w.text(QLatin1StringView("p"));
    w.array(2);
    w.array(0);
    w.array(quint64(bytes));
    params.append(QByteArray(bytes, '\x80'));
    CallRequest c;
    c.commandText = QStringLiteral("TServerMethods1.StokAraGetir");
    QByteArray body = encodeCall(c);
    body.chop(1);
    return body + params;
}

void refusal(const char *what, const QByteArray &body)
{
    const double ms = bench::medianMs(7, [&] {
        try {
            decodeCall(body);
            std::abort();
        } catch (const ProtocolError &) {
        }
    });
    const double header = bench::medianMs(7, [&] { decodeCallHeader(body); });
    std::printf("%s (%.1f MB): refused in %.2f ms; its header read in %.2f ms\n", what, body.size() / 1e6, ms, header);
}

} // namespace

int main()
{
    KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
    Reply reply;
    reply.result = WireValue::packet(stockResult(20000, 40));
    const QByteArray body = encodeReply(reply);
    std::printf("body: %.1f MB, 20000 rows x 40 columns\n", body.size() / 1e6);

    const double parse = bench::medianMs(7, [&] {
        const QCborValue v = QCborValue::fromCbor(body);
        if (!v.isMap())
            std::abort();
    });
    const double decode = bench::medianMs(7, [&] {
        const Reply r = decodeReply(body);
        if (r.result.table->recordCount() != 20000)
            std::abort();
    });
    bench::report("decodeReply into MemTable", decode, "QCborValue::fromCbor", parse, 2.0);

    searchReply(200000);

    // What a stranger may send: bounded by the frame, never quadratic.
    refusal("object of distinct keys", distinctKeysCall(1024 * 1024));
    refusal("rows of no columns", emptyRowsCall(16 * 1024 * 1024 - 100));
    return 0;
}
