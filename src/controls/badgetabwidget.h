#pragma once
// The main window's tab control: a strip of 120 x 45 tabs at the top that
// wraps into several rows, each tab with a 32 x 32 picture, its title
// centred and wrapped, and the count of a "3=Sepet" caption as a light blue
// "(3)" in the top-right corner. Captions without "=" show as they are.
// The strip takes the focus (click or Tab) and moves between the visible
// tabs with Left, Right, Home and End; accessibility tools see it as a page
// tab list (badgetabaccessible.h).

#include <QList>
#include <QPixmap>
#include <QWidget>

class QStackedWidget;

namespace ravel {

class BadgeTabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabWidth = 120;
    static constexpr int kTabHeight = 45;
    static constexpr int kMinimumTabsPerRow = 4;
    static const QColor kBadgeColor;   // red 30, green 180, blue 223

    explicit BadgeTabStrip(QWidget *parent = nullptr);

    int addTab(const QPixmap &picture, const QString &caption);
    int count() const { return int(m_tabs.size()); }
    void setTabText(int index, const QString &caption);
    QString tabText(int index) const;
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Where the tab sits (null while hidden). The selected tab is painted
    // 2 pixels taller at top and bottom than this.
    QRect tabRect(int index) const;
    int rowCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    struct Tab {
        QPixmap picture;
        QString caption;
        bool visible = true;
    };
    void paintTab(QPainter &p, int index) const;
    int perRow(int width) const;
    int visibleCount() const;
    // The first visible tab after `from` in the direction of step (-1 or
    // 1); -1 when there is none.
    int visibleTabFrom(int from, int step) const;
    void announce(int index, int event) const;

    QList<Tab> m_tabs;
    int m_current = -1;
    int m_hover = -1;
};

class BadgeTabWidget : public QWidget {
    Q_OBJECT
public:
    explicit BadgeTabWidget(QWidget *parent = nullptr);

    // pictureIndex: one of the 15 tab pictures, -1 for none.
    int addTab(QWidget *page, int pictureIndex, const QString &caption);
    int count() const { return m_strip->count(); }
    void setTabText(int index, const QString &caption) { m_strip->setTabText(index, caption); }
    QString tabText(int index) const { return m_strip->tabText(index); }
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const { return m_strip->isTabVisible(index); }
    int currentIndex() const { return m_strip->currentIndex(); }
    void setCurrentIndex(int index) { m_strip->setCurrentIndex(index); }
    void setCurrentWidget(QWidget *page) { setCurrentIndex(indexOf(page)); }
    QWidget *widget(int index) const;
    QWidget *currentWidget() const { return widget(currentIndex()); }
    int indexOf(QWidget *page) const;
    BadgeTabStrip *tabBar() const { return m_strip; }

signals:
    void currentChanged(int index);

private:
    BadgeTabStrip *m_strip;
    QStackedWidget *m_stack;
};

} // namespace ravel
