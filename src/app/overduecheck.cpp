/*
 * Asks the overdue-payment question on a throwaway thread with its own connection clone, then
 * writes the answer into the label on the GUI thread; a shared counter tracks checks still
 * running.
 */
#include "overduecheck.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/guithread.h"
#include "utils/openreporter.h"

#include <QLabel>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace ravel {

namespace {
std::atomic<int> g_running{0};
}

int RunningOverdueChecks()
{
    return g_running.load();
}

void CariBakiyeUyariBak(const ServiceConnection &main, int carino, QLabel *label)
{
    std::shared_ptr<ServiceConnection> clone = main.Clone();
    // QPointer lets the thread skip the label if it was destroyed meanwhile.
    QPointer<QLabel> target(label);
    ++g_running;
    QThread *thread = QThread::create([clone, carino, target]() mutable {
        QString result;
        {
            ServiceCall call(*clone, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
            try {
                if (call)
                    result = call.client().CariVadeGunGecmismiBul(carino);
            } catch (const std::exception &) {
                result.clear();
            }
        }
        clone.reset();   // its socket belongs to this thread
        runOnGuiThread([&] {
            if (target)
                target->setText(result);
        });
        // Decremented only after the label is written, so a count of 0 means every answer is on
        // screen.
        --g_running;
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace ravel
