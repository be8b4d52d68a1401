#pragma once
// What a tab page may ask of the main window that holds it. Everything else
// a page needs it owns itself (its grid, buttons, labels, menus) or gets
// through its context (pagecontext.h).

class QString;
class QWidget;

namespace ravel {

class PageHost {
public:
    // The page's tab caption; the count-and-caption form ("3=Sepet") shows
    // as a badge.
    virtual void setPageCaption(QWidget *page, const QString &caption) = 0;
    // Makes the page the active tab.
    virtual void showPage(QWidget *page) = 0;
    // Selects the text of the shared search box and gives it the focus,
    // unless a search is running.
    virtual void focusSearchBox() = 0;
    // Acts on an announcement's or advertisement's target: "#KAMPANYA#" and
    // "#YENİ#" show their tabs, any other active text is searched for in the
    // stock list, a blank one does nothing.
    virtual void followTarget(const QString &target) = 0;

protected:
    ~PageHost() = default;
};

} // namespace ravel
