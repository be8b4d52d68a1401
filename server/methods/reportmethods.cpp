/*
 * Serves the three report methods: RaporGetir renders one PDF and returns it as a stream with its
 * byte length, and the other two fill record sets column by column from orders or stocks. Each
 * method checks the caller with requireRepresentative and reads its day range through rangeArgs.
 * The *InReach helpers gather one list per AccountScope returned by scopesOf and merge them. They
 * re-sort only when there is more than one scope, so a single scope keeps the order the store
 * returned.
 */
#include "reportmethods.h"

#include "recordsetbuilder.h"
#include "access.h"
#include "server/accounting/documentdata.h"
#include "server/accounting/ledger.h"
#include "server/documents/reports.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace ravel::server {

namespace {

// Report numbers as they come in raporno; any other number leaves the PDF empty.
constexpr int kSummaryReport = 6;
constexpr int kPurchasesSalesReport = 7;

// Column order is the record-set layout; RecordSetBuilder places each value by these names, so
// renaming an entry here means renaming its set() call too.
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

// Reads a numeric day argument through dateFromDayNumber and turns an invalid result into a
// MethodError that carries the raw number.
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
    // Both ends are validated before any swap, so a bad tarih2 fails even when tarih1 is fine.
    QDate from = dayArg(a, "tarih1");
    QDate to = dayArg(a, "tarih2");
    // Reversed input is accepted: tarih1 at day 45000 and tarih2 at day 44990 give the range 44990
    // to 45000.
    if (to < from)
        std::swap(from, to);
    return {from, to};
}

Account readableAccount(CallContext &context, int carino)
{
    // The access check comes before the lookup, so an account outside the caller's reach fails
    // there, not as "not found".
    requireAccount(context, carino);
    const std::optional<Account> account = context.storage.users().account(carino);
    if (!account)
        throw MethodError(QStringLiteral("Cari hesap bulunamadı: %1").arg(carino));
    return *account;
}

// Report 6 for customer 0: the receivables of every account in reach.
ReceivablesDue receivablesInReach(CallContext &context, const QString &printedSeller, const QDate &asOf)
{
    // The first scope's document supplies the header fields; the remaining scopes contribute only
    // their rows.
    const QList<AccountScope> scopes = scopesOf(context);
    ReceivablesDue doc = receivablesDueDocument(context.storage, scopes.first(), printedSeller, asOf);
    for (qsizetype i = 1; i < scopes.size(); ++i)
        doc.rows += receivablesDueDocument(context.storage, scopes.at(i), printedSeller, asOf).rows;
    // A stable sort by account code keeps each scope's own row order among equal codes.
    if (scopes.size() > 1)
        std::stable_sort(doc.rows.begin(), doc.rows.end(),
                         [](const ReceivableDue &a, const ReceivableDue &b) { return a.accountCode < b.accountCode; });
    return doc;
}

QList<ReportOrder> ordersInReach(CallContext &context, const QDate &from, const QDate &to)
{
    const QList<AccountScope> scopes = scopesOf(context);
    QList<ReportOrder> out;
    for (const AccountScope &scope : scopes)
        out += context.storage.customers().ordersBetween(scope, from, to);
    // Merged orders are ordered by seller name, then date, then order number, compared field by
    // field through std::tie.
    if (scopes.size() > 1)
        std::stable_sort(out.begin(), out.end(), [](const ReportOrder &a, const ReportOrder &b) {
            return std::tie(a.sellerName, a.date, a.order) < std::tie(b.sellerName, b.date, b.order);
        });
    return out;
}

