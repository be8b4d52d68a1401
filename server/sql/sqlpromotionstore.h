/*
 * Declares the PromotionStore over a SqlSession held by reference; announcements and opening share
 * the private select, which takes everything after the table name.
 */
#pragma once
#include "server/storage/promotionstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlPromotionStore : public PromotionStore {
public:
    explicit SqlPromotionStore(SqlSession &session) : m_session(session) {}

    int addAnnouncement(const Announcement &a) override;
    QList<Announcement> announcements() override;
    int openingCount() override;
    std::optional<Announcement> opening(int index) override;
    void setBanner(BannerSlot slot, const QString &format, const QByteArray &content) override;
    QByteArray banner(BannerSlot slot) override;
    void setScrollingText(const QString &text) override;
    QString scrollingText() override;

private:
    // tail holds the WHERE, ORDER BY and LIMIT text; binds fill its "?" in order.
    QList<Announcement> select(const QString &tail, const QVariantList &binds);
    SqlSession &m_session;
};

} // namespace ravel::server
