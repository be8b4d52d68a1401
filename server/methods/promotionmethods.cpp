/*
 * Holds the remote methods behind the home screen's counters, opening screens, banners, scrolling
 * text and account balance texts. Each handler first requires a logged-in user, and the account
 * methods also check the account. BalonGetir counts new and campaign stocks, announcements and,
 * for a nonzero account, basket lines and open balance, then returns them as a one-row table. The
 * opening-screen methods turn each Announcement into a TAcilisEkran through screenOf. The two
 * balance methods age today's movements with agedBalanceOf and format the result differently.
 */
#include "promotionmethods.h"

#include "columnlayout.h"
#include "access.h"
#include "server/accounting/bookarithmetic.h"
#include "server/storage/basketstore.h"
#include "server/storage/catalogstore.h"
#include "server/storage/orderstore.h"
#include "server/storage/promotionstore.h"

#include <QLocale>

namespace ravel::server {

namespace {

// These values fill the single row of the BalonGetir table. basket and openBalance stay 0 when no
// account is given.
struct Badges {
    int basket = 0;
    int newItems = 0;
    int campaignItems = 0;
    int announcements = 0;
    double openBalance = 0;
};

// Read by position: basket, new, campaign, announcements, balances.
MethodResult BalonGetir(CallContext &context, const Arguments &a)
{
    // The account number comes from the user record passed as bil, not from the call context, and
    // it is checked only when it is nonzero.
    const int carino = a.user("bil").CARINO;
    requireUser(context);
    if (carino != 0)
        requireAccount(context, carino);
    Badges b;
    StockQuery newItems;
    newItems.onlyNew = true;
    StockQuery campaign;
    campaign.onlyCampaign = true;
    b.newItems = context.storage.catalog().countStocks(newItems);
    b.campaignItems = context.storage.catalog().countStocks(campaign);
    // This counts every announcement the promotion store returns.
    b.announcements = int(context.storage.promotions().announcements().size());
    if (carino != 0) {
        b.basket = context.storage.basket().lineCount(carino);
        b.openBalance = context.storage.orders().openBalance(carino);
    }
    static const QList<Column<Badges>> columns{
        {"SEPET", FieldType::Integer, [](const Badges &x) { return QVariant(x.basket); }},
        {"YENI", FieldType::Integer, [](const Badges &x) { return QVariant(x.newItems); }},
        {"KAMPANYA", FieldType::Integer, [](const Badges &x) { return QVariant(x.campaignItems); }},
        {"DUYURU", FieldType::Integer, [](const Badges &x) { return QVariant(x.announcements); }},
        {"BAKIYE", FieldType::Float, [](const Badges &x) { return QVariant(x.openBalance); }},
    };
    // The answer is always exactly one row.
    return {WireValue::reader(buildTable(columns, QList<Badges>{b})), {}};
}

TAcilisEkran screenOf(const Announcement &a)
{
    TAcilisEkran e;
    e.SiraNo = a.number;
    // The picture bytes travel as uppercase hexadecimal text; for example, the bytes 0x0a and 0xff
    // become "0AFF".
    e.Resim = QString::fromLatin1(a.picture.toHex().toUpper());
    e.Baslik = a.baslik;
    e.Arama = a.arama;
    return e;
}

MethodResult AcilisReklamAdet(CallContext &context, const Arguments &)
{
    requireUser(context);
    return {WireValue::int32(context.storage.promotions().openingCount()), {}};
}

MethodResult AcilisEkranlarVer2(CallContext &context, const Arguments &)
{
    requireUser(context);
    TAcilisEkranlariki all;
    for (const Announcement &a : context.storage.promotions().announcements())
        all.Ekranlar.append(screenOf(a));
    return {WireValue::obj(Marshal(all)), {}};
}

MethodResult AcilisREklamVer(CallContext &context, const Arguments &args)
{
    const int sira = args.integer("sira");
    requireUser(context);
    const std::optional<Announcement> a = context.storage.promotions().opening(sira);
    // An unknown sira is a caller error, answered with MethodError.
    if (!a)
        throw MethodError(QStringLiteral("Açılış reklamı yok: %1").arg(sira));
    return {WireValue::obj(Marshal(screenOf(*a))), {}};
}

MethodResult banner(CallContext &context, BannerSlot slot)
{
    requireUser(context);
    const QByteArray bytes = context.storage.promotions().banner(slot);
    // The single out parameter is the byte count as int64, which is 0 for an empty banner.
    return {WireValue::stream(bytes), {WireValue::int64(bytes.size())}};
}

MethodResult KayanYaziGetir(CallContext &context, const Arguments &)
{
    requireUser(context);
    return {WireValue::string(context.storage.promotions().scrollingText()), {}};
}

QString money(double v)
{
    // Turkish formatting uses a dot to group thousands and a comma for decimals, so 1234.5 becomes
    // "1.234,50 TL".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2) + QStringLiteral(" TL");
}

// The overdue warning shown in red under the basket; empty when nothing is due.
MethodResult CariVadeGunGecmismiBul(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    requireAccount(context, carino);
    const QDate today = QDate::currentDate();
    const AgedBalance s = agedBalanceOf(context.storage.accounting().movements(carino, today), today);
    // An overdue amount of half a kuruş or less, or an invalid oldest due date, counts as nothing
    // due and gives the empty string.
    if (s.overdue <= 0.005 || !s.oldestDue.isValid())
        return {WireValue::string(QString()), {}};
    // The day count is oldestDue.daysTo(today); a due date ten days before today prints 10.
    return {WireValue::string(QStringLiteral("Vadesi geçmiş bakiyeniz: %1 (en eski %2 gün gecikmiş)")
                                  .arg(money(s.overdue)).arg(s.oldestDue.daysTo(today))), {}};
}

// The balance as the payment page takes it: plain digits, a point, two decimals.
MethodResult CariDurumVer(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    requireAccount(context, carino);
    const QDate today = QDate::currentDate();
    const AgedBalance s = agedBalanceOf(context.storage.accounting().movements(carino, today), today);
    // QString::number with 'f' uses no grouping and a point, so 1234.5 becomes "1234.50" and a
    // negative balance keeps its minus sign.
    return {WireValue::string(QString::number(s.balance, 'f', 2)), {}};
}

} // namespace

void registerPromotionMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("BalonGetir"), BalonGetir);
    registry.add(QStringLiteral("AcilisReklamAdet"), AcilisReklamAdet);
    registry.add(QStringLiteral("AcilisEkranlarVer2"), AcilisEkranlarVer2);
    registry.add(QStringLiteral("AcilisREklamVer"), AcilisREklamVer);
    // The three banner methods share one handler and differ only in the BannerSlot they pass.
    registry.add(QStringLiteral("BannerResimVer"), [](CallContext &c, const Arguments &) { return banner(c, BannerSlot::Top); });
    registry.add(QStringLiteral("BannerResimVer2"), [](CallContext &c, const Arguments &) { return banner(c, BannerSlot::Upper); });
    registry.add(QStringLiteral("BannerResimVer3"), [](CallContext &c, const Arguments &) { return banner(c, BannerSlot::Lower); });
    registry.add(QStringLiteral("KayanYaziGetir"), KayanYaziGetir);
    registry.add(QStringLiteral("CariVadeGunGecmismiBul"), CariVadeGunGecmismiBul);
    registry.add(QStringLiteral("CariDurumVer"), CariDurumVer);
}

} // namespace ravel::server
