#pragma once
// The items of the scrolling strip and their collection. An item keeps its
// text, style, place across the movement and a number for its owner, and,
// once prepared, its rendered picture, its size and (markup items) its link
// regions. Changing an item or the collection tells the strip, which
// unprepares, recomputes and repaints as needed; every change takes the
// strip's lock.

#include "marqueetypes.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QRecursiveMutex;

namespace ravel {

class TMarqueeCollection;

struct MarqueeLinkRegion {
    QRect area;   // in the item's picture
    QString href;
};

enum class MarqueeItemChange { Text, Style, Alignment, Tag };

// Told of every change; the strip implements it.
class MarqueeCollectionOwner {
public:
    virtual ~MarqueeCollectionOwner() = default;
    virtual QRecursiveMutex &itemLock() = 0;
    virtual void itemChanged(int index, MarqueeItemChange change) = 0;
    virtual void itemsChanged() = 0;   // items added, inserted or deleted
};

class TMarqueeItem {
public:
    TMarqueeItem(const TMarqueeItem &) = delete;
    TMarqueeItem &operator=(const TMarqueeItem &) = delete;

    QString Text() const { return m_text; }
    void setText(const QString &text);
    TMarqueeStyle Style() const { return m_style; }
    void setStyle(TMarqueeStyle style);
    TMarqueeAlignment Alignment() const { return m_alignment; }
    void setAlignment(TMarqueeAlignment alignment);
    int Tag() const { return m_tag; }
    void setTag(int tag);
    int Index() const;

    // The rendering; empty until prepared.
    bool Prepared() const { return m_prepared; }
    const QPixmap &Pixmap() const { return m_pixmap; }
    QSize Size() const { return m_size; }
    const QList<MarqueeLinkRegion> &Links() const { return m_links; }
    void setRendering(QPixmap pixmap, QSize size, QList<MarqueeLinkRegion> links = {});
    void Unprepare();

private:
    friend class TMarqueeCollection;
    explicit TMarqueeItem(TMarqueeCollection *collection) : m_collection(collection) {}
    QRecursiveMutex &itemLock() const;
    void changed(MarqueeItemChange change);

    TMarqueeCollection *m_collection;
    QString m_text;
    TMarqueeStyle m_style = TMarqueeStyle::msText;
    TMarqueeAlignment m_alignment = TMarqueeAlignment::maCenter;
    int m_tag = 0;
    bool m_prepared = false;
    QPixmap m_pixmap;
    QSize m_size;
    QList<MarqueeLinkRegion> m_links;
};

class TMarqueeCollection {
public:
    explicit TMarqueeCollection(MarqueeCollectionOwner &owner) : m_owner(owner) {}
    TMarqueeCollection(const TMarqueeCollection &) = delete;
    TMarqueeCollection &operator=(const TMarqueeCollection &) = delete;
    ~TMarqueeCollection();

    int Count() const { return int(m_items.size()); }
    TMarqueeItem &Item(int index) { return *m_items.at(size_t(index)); }
    const TMarqueeItem &Item(int index) const { return *m_items.at(size_t(index)); }
    TMarqueeItem &operator[](int index) { return Item(index); }

    TMarqueeItem &Add(const QString &text = {}, TMarqueeStyle style = TMarqueeStyle::msText);
    TMarqueeItem &Insert(int index, const QString &text = {}, TMarqueeStyle style = TMarqueeStyle::msText);
    void Delete(int index);
    void Clear();

    // Clears the items and adds one per line with the given style.
    void LoadFromStrings(const QStringList &lines, TMarqueeStyle style = TMarqueeStyle::msText);
    // One line per item text.
    QStringList SaveToStrings() const;

    void UnprepareAll();
    int indexOf(const TMarqueeItem *item) const;

private:
    friend class TMarqueeItem;
    void itemChanged(const TMarqueeItem *item, MarqueeItemChange change);
    TMarqueeItem &insertItem(int index, const QString &text, TMarqueeStyle style);

    MarqueeCollectionOwner &m_owner;
    std::vector<std::unique_ptr<TMarqueeItem>> m_items;
};

} // namespace ravel
