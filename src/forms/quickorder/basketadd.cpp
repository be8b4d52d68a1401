#include "basketadd.h"

#include "forms/stockdetail/basketlinecalls.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/openreporter.h"

namespace ravel {

BasketAddResult AddToBasket(ServiceConnection &connection, const TSonucBilgisi &sbilgi,
                            const QList<BasketAddition> &additions)
{
    BasketAddResult out;
    ServiceCall call(connection, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return out;
    out.opened = true;
    MemTable sepet;
    try {
        TServerMethods1Client::Packet packet = call.client().SepetVer2(sbilgi.CARINO);
        if (packet)
            sepet = std::move(*packet);
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
        return out;
    }
    const QString stokno = QStringLiteral("STOKNO");
    for (const BasketAddition &a : additions) {
        try {
            int answer = 0;
            if (sepet.recordCount() > 0 && sepet.locate(stokno, a.stokno)) {
                answer = SendChangedBasketLine(call.client(), sbilgi, sepet,
                                               sepet.fieldValue(QStringLiteral("SIRANO")).toInt(),
                                               sepet.fieldValue(QStringLiteral("MIKTAR")).toDouble() + a.miktar,
                                               sepet.fieldValue(QStringLiteral("BIRIMFIYAT")).toDouble());
            } else {
                answer = SendNewBasketLine(call.client(), sbilgi, a.stock, a.miktar);
            }
            if (answer == 1)
                out.added.insert(a.stokno);
        } catch (const ServiceError &e) {
            if (out.error.isEmpty())
                out.error = QString::fromUtf8(e.what());
        } catch (const std::exception &e) {
            // The connection is gone: what is left stays for another try.
            if (out.error.isEmpty())
                out.error = QString::fromUtf8(e.what());
            break;
        }
    }
    return out;
}

} // namespace ravel
