#pragma once
// Opening advertisements for a prepared database (prepareddatabase.h): the
// demo announcements replaced by the test's own, each with a JPEG picture
// of its own size so that a test can tell from the shown picture which
// advertisement is on screen.

#include "filledpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace ravel::test {

struct OpeningAdRow {
    QString baslik;
    QString arama;
    QSize size;          // of its picture
    bool opening = true;
};

// Five opening advertisements (the campaign tab, the new-items tab, a
// search, a blank-only and an empty target) and one plain announcement
// between them that is not an opening one.
inline QList<OpeningAdRow> FiveOpeningAds()
{
    return {
        {QStringLiteral("Kampanya haftası"), QStringLiteral("#KAMPANYA#"), QSize(200, 100)},
        {QStringLiteral("Yeni gelenler"), QStringLiteral("#YENİ#"), QSize(220, 110)},
        {QStringLiteral("Duyuru"), QStringLiteral("#KAMPANYA#"), QSize(230, 115), false},
        {QStringLiteral("Fren balatası"), QStringLiteral("BALATA"), QSize(240, 120)},
        {QStringLiteral("Boşluklu hedef"), QStringLiteral("   "), QSize(260, 130)},
        {QStringLiteral("Hedefsiz"), QString(), QSize(280, 140)},
    };
}

// The opening ones among rows, in their order.
inline QList<OpeningAdRow> OpeningOnly(const QList<OpeningAdRow> &rows)
{
    QList<OpeningAdRow> opening;
    for (const OpeningAdRow &r : rows)
        if (r.opening)
            opening << r;
    return opening;
}

inline QByteArray JpegPicture(const QSize &size, const QColor &colour)
{
    return FilledPicture(size, colour, "JPEG");
}

// Removes every announcement and inserts rows in their order.
inline QStringList AnnouncementStatements(const QList<OpeningAdRow> &rows)
{
    QStringList sql{QStringLiteral("DELETE FROM announcements")};
    for (int i = 0; i < rows.size(); ++i) {
        const OpeningAdRow &r = rows.at(i);
        const QByteArray jpeg = JpegPicture(r.size, QColor::fromHsv(i * 50, 200, 220));
        QString arama = r.arama;
        QString baslik = r.baslik;
        sql << QStringLiteral("INSERT INTO announcements(sira, baslik, arama, opening, picture) "
                              "VALUES (%1, '%2', '%3', %4, X'%5')")
                   .arg(i + 1)
                   .arg(baslik.replace(QLatin1Char('\''), QStringLiteral("''")),
                        arama.replace(QLatin1Char('\''), QStringLiteral("''")))
                   .arg(r.opening ? 1 : 0)
                   .arg(QString::fromLatin1(jpeg.toHex()));
    }
    return sql;
}

} // namespace ravel::test
