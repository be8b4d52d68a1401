#pragma once
// The main window's content area. Its minimum size is the content's (every
// control in its place, none overlapping), so the window's minimum follows
// the content; a screen smaller than that bounds it. When the window is
// smaller after all (a small screen, or a window system without a window
// manager), the content keeps its minimum size and scrolls, so that every
// control stays reachable.

#include <QScrollArea>

namespace ravel {

class ReachableArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ReachableArea(QWidget *content, QWidget *parent = nullptr);

    // The largest minimum size the area asks for (the screen's free area).
    void setMinimumLimit(const QSize &limit);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitContent();

    QSize m_limit{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

} // namespace ravel
