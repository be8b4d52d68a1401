#include "reportmethods.h"

#include "recordsetbuilder.h"
#include "access.h"
#include "server/accounting/documentdata.h"
#include "server/accounting/ledger.h"
#include "server/documents/reports.h"

namespace ravel::server {

namespace {

constexpr int kSummaryReport = 6;
constexpr int kPurchasesSalesReport = 7;

const QList<ColumnSpec> kReportOrderColumns{
    {"SATICIADI", FieldType::String}, {"TARIH", FieldType::Date}, {"IDNO", FieldType::Float},
    {"VERGI", FieldType::Float}, {"NETTUTAR", FieldType::Float}, {"TUTAR", FieldType::Float},
    {"CARINO", FieldType::Integer}, {"KUR", FieldType::String}, {"KURTL", FieldType::Float},
    {"VERENIDNO", FieldType::Integer}, {"KARGO", FieldType::String}, {"TESLIM", FieldType::String},
    {"VEREN", FieldType::String}, {"CARIKOD", FieldType::String}, {"CARIADI", FieldType::String},
    {"DURUM", FieldType::String}, {"KARGOADI", FieldType::String},
};

const QList<ColumnSpec> kReportStockColumns{
    {"BARKOD", FieldType::String}, {"KOD", FieldType::String}, {"ADI", FieldType::String},
    {"DEPARTMAN", FieldType::String}, {"MIKTAR", FieldType::Float}, {"NETTUTAR", FieldType::Float},
    {"TLVERGI", FieldType::Float}, {"TUTAR", FieldType::Float},
};

QDate dayArg(const Arguments &a, const char *name)
{
    const double day = a.number(name);
    const QDate d = dateFromDayNumber(day);
    if (!d.isValid())
        throw MethodError(QStringLiteral("Geçersiz tarih: %1").arg(day));
    return d;
}

// The two days of a range (tarih1, tarih2) in order.
std::pair<QDate, QDate> rangeArgs(const Arguments &a)
{
    QDate from = dayArg(a, "tarih1");
    QDate to = dayArg(a, "tarih2");
    if (to < from)
        std::swap(from, to);
    return {from, to};
}

Account readableAccount(CallContext &context, int carino)
{
    requireAccount(context, carino);
    const std::optional<Account> account = context.storage.users().account(carino);
    if (!account)
        throw MethodError(QStringLiteral("Cari hesap bulunamadı: %1").arg(carino));
    return *account;
}

} // namespace

MethodResult RaporGetir(CallContext &context, const Arguments &a)
{
    const int report = a.integer("raporno");
    const int carino = a.integer("carino");
    const QString seller = a.text("saticiadi");
    const auto [from, to] = rangeArgs(a);
    const QString printedSeller = seller == QLatin1String(".") ? QString() : seller;
    QByteArray pdf;
    if (report == kSummaryReport && carino > 0) {
        pdf = AccountSummaryPdf(accountSummaryDocument(context.storage, readableAccount(context, carino),
                                                       dayArg(a, "tarih1")));
    } else if (report == kSummaryReport) {
        pdf = ReceivablesDuePdf(receivablesDueDocument(context.storage, scopeOf(requireUser(context)), printedSeller,
                                                       dayArg(a, "tarih1")));
    } else if (report == kPurchasesSalesReport && carino > 0) {
        pdf = PurchasesSalesPdf(purchasesSalesDocument(context.storage, readableAccount(context, carino),
                                                       printedSeller, from, to));
    }
    return {WireValue::stream(pdf), {WireValue::int64(pdf.size())}};
}

MethodResult RaporAlinanSiparisler(CallContext &context, const Arguments &a)
{
    const auto [from, to] = rangeArgs(a);
    RecordSetBuilder rows(kReportOrderColumns);
    for (const ReportOrder &o : context.storage.customers().ordersBetween(scopeOf(requireUser(context)), from, to)) {
        rows.set(QStringLiteral("SATICIADI"), o.sellerName)
            .set(QStringLiteral("TARIH"), o.date)
            .set(QStringLiteral("IDNO"), double(o.order))
            .set(QStringLiteral("VERGI"), o.vat)
            .set(QStringLiteral("NETTUTAR"), o.net)
            .set(QStringLiteral("TUTAR"), o.amount)
            .set(QStringLiteral("CARINO"), o.account)
            .set(QStringLiteral("KUR"), o.currency)
            .set(QStringLiteral("KURTL"), o.rate)
            .set(QStringLiteral("VERENIDNO"), o.giver)
            .set(QStringLiteral("KARGO"), o.cargoType)
            .set(QStringLiteral("TESLIM"), o.delivery)
            .set(QStringLiteral("VEREN"), o.giverName)
            .set(QStringLiteral("CARIKOD"), o.accountCode)
            .set(QStringLiteral("CARIADI"), o.accountName)
            .set(QStringLiteral("DURUM"), o.stateName)
            .set(QStringLiteral("KARGOADI"), o.cargoFirm);
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

MethodResult RaporEnCokSatilanStoklar(CallContext &context, const Arguments &a)
{
    const auto [from, to] = rangeArgs(a);
    RecordSetBuilder rows(kReportStockColumns);
    for (const ReportStock &s : context.storage.customers().stocksBetween(scopeOf(requireUser(context)), from, to)) {
        rows.set(QStringLiteral("BARKOD"), s.barcode)
            .set(QStringLiteral("KOD"), s.code)
            .set(QStringLiteral("ADI"), s.name)
            .set(QStringLiteral("DEPARTMAN"), s.brand)
            .set(QStringLiteral("MIKTAR"), s.quantity)
            .set(QStringLiteral("NETTUTAR"), round2(s.net))
            .set(QStringLiteral("TLVERGI"), round2(s.vat))
            .set(QStringLiteral("TUTAR"), round2(s.amount));
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

void registerReportMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("RaporGetir"), RaporGetir);
    registry.add(QStringLiteral("RaporAlinanSiparisler"), RaporAlinanSiparisler);
    registry.add(QStringLiteral("RaporEnCokSatilanStoklar"), RaporEnCokSatilanStoklar);
}

} // namespace ravel::server
