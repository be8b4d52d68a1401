#pragma once
// Resolves the codes of a quick order through the stock search: one search
// per code, several at once, each worker on its own clone of the service
// connection, opened once for all the codes it takes. Blocking: runs on a
// worker thread, never on the user-interface thread.

#include "codematch.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace ravel {

class ServiceConnection;
class TSonucBilgisi;

// Searches at once: enough to hide the round trips, few enough to leave the
// server's threads to the other dealers.
inline constexpr int kQuickOrderSearches = 4;

struct ResolvedCodes {
    QHash<QString, CodeMatch> byCode;   // keyed by NormalisedCode()
    int calls = 0;                      // stock searches sent
    // The first transport failure (the server went away, refused the
    // connection); empty when every search got its answer. Codes it left
    // unanswered are Failed.
    QString connectionError;
};

// `codes` as typed; codes with the same NormalisedCode() are searched once
// (the first spelling is sent), codes with no letter or digit not at all.
ResolvedCodes ResolveCodes(const ServiceConnection &main, const TSonucBilgisi &bilgi, const QStringList &codes,
                           int parallel = kQuickOrderSearches);

} // namespace ravel
