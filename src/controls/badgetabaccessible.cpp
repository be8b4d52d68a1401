/*
 * Shows BadgeTabStrip to accessibility tools. The factory returns an interface for the strip,
 * which creates one small interface per tab index on first request, registers it with QAccessible
 * and caches its id by index. Each tab interface holds only a QPointer to the strip and its index,
 * and reads every value live from the strip, so it reports itself invalid once the strip is gone
 * or the index passes the count. Names go through BadgeTabAccessibleName, which uses the same
 * caption parser as the painting.
 */
#include "badgetabaccessible.h"

#include "badgecaption.h"
#include "badgetabwidget.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace ravel {

namespace {

// One tab: it has no object of its own, so it keeps the strip and its index.
class BadgeTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BadgeTabAccessible(BadgeTabStrip *strip, int index) : m_strip(strip), m_index(index) {}

    int index() const { return m_index; }

    // The QPointer turns null when the strip is destroyed, and a count that shrank below the index
    // also makes the tab invalid. The getters below then fall back to empty values.
    bool isValid() const override { return m_strip && m_index < m_strip->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_strip ? m_strip->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        // The parent is whatever interface QAccessible gives for the strip, which the factory
        // below makes a BadgeTabStripAccessible.
        return QAccessible::queryAccessibleInterface(m_strip.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return BadgeTabAccessibleName(m_strip->tabText(m_index));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_strip->tabRect(m_index);
        // tabRect is in strip coordinates, while accessibility wants screen coordinates, so only
        // the top-left corner is mapped and the size is kept.
        return QRect(m_strip->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = m_strip->currentIndex() == m_index;
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        s.focused = current && m_strip->hasFocus();
        // A hidden tab stays a child so that indexes do not shift; it is reported as invisible,
        // and so is every tab while the strip itself is hidden.
        s.invisible = !m_strip->isTabVisible(m_index) || !m_strip->isVisible();
        s.disabled = !m_strip->isEnabled();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered, so tools can press the tab; any other interface
        // type gets nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Pressing goes through setCurrentIndex, which ignores hidden tabs and the tab that is
        // already current.
        if (name == pressAction() && isValid())
            m_strip->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<BadgeTabStrip> m_strip;
    int m_index;
};

// The strip: a page tab list whose children are its tabs, hidden ones
// included (marked invisible), so that a tab keeps its child index.
class BadgeTabStripAccessible : public QAccessibleWidget {
public:
    explicit BadgeTabStripAccessible(BadgeTabStrip *strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    ~BadgeTabStripAccessible() override
    {
        // The tab interfaces are registered with QAccessible, so their ids are released here
        // together with the strip's interface.
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= strip()->count())
            return nullptr;
        // A missing index gives the default id 0, which this test treats as not yet created.
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        // The new interface is cached by index, so later calls return the same object and id.
        // m_tabs is mutable because child() is const.
        auto *tab = new BadgeTabAccessible(strip(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // This is a linear search over the cached ids only. An interface never handed out by
        // child() gives -1.
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y arrive in screen coordinates. Hidden tabs have a null tabRect, so they never
        // match.
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < strip()->count(); ++i)
            if (strip()->tabRect(i).contains(at))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // There is a focus child only while the strip itself has focus. A current index of -1
        // fails the range check in child() and gives nullptr.
        return strip()->hasFocus() ? child(strip()->currentIndex()) : nullptr;
    }

private:
    BadgeTabStrip *strip() const { return static_cast<BadgeTabStrip *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace

QAccessibleInterface *BadgeTabAccessibleFactory(const QString &className, QObject *object)
{
    // Any other class, or a non-widget object, gets nullptr, which leaves the object to other
    // factories or to Qt's own interfaces.
    if (className != QLatin1String(BadgeTabStrip::staticMetaObject.className()) || !object
        || !object->isWidgetType())
        return nullptr;
    return new BadgeTabStripAccessible(static_cast<BadgeTabStrip *>(object));
}

QString BadgeTabAccessibleName(const QString &caption)
{
    const BadgeCaption c = ParseBadgeCaption(caption);
    // The badge needs a count above 0, so "-2=Sepet" gives "Sepet".
    return c.showBadge() ? c.title + QLatin1Char(' ') + c.badgeText() : c.title;
}

} // namespace ravel
