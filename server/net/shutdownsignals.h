#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the thread that owns the
// object (through a self-pipe: the handler itself only writes one byte).
// One instance per process.

#include <QObject>

class QSocketNotifier;

namespace ravel::server {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    // signalNumber: SIGTERM or SIGINT.
    void requested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ravel::server
