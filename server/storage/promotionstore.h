#pragma once
// Announcements (some also opening advertisements), the three banners and
// the scrolling text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

struct Announcement {
    int number = 0;
    int sira = 0;              // display order
    QString baslik;
    QString arama;             // "#KAMPANYA#", "#YENİ#", a search text or empty
    bool opening = false;      // also shown as an opening advertisement
    QByteArray picture;        // JPEG bytes, empty for none
};

enum class BannerSlot { Top = 1, Upper = 2, Lower = 3 };

class PromotionStore {
public:
    virtual ~PromotionStore() = default;

    virtual int addAnnouncement(const Announcement &a) = 0;
    virtual QList<Announcement> announcements() = 0;              // by sira
    virtual int openingCount() = 0;
    virtual std::optional<Announcement> opening(int index) = 0;   // 0-based, by sira

    virtual void setBanner(BannerSlot slot, const QString &format, const QByteArray &content) = 0;
    virtual QByteArray banner(BannerSlot slot) = 0;               // empty: none

    virtual void setScrollingText(const QString &text) = 0;
    virtual QString scrollingText() = 0;                          // empty: none
};

} // namespace ravel::server
