#pragma once
// The start-up job that follows the login: eight steps in a fixed order on
// one worker. Each step stands alone; a step that calls the server opens
// its own clone with the retrying open (final message on) and skips itself
// when the clone does not open (StartupContext::call); every visible change is handed to the GUI
// thread. Steps without a body belong to later parts of the program and
// are filled in by adding their function to the table.

#include "maintabs.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ravel {

// What the steps change on the main window, always on the GUI thread.
class StartupView {
public:
    // The header labels from the user record.
    virtual void AnaBilgiAl() = 0;
    virtual void setTabCaption(MainTab tab, const QString &caption) = 0;
    // The brand box's entries; the first is selected without searching.
    virtual void fillBrands(const QStringList &entries) = 0;
    // The scrolling text along the bottom edge, as it came (markup).
    virtual void setScrollingText(const QString &text) = 0;
    // The banners, as exactly the bytes the server announced.
    virtual void showTopBanner(const QByteArray &gif) = 0;
    virtual void showUpperBanner(const QByteArray &gif) = 0;
    virtual void collapseUpperBanner() = 0;   // the server has no upper banner
    virtual void showLowerBanner(const QByteArray &bmp) = 0;
    virtual void noLowerBanner() = 0;         // the server has no lower banner

protected:
    ~StartupView() = default;
};

struct StartupContext {
    // A closed clone of the main connection, made on the GUI thread; the
    // worker's steps clone it again so that each has its own.
    std::unique_ptr<ServiceConnection> prototype;
    TSonucBilgisi record;        // the user record as it was when the job started
    QPointer<QObject> window;    // the main window; nothing is shown once it is gone
    StartupView *view = nullptr; // the same window
    int acilisadet = 0;          // the opening-advertisement count, 0 unless fetched

    // A call on a new clone, opened with the retrying open and its final
    // message; false when it did not open.
    ServiceCall call() const;
    // Runs fn on the GUI thread with the view and waits for it; nothing
    // happens once the window is gone.
    void onGui(const std::function<void(StartupView &)> &fn) const;
};

struct StartupStep {
    QString name;
    void (*run)(StartupContext &);   // nullptr: nothing to do yet
};

// AnaBilgiAl, KayanYaziGetir, BannerREsimAl, BannerREsimAlUst,
// BannerREsimAlAlt, AcilisReklamAdetAl, BalonYaz, DepartmanDoldur.
const QList<StartupStep> &StartupSteps();

// Runs the steps in order on the calling (worker) thread; an error inside
// one step ends that step only.
void RunStartupSteps(StartupContext &context, const QList<StartupStep> &steps = StartupSteps());

// The balances figure in the shortest general form: no grouping, the
// locale's decimal separator, a whole number without decimals.
QString GeneralNumberText(double value, const QLocale &locale = QLocale());

} // namespace ravel
