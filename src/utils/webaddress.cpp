#include "webaddress.h"

namespace ravel {

QString WebHostRoot(const QString &webHost)
{
    QString root = webHost.contains(QStringLiteral("://")) ? webHost : QStringLiteral("https://") + webHost;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

} // namespace ravel
