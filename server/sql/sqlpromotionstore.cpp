/*
 * Stores announcements, one banner per slot and a history of scrolling texts. Announcements are
 * listed by sira, and the ones flagged opening can be fetched one at a time by index. Banners are
 * replaced or removed per slot, and each new scrolling text turns the older ones inactive.
 */
#include "sqlpromotionstore.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

int SqlPromotionStore::addAnnouncement(const Announcement &a)
{
    int id = 0;
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO announcements(sira, baslik, arama, opening, picture) VALUES (?, ?, ?, ?, ?) RETURNING sirano"),
                 {a.sira, a.baslik, a.arama, a.opening ? 1 : 0,
                  a.picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(a.picture)})
                 .returnedId();
    });
    return id;
}

// tail follows the table name, so it carries any WHERE, ORDER BY and LIMIT. The opening flag reads
// back as true for any nonzero value.
QList<Announcement> SqlPromotionStore::select(const QString &tail, const QVariantList &binds)
{
    QList<Announcement> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT sirano, sira, baslik, arama, opening, picture FROM announcements ") + tail,
                              binds);
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toInt() != 0, q.value(5).toByteArray()});
    });
    return out;
}

QList<Announcement> SqlPromotionStore::announcements()
{
    return select(QStringLiteral("ORDER BY sira, sirano"), {});
}

int SqlPromotionStore::openingCount()
{
    int out = 0;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT COUNT(*) FROM announcements WHERE opening <> 0"));
        if (q.next())
            out = q.value(0).toInt();
    });
    return out;
}

std::optional<Announcement> SqlPromotionStore::opening(int index)
{
    // A negative index gives nothing, without running a query.
    if (index < 0)
        return std::nullopt;
    // OFFSET picks the index-th opening announcement in sira order, counting from 0, so index 2
    // gives the third. An index at or past openingCount() gives none.
    const QList<Announcement> found =
        select(QStringLiteral("WHERE opening <> 0 ORDER BY sira, sirano LIMIT 1 OFFSET ?"), {index});
    return found.isEmpty() ? std::nullopt : std::optional<Announcement>(found.first());
}

void SqlPromotionStore::setBanner(BannerSlot slot, const QString &format, const QByteArray &content)
{
    m_session.inTransaction([&] {
        // Empty content removes the slot's row, so banner() then returns an empty array, the same
        // as for a slot never set.
        if (content.isEmpty())
            sqlExec(m_session, QStringLiteral("DELETE FROM banners WHERE slot = ?"), {int(slot)});
        else
            sqlExec(m_session, QStringLiteral(
                        "INSERT INTO banners(slot, format, content) VALUES (?, ?, ?) ON CONFLICT(slot)"
                        " DO UPDATE SET format = excluded.format, content = excluded.content"),
                    {int(slot), format, content});
    });
}

QByteArray SqlPromotionStore::banner(BannerSlot slot)
{
    QByteArray out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT content FROM banners WHERE slot = ?"), {int(slot)});
        if (q.next())
            out = q.value(0).toByteArray();
    });
    return out;
}

void SqlPromotionStore::setScrollingText(const QString &text)
{
    m_session.inTransaction([&] {
        // Old texts are kept but switched off before the new one goes in as active. Both steps run
        // in one transaction, so only the new text is active afterwards.
        sqlExec(m_session, QStringLiteral("UPDATE scrolling_texts SET active = 0"));
        sqlExec(m_session, QStringLiteral("INSERT INTO scrolling_texts(text, active) VALUES (?, 1)"), {text});
    });
}

QString SqlPromotionStore::scrollingText()
{
    QString out;
    m_session.reading([&] {
        // The newest active row by sirano wins; with none, the result is an empty string.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT text FROM scrolling_texts WHERE active <> 0 ORDER BY sirano DESC LIMIT 1"));
        if (q.next())
            out = q.value(0).toString();
    });
    return out;
}

} // namespace ravel::server
