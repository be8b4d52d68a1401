/*
 * Program entry. Bad options print the message and a usage line to stderr and exit with 2. --help,
 * --version and --print-machine-id print their text with only a QCoreApplication and exit with 0.
 * Otherwise it sets up the GUI application, regional settings, style, Qt texts and dialog host. It
 * then builds the main form with its order-history, opening-ads and customer-selection windows,
 * shows it maximised over the screen's working area and runs the event loop.
 */
#include "clientoptions.h"
#include "openingadswindow.h"
#include "orderhistorywindow.h"
#include "programicon.h"
#include "tform1.h"
#include "torvikstyle.h"
#include "turkishqttexts.h"

#include "forms/customerselection/tseccari.h"

#include "service/largebuffers.h"
#include "utils/dialoghost.h"
#include "utils/gui/widgetdialoghost.h"
#include "utils/machineid.h"
#include "utils/regionalsettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is kept because the parser expects the program name first.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    ravel::ClientOptions options;
    QString error;
    if (!ravel::parseClientOptions(arguments, &options, &error)) {
        std::fprintf(stderr, "%s\nKullanım: ravel-b2b [--host H[:P]] [--port P] [--web-host H[:P]] "
                             "[--download-host H[:P]] [--print-machine-id] [--help] [--version]\n",
                     qPrintable(error));
        return 2;
    }
    // Help wins over version when both are given, and both win over the machine ID.
    if (options.showHelp || options.showVersion) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(options.showHelp ? ravel::clientHelpText() : ravel::clientVersionText()));
        return 0;
    }
    if (options.printMachineId) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(ravel::MachineId()));
        return 0;
    }

    ravel::KeepLargeFrameBuffers();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ravel::programIcon());
    // Lets the desktop match the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ravel-b2b"));
    ravel::ApplyRegionalSettings();
    ravel::ApplyTorvikStyle(app);
    ravel::InstallTurkishQtTexts(app);
    // Declared before the form, so the dialog host outlives it: locals are destroyed in reverse
    // order.
    ravel::WidgetDialogHost dialogHost;
    ravel::installDialogHost(&dialogHost);

    ravel::TForm1 form(options);
    // The companion windows take the form's bagc and sbilgi. Being declared after the form, they
    // are destroyed before it.
    ravel::OrderHistoryWindow orderHistory(form.bagc, form.sbilgi);
    form.setOrderHistory(&orderHistory);
    ravel::OpeningAdsWindow openingAds(form.bagc, form.sbilgi);
    form.setOpeningAdvertisements(&openingAds);
    ravel::TseccariSelection customerSelection;
    form.setCustomerSelection(&customerSelection);
    form.Giris();
    // Without a window manager a maximised window keeps its size; give it
    // the screen's working area first.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The minimum size is fitted to the screen before the geometry is set.
        form.fitMinimumToScreen(screen->availableGeometry().size());
        form.setGeometry(screen->availableGeometry());
    }
    form.showMaximized();
    // Runs after the window is shown.
    form.BaslangicYukle();
    return app.exec();
}
