#include "clientoptions.h"

#include <QProcessEnvironment>

namespace ravel {

bool parseHostPort(const QString &text, int defaultPort, HostPort *out)
{
    QString t = text.trimmed();
    QString scheme;
    const qsizetype separator = t.indexOf(QStringLiteral("://"));
    if (separator >= 0) {
        scheme = t.left(separator).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return false;
        t = t.mid(separator + 3);
        if (t.endsWith(QLatin1Char('/')))
            t.chop(1);
    }
    if (t.isEmpty())
        return false;
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    HostPort hp{t, defaultPort, scheme};
    if (colon >= 0) {
        bool ok = false;
        const int port = t.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535 || colon == 0)
            return false;
        hp = HostPort{t.left(colon), port, scheme};
    }
    *out = hp;
    return true;
}

namespace {
bool parsePort(const QString &text, int *port)
{
    bool ok = false;
    const int p = text.toInt(&ok);
    if (!ok || p <= 0 || p > 65535)
        return false;
    *port = p;
    return true;
}
} // namespace

bool parseClientOptions(const QStringList &arguments, ClientOptions *out, QString *error)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString host = env.value(QStringLiteral("RAVEL_HOST"));
    QString port = env.value(QStringLiteral("RAVEL_PORT"));
    QString web = env.value(QStringLiteral("RAVEL_WEB_HOST"));
    QString download = env.value(QStringLiteral("RAVEL_DOWNLOAD_HOST"));

    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        auto valueOf = [&](QString *target) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 bir değer bekliyor").arg(a);
                return false;
            }
            *target = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--host")) { if (!valueOf(&host)) return false; }
        else if (a == QLatin1String("--port")) { if (!valueOf(&port)) return false; }
        else if (a == QLatin1String("--web-host")) { if (!valueOf(&web)) return false; }
        else if (a == QLatin1String("--download-host")) { if (!valueOf(&download)) return false; }
        else if (a == QLatin1String("--print-machine-id")) out->printMachineId = true;
        else {
            *error = QStringLiteral("Bilinmeyen seçenek: %1").arg(a);
            return false;
        }
    }

    if (!host.isEmpty() && !parseHostPort(host, out->service.port, &out->service)) {
        *error = QStringLiteral("Geçersiz sunucu adresi: %1").arg(host);
        return false;
    }
    if (!port.isEmpty() && !parsePort(port, &out->service.port)) {
        *error = QStringLiteral("Geçersiz port: %1").arg(port);
        return false;
    }
    if (!web.isEmpty() && !parseHostPort(web, out->webHost.port, &out->webHost)) {
        *error = QStringLiteral("Geçersiz web adresi: %1").arg(web);
        return false;
    }
    if (!download.isEmpty() && !parseHostPort(download, out->downloadHost.port, &out->downloadHost)) {
        *error = QStringLiteral("Geçersiz indirme adresi: %1").arg(download);
        return false;
    }
    return true;
}

} // namespace ravel
