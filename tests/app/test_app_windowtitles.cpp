// The titles the window system shows are exactly the windows' captions:
// nothing is appended to them (Qt appends an application display name to
// every title it hands to the window system). Runs under Xvfb with the xcb
// platform, since the offscreen platform shows no titles at all, and reads
// the title back from the X server.

#include "app/tform1.h"

#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include "forms/login/tgirisform.h"
#include "forms/stockdetail/tstokayarinti.h"
#include "forms/update/tdosyaindir.h"
#include "utils/gui/messagedialog.h"

#include <QMessageBox>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace ravel;

namespace {

// _NET_WM_NAME of a shown window, as the X server holds it.
QString shownTitle(const QWidget &window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return QStringLiteral("<no X11 connection>");
    xcb_connection_t *c = x11->connection();
    const char *name = "_NET_WM_NAME";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return QStringLiteral("<no atom>");
    xcb_get_property_reply_t *property = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window.winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::free(atom);
    if (!property)
        return QStringLiteral("<no property>");
    const QString title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(property)),
                                            xcb_get_property_value_length(property));
    std::free(property);
    return title;
}

using WindowMaker = std::function<std::shared_ptr<QWidget>()>;

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class WindowTitlesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The main window is made first, as at start, so that whatever it
        // sets for the application holds for the windows after it.
        m_form = std::make_unique<TForm1>(ClientOptions{});
    }

    void titles_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QString>("title");
        TForm1 *form = m_form.get();
        QTest::newRow("main window") << WindowMaker([form] {
            return std::shared_ptr<QWidget>(form, [](QWidget *) {});
        }) << "Ravel Otomotiv B2B Programı";
        QTest::newRow("login") << WindowMaker([form] {
            return std::shared_ptr<QWidget>(new Tgirisform(form->bagc, form->sbilgi, LoginSettings{}));
        }) << "Giriş";
        QTest::newRow("stock detail") << WindowMaker([form] {
            return std::shared_ptr<QWidget>(new Tstokayarinti(form));
        }) << "Sepete Ekle";
        QTest::newRow("self-update") << WindowMaker([form] {
            return std::shared_ptr<QWidget>(new Tdosyaindir(form, 12, QStringLiteral("127.0.0.1:9")));
        }) << "Dosya İndir";
        QTest::newRow("message dialog") << WindowMaker([form] {
            return std::shared_ptr<QWidget>(
                MessageDialog::build(QStringLiteral("Satır silindi !"), MsgKind::Information, {MsgButton::Ok},
                                     MsgButton::Ok, form).release());
        }) << "Bilgi";
    }
    void titles()
    {
        QFETCH(WindowMaker, make);
        QFETCH(QString, title);
        const std::shared_ptr<QWidget> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(shownTitle(*window), title);
    }

private:
    // The self-update window starts its download when shown; its outcome
    // goes to these instead of the screen and the process.
    FixedWorkstation m_ws;
    ScriptedDialogHost m_dialogs;
    RecordingShell m_shell;
    std::unique_ptr<TForm1> m_form;
};

QTEST_MAIN(WindowTitlesTest)
#include "test_app_windowtitles.moc"
