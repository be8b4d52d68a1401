#pragma once
// A strip that moves a list of items continuously through its area, like a
// news ticker: plain text, text with a small markup language (bold, colours,
// links, inline pictures; controls/simplehtml) or pictures the owner draws.
//
// Each item is rendered once into its own picture. A precise timer on the
// user-interface thread moves the strip, at most once per frame of the
// screen: the pixels already on screen are scrolled and only the uncovered
// strip at the entry edge is drawn. How far
// one tick moves follows the time that has passed (marqueepacer.h), so a busy
// user-interface thread makes the strip jump once, never crawl behind.
// The timer runs only while the strip is active, shown and has items.
//
// Default size 200 x 20; background and text colours are the palette's
// Window and WindowText; the reading order is the layout direction.

#include "marqueeitem.h"
#include "marqueepacer.h"
#include "marqueerender.h"
#include "marqueescroller.h"

#include <QElapsedTimer>
#include <QRecursiveMutex>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace ravel {

class TRealTimeMarquee : public QWidget, private MarqueeCollectionOwner, private MarqueeItemSource {
    Q_OBJECT
public:
    static constexpr int kMinInterval = 1;      // milliseconds
    static constexpr int kMaxInterval = 1000;

    // Draws an owner-drawn item: the picture comes in empty and its size
    // afterwards is the item's size.
    using DrawItemHandler = std::function<void(TMarqueeItem &item, QPixmap &picture)>;
    // Nanoseconds from any fixed origin.
    using Clock = std::function<qint64()>;

    explicit TRealTimeMarquee(QWidget *parent = nullptr);
    ~TRealTimeMarquee() override;

    bool Active() const { return m_active; }
    void setActive(bool active);
    // Milliseconds between two steps, kept within [kMinInterval, kMaxInterval].
    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    // Pixels per step, 1 to 255; 0 is taken as 1.
    int Step() const { return m_scroller.step(); }
    void setStep(int pixels);
    // Gap between items and between passes, in percent (0 to 100) of the
    // client width (horizontal) or height (vertical).
    int Spacing() const { return m_scroller.spacing(); }
    void setSpacing(int percent);
    int LoopSpacing() const { return m_scroller.loopSpacing(); }
    void setLoopSpacing(int percent);
    // Passes after which the strip clears Active by itself; 0: endless.
    unsigned NumLoops() const { return m_scroller.numLoops(); }
    void setNumLoops(unsigned loops);
    TMarqueeOrientation Orientation() const { return m_scroller.orientation(); }
    void setOrientation(TMarqueeOrientation orientation);
    QColor Color() const;
    void setColor(const QColor &color);

    TMarqueeCollection &Items() { return m_items; }
    const TMarqueeCollection &Items() const { return m_items; }

    void setOnDrawItem(DrawItemHandler handler);
    // Supplies the inline pictures of markup items; without it they are read
    // from the files of those names.
    void setOnImage(MarqueeImageProvider provider);
    // The time source of the movement (tests move it by hand).
    void setClock(Clock clock);

    // The lock that guards the items and the scroll state (re-entrant).
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    // Forgets the scroll state: the next step starts a new pass at the entry edge.
    void Reset();
    // Repaints and refreshes the mouse cursor.
    void Invalidate();

    bool isRunning() const { return m_timer.isActive(); }
    const MarqueeScroller &scroller() const { return m_scroller; }
    // The link under the mouse, if the mouse is over one.
    std::optional<QString> linkUnderMouse() const { return m_link; }
    // The link of a markup item at a point of the client area.
    std::optional<QString> linkAt(QPoint pos);

    QSize sizeHint() const override;

signals:
    void OnWrap();                      // the last item left the view: one pass ended
    void OnLink(const QString &link);   // a link was clicked
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // MarqueeCollectionOwner
    QRecursiveMutex &itemLock() override { return m_lock; }
    void itemChanged(int index, MarqueeItemChange change) override;
    void itemsChanged() override;
    // MarqueeItemSource: the items, prepared when first measured.
    int count() const override { return m_items.Count(); }
    QSize itemSize(int index) override;
    TMarqueeAlignment alignment(int index) const override { return m_items.Item(index).Alignment(); }

    int tickInterval() const;
    void tick();
    void updateTimer();
    void prepare(TMarqueeItem &item);
    MarqueeLook look() const;
    void lookChanged();
    void relayout();
    void refreshLink(QPoint pos);

    mutable QRecursiveMutex m_lock;
    TMarqueeCollection m_items{*this};
    MarqueeScroller m_scroller;
    MarqueePacer m_pacer;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    DrawItemHandler m_onDrawItem;
    MarqueeImageProvider m_onImage;
    bool m_active = false;
    int m_interval = 10;
    // Where the mouse is while inside; the items move under a still mouse.
    std::optional<QPoint> m_mouse;
    std::optional<QString> m_link;
};

} // namespace ravel
