#pragma once
// Remote methods of the mail forms: the account data of a workstation, and
// the two mail requests, which go into the outbox with their time (a mailer
// sends them; `ravel-appserver --outbox` lists them).

#include "methodregistry.h"

namespace ravel::server {

// MobilCariBilgisiGetir(sirano, _idsi): the caller's own workstation only.
MethodResult MobilCariBilgisiGetir(CallContext &context, const Arguments &a);
// MailGonserCari(16 texts): the password-change request; answers 1.
MethodResult MailGonserCari(CallContext &context, const Arguments &a);
// MailGonserCariNormal(16 texts, konu): a message to the representative; answers 1.
MethodResult MailGonserCariNormal(CallContext &context, const Arguments &a);

void registerMailMethods(MethodRegistry &registry);

} // namespace ravel::server
