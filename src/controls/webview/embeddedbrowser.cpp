#include "embeddedbrowser.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>

#ifdef RAVEL_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <unistd.h>
#endif

namespace ravel {

namespace {

std::atomic<bool> g_switchedOff{false};

#ifdef RAVEL_HAVE_WEBENGINE
// The engine shares its GL contexts with the widgets and must be told so
// before the application object exists; static initialisation comes first.
// Its renderer sandbox refuses to start for root (test machines, CI), so it
// is off there only. Without a GPU render node (virtual machines, remote
// and virtual displays) its GPU process fails and pages stay blank; it then
// draws in software.
void prepareEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::error_code error;
    bool renderNode = false;
    for (const auto &entry : std::filesystem::directory_iterator("/dev/dri", error))
        renderNode = renderNode || entry.path().filename().string().starts_with("renderD");
    if (!renderNode) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
}
Q_CONSTRUCTOR_FUNCTION(prepareEngine)
#endif

} // namespace

EmbeddedBrowser::EmbeddedBrowser(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

EmbeddedBrowser::~EmbeddedBrowser() = default;

bool EmbeddedBrowser::built()
{
#ifdef RAVEL_HAVE_WEBENGINE
    return true;
#else
    return false;
#endif
}

bool EmbeddedBrowser::available()
{
    return built() && !g_switchedOff.load();
}

void EmbeddedBrowser::setSwitchedOff(bool off)
{
    g_switchedOff = off;
}

void EmbeddedBrowser::navigate(const QString &address)
{
    if (!available())
        return;
    m_address = address;
#ifdef RAVEL_HAVE_WEBENGINE
    auto *view = static_cast<QWebEngineView *>(m_view);
    if (!view) {
        view = new QWebEngineView(this);
        view->setObjectName(QStringLiteral("webview"));
        connect(view, &QWebEngineView::loadFinished, this, &EmbeddedBrowser::loadFinished);
        layout()->addWidget(view);
        m_view = view;
    }
    view->setUrl(QUrl(address, QUrl::TolerantMode));
#endif
}

void EmbeddedBrowser::readPageText(const std::function<void(const QString &)> &done) const
{
#ifdef RAVEL_HAVE_WEBENGINE
    if (auto *view = static_cast<QWebEngineView *>(m_view)) {
        view->page()->toPlainText([done](const QString &text) { done(text); });
        return;
    }
#endif
    done(QString());
}

void EmbeddedBrowser::runScript(const QString &script, const std::function<void(const QString &)> &done)
{
#ifdef RAVEL_HAVE_WEBENGINE
    if (auto *view = static_cast<QWebEngineView *>(m_view)) {
        view->page()->runJavaScript(script, [done](const QVariant &result) {
            if (done)
                done(result.toString());
        });
        return;
    }
#endif
    Q_UNUSED(script);
    if (done)
        done(QString());
}

} // namespace ravel
