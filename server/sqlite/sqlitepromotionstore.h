/*
 * Declares the SQLite PromotionStore: announcements, openings read by index, banner content per
 * slot with its format, and the scrolling text.
 */
#pragma once
#include "server/storage/promotionstore.h"
#include "sqlitesession.h"

namespace ravel::server {

class SqlitePromotionStore : public PromotionStore {
public:
    explicit SqlitePromotionStore(SqliteSession &session) : m_session(session) {}

    int addAnnouncement(const Announcement &a) override;
    QList<Announcement> announcements() override;
    int openingCount() override;
    std::optional<Announcement> opening(int index) override;
    void setBanner(BannerSlot slot, const QString &format, const QByteArray &content) override;
    QByteArray banner(BannerSlot slot) override;
    void setScrollingText(const QString &text) override;
    QString scrollingText() override;

private:
    // tail is appended to the query, with positional binds.
    QList<Announcement> select(const QString &tail, const QVariantList &binds);
    // A reference; the session must outlive the store.
    SqliteSession &m_session;
};

} // namespace ravel::server
