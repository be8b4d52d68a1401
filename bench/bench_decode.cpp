// Decoding a large stock result: the reply decoder filling a MemTable against
// QCborValue::fromCbor parsing the same body into a generic tree.

#include "benchsupport.h"
#include "service/cborwriter.h"
#include "service/largebuffers.h"
#include "service/wiremessages.h"

#include <QCborValue>
#include <cstdio>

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

    // What a stranger may send: bounded by the frame, never quadratic.
    refusal("object of distinct keys", distinctKeysCall(1024 * 1024));
    refusal("rows of no columns", emptyRowsCall(16 * 1024 * 1024 - 100));
    return 0;
}
