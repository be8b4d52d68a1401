#include "serverrun.h"

#include "appserver.h"
#include "demodata.h"
#include "outboxlisting.h"
#include "serveroptions.h"
#include "shutdownsignals.h"
#include "sqlitestorage.h"
#include "web/webhost.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

namespace ravel::server {

namespace {

void printLine(FILE *stream, const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

int runAppServer(QCoreApplication &app)
{
    const ParsedOptions parsed = parseServerOptions(app.arguments());
    if (!parsed.options) {
        printLine(parsed.isError ? stderr : stdout, parsed.message);
        return parsed.isError ? 2 : 0;
    }
    const ServerOptions &options = *parsed.options;

    try {
        SqliteStorageProvider provider(options.database);
        {
            std::unique_ptr<Storage> storage = provider.open();
            DemoDataBuilder builder(*storage, DemoVocabulary::load());
            builder.setStockCount(options.demoStocks);
            if (options.demo)
                builder.fill();
            for (const MachineRegistration &r : options.registrations)
                printLine(stdout, registrationLine(r.machineId, registerMachine(*storage, builder, r)));
            if (options.listOutbox) {
                std::fputs(outboxListing(*storage).toUtf8().constData(), stdout);
                return 0;
            }
        }

        ConnectionLimits limits;
        limits.idleTimeoutMs = int(options.idleTimeoutSeconds * 1000);
        const LoginThrottle::Settings throttle{.step = std::chrono::milliseconds(options.loginThrottleMs)};
        AppServer server(provider, MethodDispatcher(buildMethodRegistry(), throttle), limits);
        if (!server.listen(QHostAddress::Any, options.port)) {
            printLine(stderr, QStringLiteral("cannot listen on port %1: %2").arg(options.port).arg(server.errorString()));
            return 1;
        }
        std::unique_ptr<WebHost> web;
        if (options.webPort) {
            web = std::make_unique<WebHost>();
            if (!web->listen(QHostAddress::Any, *options.webPort)) {
                printLine(stderr, web->errorString());
                return 1;
            }
            printLine(stderr, QStringLiteral("web on %1").arg(web->serverPort()));
        }
        ShutdownSignals stopSignals;
        QObject::connect(&stopSignals, &ShutdownSignals::requested, &app, [&app](int signalNumber) {
            printLine(stderr, QStringLiteral("signal %1: stopping").arg(signalNumber));
            app.quit();
        });
        printLine(stderr, QStringLiteral("listening on %1").arg(server.serverPort()));
        const int code = app.exec();
        web.reset();
        server.shutdown();
        printLine(stderr, QStringLiteral("stopped"));
        return code;
    } catch (const std::exception &e) {
        printLine(stderr, QStringLiteral("ravel-appserver: ") + QString::fromStdString(e.what()));
        return 1;
    }
}

} // namespace ravel::server
