#include "benchserver.h"

#include "service/serviceconnection.h"

namespace ravel::bench {

bool BenchServer::start(int stocks, const QStringList &machines, QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    m_file = m_dir.filePath(QStringLiteral("bench.db"));
    m_process.setDatabase(m_file);
    QStringList args{QStringLiteral("--stocks"), QString::number(stocks)};
    for (const QString &m : machines)
        args << QStringLiteral("--register-machine") << m;
    return m_process.start(args, error);
}

std::unique_ptr<ServiceConnection> BenchServer::connect(const QString &machine, int readTimeoutMs) const
{
    auto c = std::make_unique<ServiceConnection>();
    m_process.configure(*c);
    c->setReadTimeoutMs(readTimeoutMs);
    const test::AppServerProcess::Login login = m_process.login(machine);
    c->setAuthentication(login.machine, login.user, login.password);
    c->Open();
    return c;
}

} // namespace ravel::bench
