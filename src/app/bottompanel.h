#pragma once
// The panel along the bottom edge of the main window (`Panel5`): the
// scrolling text `kayanyazi` in its bottom 40 pixels and, above it once the
// server has one, the lower banner scrolling in `RealTimeMarquee1`. The
// banner picture is kept in `Image3`, which is never shown; the picture
// strip's one owner-drawn item is that whole picture.

#include <QWidget>

class QByteArray;
class QLabel;
class QString;

namespace ravel {

class TRealTimeMarquee;

class BottomPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTextHeight = 40;
    // A lower banner shorter than this is not a picture worth trying.
    static constexpr int kMinimumBannerBytes = 11;

    explicit BottomPanel(QWidget *parent = nullptr);

    // Stops the text strip, replaces its items with the markup text (none
    // when the text is blank) and starts it again.
    void setScrollingText(const QString &text);
    // Shows the lower banner above the text; a picture that is too short or
    // does not read as a bitmap changes nothing.
    void showLowerBanner(const QByteArray &bmp);
    // No lower banner: only the text's 40 pixels.
    void noLowerBanner();

    TRealTimeMarquee *kayanyazi;
    TRealTimeMarquee *RealTimeMarquee1;
    QLabel *Image3;
};

} // namespace ravel
