/*
 * Adds quick-order lines to the user's basket over one opened call. AddToBasket opens the
 * connection through ServiceCall and reads the basket once with SepetVer2. For each addition it
 * then either raises the quantity of the stock's existing line or sends a new line. It stops at
 * the first transport failure; tookBeforeBreak then reads the basket again on a clone to decide
 * whether the broken addition counts as added.
 */
#include "basketadd.h"

#include "forms/stockdetail/basketlinecalls.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/openreporter.h"

namespace ravel {

namespace {

const QString kStokno = QStringLiteral("STOKNO");
const QString kMiktar = QStringLiteral("MIKTAR");

// The quantity of a stock in a basket; 0 when it has no line.
double basketQuantity(MemTable &sepet, int stokno)
{
    // The recordCount check keeps locate off an empty basket; fieldValue then reads MIKTAR from
    // the line locate found.
    return sepet.recordCount() > 0 && sepet.locate(kStokno, stokno) ? sepet.fieldValue(kMiktar).toDouble() : 0;
}

// Whether the call that broke had put `a` into the basket, read on a fresh
// connection opened once; false with *known false when it cannot be read.
bool tookBeforeBreak(const ServiceConnection &connection, const TSonucBilgisi &sbilgi, const BasketAddition &a,
                     double before, bool *known)
{
    *known = false;
    try {
        const std::unique_ptr<ServiceConnection> fresh = connection.Clone();
        fresh->Open();
        TServerMethods1Client client(*fresh);
        TServerMethods1Client::Packet packet = client.SepetVer2(sbilgi.CARINO);
        MemTable now;
        if (packet)
            now = std::move(*packet);
        fresh->Close();
        *known = true;
        // Suppose the basket held 2 and 3 were being added: the server took it only if the fresh
        // basket shows at least 5. The 1e-9 absorbs rounding in the doubles.
        return basketQuantity(now, a.stokno) >= before + a.miktar - 1e-9;
    } catch (const std::exception &) {
        // Any failure to clone, open or read leaves *known false, so the caller marks the stock
        // uncertain rather than added.
        return false;
    }
}

} // namespace

BasketAddResult AddToBasket(ServiceConnection &connection, const TSonucBilgisi &sbilgi,
                            const QList<BasketAddition> &additions)
{
    BasketAddResult out;
    // If the retrying open fails, its final message has already been shown, and the caller sees
    // opened still false.
    ServiceCall call(connection, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return out;
    out.opened = true;
    MemTable sepet;
    try {
        // A failed basket read ends everything before any line is sent, leaving added empty.
        TServerMethods1Client::Packet packet = call.client().SepetVer2(sbilgi.CARINO);
        if (packet)
            sepet = std::move(*packet);
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
        return out;
    }
    for (const BasketAddition &a : additions) {
        const bool inBasket = sepet.recordCount() > 0 && sepet.locate(kStokno, a.stokno);
        // before comes from the single basket read above; it is not read again between additions.
        const double before = inBasket ? sepet.fieldValue(kMiktar).toDouble() : 0;
        try {
            int answer = 0;
            if (inBasket) {
                // The changed line keeps its SIRANO and unit price, and carries the summed
                // quantity: 2 in the basket plus 3 added sends 5.
                answer = SendChangedBasketLine(call.client(), sbilgi, sepet,
                                               sepet.fieldValue(QStringLiteral("SIRANO")).toInt(), before + a.miktar,
                                               sepet.fieldValue(QStringLiteral("BIRIMFIYAT")).toDouble());
            } else {
                answer = SendNewBasketLine(call.client(), sbilgi, a.stock, a.miktar);
            }
            // Only answer 1 counts as added; any other answer is neither added nor an error.
            if (answer == 1)
                out.added.insert(a.stokno);
        } catch (const ServiceError &e) {
            // A server refusal keeps only the first message, and the loop goes on to the next
            // addition.
            if (out.error.isEmpty())
                out.error = QString::fromUtf8(e.what());
        } catch (const std::exception &) {
            // The connection is gone: what is left stays for another try.
            out.connectionLost = true;
            bool known = false;
            // The broken connection is only cloned here, never reused.
            if (tookBeforeBreak(connection, sbilgi, a, before, &known))
                out.added.insert(a.stokno);
            else if (!known)
                out.uncertain = a.stokno;
            // Leaving the loop here means the additions after this one are not sent.
            break;
        }
    }
    return out;
}

} // namespace ravel
