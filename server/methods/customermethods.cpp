/*
 * Answers the customer-selection calls over every account in the caller's scopes. customersInReach
 * merges the accounts of all scopes. customerList keeps those a predicate accepts, writes each
 * into one shared column layout through a RecordSetBuilder and returns the table as a reader, so
 * CariAra and CariSepetVer differ only in that predicate. TusSonuclariVer instead adds up the
 * per-state order counts of every scope. All three require a representative before they read any
 * account.
 */
#include "customermethods.h"

#include "recordsetbuilder.h"
#include "access.h"
#include "server/accounting/ledger.h"
#include "server/storage/customerstore.h"
#include "server/catalog/turkishfold.h"

#include <algorithm>
#include <functional>

namespace ravel::server {

namespace {

// CariAra and CariSepetVer fill the same table: one layout for both.
const QList<ColumnSpec> kCustomerColumns{
    {"CARINO", FieldType::Integer}, {"CARIKOD", FieldType::String}, {"CARIADI", FieldType::String},
    {"SATICISI", FieldType::String}, {"TLBAKIYE", FieldType::Float}, {"DURUM", FieldType::String},
    {"OZELKOD", FieldType::String}, {"KOD1", FieldType::String}, {"KOD2", FieldType::String},
    {"KOD3", FieldType::String}, {"KOD4", FieldType::String}, {"KOD5", FieldType::String},
    {"TEL1", FieldType::String}, {"TEL2", FieldType::String}, {"ILCE", FieldType::String},
    {"IL", FieldType::String}, {"GSM", FieldType::String}, {"SEPET", FieldType::Integer},
    {"YETKILI", FieldType::String}, {"INDIRIM", FieldType::Float}, {"VADE", FieldType::Integer},
    {"VADEKONTROLGUN", FieldType::Integer}, {"VADEKONTROLAY", FieldType::Integer},
    {"VERGIDAIRESI", FieldType::String}, {"VERGINO", FieldType::String}, {"ADRES1", FieldType::String},
    {"ADRES2", FieldType::String}, {"ANAGRUP", FieldType::String}, {"ALTGRUP", FieldType::String},
    {"FAX1", FieldType::String}, {"FAX2", FieldType::String}, {"EMAIL", FieldType::String},
    {"ALINDI", FieldType::Integer}, {"ONAYLANDI", FieldType::Integer}, {"GORULDU", FieldType::Integer},
    {"HAZIRLANDI", FieldType::Integer}, {"PARCALIHAZIRLANDI", FieldType::Integer},
};

// Order states by number: 0 ALINDI, 1 ONAYLANDI, 2 GÖRÜLDÜ, 3 PARÇALI HAZIRLANDI, 4 HAZIRLANDI, 5 SEVK EDİLDİ.
enum State { Alindi, Onaylandi, Goruldu, ParcaliHazirlandi, Hazirlandi, SevkEdildi };

// Returns Borçlu for a positive balance of at least half a cent and Alacaklı for a negative one of
// at least half a cent. Anything smaller, such as 0.004 or -1e-9, gets an empty string and so
// shows no state.
QString balanceState(double balance)
{
    if (balance >= 0.005)
        return QStringLiteral("Borçlu");
    if (balance <= -0.005)
        return QStringLiteral("Alacaklı");
    return {};
}

// Every account in the caller's reach, in code order.
QList<CustomerRow> customersInReach(CallContext &context)
{
    const QList<AccountScope> scopes = scopesOf(context);
    QList<CustomerRow> out;
    for (const AccountScope &scope : scopes)
        out += context.storage.customers().customers(scope);
    // Only a merge of several scopes is sorted by account code; a single scope's list keeps the
    // store's order. The sort is stable, so accounts with equal codes keep their scope order.
    if (scopes.size() > 1)
        std::stable_sort(out.begin(), out.end(),
                         [](const CustomerRow &a, const CustomerRow &b) { return a.account.code < b.account.code; });
    return out;
}

// Builds the shared account table from the accounts in reach that wanted accepts. The
// representative check runs before customersInReach, so a refused caller gets no account read.
MethodResult customerList(CallContext &context, const std::function<bool(const CustomerRow &)> &wanted)
{
    requireRepresentative(context);
    RecordSetBuilder rows(kCustomerColumns);
    for (const CustomerRow &c : customersInReach(context)) {
        if (!wanted(c))
            continue;
        const Account &a = c.account;
        // DURUM is derived from the same rounded balance as TLBAKIYE, so the two agree: 0.004
        // shows as 0 with no state. VADE and VADEKONTROLGUN both carry paymentDays. The order
        // columns index orders by State, where PARCALIHAZIRLANDI is 3 and HAZIRLANDI is 4,
        // although their columns come in the other order. KOD1 to KOD5 and VADEKONTROLAY get no
        // value here.
        rows.set(QStringLiteral("CARINO"), a.number)
            .set(QStringLiteral("CARIKOD"), a.code)
            .set(QStringLiteral("CARIADI"), a.name)
            .set(QStringLiteral("SATICISI"), c.representativeName)
            .set(QStringLiteral("TLBAKIYE"), round2(c.balance))
            .set(QStringLiteral("DURUM"), balanceState(round2(c.balance)))
            .set(QStringLiteral("OZELKOD"), c.specialCode)
            .set(QStringLiteral("TEL1"), a.phone1)
            .set(QStringLiteral("TEL2"), a.phone2)
            .set(QStringLiteral("ILCE"), a.district)
            .set(QStringLiteral("IL"), a.city)
            .set(QStringLiteral("GSM"), a.gsm)
            .set(QStringLiteral("SEPET"), c.basketLines)
            .set(QStringLiteral("YETKILI"), a.contact)
            .set(QStringLiteral("INDIRIM"), c.discount)
            .set(QStringLiteral("VADE"), c.paymentDays)
            .set(QStringLiteral("VADEKONTROLGUN"), c.paymentDays)
            .set(QStringLiteral("VERGIDAIRESI"), a.taxOffice)
            .set(QStringLiteral("VERGINO"), a.taxNumber)
            .set(QStringLiteral("ADRES1"), a.address1)
            .set(QStringLiteral("ADRES2"), a.address2)
            .set(QStringLiteral("ANAGRUP"), c.mainGroup)
            .set(QStringLiteral("ALTGRUP"), c.subGroup)
            .set(QStringLiteral("FAX1"), a.fax1)
            .set(QStringLiteral("FAX2"), c.fax2)
            .set(QStringLiteral("EMAIL"), a.email)
            .set(QStringLiteral("ALINDI"), c.orders[Alindi])
            .set(QStringLiteral("ONAYLANDI"), c.orders[Onaylandi])
            .set(QStringLiteral("GORULDU"), c.orders[Goruldu])
            .set(QStringLiteral("HAZIRLANDI"), c.orders[Hazirlandi])
            .set(QStringLiteral("PARCALIHAZIRLANDI"), c.orders[ParcaliHazirlandi]);
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

} // namespace

// Folds the search text into tokens once. For each account it folds the code, name, city, district
// and three phone numbers joined by spaces, and keeps the account only if every token is a
// substring of that text. With no tokens the loop never runs, so every account is kept. For
// example, "ank 532" keeps an account whose city contains "ank" and one of whose phones contains
// "532".
MethodResult CariAra(CallContext &context, const Arguments &a)
{
    const QStringList tokens = foldedTokens(a.text("aranan"));
    return customerList(context, [&](const CustomerRow &c) {
        const Account &ac = c.account;
        const QString text = turkishFold(QStringList{ac.code, ac.name, ac.city, ac.district, ac.phone1, ac.phone2, ac.gsm}
                                             .join(QLatin1Char(' ')));
        for (const QString &t : tokens) {
            if (!text.contains(t))
                return false;
        }
        return true;
    });
}

MethodResult CariSepetVer(CallContext &context, const Arguments &a)
{
    const int n = a.integer("n");
    if (n < 1 || n > 1 + kOrderStateCount)
        throw MethodError(QStringLiteral("Geçersiz liste numarası: %1 (1 ile %2 arası olmalı).").arg(n).arg(1 + kOrderStateCount));
    return customerList(context, [&](const CustomerRow &c) {
        // n 1 selects accounts with basket lines; n 2 and up selects by orders[n - 2]. So n 2 is
        // state 0, ALINDI, and n 7 is state 5, SEVK EDİLDİ, where the state count allows it.
        return n == 1 ? c.basketLines > 0 : c.orders[n - 2] > 0;
    });
}

MethodResult TusSonuclariVer(CallContext &context, const Arguments &)
{
    requireRepresentative(context);
    // The braces zero every count before each scope's counts are added state by state.
    StateCounts counts{};
    for (const AccountScope &scope : scopesOf(context)) {
        const StateCounts part = context.storage.customers().orderCounts(scope);
        for (int s = 0; s < kOrderStateCount; ++s)
            counts[s] += part[s];
    }
    TTusSonuclari t;
    t.Alindi = counts[Alindi];
    t.Onaylandi = counts[Onaylandi];
    t.Goruldu = counts[Goruldu];
    t.ParcaliHazirlandi = counts[ParcaliHazirlandi];
    t.Hazirlandi = counts[Hazirlandi];
    t.SevkEdildi = counts[SevkEdildi];
    return {WireValue::obj(Marshal(t)), {}};
}

void registerCustomerMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("CariAra"), CariAra);
    registry.add(QStringLiteral("CariSepetVer"), CariSepetVer);
    registry.add(QStringLiteral("TusSonuclariVer"), TusSonuclariVer);
}

} // namespace ravel::server
