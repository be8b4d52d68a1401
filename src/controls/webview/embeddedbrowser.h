#pragma once
// A web page inside a window. With the browser engine built in, the page is
// shown and runs here; without it (or when switched off) the area stays
// blank and the caller opens the page in the desktop's browser instead.

#include <QString>
#include <QWidget>

#include <functional>

namespace ravel {

class EmbeddedBrowser : public QWidget {
    Q_OBJECT
public:
    explicit EmbeddedBrowser(QWidget *parent = nullptr);
    ~EmbeddedBrowser() override;

    // Whether this build carries the engine.
    static bool built();
    // Built and not switched off (--external-browser, or a test).
    static bool available();
    static void setSwitchedOff(bool off);

    // Shows the address as it stands: the engine encodes what an address
    // cannot carry when it sends the request. Ignored when not available.
    void navigate(const QString &address);
    // The last address navigated to; empty before the first.
    QString address() const { return m_address; }
    // The page's visible text, handed to `done` on this thread once read
    // (empty without a page).
    void readPageText(const std::function<void(const QString &)> &done) const;
    // Runs a script in the page; `done` gets its result as text.
    void runScript(const QString &script, const std::function<void(const QString &)> &done = {});

signals:
    void loadFinished(bool ok);

private:
    QString m_address;
    QWidget *m_view = nullptr;   // the engine's view, made at the first page
};

} // namespace ravel
