/*
 * Implements a custom-painted tab strip and a widget that pairs it with a QStackedWidget. The
 * strip keeps a list of tabs (picture, caption, visible flag), a current index and a hovered
 * index. Tabs flow left to right into rows of fixed-size cells, hidden tabs take no cell, and the
 * strip's height follows from its width through heightForWidth. Mouse, key and programmatic
 * selection all end in setCurrentIndex, which repaints, notifies accessibility and emits
 * currentChanged. BadgeTabWidget uses that index directly on its stack, so tab indexes and page
 * indexes must stay equal; addTab keeps them equal by adding to both.
 */
#include "badgetabwidget.h"

#include "badgetabaccessible.h"
#include "badgecaption.h"
#include "controls/grid/gridicons.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QVBoxLayout>

namespace ravel {

const QColor BadgeTabStrip::kBadgeColor(30, 180, 223);

namespace {
constexpr int kMargin = 2;   // room for the selected tab's extra height
}

BadgeTabStrip::BadgeTabStrip(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // The function-local static runs the lambda once per process, so the factory is installed with
    // the first strip made and never again.
    static const bool accessible = [] {
        QAccessible::installFactory(&BadgeTabAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
}

void BadgeTabStrip::announce(int index, int event) const
{
    if (!QAccessible::isActive())
        return;
    // QAccessibleEvent takes a non-const object, hence the const_cast. setChild tells the tool
    // which tab the event concerns.
    QAccessibleEvent e(const_cast<BadgeTabStrip *>(this), QAccessible::Event(event));
    e.setChild(index);
    QAccessible::updateAccessibility(&e);
}

int BadgeTabStrip::addTab(const QPixmap &picture, const QString &caption)
{
    m_tabs.append({picture, caption, true});
    // Only the first tab added becomes current, and it does so without emitting currentChanged, so
    // callers must sync anything that follows the index themselves.
    if (m_current < 0)
        m_current = int(m_tabs.size()) - 1;
    updateGeometry();
    update();
    return int(m_tabs.size()) - 1;
}

void BadgeTabStrip::setTabText(int index, const QString &caption)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs[index].caption = caption;
    update();
    announce(index, QAccessible::NameChanged);
}

QString BadgeTabStrip::tabText(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].caption : QString();
}

void BadgeTabStrip::setTabVisible(int index, bool visible)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs[index].visible = visible;
    // Hiding the current tab moves the selection to the first visible tab counted from index 0,
    // not to a neighbour. If no tab is visible, m_current stays on the hidden tab, which
    // paintEvent then skips.
    if (!visible && index == m_current) {
        for (int i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i].visible) {
                setCurrentIndex(i);
                break;
            }
    }
    updateGeometry();
    update();
}

bool BadgeTabStrip::isTabVisible(int index) const
{
    return index >= 0 && index < m_tabs.size() && m_tabs[index].visible;
}

void BadgeTabStrip::setCurrentIndex(int index)
{
    // Indexes out of range, hidden tabs and the current tab are ignored, so currentChanged only
    // fires on a real change. Passing -1 cannot clear the selection.
    if (index < 0 || index >= m_tabs.size() || index == m_current || !m_tabs[index].visible)
        return;
    m_current = index;
    update();
    announce(index, QAccessible::Selection);
    if (hasFocus())
        announce(index, QAccessible::Focus);
    emit currentChanged(index);
}

int BadgeTabStrip::visibleTabFrom(int from, int step) const
{
    // For example, from 2 with step -1 this checks 1 and then 0. Home passes -1 with step 1 so the
    // scan starts at 0, and End passes count() with -1 so it starts at the last tab.
    for (int i = from + step; i >= 0 && i < count(); i += step)
        if (m_tabs[i].visible)
            return i;
    return -1;
}

void BadgeTabStrip::keyPressEvent(QKeyEvent *e)
{
    int target = -1;
    switch (e->key()) {
    case Qt::Key_Left: target = visibleTabFrom(m_current, -1); break;
    case Qt::Key_Right: target = visibleTabFrom(m_current, 1); break;
    case Qt::Key_Home: target = visibleTabFrom(-1, 1); break;
    case Qt::Key_End: target = visibleTabFrom(count(), -1); break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // At the first or last visible tab the target is -1 and the selection stays. The key is still
    // accepted, so it does not reach the parent.
    if (target >= 0)
        setCurrentIndex(target);
    e->accept();
}

void BadgeTabStrip::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    update();
    announce(m_current, QAccessible::Focus);
}

void BadgeTabStrip::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    update();
}

int BadgeTabStrip::perRow(int width) const
{
    // A width below one tab still gives 1, so the divisions that follow never divide by zero.
    // Width 500 gives 4 tabs per row.
    return qMax(1, width / kTabWidth);
}

int BadgeTabStrip::rowCount() const
{
    const int n = perRow(width());
    // This is a ceiling division: 9 visible tabs at width 500 give (9 + 3) / 4 = 3 rows. With no
    // visible tabs there is still 1 row.
    return qMax(1, (visibleCount() + n - 1) / n);
}

QRect BadgeTabStrip::tabRect(int index) const
{
    if (!isTabVisible(index))
        return QRect();
    int slot = 0;
    // slot counts only the visible tabs before index, so hidden tabs leave no gap. If tab 0 is
    // hidden, index 5 gets slot 4; with 4 per row that is row 1, column 0, giving x 0 and y 2 + 45
    // = 47.
    for (int i = 0; i < index; ++i)
        slot += m_tabs[i].visible;
    const int n = perRow(width());
    return QRect((slot % n) * kTabWidth, kMargin + (slot / n) * kTabHeight, kTabWidth, kTabHeight);
}

