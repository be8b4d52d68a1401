/*
 * Remote methods behind the account statement screen, each returning its answer as the call's
 * first value. Every handler first ties the request to an account the caller may act for through
 * requireAccount, directly or through the readable helpers, then fills a RecordSetBuilder over one
 * of the fixed column lists below, one set chain and one endRow per row. Unknown ids produce an
 * empty table or a zero, not an error; a known document of an account out of the caller's reach
 * throws MethodError instead. The receipt PDF also returns its byte length as a second value.
 */
#include "accountmethods.h"

#include "recordsetbuilder.h"
#include "access.h"
#include "server/accounting/documentdata.h"
#include "server/accounting/bookarithmetic.h"
#include "server/documents/reports.h"
#include "server/storage/accountingstore.h"

namespace ravel::server {

namespace {

// Column order here is the order the statement table is built with; every column is filled for
// each movement row.
const QList<ColumnSpec> kStatementColumns{
    {"CARINO", FieldType::Integer}, {"TARIH", FieldType::Date}, {"TURADI", FieldType::String},
    {"EVRAK", FieldType::String}, {"BORC", FieldType::Float}, {"ALACAK", FieldType::Float},
    {"KUR", FieldType::String}, {"BAKIYE", FieldType::Float}, {"D", FieldType::String},
    {"IDNO", FieldType::Integer}, {"ACIKLAMA", FieldType::String},
    {"VADETARIHI", FieldType::Date},   // the day a debit falls due, for the client's ageing
};

// Shown columns first, then the ones offered in customization, then the rest.
const QList<ColumnSpec> kInvoiceLineColumns{
    {"OEMNO", FieldType::String}, {"STOKADI", FieldType::String}, {"FINISHKOD", FieldType::String},
    {"MARKA", FieldType::String}, {"MODEL", FieldType::String}, {"ANAGRUP", FieldType::String},
    {"BIRIM", FieldType::String}, {"STOKHAR_MIKTAR", FieldType::Float},
    {"STOKHAR_TLBIRIMFIYATI", FieldType::Float}, {"STOKHAR_TLTUTAR", FieldType::Float},
    {"STOKHAR_INDIRIM1", FieldType::Float}, {"STOKHAR_INDIRIM2", FieldType::Float}, {"KDV", FieldType::Float},
    {"STOKHAR_TOPLAMINDIRIM", FieldType::Float}, {"STOKHAR_TOPLAMMASRAF", FieldType::Float},
    {"STOKHAR_NETTLBIRIMFIYATI", FieldType::Float}, {"STOKHAR_NETTLTUTAR", FieldType::Float},
    {"OZELKOD", FieldType::String}, {"BARKOD", FieldType::String}, {"STOKHAR_HAREKETTARIHI", FieldType::Date},
    {"STOKHAR_HAREKETTIPI2", FieldType::String}, {"EVRAKNO", FieldType::String},
    {"STOKHAR_TLVERGI", FieldType::Float}, {"IRSALIYEEVRAKNO", FieldType::String},
    {"STOKHAR_IRSTARIHI", FieldType::Date}, {"SATIRACIKLMASI", FieldType::String},
    {"STOKHAR_SAAT", FieldType::String}, {"STOKHAR_VADE", FieldType::Integer},
    {"SIPARISEVRAKNO", FieldType::String}, {"SIPARISTARIHI", FieldType::Date}, {"IRSALIYETIP2", FieldType::String},
    {"STOKHAR_INDIRIM3", FieldType::Float}, {"STOKHAR_INDIRIM4", FieldType::Float},
    {"STOKHAR_INDIRIM5", FieldType::Float}, {"STOKHAR_INDIRIM6", FieldType::Float},
    {"STOKHAR_INDIRIM7", FieldType::Float}, {"STOKHAR_INDIRIM8", FieldType::Float},
    {"STOKHAR_DOVIZBIRIMFIYATI", FieldType::Float}, {"STOKHAR_DOVIZVERGI", FieldType::Float},
    {"STOKHAR_DOVIZTUTAR", FieldType::Float}, {"STOKHAR_PARTI", FieldType::String},
    {"STOKHAR_BEDEN", FieldType::String}, {"STOKHAR_RENK", FieldType::String},
    {"STOKHAR_MASRAF1", FieldType::Float}, {"STOKHAR_MASRAF2", FieldType::Float},
    {"STOKHAR_DOVIZTOPLAMINDIRIM", FieldType::Float}, {"STOKHAR_DOVIZTOPLAMMASRAF", FieldType::Float},
    {"STOKHAR_NETDOVIZBIRIMFIYATI", FieldType::Float}, {"STOKHAR_NETDOVIZTUTAR", FieldType::Float},
    {"STOKHAR_KURTL", FieldType::Float}, {"SATICIADI", FieldType::String}, {"SIPARISTIPI", FieldType::String},
    {"IRSALIYETIPINO", FieldType::Integer}, {"STOKCARIKOD", FieldType::String}, {"SUBE_NO", FieldType::Integer},
    {"STOKHAR_CARINO", FieldType::Integer}, {"KUR_KURSIMGE", FieldType::String},
    {"URETICIKODU", FieldType::String}, {"DPKOD", FieldType::String}, {"ENADI", FieldType::String},
    {"PKOD", FieldType::String}, {"BELGENO", FieldType::String}, {"IDNO", FieldType::Integer},
};

// Single-row totals for one invoice, filled from totalsOf.
const QList<ColumnSpec> kInvoiceTotalColumns{
    {"TOPLAM", FieldType::Float}, {"TOPLAMINDIRIM", FieldType::Float}, {"MATRAH", FieldType::Float},
    {"KDVTUTAR", FieldType::Float}, {"KDVDAHIL", FieldType::Float},
};

// Column names carry Turkish letters and a space as they stand; the set calls in Tahsilat must
// spell them identically.
const QList<ColumnSpec> kCollectionColumns{
    {"Tarih", FieldType::Date}, {"Türü", FieldType::String}, {"Cins", FieldType::String},
    {"Vade", FieldType::Date}, {"Tutar", FieldType::Float}, {"Açıklama", FieldType::String},
    {"EvrakNo", FieldType::String}, {"Ref", FieldType::String}, {"Saat", FieldType::String},
    {"Kur", FieldType::String}, {"KurTL", FieldType::Float}, {"Döviz Tutar", FieldType::Float},
};

// The invoice when it exists and the caller may read its account.
std::optional<Invoice> readableInvoice(CallContext &context, int id)
{
    std::optional<Invoice> invoice = context.storage.accounting().invoice(id);
    // An unknown id returns empty without any access check; a known invoice throws MethodError
    // when the caller may not act for its account.
    if (invoice)
        requireAccount(context, invoice->account);
    return invoice;
}

std::optional<Collection> readableCollection(CallContext &context, int id)
{
    // Same rule as readableInvoice: unknown ids pass through empty, known ones are checked against
    // their own account.
    std::optional<Collection> collection = context.storage.accounting().collection(id);
    if (collection)
        requireAccount(context, collection->account);
    return collection;
}

} // namespace

MethodResult CariEkstreVer(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    // The account check comes before any storage read, so a caller out of reach gets the refusal
    // even for an account with no movements.
    requireAccount(context, carino);
    RecordSetBuilder rows(kStatementColumns);
    double running = 0;
    for (const AccountMovement &m : context.storage.accounting().movements(carino)) {
        // Rounding at each step keeps the balance from drifting: a debit of 100 followed by a
        // credit of 40.25 gives 100 and then 59.75 in BAKIYE, in the order movements returns the
        // rows.
        running = round2(running + m.debit - m.credit);
        // balanceSide may give an empty text for a zero balance; D then holds a single space
        // rather than an empty string.
        const QString side = balanceSide(running);
        rows.set(QStringLiteral("CARINO"), m.account)
            .set(QStringLiteral("TARIH"), m.date)
            .set(QStringLiteral("TURADI"), m.kind)
            .set(QStringLiteral("EVRAK"), m.documentNo)
            .set(QStringLiteral("BORC"), m.debit)
            .set(QStringLiteral("ALACAK"), m.credit)
            .set(QStringLiteral("KUR"), m.currency)
            .set(QStringLiteral("BAKIYE"), running)
            .set(QStringLiteral("D"), side.isEmpty() ? QStringLiteral(" ") : side)
            .set(QStringLiteral("IDNO"), m.documentId)
            .set(QStringLiteral("ACIKLAMA"), m.description)
            .set(QStringLiteral("VADETARIHI"), m.date.addDays(m.dueDays));
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

MethodResult FaturaGetir(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    const int idnosu = a.integer("idnosu");
    // Unlike FaturaAltGetir, access is judged by the account argument, and the invoice is then
    // used only if it belongs to that account; an invoice of another account yields an empty
    // table, not a refusal.
    requireAccount(context, carino);
    RecordSetBuilder rows(kInvoiceLineColumns);
    const std::optional<Invoice> invoice = context.storage.accounting().invoice(idnosu);
    if (invoice && invoice->account == carino) {
        // Looked up once for all lines; a missing account leaves STOKCARIKOD empty.
        const std::optional<Account> account = context.storage.users().account(carino);
        for (const InvoiceLine &line : invoice->lines) {
            // Amount, discount, net unit price, net and VAT all come from lineTotals, not from the
            // stored line, so these columns agree with each other.
            const LineTotals t = lineTotals(amountsOf(line));
            // Currency columns are fixed to TL with rate 1.0 and branch 1; ENADI repeats the stock
            // name and BELGENO the document number.
            rows.set(QStringLiteral("OEMNO"), line.oemNo)
                .set(QStringLiteral("STOKADI"), line.name)
                .set(QStringLiteral("FINISHKOD"), line.finishCode)
                .set(QStringLiteral("MARKA"), line.brand)
                .set(QStringLiteral("MODEL"), line.model)
                .set(QStringLiteral("ANAGRUP"), line.mainGroup)
                .set(QStringLiteral("BIRIM"), line.unit)
                .set(QStringLiteral("STOKHAR_MIKTAR"), line.quantity)
                .set(QStringLiteral("STOKHAR_TLBIRIMFIYATI"), line.unitPrice)
                .set(QStringLiteral("STOKHAR_TLTUTAR"), t.amount)
                .set(QStringLiteral("STOKHAR_INDIRIM1"), line.discount1)
                .set(QStringLiteral("STOKHAR_INDIRIM2"), line.discount2)
                .set(QStringLiteral("KDV"), line.vatRate)
                .set(QStringLiteral("STOKHAR_TOPLAMINDIRIM"), t.discount)
                .set(QStringLiteral("STOKHAR_TOPLAMMASRAF"), line.expenses)
                .set(QStringLiteral("STOKHAR_NETTLBIRIMFIYATI"), t.netUnitPrice)
                .set(QStringLiteral("STOKHAR_NETTLTUTAR"), t.net)
                .set(QStringLiteral("OZELKOD"), line.specialCode)
                .set(QStringLiteral("BARKOD"), line.barcode)
                .set(QStringLiteral("STOKHAR_HAREKETTARIHI"), invoice->date)
                .set(QStringLiteral("STOKHAR_HAREKETTIPI2"), invoice->kind)
                .set(QStringLiteral("EVRAKNO"), invoice->documentNo)
                .set(QStringLiteral("STOKHAR_TLVERGI"), t.vat)
                .set(QStringLiteral("IRSALIYEEVRAKNO"), invoice->waybillNo)
                .set(QStringLiteral("STOKHAR_IRSTARIHI"), invoice->waybillDate)
                .set(QStringLiteral("SATIRACIKLMASI"), line.note)
                .set(QStringLiteral("STOKHAR_SAAT"), invoice->time)
                .set(QStringLiteral("STOKHAR_VADE"), invoice->dueDays)
                .set(QStringLiteral("SIPARISEVRAKNO"), invoice->orderDocumentNo)
                .set(QStringLiteral("SIPARISTARIHI"), invoice->orderDate)
                .set(QStringLiteral("IRSALIYETIP2"), invoice->waybillNo.isEmpty() ? QString() : QStringLiteral("Satış İrsaliyesi"))
                .set(QStringLiteral("STOKHAR_KURTL"), 1.0)
                .set(QStringLiteral("SATICIADI"), invoice->sellerName)
                .set(QStringLiteral("STOKCARIKOD"), account ? account->code : QString())
                .set(QStringLiteral("SUBE_NO"), 1)
                .set(QStringLiteral("STOKHAR_CARINO"), carino)
                .set(QStringLiteral("KUR_KURSIMGE"), QStringLiteral("TL"))
                .set(QStringLiteral("URETICIKODU"), line.producerCode)
                .set(QStringLiteral("ENADI"), line.name)
                .set(QStringLiteral("BELGENO"), invoice->documentNo)
                .set(QStringLiteral("IDNO"), invoice->id);
            rows.endRow();
        }
    }
    return {WireValue::reader(rows.table()), {}};
}

MethodResult FaturaAltGetir(CallContext &context, const Arguments &a)
{
    RecordSetBuilder rows(kInvoiceTotalColumns);
    // The invoice's own account decides access here, since no account argument is taken; an
    // unknown id leaves the table with no rows.
    if (const std::optional<Invoice> invoice = readableInvoice(context, a.integer("idnosu"))) {
        // totalsOf recomputes the totals from the invoice rather than reading stored sums.
        const InvoiceTotals t = totalsOf(*invoice);
        rows.set(QStringLiteral("TOPLAM"), t.total)
            .set(QStringLiteral("TOPLAMINDIRIM"), t.discount)
            .set(QStringLiteral("MATRAH"), t.base)
            .set(QStringLiteral("KDVTUTAR"), t.vat)
            .set(QStringLiteral("KDVDAHIL"), t.grandTotal);
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

MethodResult Tahsilat(CallContext &context, const Arguments &a)
{
    RecordSetBuilder rows(kCollectionColumns);
    // One row at most; the currency is fixed to TL, so the foreign amount column repeats Tutar and
    // the rate is 1.0.
    if (const std::optional<Collection> c = readableCollection(context, a.integer("idnosu"))) {
        rows.set(QStringLiteral("Tarih"), c->date)
            .set(QStringLiteral("Türü"), c->kind)
            .set(QStringLiteral("Cins"), c->means)
            .set(QStringLiteral("Vade"), c->dueDate)
            .set(QStringLiteral("Tutar"), c->amount)
            .set(QStringLiteral("Açıklama"), c->description)
            .set(QStringLiteral("EvrakNo"), c->documentNo)
            .set(QStringLiteral("Ref"), c->reference)
            .set(QStringLiteral("Saat"), c->time)
            .set(QStringLiteral("Kur"), QStringLiteral("TL"))
            .set(QStringLiteral("KurTL"), 1.0)
            .set(QStringLiteral("Döviz Tutar"), c->amount);
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

MethodResult SanalposSiranoVer(CallContext &context, const Arguments &a)
{
    const int id = a.integer("idnosu");
    int receipt = 0;
    // Zero when the collection is unknown; a known collection out of reach throws before the
    // receipt is looked up.
    if (readableCollection(context, id))
        receipt = context.storage.accounting().receiptOfCollection(id);
    return {WireValue::int32(receipt), {}};
}

MethodResult SAnalPosPdfVer(CallContext &context, const Arguments &a)
{
    QByteArray pdf;
    AccountingStore &store = context.storage.accounting();
    // The receipt is found by its own number first and access is then judged through the
    // collection it points to, so both must exist and the collection's account must be reachable.
    if (const std::optional<CardPaymentReceipt> receipt = store.cardPaymentReceipt(a.integer("sirano"))) {
        if (const std::optional<Collection> collection = readableCollection(context, receipt->collection))
            pdf = PaymentReceiptPdf(paymentReceiptDocument(context.storage, *receipt, *collection));
    }
    // The second value is the length of the PDF bytes, 0 whenever the receipt or its collection is
    // unknown and pdf stays empty.
    return {WireValue::stream(pdf), {WireValue::int64(pdf.size())}};
}

void registerAccountMethods(MethodRegistry &registry)
{
    // Each handler is registered under a name spelled exactly as its function, including the
    // capitals of SAnalPosPdfVer.
    registry.add(QStringLiteral("CariEkstreVer"), CariEkstreVer);
    registry.add(QStringLiteral("FaturaGetir"), FaturaGetir);
    registry.add(QStringLiteral("FaturaAltGetir"), FaturaAltGetir);
    registry.add(QStringLiteral("Tahsilat"), Tahsilat);
    registry.add(QStringLiteral("SanalposSiranoVer"), SanalposSiranoVer);
    registry.add(QStringLiteral("SAnalPosPdfVer"), SAnalPosPdfVer);
}

} // namespace ravel::server
