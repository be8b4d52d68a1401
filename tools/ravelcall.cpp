/*
 * Implements ravel-call. It parses options and positional words, finds the method in the catalogue
 * and checks the words. It then connects, logs in when a machine ID is given, calls the method
 * once and prints the answer as JSON. Host, port and password come from options first, then
 * environment variables, then defaults. Usage errors print the problem, help text and method list
 * to err and return 1; exceptions during the call return 1 with their message; success writes one
 * JSON line to out and returns 0.
 */
#include "ravelcall.h"

#include "callarguments.h"
#include "calloutput.h"
#include "ravelversion.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QCommandLineParser>

namespace ravel::tools {

namespace {

const QString kHostVariable = QStringLiteral("RAVEL_HOST");
const QString kPortVariable = QStringLiteral("RAVEL_PORT");
const QString kPasswordVariable = QStringLiteral("RAVEL_PASSWORD");

// Adds the newline and flushes at once, so a message is written out before the function returns
// its exit code.
void print(FILE *stream, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// One line per catalogued method in allMethods order, using the same synopsis as the per-method
// usage line.
QString methodList()
{
    QString s = QStringLiteral("Methods:\n");
    for (const MethodInfo &m : allMethods())
        s += QStringLiteral("  ") + methodSynopsis(m) + QLatin1Char('\n');
    return s;
}

// Who logs in: --machine with --user and a password, or nobody.
struct Login {
    QString machine;
    QString user;
    QString password;
};

// The user record of the workstation, over a connection whose handshake
// carried the login: the server shows the name and password only to the
// one who gave them, so a blank pair means they were wrong.
TSonucBilgisi logIn(TServerMethods1Client &client, const Login &login)
{
    // BuyukGetir takes the machine ID as its only argument. A null answer means no user record
    // came back at all.
    const WireValue answer = client.Call(QStringLiteral("BuyukGetir"), {WireValue::string(login.machine)});
    if (answer.isNull())
        throw ServiceError("BuyukGetir returned no user record");
    TSonucBilgisi user = Unmarshal<TSonucBilgisi>(answer.object);
    // The checks run in a fixed order: registered, then name and password, then active. An unknown
    // machine is therefore reported as unregistered, not as a wrong password.
    if (!user.Varmi)
        throw ServiceError(QStringLiteral("machine ID \"%1\" is not registered on the server")
                               .arg(login.machine).toStdString());
    // An exact comparison. A blank pair from the server never matches, because runRavelCall
    // refuses an empty user name or password before connecting.
    if (user.ADI != login.user || user.SIFRE != login.password)
        throw ServiceError(QStringLiteral("user name or password wrong for machine ID \"%1\"")
                               .arg(login.machine).toStdString());
    // Only AKTIF equal to 1 counts as active; any other value is refused.
    if (user.AKTIF != 1)
        throw ServiceError(QStringLiteral("the account of machine ID \"%1\" is not active")
                               .arg(login.machine).toStdString());
    // The machine ID is written into BILGISAYARID before the record goes into any user-record
    // parameter.
    user.BILGISAYARID = login.machine;
    return user;
}

} // namespace

int runRavelCall(const QStringList &arguments, FILE *out, FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Calls one remote method of the Ravel application server and prints the answer as JSON.\n"
        "A TSonucBilgisi parameter takes no ARG: it is the logged-in user record with --machine,\n"
        "else a new default record. --machine logs in with --user and the password from\n"
        "--password or $%1.").arg(kPasswordVariable));
    // In this mode everything after METHOD is a positional ARG. A word starting with "-", such as
    // the number "-3", is passed through as an argument and not read as an option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // Help is declared as a plain option rather than through addHelpOption, so it prints with the
    // method list and the exit code set below.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and stop."));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host (default $%1 or localhost).").arg(kHostVariable),
                                  QStringLiteral("H"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port (default $%1 or 9090).").arg(kPortVariable),
                                  QStringLiteral("N"));
    const QCommandLineOption machine(QStringLiteral("machine"),
                                     QStringLiteral("Log in as the user registered for this machine ID."),
                                     QStringLiteral("ID"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name of the login (with --machine)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Password of the login (default $%1).").arg(kPasswordVariable),
                                      QStringLiteral("PASSWORD"));
    parser.addOptions({help, version, host, port, machine, user, password});
    parser.addPositionalArgument(QStringLiteral("METHOD"), QStringLiteral("Remote method name."));
    parser.addPositionalArgument(QStringLiteral("ARG"), QStringLiteral("Its arguments in catalogue order."),
                                 QStringLiteral("[ARG...]"));

    const auto usage = [&](const QString &problem) {
        print(err, QStringLiteral("ravel-call: ") + problem + QStringLiteral("\n\n") + parser.helpText() + methodList());
        return 1;
    };
    // parse() is used instead of process(), so a bad option goes through usage and returns 1
    // instead of ending the process.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        print(out, parser.helpText() + methodList());
        return 0;
    }
    if (parser.isSet(version)) {
        print(out, QStringLiteral("ravel-call " RAVEL_VERSION));
        return 0;
    }
    QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usage(QStringLiteral("no method given"));
    // The first positional word is the method name, and what remains in words are its arguments.
    const QString methodName = words.takeFirst();
    const MethodInfo *method = findMethod(methodName);
    if (!method)
        return usage(QStringLiteral("unknown method \"%1\"").arg(methodName));