// The stocks of every scope in reach, a stock sold in several summed.
QList<ReportStock> stocksInReach(CallContext &context, const QDate &from, const QDate &to)
{
    const QList<AccountScope> scopes = scopesOf(context);
    // A single scope is returned as the store gives it: no summing and no re-sorting.
    if (scopes.size() == 1)
        return context.storage.customers().stocksBetween(scopes.first(), from, to);
    QList<ReportStock> out;
    QHash<QString, qsizetype> at;   // barcode and code -> row
    for (const AccountScope &scope : scopes) {
        for (const ReportStock &s : context.storage.customers().stocksBetween(scope, from, to)) {
            // The NUL separator keeps barcode "AB" with code "C" apart from barcode "A" with code
            // "BC".
            const QString key = s.barcode + QChar(0) + s.code;
            const auto found = at.constFind(key);
            if (found == at.cend()) {
                at.insert(key, out.size());
                out.append(s);
                continue;
            }
            // A later sighting of the same key is added into the first row. Quantities 5 and 3
            // become 8, and name and brand stay those of the first scope.
            ReportStock &sum = out[*found];
            sum.quantity += s.quantity;
            sum.net += s.net;
            sum.vat += s.vat;
            sum.amount += s.amount;
        }
    }
    // Ordered by quantity, largest first, with ties broken by barcode. Quantity 8 precedes 5, and
    // two rows of 5 follow barcode order.
    std::stable_sort(out.begin(), out.end(), [](const ReportStock &a, const ReportStock &b) {
        return a.quantity != b.quantity ? a.quantity > b.quantity : a.barcode < b.barcode;
    });
    return out;
}

} // namespace

MethodResult RaporGetir(CallContext &context, const Arguments &a)
{
    const int report = a.integer("raporno");
    const int carino = a.integer("carino");
    // Checked before the representative check, so a foreign account is refused on its own ground.
    if (carino > 0)
        requireAccount(context, carino);   // another's account is refused as such
    const TSonucBilgisi &user = requireRepresentative(context);
    const QString seller = a.text("saticiadi");
    // from and to are used only by report 7; report 6 reads tarih1 again as its as-of day.
    const auto [from, to] = rangeArgs(a);
    // Kind 1 names itself by its user name: print its representative's name.
    const QString printedSeller = seller == QLatin1String(".") || isChiefRepresentative(user) ? QString()
                                  : seller == user.ADI                                       ? user.SaticiAdi
                                                                                             : seller;
    QByteArray pdf;
    if (report == kSummaryReport && carino > 0) {
        pdf = AccountSummaryPdf(accountSummaryDocument(context.storage, readableAccount(context, carino),
                                                       dayArg(a, "tarih1")));
    } else if (report == kSummaryReport) {
        pdf = ReceivablesDuePdf(receivablesInReach(context, printedSeller, dayArg(a, "tarih1")));
    } else if (report == kPurchasesSalesReport && carino > 0) {
        pdf = PurchasesSalesPdf(purchasesSalesDocument(context.storage, readableAccount(context, carino),
                                                       printedSeller, from, to));
    }
    // For an unhandled report, or report 7 without an account, pdf stays empty and the size output
    // is 0.
    return {WireValue::stream(pdf), {WireValue::int64(pdf.size())}};
}

MethodResult RaporAlinanSiparisler(CallContext &context, const Arguments &a)
{
    requireRepresentative(context);
    const auto [from, to] = rangeArgs(a);
    // Each set() fills the current row by name and endRow() appends it. A name missing from
    // kReportOrderColumns throws std::logic_error.
    RecordSetBuilder rows(kReportOrderColumns);
    for (const ReportOrder &o : ordersInReach(context, from, to)) {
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
    // A grid method returns the table as a reader and has no output values.
    return {WireValue::reader(rows.table()), {}};
}

MethodResult RaporEnCokSatilanStoklar(CallContext &context, const Arguments &a)
{
    requireRepresentative(context);
    const auto [from, to] = rangeArgs(a);
    RecordSetBuilder rows(kReportStockColumns);
    for (const ReportStock &s : stocksInReach(context, from, to)) {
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
    // The registered names are the wire names clients call.
    registry.add(QStringLiteral("RaporGetir"), RaporGetir);
    registry.add(QStringLiteral("RaporAlinanSiparisler"), RaporAlinanSiparisler);
    registry.add(QStringLiteral("RaporEnCokSatilanStoklar"), RaporEnCokSatilanStoklar);
}

} // namespace ravel::server
