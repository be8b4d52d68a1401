/*
 * Wires the main window's keyboard use. QShortcuts on the whole window cover search, reload and
 * tab stepping. GridKey filters give the stock grids Enter and the basket grid Delete, and each
 * key is named in the tooltip of what it acts on. The search bar's signals keep the last search,
 * so F5 on the stock list repeats it; on other tabs F5 runs the tab's entry in kReloads. Pages
 * come from m_pages by MainTab, and grids and menus are found by object name, so those names must
 * match the pages' own.
 */
#include "mainshortcuts.h"

#include "announcementspage.h"
#include "balancespage.h"
#include "basketpage.h"
#include "previousorderspage.h"
#include "promotedlistpage.h"
#include "searchbar.h"
#include "statementpage.h"
#include "virtualpospage.h"

#include "forms/balances/tbakiyesiparisler.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/namedmenu.h"
#include "controls/shortcutkeys.h"
#include "utils/errorreport.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include <functional>
#include <utility>

namespace ravel {

namespace {

const QString kShortcut = QStringLiteral("Kısayol");
const QString kEnter = QStringLiteral("Enter");

// The same sequences are installed as shortcuts and written into the hints, so the two always
// agree.
const QKeySequence kSearchKey(Qt::CTRL | Qt::Key_F);
const QKeySequence kReloadKey(Qt::Key_F5);
const QKeySequence kNextKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
const QKeySequence kPreviousKeys[] = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                      QKeySequence(Qt::CTRL | Qt::Key_PageUp)};
const QKeySequence kDeleteKey(Qt::Key_Delete);

QString keyList(const QKeySequence (&keys)[2])
{
    // The two alternatives' texts, separated by a comma.
    return KeyText(keys[0]) + QStringLiteral(", ") + KeyText(keys[1]);
}

// A tab's load again, as its showing starts it.
template <class Page> void showAgain(QWidget *page)
{
    // While a load runs, nothing is started, so pressing F5 again during a load does nothing.
    auto *p = static_cast<Page *>(page);
    if (!p->loading())
        p->TabShown();
}

void reloadPreviousOrders(QWidget *page)
{
    static_cast<PreviousOrdersPage *>(page)->OncekileriGetir();   // ignored while one runs
}

void reloadBalances(QWidget *page)
{
    // Reloads only when the page has its balances window; the call runs through RunReported.
    if (Tbakiyesiparisler *window = static_cast<BalancesPage *>(page)->benimbakiyesiparisler())
        RunReported([window] { window->BakiyeAlalim(); });
}

void reloadVirtualPos(QWidget *page)
{
    // Reloading the virtual POS tab opens its payment page again.
    static_cast<VirtualPosPage *>(page)->openPaymentPage();
}

using Reload = void (*)(QWidget *page);
// The stock list is not here: its reload is the last search (reloadCurrent).
const std::pair<MainTab, Reload> kReloads[] = {
    {MainTab::Basket, showAgain<BasketPage>},
    {MainTab::PreviousOrders, reloadPreviousOrders},
    {MainTab::Statement, showAgain<StatementPage>},
    {MainTab::NewItems, showAgain<PromotedListPage>},
    {MainTab::CampaignItems, showAgain<PromotedListPage>},
    {MainTab::Announcements, showAgain<AnnouncementsPage>},
    {MainTab::Balances, reloadBalances},
    {MainTab::VirtualPos, reloadVirtualPos},
};

// The lists whose double click opens a stock in "Sepete Ekle", by their grids.
const std::pair<MainTab, const char *> kStockGrids[] = {
    {MainTab::StockList, "cxGrid1DBTableView1"},
    {MainTab::NewItems, "cxGridDBTableView5"},
    {MainTab::CampaignItems, "cxGridDBTableViewkampanyali"},
};

// One unmodified key (keypad or not) in a grid runs an action and goes no
// further.
class GridKey : public QObject {
public:
    GridKey(DataGrid *grid, QList<int> keys, std::function<void()> action)
        : QObject(grid), m_keys(std::move(keys)), m_action(std::move(action))
    {
        // Parented to the grid, so it is deleted with it. The filter sits on the grid's view,
        // where the key presses arrive.
        grid->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events other than key presses go on as usual.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, so keypad Enter counts. A key with any other modifier, such
        // as Shift+Enter, or a key not listed goes on to the view.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !m_keys.contains(key->key()))
            return false;
        m_action();
        // Consumed, so the view does not handle the key as well.
        return true;
    }

private:
    QList<int> m_keys;
    std::function<void()> m_action;
};

// The key in the tooltip of a grid's cells, after what it does there.
void hintGrid(const DataGrid *grid, const QString &what, const QString &keys)
{
    QWidget *view = grid->view();
    // The hint is added to the tooltip the view already has.
    view->setToolTip(WithKeyHint(view->toolTip(), what, keys));
}

// The key in the tooltip of the pop-up entry it stands for; the menu shows
// its entries' tooltips.
void hintEntry(QAction *entry, const QString &keys)
{
    entry->setToolTip(WithKeyHint(entry->toolTip(), kShortcut, keys));
    // A QMenu hides its entries' tooltips unless told to show them.
    if (auto *menu = qobject_cast<QMenu *>(entry->parent()))
        menu->setToolTipsVisible(true);
}

DataGrid *gridOf(const QWidget *page, const char *name)
{
    // Looks up the grid by object name; nullptr when there is none.
    return page->findChild<DataGrid *>(QString::fromLatin1(name));
}

QAction *entryOf(const QWidget *page, const char *menu, const char *name)
{
    return MenuAction(page->findChild<QMenu *>(QString::fromLatin1(menu)), name);
}

} // namespace

