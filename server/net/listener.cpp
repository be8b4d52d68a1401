/*
 * Owns one non-blocking listening socket and a QSocketNotifier that runs acceptWaiting() when it
 * is readable. Each wake accepts up to kAcceptsPerWake connections and emits them. Out of
 * descriptors, it closes its /dev/null spare to accept one connection for acceptedWithoutRoom,
 * then reopens the spare. Other failures emit failed() and disable the notifier until the
 * single-shot m_resume timer re-enables it.
 */
#include "listener.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ravel::server {

namespace {

// Connections taken in one go before the event loop gets its turn again.
constexpr int kAcceptsPerWake = 256;

int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

int acceptOne(int fd)
{
    return ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

Listener::Listener(QObject *parent) : QObject(parent)
{
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, [this] {
        if (m_notifier)
            m_notifier->setEnabled(true);
    });
}

Listener::~Listener()
{
    close();
}

bool Listener::listen(quint16 port)
{
    close();
    // One IPv6 socket that also takes IPv4 (as mapped addresses); IPv4
    // alone where the system has no IPv6.
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Only when the IPv6 socket cannot be made is an IPv4 one tried.
    const bool v6 = fd >= 0;
    if (!v6)
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = systemError("socket");
        return false;
    }
    const int on = 1;
    const int off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage address{};
    socklen_t size = 0;
    if (v6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        auto &a = reinterpret_cast<sockaddr_in6 &>(address);
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(port);
        size = sizeof a;
    } else {
        auto &a = reinterpret_cast<sockaddr_in &>(address);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(port);
        size = sizeof a;
    }
    // getsockname writes the bound address back, so port 0 yields the port the system chose.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(fd, kBacklog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        m_error = systemError("listen");
        ::close(fd);
        return false;
    }
    m_port = ntohs(v6 ? reinterpret_cast<sockaddr_in6 &>(address).sin6_port
                      : reinterpret_cast<sockaddr_in &>(address).sin_port);
    m_fd = fd;
    // Opened only after listening succeeds; if it cannot be opened, m_spare stays -1 and
    // exhaustion goes straight to failed() and a pause.
    m_spare = openSpare();
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Listener::acceptWaiting);
    return true;
}

void Listener::close()
{
    m_resume.stop();
    delete m_notifier;
    m_notifier = nullptr;
    // Both end at -1, so a repeated close() from listen() or the destructor closes nothing twice.
    for (int *fd : {&m_fd, &m_spare}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void Listener::acceptWaiting()
{
    // Bounded so a flood of connections cannot starve the event loop; the notifier fires again
    // while connections wait.
    for (int i = 0; i < kAcceptsPerWake && m_fd >= 0; ++i) {
        const int fd = acceptOne(m_fd);
        if (fd >= 0) {
            emit accepted(qintptr(fd));
            continue;
        }
        switch (errno) {
        case EAGAIN:
#if EAGAIN != EWOULDBLOCK
        case EWOULDBLOCK:
#endif
            return;
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            continue;   // that one connection failed, not the listener
        case EMFILE:
        case ENFILE:
            // Closing the spare frees one descriptor for this single accept.
            if (m_spare >= 0) {
                ::close(m_spare);
                const int taken = acceptOne(m_fd);
                // Saved at once because openSpare() can change errno.
                const int acceptError = errno;
                if (taken >= 0)
                    emit acceptedWithoutRoom(qintptr(taken));   // closed again by now
                m_spare = openSpare();
                // The queue emptied meanwhile, so there is nothing to pause for.
                if (taken < 0 && (acceptError == EAGAIN || acceptError == EWOULDBLOCK))
                    return;
                // Accepting continues only when the connection was taken and the spare reopened;
                // otherwise the listener reports failed() and pauses.
                if (taken >= 0 && m_spare >= 0)
                    continue;
            }
            emit failed(systemError("accept"));
            pause();
            return;
        default:
            emit failed(systemError("accept"));
            pause();
            return;
        }
    }
}

void Listener::pause()
{
    // Without a notifier, as after close(), no resume timer is started.
    if (!m_notifier)
        return;
    m_notifier->setEnabled(false);
    m_resume.start(kPauseMs);
}

} // namespace ravel::server
