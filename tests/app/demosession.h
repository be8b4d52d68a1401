#pragma once
// The real ravel-appserver on its demo data with this workstation registered
// as one user, and main windows signed in as that user the way the login
// leaves them: what the tests and benchmarks of the main window start from.

#include "appserverprocess.h"
#include "app/clientoptions.h"
#include "app/tform1.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/machineid.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ravel::test {

// The client's options for a service at 127.0.0.1:port.
inline ClientOptions clientOptionsFor(quint16 port)
{
    ClientOptions options;
    options.service = {QStringLiteral("127.0.0.1"), port, {}};
    return options;
}

class DemoSession {
public:
    AppServerProcess server;
    // The registered workstation; MachineId() at start() when left empty.
    QString machine;
    // The user record the server keeps for the workstation's user.
    TSonucBilgisi user;

    // Starts the server with the workstation registered as a user of `kind`
    // and reads that user's record; false with *error set when it failed.
    bool start(int kind, QString *error, const QStringList &extraArguments = {})
    {
        if (machine.isEmpty())
            machine = MachineId();
        const QString registration = machine + QLatin1Char(':') + QString::number(kind);
        if (!server.start(extraArguments + QStringList{QStringLiteral("--register-machine"), registration}, error))
            return false;
        const auto con = connection();
        con->Open();
        user = *TServerMethods1Client(*con).BuyukGetir(machine);
        return true;
    }

    // A connection logged in as the user, not yet opened.
    std::unique_ptr<ServiceConnection> connection() const
    {
        auto c = std::make_unique<ServiceConnection>();
        server.configure(*c, machine);
        return c;
    }

    ClientOptions options() const { return clientOptionsFor(server.port()); }

    // The user's login and record on the window, the columns and entries of
    // the user's kind; shown at 1400x900.
    void signIn(TForm1 &form) const
    {
        const AppServerProcess::Login login = server.login(machine);
        form.bagc.setAuthentication(machine, login.user, login.password);
        form.sbilgi = user;
        form.ApplyUserKind(user.MusteriTipi);
        form.resize(1400, 900);
        form.show();
    }
};

} // namespace ravel::test
