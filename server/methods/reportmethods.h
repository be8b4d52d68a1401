#pragma once
// Remote methods of the representatives' reports: the PDF documents (report
// 6: account summary, or receivables due with customer 0; report 7:
// purchases and sales of an account) and the two report grids.

#include "methodregistry.h"

namespace ravel::server {

// RaporGetir(raporno, bolum, idno, carino, saticiadi, tarih1, tarih2, out
// size): the PDF; length 0 for a report this server does not know.
MethodResult RaporGetir(CallContext &context, const Arguments &a);
// RaporAlinanSiparisler(bilgi, tarih1, tarih2): the orders of the caller's
// accounts placed between the two days.
MethodResult RaporAlinanSiparisler(CallContext &context, const Arguments &a);
// RaporEnCokSatilanStoklar(bilgi, tarih1, tarih2): the stocks they ordered
// then, most ordered first.
MethodResult RaporEnCokSatilanStoklar(CallContext &context, const Arguments &a);

void registerReportMethods(MethodRegistry &registry);

} // namespace ravel::server
