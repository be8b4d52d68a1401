#pragma once
// An animated banner picture: a GIF (or any picture Qt reads) played with
// QMovie, either stretched over the whole widget or centred at its own
// size. The widget does not size itself; its owner sets the place from
// pictureSize().

#include <QBuffer>
#include <QByteArray>
#include <QMovie>
#include <QWidget>

#include <memory>

namespace ravel {

class GifBanner : public QWidget {
    Q_OBJECT
public:
    enum Fit { Stretch, Centre };
    explicit GifBanner(Fit fit, QWidget *parent = nullptr);
    ~GifBanner() override;

    // Plays the picture in `bytes`; false (and nothing changes) when it
    // cannot be read.
    bool load(const QByteArray &bytes);
    void clear();

    bool hasPicture() const { return m_movie != nullptr; }
    // The picture's own size; empty without a picture.
    QSize pictureSize() const { return m_size; }
    // The playing picture, or nullptr.
    const QMovie *movie() const { return m_movie.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fit m_fit;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QMovie> m_movie;
    QSize m_size;
};

} // namespace ravel
