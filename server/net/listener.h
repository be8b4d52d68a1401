#pragma once
// The listening socket of the application port, on every interface (IPv6
// and IPv4). Accepts on the thread that owns it and hands each descriptor
// on. When the process has no descriptor left, a spare one kept for the
// purpose is given up for a moment to take the waiting connection off the
// queue, so that it can be refused at once instead of waiting; any other
// accept failure pauses accepting briefly. Nothing that accept reports
// ends the listener.

#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace ravel::server {

class Listener : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 200;
    static constexpr int kBacklog = 1024;

    explicit Listener(QObject *parent = nullptr);
    ~Listener() override;

    // port 0 takes any free port. False with errorString() set on failure.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    bool isListening() const { return m_fd >= 0; }
    void close();

signals:
    // A new connection; the receiver owns the descriptor.
    void accepted(qintptr descriptor);
    // A connection taken while no descriptor was left: the receiver must
    // close it before returning (the listener needs the descriptor back).
    void acceptedWithoutRoom(qintptr descriptor);
    // Accepting failed (the reason); accepting goes on after kPauseMs.
    void failed(const QString &why);

private:
    void acceptWaiting();
    void pause();

    int m_fd = -1;
    int m_spare = -1;   // given up to accept when descriptors run out
    quint16 m_port = 0;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_resume;
};

} // namespace ravel::server