int BadgeTabStrip::heightForWidth(int width) const
{
    const int n = perRow(width);
    // Width 360 gives 3 per row; 7 visible tabs then take 3 rows, so the height is 4 + 3 × 45 =
    // 139.
    return 2 * kMargin + qMax(1, (visibleCount() + n - 1) / n) * kTabHeight;
}

int BadgeTabStrip::visibleCount() const
{
    int visible = 0;
    for (const Tab &t : m_tabs)
        visible += t.visible;
    return visible;
}

QSize BadgeTabStrip::sizeHint() const
{
    // All tabs in one row; the layout asks heightForWidth for the real height.
    const int width = kTabWidth * qMax(1, visibleCount());
    return QSize(width, heightForWidth(width));
}

QSize BadgeTabStrip::minimumSizeHint() const
{
    // At least four tabs wide, so that the strip never asks for one row per tab.
    const int width = kMinimumTabsPerRow * kTabWidth;
    return QSize(width, heightForWidth(width));
}

void BadgeTabStrip::paintTab(QPainter &p, int index) const
{
    const bool selected = index == m_current;
    QRect r = tabRect(index);
    // The selected tab grows 2 pixels up and down. kMargin above the first row and below the last
    // keeps that growth inside the widget.
    if (selected)
        r.adjust(0, -2, 0, 2);

    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.shape = QTabBar::RoundedNorth;
    opt.position = QStyleOptionTab::Middle;
    // initFrom copies the widget's own state, so these flags are cleared and then set per tab.
    // Focus is drawn separately, and only around the selected tab.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (selected)
        opt.state |= QStyle::State_Selected;
    if (index == m_hover)
        opt.state |= QStyle::State_MouseOver;
    // Some styles paint a selected tab's shape down into the page below it,
    // which in a wrapped strip is the next row's tab.
    p.save();
    p.setClipRect(r);
    style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &p, this);
    p.restore();

    // The selected tab's picture and text move up 1 pixel.
    const int lift = selected ? 1 : 0;
    QRect area = r;
    const Tab &tab = m_tabs[index];
    if (!tab.picture.isNull()) {
        // Dividing by devicePixelRatio places a high-DPI pixmap by its logical size.
        const QSize ps = tab.picture.size() / tab.picture.devicePixelRatio();
        const QPoint at(r.left() + 3, r.top() + (r.height() - ps.height()) / 2 - lift);
        p.drawPixmap(at, tab.picture);
        // The text area starts 3 pixels to the right of the picture; without a picture it spans
        // the whole tab.
        area.setLeft(at.x() + ps.width() + 3);
    }
    area.translate(0, -lift);
    const BadgeCaption caption = ParseBadgeCaption(tab.caption);
    const QRect titleArea = area.adjusted(0, 5, 0, -5);
    p.setFont(font());
    p.setPen(palette().color(selected ? QPalette::WindowText : QPalette::ButtonText));
    p.drawText(titleArea, Qt::AlignCenter | Qt::TextWordWrap, caption.title);
    if (caption.showBadge()) {
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(kBadgeColor);
        // The badge is drawn over the title area, grown 3 pixels up and down and inset 2 pixels at
        // the sides, in its top-right corner.
        p.drawText(titleArea.adjusted(2, -3, -2, 3), Qt::AlignRight | Qt::AlignTop, caption.badgeText());
    }
    if (selected && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void BadgeTabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].visible && i != m_current)
            paintTab(p, i);
    // A current index of -1, or one that points at a hidden tab, fails isTabVisible, so nothing
    // extra is painted.
    if (isTabVisible(m_current))
        paintTab(p, m_current);   // last, so its extra height lies on top
}

void BadgeTabStrip::mousePressEvent(QMouseEvent *e)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (tabRect(i).contains(e->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
}

void BadgeTabStrip::mouseMoveEvent(QMouseEvent *e)
{
    int hover = -1;
    // The loop stops at the first match, and the strip repaints only when the hovered tab changes.
    for (int i = 0; i < m_tabs.size() && hover < 0; ++i)
        if (tabRect(i).contains(e->position().toPoint()))
            hover = i;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void BadgeTabStrip::leaveEvent(QEvent *)
{
    m_hover = -1;
    update();
}

BadgeTabWidget::BadgeTabWidget(QWidget *parent) : QWidget(parent)
{
    m_strip = new BadgeTabStrip(this);
    m_stack = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_stack, 1);
    connect(m_strip, &BadgeTabStrip::currentChanged, this, [this](int index) {
        // The strip's index is used directly as the stack's page index.
        m_stack->setCurrentIndex(index);
        emit currentChanged(index);
    });
}

int BadgeTabWidget::addTab(QWidget *page, int pictureIndex, const QString &caption)
{
    m_stack->addWidget(page);
    const int index = m_strip->addTab(TabPicture(pictureIndex), caption);
    // Needed because the strip's addTab makes the first tab current without emitting
    // currentChanged.
    m_stack->setCurrentIndex(m_strip->currentIndex());
    return index;
}

void BadgeTabWidget::setTabVisible(int index, bool visible)
{
    // If the hidden tab was current, the strip selects another one, and the stack follows through
    // currentChanged.
    m_strip->setTabVisible(index, visible);
}

QWidget *BadgeTabWidget::widget(int index) const
{
    return m_stack->widget(index);
}

int BadgeTabWidget::indexOf(QWidget *page) const
{
    return m_stack->indexOf(page);
}

} // namespace ravel
