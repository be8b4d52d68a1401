/*
 * Runs the post-login steps on a worker thread. Each step opens its own clone of the prototype
 * connection, calls the server, and hands visible results to onGui, which runs them on the GUI
 * thread only while the main window lives. RunStartupSteps walks the fixed table in order and logs
 * a step that throws, so the later steps still run.
 */
#include "startupsteps.h"

#include "bannersteps.h"
#include "searchbar.h"

#include "controls/badgecaption.h"
#include "service/memtable.h"
#include "utils/guithread.h"
#include "utils/openreporter.h"

#include <QtGlobal>

#include <cmath>

namespace ravel {

ServiceCall StartupContext::call() const
{
    return ServiceCall(*prototype, ServiceCall::Clone, ServiceCall::FinalMessage, dialogOpenReporter());
}

void StartupContext::onGui(const std::function<void(StartupView &)> &fn) const
{
    const QPointer<QObject> alive = window;
    // The lambda captures fn by reference, which holds because the call waits for the GUI thread;
    // the window pointer is checked there, not on the worker.
    runOnGuiThread([&] {
        if (alive)
            fn(*view);
    });
}

QString GeneralNumberText(double value, const QLocale &locale)
{
    QLocale loc = locale;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits, as the general float form keeps.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    if (std::abs(rounded) < 1e15 && rounded == std::trunc(rounded))
        return loc.toString(qint64(rounded));
    return loc.toString(rounded, 'g', QLocale::FloatingPointShortest);
}

namespace {

void AnaBilgiAl(StartupContext &ctx)
{
    ctx.onGui([](StartupView &view) { view.AnaBilgiAl(); });
}

void AcilisReklamAdetAl(StartupContext &ctx)
{
    // The count is reset first, so a failed open or call leaves it at 0 and the Duyurular caption
    // as it was.
    ctx.acilisadet = 0;
    ServiceCall call = ctx.call();
    if (!call)
        return;
    try {
        const int count = call.client().AcilisReklamAdet();
        ctx.acilisadet = count;
        ctx.onGui([count](StartupView &view) {
            view.setTabCaption(MainTab::Announcements, MakeBadgeCaption(count, QStringLiteral("Duyurular")));
        });
    } catch (const std::exception &) {
        ctx.acilisadet = 0;
    }
}

void BalonYaz(StartupContext &ctx)
{
    auto copy = std::make_unique<TSonucBilgisi>(ctx.record);
    ServiceCall call = ctx.call();
    if (!call)
        return;
    const MemTable *badges = call.client().BalonGetir(std::move(copy));
    // With fewer than five columns nothing is shown; column 3 is never read.
    if (badges == nullptr || badges->fieldCount() < 5)
        return;
    for (int row = 0; row < badges->recordCount(); ++row) {
        const int basket = badges->value(row, 0).toInt();
        const int newItems = badges->value(row, 1).toInt();
        const int campaign = badges->value(row, 2).toInt();
        const double balances = badges->value(row, 4).toDouble();
        // There is one GUI update per row, so with several rows the captions of the last row
        // remain.
        ctx.onGui([=](StartupView &view) {
            view.setTabCaption(MainTab::Basket, MakeBadgeCaption(basket, QStringLiteral("Sepet")));
            view.setTabCaption(MainTab::NewItems, MakeBadgeCaption(newItems, QStringLiteral("Yeni Stoklar")));
            view.setTabCaption(MainTab::CampaignItems, MakeBadgeCaption(campaign, QStringLiteral("Kampanyalı")));
            view.setTabCaption(MainTab::Balances, GeneralNumberText(balances) + QStringLiteral("=Bakiyeler"));
        });
    }
}

void DepartmanDoldur(StartupContext &ctx)
{
    ServiceCall call = ctx.call();
    if (!call)
        return;
    const QStringList entries = BrandEntries(call.client().DepartmanlariVer());
    // The connection is closed before the GUI work; entries can be captured by reference because
    // onGui waits.
    call.close();
    ctx.onGui([&entries](StartupView &view) { view.fillBrands(entries); });
}

} // namespace

const QList<StartupStep> &StartupSteps()
{
    static const QList<StartupStep> steps{
        {QStringLiteral("AnaBilgiAl"), AnaBilgiAl},
        {QStringLiteral("KayanYaziGetir"), KayanYaziGetir},
        {QStringLiteral("BannerREsimAl"), BannerREsimAl},
        {QStringLiteral("BannerREsimAlUst"), BannerREsimAlUst},
        {QStringLiteral("BannerREsimAlAlt"), BannerREsimAlAlt},
        {QStringLiteral("AcilisReklamAdetAl"), AcilisReklamAdetAl},
        {QStringLiteral("BalonYaz"), BalonYaz},
        {QStringLiteral("DepartmanDoldur"), DepartmanDoldur},
    };
    return steps;
}

void RunStartupSteps(StartupContext &context, const QList<StartupStep> &steps)
{
    for (const StartupStep &step : steps) {
        if (step.run == nullptr)
            continue;
        try {
            step.run(context);
        } catch (const std::exception &e) {
            qWarning("ravel: start-up step %s failed: %s", qPrintable(step.name), e.what());
        }
    }
}

} // namespace ravel