MainShortcuts::MainShortcuts(QWidget *window, BadgeTabWidget &tabs, SearchBar &searchBar, const Pages &pages)
    : QObject(window), m_tabs(tabs), m_searchBar(searchBar), m_pages(pages)
{
    // What the stock list shows is the last search the bar asked for, until
    // "Temizle" empties it.
    connect(&searchBar, &SearchBar::searchRequested, this, [this](const QString &text) {
        // Every request is recorded, including one for empty text.
        m_lastSearch = text;
        m_searched = true;
    });
    // After "Temizle", F5 on the stock list does nothing until the next search.
    connect(&searchBar, &SearchBar::clearRequested, this, [this] { m_searched = false; });
    installKeys(window);
    installRowKeys();
    writeHints();
}

void MainShortcuts::installKeys(QWidget *window)
{
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {kSearchKey, [this] {
             // Ctrl+F moves focus to the box only while the bar is idle.
             if (m_searchBar.idle())
                 m_searchBar.focusBox();
         }},
        {kReloadKey, [this] { reloadCurrent(); }},
        {kNextKeys[0], [this] { stepTab(1); }},
        {kNextKeys[1], [this] { stepTab(1); }},
        {kPreviousKeys[0], [this] { stepTab(-1); }},
        {kPreviousKeys[1], [this] { stepTab(-1); }},
    };
    // Each QShortcut is owned by the window, and the connection's context is this object.
    for (const auto &[key, action] : keys)
        connect(new QShortcut(key, window), &QShortcut::activated, this, action);
}

void MainShortcuts::installRowKeys()
{
    for (const auto &[tab, name] : kStockGrids) {
        DataGrid *grid = gridOf(m_pages[size_t(tab)], name);
        // Exactly what a double click on the focused row does.
        new GridKey(grid, {Qt::Key_Return, Qt::Key_Enter}, [grid] {
            const int row = grid->focusedRow();
            if (row >= 0)
                emit grid->rowDoubleClicked(row);
        });
    }
    auto *basket = static_cast<BasketPage *>(m_pages[size_t(MainTab::Basket)]);
    // Delete in the basket grid does what the basket's "SatrSil1" entry does.
    new GridKey(gridOf(basket, "cxGridDBTableView1"), {Qt::Key_Delete}, [basket] { basket->SatrSil1Click(); });
}

void MainShortcuts::writeHints()
{
    auto *box = m_searchBar.findChild<QLineEdit *>(QStringLiteral("araedit"));
    box->setToolTip(WithKeyHint(box->toolTip(), kShortcut, KeyText(kSearchKey)));

    QWidget *strip = m_tabs.tabBar();
    // The three hints are added in order: reload, next tab, previous tab.
    QString tabs = WithKeyHint(strip->toolTip(), QStringLiteral("Sekmeyi yenile"), KeyText(kReloadKey));
    tabs = WithKeyHint(tabs, QStringLiteral("Sonraki sekme"), keyList(kNextKeys));
    strip->setToolTip(WithKeyHint(tabs, QStringLiteral("Önceki sekme"), keyList(kPreviousKeys)));

    // The stock list's "Sepete Ekle" entry supplies the action's name for all three stock grids'
    // hints, and gets the Enter hint itself.
    QAction *sepeteEkle = entryOf(m_pages[size_t(MainTab::StockList)], "popstok", "SepeteEkle1");
    for (const auto &[tab, name] : kStockGrids)
        hintGrid(gridOf(m_pages[size_t(tab)], name), sepeteEkle->text(), kEnter);
    hintEntry(sepeteEkle, kEnter);

    const QWidget *basket = m_pages[size_t(MainTab::Basket)];
    QAction *satirSil = entryOf(basket, "PopupMenu1", "SatrSil1");
    hintGrid(gridOf(basket, "cxGridDBTableView1"), satirSil->text(), KeyText(kDeleteKey));
    hintEntry(satirSil, KeyText(kDeleteKey));
}

void MainShortcuts::reloadCurrent()
{
    QWidget *current = m_tabs.currentWidget();
    if (current == m_pages[size_t(MainTab::StockList)]) {
        // Repeats the last search only if one was made since the last clear and the bar is idle.
        if (m_searched && m_searchBar.idle())
            m_searchBar.searchFor(m_lastSearch);
        return;
    }
    // NewItems and CampaignItems share one reload function but are matched to their own pages. A
    // tab found neither here nor above ignores F5.
    for (const auto &[tab, reload] : kReloads)
        if (current == m_pages[size_t(tab)])
            reload(current);
}

void MainShortcuts::stepTab(int step)
{
    const int count = m_tabs.count();
    int index = m_tabs.currentIndex();
    for (int passed = 1; passed < count; ++passed) {
        // Adding count keeps the index non-negative when stepping back: from index 0 of 5 tabs, (0
        // - 1 + 5) % 5 = 4.
        index = (index + step + count) % count;
        // Hidden tabs are skipped. After count - 1 steps with no visible tab, the current tab
        // stays, and with no tabs the loop does not run.
        if (m_tabs.isTabVisible(index)) {
            m_tabs.setCurrentIndex(index);
            return;
        }
    }
}

} // namespace ravel
