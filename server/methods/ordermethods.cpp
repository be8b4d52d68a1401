#include "ordermethods.h"

#include "columnlayout.h"
#include "server/access.h"
#include "server/catalog/pricing.h"
#include "server/storage/basketstore.h"
#include "server/storage/logisticsstore.h"
#include "server/storage/orderstore.h"

#include <QDateTime>

namespace ravel::server {

namespace {

// SiparisKaydet(BB, _carino, _teslim, _kargo, _aciklama, _verenid, _kargoyeni):
// the selected basket lines of the account become one order, all or nothing.
MethodResult SiparisKaydet(CallContext &context, const QList<WireValue> &args)
{
    const int carino = args.at(1).scalar.toInt();
    requireAccount(context, carino);
    const int teslim = args.at(2).scalar.toInt();
    const int kargo = args.at(3).scalar.toInt();
    const QString note = args.at(4).scalar.toString();
    const int firm = args.at(6).scalar.toInt();

    LogisticsStore &logistics = context.storage.logistics();
    if (!logistics.hasDeliveryType(teslim))
        throw MethodError(QStringLiteral("Geçersiz teslim durumu: %1").arg(teslim));
    if (!logistics.hasCargoType(kargo))
        throw MethodError(QStringLiteral("Geçersiz kargo türü: %1").arg(kargo));
    const std::optional<CargoFirm> cargoFirm = logistics.cargoFirm(firm);
    if (!cargoFirm || cargoFirm->cargoType != kargo)
        throw MethodError(QStringLiteral("Geçersiz kargo firması: %1").arg(firm));

    bool saved = false;
    context.storage.inTransaction([&] {
        BasketStore &basket = context.storage.basket();
        const QList<BasketLine> selected = basket.selectedLines(carino);
        if (selected.isEmpty())
            return;
        Order order;
        order.account = carino;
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
            l.ilkfiyat = b.birimfiyat;
            l.rates = b.rates;
            l.campaign = b.campaign;
            l.giver = b.giver;
            l.verilisTarihi = b.createdAt;
            addPricedLine(order, l);
            taken.append(b.number);
        }
        context.storage.orders().addOrder(order);
        // Within one write transaction the lines cannot go elsewhere; the
        // check keeps that promise explicit.
        if (basket.removeLines(carino, taken) != taken.size())
            throw StorageError("basket changed while the order was written");
        saved = true;
    });
    return {WireValue::boolean(saved), {}};
}

const QList<Column<Choice>> &choiceColumns()
{
    static const QList<Column<Choice>> columns{
        {"SIRANO", FieldType::Integer, [](const Choice &c) { return QVariant(c.id); }},
        {"ADI", FieldType::String, [](const Choice &c) { return QVariant(c.name); }},
    };
    return columns;
}

MethodResult TeslimVer(CallContext &context, const QList<WireValue> &)
{
    requireUser(context);
    return {WireValue::reader(buildTable(choiceColumns(), context.storage.logistics().deliveryTypes())), {}};
}

MethodResult KargoVer(CallContext &context, const QList<WireValue> &)
{
    requireUser(context);
    return {WireValue::reader(buildTable(choiceColumns(), context.storage.logistics().cargoTypes())), {}};
}

MethodResult KargolarVer(CallContext &context, const QList<WireValue> &args)
{
    requireUser(context);
    static const QList<Column<CargoFirm>> columns{
        {"ADI", FieldType::String, [](const CargoFirm &f) { return QVariant(f.adi); }},
        {"SIRANO", FieldType::Integer, [](const CargoFirm &f) { return QVariant(f.number); }},
        {"UYARI", FieldType::String, [](const CargoFirm &f) { return QVariant(f.uyari); }},
    };
    return {WireValue::reader(buildTable(columns, context.storage.logistics().cargoFirms(args.at(0).scalar.toInt()))), {}};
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
