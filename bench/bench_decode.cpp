// Decoding a large stock result: the reply decoder filling a MemTable against
// QCborValue::fromCbor parsing the same body into a generic tree.

#include "benchsupport.h"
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
    return 0;
}
