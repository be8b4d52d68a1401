/*
 * Turns the parsed command line into a running process. runAppServer reads the options, opens
 * SQLite or PostgreSQL storage, and applies demo data and machine registrations in one short-lived
 * session; it then lists the outbox, copies the database, or serves. serve sizes the worker and
 * reader threads and the descriptor budget, and builds the method registry, wrapping the mail
 * methods so they wake the outbox sender. It then wires the dispatcher, worker pool, connection
 * hub and optional web host together and runs the event loop. On a stop signal the web host and
 * sender stop first, then the hub drains for a grace period before the pool and readers stop.
 */
#include "serverrun.h"

#include "allmethods.h"
#include "server/demo/demodata.h"
#include "server/mail/outboxsender.h"
#include "methoddispatcher.h"
#include "server/net/callhandler.h"
#include "server/net/connectionhub.h"
#include "server/net/descriptorbudget.h"
#include "server/net/memoryreturn.h"
#include "server/net/workerpool.h"
#include "outboxlisting.h"
#include "serveroptions.h"
#include "server/net/shutdownsignals.h"
#include "server/postgres/pgstorage.h"
#include "server/sql/databasecopy.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/web/setupprogram.h"
#include "server/web/webhost.h"
#include "webbooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace ravel::server {

namespace {

void printLine(FILE *stream, const QString &line)
{
    // The newline is added before the UTF-8 conversion, and the flush makes each line appear at
    // once even when the stream goes to a pipe or file.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// Running calls get this long to send their replies after a stop signal.
constexpr int kStopGraceMs = 2000;

// The connections' calls go to the dispatcher, their handshakes to its
// login throttle.
class DispatchingHandler final : public CallHandler {
public:
    // Only a reference is held, so the dispatcher must outlive the handler; in serve the
    // dispatcher is declared before the handler and is destroyed after it.
    explicit DispatchingHandler(const MethodDispatcher &dispatcher) : m_dispatcher(dispatcher) {}

    Reply call(Storage &storage, const TSonucBilgisi *user, const QString &verifiedMachine,
               const QByteArray &body) const override
    {
        // A fresh context is built for every call from the storage, user and verified machine that
        // the caller passes in.
        CallContext context{storage, user, verifiedMachine};
        return m_dispatcher.dispatchBody(context, body);
    }

    LoginVerdict loginAttempt(const QString &machineId, const QString &peer, bool matched) const override
    {
        // The throttle decides from the machine, the peer address and whether the credentials
        // matched; its delay and failure count are copied field by field into the hub's verdict.
        const LoginThrottle::Verdict verdict = m_dispatcher.loginThrottle().attempt(machineId, peer, matched);
        return {verdict.delayMs, verdict.failures};
    }

private:
    const MethodDispatcher &m_dispatcher;
};

ConnectionLimits connectionLimits(const ServerOptions &options, const DescriptorBudget &budget)
{
    ConnectionLimits limits;
    // Seconds become milliseconds by truncation, for example 5.5 s gives 5500 ms.
    limits.idleTimeoutMs = int(options.idleTimeoutSeconds * 1000);
    limits.handshakeTimeoutMs = int(options.handshakeTimeoutSeconds * 1000);
    limits.frameTimeoutMs = int(options.frameTimeoutSeconds * 1000);
    // Without --max-connections, the limit is whatever the descriptor budget leaves for
    // application connections.
    limits.maxConnections = options.maxConnections.value_or(budget.appConnections);
    limits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    limits.maxReplyFrame = options.maxReplyBytes;
    // A larger explicit value is kept as given; it is only warned about.
    if (limits.maxConnections > budget.appConnections)
        printLine(stderr, QStringLiteral("warning: --max-connections %1 is above the %2 the open-file limit %3 "
                                         "leaves room for")
                              .arg(limits.maxConnections).arg(budget.appConnections).arg(budget.openFileLimit));
    printLine(stderr, QStringLiteral("connections: at most %1, %2 per address (open-file limit %3)")
                          .arg(limits.maxConnections).arg(limits.maxConnectionsPerAddress).arg(budget.openFileLimit));
    return limits;
}

OutboxSenderSettings senderSettings(const ServerOptions::Smtp &smtp)
{
    OutboxSenderSettings s;
    s.smtp = {smtp.host, smtp.port, smtp.user, smtp.password};
    s.addressing.forcedRecipient = smtp.forcedRecipient;
    // For example, the default 600 s gives a maxRetry of 600000 ms.
    s.maxRetry = std::chrono::milliseconds(qint64(smtp.maxRetrySeconds * 1000));
    // The first retry is clipped so it never exceeds the maximum; --smtp-retry-max 0.5 caps both
    // at 500 ms.
    s.firstRetry = qMin(s.firstRetry, s.maxRetry);
    return s;
}

// The same handlers; the mail requests wake the sender once they are
// committed, so a mail leaves at once instead of at the sender's next look.
MethodRegistry wakingSenderOnMail(const MethodRegistry &registry, OutboxSender &sender)
{
    static const QStringList mailMethods{QStringLiteral("MailGonserCari"), QStringLiteral("MailGonserCariNormal")};
    MethodRegistry out;
    for (const QString &method : registry.methods()) {
        // The copy keeps every registered method; only the two mail names get a wrapper.
        MethodHandler handler = *registry.find(method);
        if (mailMethods.contains(method))
            handler = [handler, &sender](CallContext &context, const Arguments &args) {
                MethodResult result = handler(context, args);
                sender.wake();
                return result;
            };
        out.add(method, std::move(handler));
    }
    return out;
}

// The setup program carrying the package of --setup-package; nothing, with
// *why set, when the file cannot be read or is no Debian package.
std::optional<QByteArray> setupProgramCarrying(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("--setup-package: %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The whole package is read into memory, because it is embedded in the setup program.
    const QByteArray package = file.readAll();
    if (!isDebianPackage(package)) {
        *why = QStringLiteral("--setup-package: %1 is not a Debian package").arg(path);
        return std::nullopt;
    }
    printLine(stderr, QStringLiteral("setup program carries %1 (%2 bytes)").arg(path).arg(package.size()));
    return setupProgram(package);
}

// Serves the application port (and the web host) until a stop signal.
int serve(QCoreApplication &app, StorageProvider &provider, const ServerOptions &options)
{
    const int cores = QThread::idealThreadCount();
    const int workers = options.workers > 0 ? options.workers : defaultWorkerCount();
    // Readers are half the cores, bounded to 2..4: 12 cores give 4, and 2 cores give 2.
    const int readers = qBound(2, cores / 2, 4);
    // Besides connections, the budget reserves workers + readers + 4 descriptors, and it keeps
    // room for web connections only when a web port is given.
    const DescriptorBudget budget = budgetFor(raiseOpenFileLimit(), workers + readers + 4,
                                              options.webPort ? WebHost::kDefaultMaxConnections : 0);
    const ConnectionLimits limits = connectionLimits(options, budget);

    // Only the step is set; the throttle's other settings keep their defaults.
    const LoginThrottle::Settings throttle{.step = std::chrono::milliseconds(options.loginThrottleMs)};
    MethodRegistry registry = buildMethodRegistry({options.maxSearchRows});
    std::unique_ptr<OutboxSender> sender;
    if (options.smtp) {
        sender = std::make_unique<OutboxSender>(provider, senderSettings(*options.smtp));
        // The wrapping must happen here, before the registry is moved into the dispatcher, and
        // before start so no mail call misses a wake.
        registry = wakingSenderOnMail(registry, *sender);
        sender->start();
        printLine(stderr, QStringLiteral("mail: sending the outbox through %1:%2")
                              .arg(options.smtp->host).arg(options.smtp->port));
    }
    const MethodDispatcher dispatcher(std::move(registry), throttle);
    const DispatchingHandler handler(dispatcher);
    // Construction order matters: the hub is destroyed first and the pool last, so no connection
    // is left feeding a stopped pool.
    WorkerPool pool(provider, workers);
    MemoryReturn memory(pool);
    ConnectionHub hub(pool, handler, limits, readers);
    // Port 0 lets the system pick a port; the port actually used is printed below through
    // serverPort.
    if (!hub.listen(options.port)) {
        printLine(stderr, QStringLiteral("cannot listen on port %1: %2").arg(options.port).arg(hub.errorString()));
        return 1;
    }
    // These actions are built even without a web port; they are used only if a web host is set up.
    StorageWebActions webActions(provider);
    // A request from the web form leaves at once too.
    if (sender)
        webActions.setMailQueued([&sender] { sender->wake(); });
    std::unique_ptr<WebHost> web;
    if (options.webPort) {
        // The web host gets the web share of the same descriptor budget.
        web = std::make_unique<WebHost>(budget.webConnections);
        web->setActions(&webActions);
        if (!options.setupPackage.isEmpty()) {
            QString why;
            const std::optional<QByteArray> program = setupProgramCarrying(options.setupPackage, &why);
            if (!program) {
                printLine(stderr, why);
                return 1;
            }
            web->setSetupProgram(*program);
        }
        // The web host listens on all interfaces; an empty --setup-package leaves the host without
        // a setup program.
        if (!web->listen(QHostAddress::Any, *options.webPort)) {
            printLine(stderr, web->errorString());
            return 1;
        }
        printLine(stderr, QStringLiteral("web on %1").arg(web->serverPort()));
    }
    ShutdownSignals stopSignals;
    // A stop signal only quits the event loop; the shutdown work runs after exec returns.
    QObject::connect(&stopSignals, &ShutdownSignals::requested, &app, [&app](int signalNumber) {
        printLine(stderr, QStringLiteral("signal %1: stopping").arg(signalNumber));
        app.quit();
    });
    printLine(stderr, QStringLiteral("listening on %1").arg(hub.serverPort()));
    const int code = app.exec();
    // The web host goes first, so no web request arrives during the drain.
    web.reset();
    if (sender)
        sender->stop();   // a mail being sent stays queued
    // If the hub is not idle within the grace period and calls are still running, _exit ends the
    // process at once with the loop's code, skipping every destructor. If the drain fails but
    // nothing is in flight, the orderly stop below still runs.
    if (!hub.drain(kStopGraceMs) && pool.inFlight() > 0) {
        // A call that runs on (a long report, a database held by another
        // process) cannot be interrupted; the process ends without it.
        // SQLite's journal undoes its unfinished transaction at the next start.
        printLine(stderr, QStringLiteral("stopped; %1 calls still running after %2 s abandoned")
                              .arg(pool.inFlight()).arg(kStopGraceMs / 1000.0));
        ::_exit(code);
    }
    pool.stop();
    hub.stopReaders();
    printLine(stderr, QStringLiteral("stopped"));
    return code;
}

} // namespace

namespace {

PostgresAddress postgresAddress(const ServerOptions::Postgres &pg)
{
    // The field order differs from the option struct: host, port, database, user, password.
    return {pg.host, pg.port, pg.database, pg.user, pg.password};
}

std::unique_ptr<StorageProvider> openStorage(const ServerOptions &options)
{
    if (!options.postgres)
        return std::make_unique<SqliteStorageProvider>(options.database);
    return std::make_unique<PostgresStorageProvider>(postgresAddress(*options.postgres), options.postgres->pool);
}

// --copy-to: the target gets the schema by its migrations, then the rows.
int copyToPostgres(Storage &source, const ServerOptions::Postgres &target)
{
    // One connection is enough, because the copy runs in a single session.
    PostgresStorageProvider provider(postgresAddress(target), 1);
    const std::unique_ptr<Storage> copy = provider.open();
    QElapsedTimer timer;
    timer.start();
    const QList<CopiedTable> tables =
        copySqliteToPostgres(dynamic_cast<SqlSession &>(source), dynamic_cast<SqlSession &>(*copy));
    qint64 rows = 0;
    for (const CopiedTable &t : tables) {
        printLine(stdout, QStringLiteral("%1: %2 rows").arg(t.name).arg(t.rows));
        rows += t.rows;
    }
    printLine(stdout, QStringLiteral("copied %1 rows of %2 tables to %3 in %4 s")
                          .arg(rows).arg(tables.size()).arg(target.database)
                          .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}

} // namespace

int runAppServer(QCoreApplication &app)
{
    const ParsedOptions parsed = readServerOptions(app.arguments());
    if (!parsed.options) {
        printLine(parsed.isError ? stderr : stdout, parsed.message);
        // Help text goes to stdout with exit code 0, and errors go to stderr with exit code 2.
        return parsed.isError ? 2 : 0;
    }
    const ServerOptions &options = *parsed.options;

    try {
        const std::unique_ptr<StorageProvider> opened = openStorage(options);
        StorageProvider &provider = *opened;
        {
            // This session is scoped to the block, so it closes before serve starts; the provider
            // lives on.
            std::unique_ptr<Storage> storage = provider.open();
            DemoDataBuilder builder(*storage, DemoVocabulary::load());
            // The stock count is set even without --demo, because the builder is also handed to
            // each registration.
            builder.setStockCount(options.demoStocks);
            if (options.demo)
                builder.fill();
            for (const MachineRegistration &r : options.registrations)
                printLine(stdout, registrationLine(r.machineId, registerMachine(*storage, builder, r)));
            // The outbox listing and the copy run after the demo data and registrations, so they
            // include them; --outbox wins over --copy-to.
            if (options.listOutbox) {
                std::fputs(outboxListing(*storage).toUtf8().constData(), stdout);
                return 0;
            }
            if (options.copyTo)
                return copyToPostgres(*storage, *options.copyTo);
        }

        return serve(app, provider, options);
    } catch (const std::exception &e) {
        printLine(stderr, QStringLiteral("ravel-appserver: ") + QString::fromStdString(e.what()));
        return 1;
    }
}

} // namespace ravel::server
