/*
 * Holds the remote methods that save an order and list the delivery, cargo and cargo-firm choices.
 * SiparisKaydet checks the account, delivery type, cargo type and firm first. Then, in one storage
 * transaction, it turns the account's selected basket lines into order lines, adds the order and
 * removes those lines from the basket. TeslimVer and KargoVer return the same two-column
 * SIRANO/ADI table over different lists. KargolarVer returns a three-column table of the firms
 * that the storage returns for gn.
 */
#include "ordermethods.h"

#include "columnlayout.h"
#include "access.h"
#include "server/catalog/pricing.h"
#include "server/storage/basketstore.h"
#include "server/storage/logisticsstore.h"
#include "server/storage/orderstore.h"

#include <QDateTime>

namespace ravel::server {

namespace {

// SiparisKaydet(BB, _carino, _teslim, _kargo, _aciklama, _verenid, _kargoyeni):
// the selected basket lines of the account become one order, all or nothing.
MethodResult SiparisKaydet(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("_carino");
    const int teslim = a.integer("_teslim");
    const int kargo = a.integer("_kargo");
    const QString note = a.text("_aciklama");
    const int firm = a.integer("_kargoyeni");
    // Every check here runs before the transaction, so a bad delivery, cargo or firm number throws
    // before the basket is read.
    requireAccount(context, carino);

    LogisticsStore &logistics = context.storage.logistics();
    if (!logistics.hasDeliveryType(teslim))
        throw MethodError(QStringLiteral("Geçersiz teslim durumu: %1").arg(teslim));
    if (!logistics.hasCargoType(kargo))
        throw MethodError(QStringLiteral("Geçersiz kargo türü: %1").arg(kargo));
    const std::optional<CargoFirm> cargoFirm = logistics.cargoFirm(firm);
    // The firm must exist and belong to the chosen cargo type; for example, a firm whose cargoType
    // is 2 is refused when kargo is 1.
    if (!cargoFirm || cargoFirm->cargoType != kargo)
        throw MethodError(QStringLiteral("Geçersiz kargo firması: %1").arg(firm));

    bool saved = false;
    context.storage.inTransaction([&] {
        saved = false;   // again when the database runs the transaction again
        BasketStore &basket = context.storage.basket();
        const QList<BasketLine> selected = basket.selectedLines(carino);
        // An empty selection writes nothing and answers false rather than raising an error.
        if (selected.isEmpty())
            return;
        Order order;
        order.account = carino;
        // The date is local time as ISO text, unlike the UTC time of the mail methods.
        order.tarih = QDateTime::currentDateTime().toString(Qt::ISODate);
        order.giver = context.user->Sirano;
        order.deliveryType = teslim;
        order.cargoType = kargo;
        order.cargoFirm = firm;
        order.vereninNotu = note;
        QList<int> taken;
        for (const BasketLine &b : selected) {
            OrderLine l;
            l.basketLine = b.number;
            l.stock = b.stock;
            l.barkod = b.barkod;
            l.stokadi = b.stokadi;
            l.miktar = b.miktar;
            l.kdv = b.kdv;
            l.birimfiyat = b.birimfiyat;
            // ilkfiyat starts equal to the basket unit price.
            l.ilkfiyat = b.birimfiyat;
            l.rates = b.rates;
            l.campaign = b.campaign;
            l.giver = b.giver;
            l.verilisTarihi = b.createdAt;
            addPricedLine(order, l);
            taken.append(b.number);
        }
        // The order is added before the basket lines are removed, both inside the same transaction
        // callback.
        context.storage.orders().addOrder(order);
        // Within one write transaction the lines cannot go elsewhere; the
        // check keeps that promise explicit.
        if (basket.removeLines(carino, taken) != taken.size())
            throw StorageError("basket changed while the order was written");
        saved = true;
    });
    // saved is true only when the callback ran to its end, so the answer is false both for an
    // empty selection and before any write.
    return {WireValue::boolean(saved), {}};
}

const QList<Column<Choice>> &choiceColumns()
{
    // The table is built once, on first use, and shared by TeslimVer and KargoVer; the column
    // order is SIRANO, then ADI.
    static const QList<Column<Choice>> columns{
        {"SIRANO", FieldType::Integer, [](const Choice &c) { return QVariant(c.id); }},
        {"ADI", FieldType::String, [](const Choice &c) { return QVariant(c.name); }},
    };
    return columns;
}

MethodResult TeslimVer(CallContext &context, const Arguments &)
{
    requireUser(context);
    return {WireValue::reader(buildTable(choiceColumns(), context.storage.logistics().deliveryTypes())), {}};
}

MethodResult KargoVer(CallContext &context, const Arguments &)
{
    requireUser(context);
    return {WireValue::reader(buildTable(choiceColumns(), context.storage.logistics().cargoTypes())), {}};
}

MethodResult KargolarVer(CallContext &context, const Arguments &a)
{
    // gn is passed straight to the storage query for firms. The columns here put ADI before
    // SIRANO, unlike choiceColumns.
    const int gn = a.integer("gn");
    requireUser(context);
    static const QList<Column<CargoFirm>> columns{
        {"ADI", FieldType::String, [](const CargoFirm &f) { return QVariant(f.adi); }},
        {"SIRANO", FieldType::Integer, [](const CargoFirm &f) { return QVariant(f.number); }},
        {"UYARI", FieldType::String, [](const CargoFirm &f) { return QVariant(f.uyari); }},
    };
    return {WireValue::reader(buildTable(columns, context.storage.logistics().cargoFirms(gn))), {}};
}

} // namespace

void registerOrderMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("SiparisKaydet"), SiparisKaydet);
    registry.add(QStringLiteral("TeslimVer"), TeslimVer);
    registry.add(QStringLiteral("KargoVer"), KargoVer);
    registry.add(QStringLiteral("KargolarVer"), KargolarVer);
}

} // namespace ravel::server