    // An option value wins over the environment variable, and the default applies only when the
    // variable is unset.
    const QString hostValue = parser.isSet(host) ? parser.value(host)
                              : qEnvironmentVariable(kHostVariable.toLatin1().constData(), QStringLiteral("localhost"));
    const QString portText = parser.isSet(port) ? parser.value(port)
                             : qEnvironmentVariable(kPortVariable.toLatin1().constData(), QStringLiteral("9090"));
    bool ok = false;
    // toUInt fails on non-digits. The range check rejects 0 and values such as "70000", so the
    // quint16 cast below never truncates.
    const uint portValue = portText.toUInt(&ok);
    if (!ok || portValue == 0 || portValue > 65535)
        return usage(QStringLiteral("port must be 1..65535, not \"%1\"").arg(portText));

    // The words are checked before anything is sent; the user record goes in after the login.
    QString problem;
    // This pass only checks the words against the catalogue, before any connection is made; its
    // values are discarded.
    if (!parseCallArguments(*method, words, TSonucBilgisi(), &problem))
        return usage(problem + QStringLiteral("\nusage: ravel-call [options] ") + methodSynopsis(*method));

    Login login;
    if (parser.isSet(machine)) {
        login.machine = parser.value(machine);
        login.user = parser.value(user);
        // --password wins over $RAVEL_PASSWORD; an empty result from both is refused below.
        login.password = parser.isSet(password)
                             ? parser.value(password)
                             : qEnvironmentVariable(kPasswordVariable.toLatin1().constData());
        if (login.user.isEmpty())
            return usage(QStringLiteral("--machine needs --user NAME"));
        if (login.password.isEmpty())
            return usage(QStringLiteral("--machine needs a password: --password PASSWORD or $%1").arg(kPasswordVariable));
    } else if (parser.isSet(user) || parser.isSet(password)) {
        return usage(QStringLiteral("--user and --password log in only with --machine ID"));
    }

    ServiceConnection connection;
    connection.setHostName(hostValue);
    connection.setPort(quint16(portValue));
    // Without --machine, all three authentication values are empty strings.
    connection.setAuthentication(login.machine, login.user, login.password);
    try {
        connection.Open();
        TServerMethods1Client client(connection);
        const TSonucBilgisi record = login.machine.isEmpty() ? TSonucBilgisi() : logIn(client, login);
        // The words already passed the first parse, and only the user record differs between the
        // two passes, so this pass returns values as well.
        const QList<WireValue> args = *parseCallArguments(*method, words, record, &problem);
        QList<WireValue> outs;
        // The method's out values come back in outs; callOutputJson pairs them with method->outs
        // by position.
        const WireValue result = client.Call(method->name, args, &outs);
        const QByteArray json = callOutputJson(*method, result, outs);
        connection.Close();
        // The JSON is written as raw bytes followed by a newline. The connection has already been
        // closed at this point.
        std::fwrite(json.constData(), 1, size_t(json.size()), out);
        std::fputc('\n', out);
        std::fflush(out);
        return 0;
    } catch (const std::exception &e) {
        print(err, QStringLiteral("ravel-call: ") + QString::fromStdString(e.what()));
        return 1;
    }
}

} // namespace ravel::tools
