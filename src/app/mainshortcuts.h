#pragma once
// The main window's keys. Ctrl+F selects the search box; F5 loads the
// current tab again; Ctrl+Tab and Ctrl+PgDown go to the next visible tab,
// Ctrl+Shift+Tab and Ctrl+PgUp to the previous one, wrapping round at the
// ends; Enter on a row of the stock list, the new items or the campaign
// items opens the row as a double click does; Delete on a basket line asks
// as "Satır Sil". Each key is named in the tooltip of what it works on.
// ("Excel Kaydet" binds Ctrl+E itself, see controls/shortcutkeys.h.)

#include "maintabs.h"

#include <QObject>
#include <QString>

#include <array>

class QWidget;

namespace ravel {

class BadgeTabWidget;
class SearchBar;

class MainShortcuts : public QObject {
    Q_OBJECT
public:
    using Pages = std::array<QWidget *, kMainTabCount>;
    // Installs the keys on the window (which owns the result); tabs, search
    // bar and pages are the window's and outlive it.
    MainShortcuts(QWidget *window, BadgeTabWidget &tabs, SearchBar &searchBar, const Pages &pages);

    // F5: the current tab's load, as showing the tab starts it; on the
    // stock list the last search again (nothing before the first one or
    // after "Temizle"); nothing while that tab is loading.
    void reloadCurrent();
    // The visible tab `step` (1 or -1) away from the current one, wrapping.
    void stepTab(int step);

private:
    void installKeys(QWidget *window);
    void installRowKeys();
    void writeHints();

    BadgeTabWidget &m_tabs;
    SearchBar &m_searchBar;
    Pages m_pages;
    QString m_lastSearch;
    bool m_searched = false;
};

} // namespace ravel
