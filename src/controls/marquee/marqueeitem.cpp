/*
 * Item setters report changes through the collection to the owner, and the collection edits its
 * item list. Setters for text, style and alignment take the owner's lock, return on an unchanged
 * value, and otherwise pass the item's current index and the change kind to the owner's
 * itemChanged. Collection edits change the vector under the same lock but call itemsChanged after
 * releasing it. Rendering state is set and cleared without the lock.
 */
#include "marqueeitem.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <algorithm>

namespace ravel {

void TMarqueeItem::setText(const QString &text)
{
    // The lock is still held when changed() reaches the owner; the mutex is recursive, so the same
    // thread may take it again there.
    QMutexLocker lock(&itemLock());
    if (text == m_text)
        return;
    m_text = text;
    changed(MarqueeItemChange::Text);
}

void TMarqueeItem::setStyle(TMarqueeStyle style)
{
    QMutexLocker lock(&itemLock());
    if (style == m_style)
        return;
    m_style = style;
    changed(MarqueeItemChange::Style);
}

void TMarqueeItem::setAlignment(TMarqueeAlignment alignment)
{
    QMutexLocker lock(&itemLock());
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    changed(MarqueeItemChange::Alignment);
}

void TMarqueeItem::setTag(int tag)
{
    // Unlike the other setters, the tag is stored with no lock and no notification.
    m_tag = tag;
}

int TMarqueeItem::Index() const
{
    // Linear search through the collection; the cost grows with the item count.
    return m_collection->indexOf(this);
}

void TMarqueeItem::setRendering(QPixmap pixmap, QSize size, QList<MarqueeLinkRegion> links)
{
    m_pixmap = std::move(pixmap);
    m_size = size;
    m_links = std::move(links);
    m_prepared = true;
}

void TMarqueeItem::Unprepare()
{
    m_prepared = false;
    m_pixmap = QPixmap();
    m_size = QSize();
    m_links.clear();
}

QRecursiveMutex &TMarqueeItem::itemLock() const
{
    return m_collection->m_owner.itemLock();
}

void TMarqueeItem::changed(MarqueeItemChange change)
{
    m_collection->itemChanged(this, change);
}

TMarqueeCollection::~TMarqueeCollection() = default;

int TMarqueeCollection::indexOf(const TMarqueeItem *item) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [item](const auto &p) { return p.get() == item; });
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TMarqueeCollection::itemChanged(const TMarqueeItem *item, MarqueeItemChange change)
{
    m_owner.itemChanged(indexOf(item), change);
}

TMarqueeItem &TMarqueeCollection::insertItem(int index, const QString &text, TMarqueeStyle style)
{
    // The constructor is private, so make_unique cannot reach it; the collection, as a friend,
    // calls new directly.
    auto item = std::unique_ptr<TMarqueeItem>(new TMarqueeItem(this));
    item->m_text = text;
    item->m_style = style;
    // The reference stays valid after the move because it points at the heap item, not the
    // unique_ptr.
    TMarqueeItem &added = *item;
    {
        QMutexLocker lock(&m_owner.itemLock());
        // Out-of-range positions go to the nearest end: index 10 among 3 items inserts at 3, and
        // -2 inserts at 0.
        m_items.insert(m_items.begin() + std::clamp(index, 0, Count()), std::move(item));
    }
    m_owner.itemsChanged();
    return added;
}

TMarqueeItem &TMarqueeCollection::Add(const QString &text, TMarqueeStyle style)
{
    return insertItem(Count(), text, style);
}

TMarqueeItem &TMarqueeCollection::Insert(int index, const QString &text, TMarqueeStyle style)
{
    return insertItem(index, text, style);
}

void TMarqueeCollection::Delete(int index)
{
    // An invalid index is ignored, with no lock taken and no notification.
    if (index < 0 || index >= Count())
        return;
    {
        QMutexLocker lock(&m_owner.itemLock());
        m_items.erase(m_items.begin() + index);
    }
    m_owner.itemsChanged();
}

void TMarqueeCollection::Clear()
{
    // An empty line list clears the items under the lock and sends a single itemsChanged.
    LoadFromStrings({});
}

void TMarqueeCollection::LoadFromStrings(const QStringList &lines, TMarqueeStyle style)
{
    {
        QMutexLocker lock(&m_owner.itemLock());
        // Destroys every existing item, so references returned earlier by Item, Add or Insert no
        // longer point at live items.
        m_items.clear();
        for (const QString &line : lines) {
            auto item = std::unique_ptr<TMarqueeItem>(new TMarqueeItem(this));
            item->m_text = line;
            item->m_style = style;
            m_items.push_back(std::move(item));
        }
    }
    m_owner.itemsChanged();
}

QStringList TMarqueeCollection::SaveToStrings() const
{
    QStringList lines;
    for (const auto &item : m_items)
        lines.append(item->m_text);
    return lines;
}

void TMarqueeCollection::UnprepareAll()
{
    for (const auto &item : m_items)
        item->Unprepare();
}

} // namespace ravel
