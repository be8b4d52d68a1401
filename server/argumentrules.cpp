/*
 * Keeps one table of text rules keyed "method.param", built on first use. A call is checked by
 * argumentProblem: the argument count first, then each argument in order. A user record goes to
 * userRecordProblem; any other argument must match its wire kind, and a text is then checked
 * against its rule. The first problem found becomes the refusal, written in Turkish. rulesMismatch
 * cross-checks the table against the catalogue in both directions, so that every String parameter
 * has a rule and no rule is left over.
 */
#include "argumentrules.h"

#include "excerpt.h"
#include "service/transferrecords.h"
#include "service/wiremessages.h"

#include <QHash>
#include <QSet>

namespace ravel::server {

namespace {

// Codes (barcodes, stock codes), names and addresses, short texts (city,
// tax office, person, user name, password), phone numbers.
const TextRule kCode{100};
const TextRule kName{200};
const TextRule kShort{100};
const TextRule kPhone{50};
// The machine identifier's length comes from kMaxMachineIdLength rather than from a literal.
const TextRule kMachine{kMaxMachineIdLength};
// A search is a few words typed into a box; every word is one more
// condition of the query.
const TextRule kSearch{200, 10};
const TextRule kMailAddress{254};   // the longest address mail allows
// maxWords 0 means no word limit; multiLine lets notes and mail texts keep line breaks and tabs.
const TextRule kNote{4000, 0, true};
const TextRule kMailText{32000, 0, true};

// Forms the table key, for example "CariAra.aranan".
QString key(const QString &method, const QString &param)
{
    return method + QLatin1Char('.') + param;
}

QHash<QString, TextRule> buildRules()
{
    QHash<QString, TextRule> rules;
    // The label is set on a copy of the shared rule, so the kCode, kName and other constants stay
    // unlabelled. insert replaces any earlier rule with the same key.
    const auto add = [&rules](const char *method, const char *param, TextRule rule, const char *label) {
        rule.label = QString::fromUtf8(label);
        rules.insert(key(QLatin1String(method), QLatin1String(param)), rule);
    };
    for (const char *m : {"BakiyeDegistir", "BakiyeDuzenle", "BakiyeFiyatDegistir"})
        add(m, "barkod", kCode, "barkod");
    add("BuyukGetir", "idsi", kMachine, "makine kimliği");
    add("CariAra", "aranan", kSearch, "arama metni");
    add("MobilCariBilgisiGetir", "_idsi", kMachine, "makine kimliği");
    add("RaporGetir", "saticiadi", kShort, "satıcı adı");
    for (const char *m : {"SepetEkle2", "SepetGuncelle2"}) {
        add(m, "barkod", kCode, "barkod");
        add(m, "stokadi", kName, "stok adı");
    }
    // A rule built in place: 100 + 1 + 200 = 301 characters, room for a code, a separator and a
    // name. It has no word limit and is single-line.
    add("SepetSatirSil", "aciklamam", {kCode.maxChars + 1 + kName.maxChars}, "açıklama");   // "barkod-stokadi"
    add("SiparisKaydet", "_aciklama", kNote, "sipariş notu");
    add("StokAraGetir", "kod", kSearch, "arama metni");
    // The two mail requests share their first 16 texts: every one of them
    // is a line of the mail or one of its headers.
    for (const char *m : {"MailGonserCari", "MailGonserCariNormal"}) {
        add(m, "idsi", kMachine, "makine kimliği");
        add(m, "baslik", kName, "konu başlığı");
        add(m, "firmaadi", kName, "firma adı");
        add(m, "adres1", kName, "adres");
        add(m, "adres2", kName, "adres 2");
        add(m, "ilce", kShort, "ilçe");
        add(m, "sehir", kShort, "şehir");
        add(m, "telefon", kPhone, "telefon");
        add(m, "fax", kPhone, "faks");
        add(m, "vd", kShort, "vergi dairesi");
        add(m, "vn", kPhone, "vergi numarası");
        add(m, "yetkili", kShort, "yetkili");
        add(m, "kullaniciadi", kShort, "kullanıcı adı");
        add(m, "sifre", kShort, "şifre");
        add(m, "mail", kMailAddress, "mail adresi");
        add(m, "kargoambar", kName, "kargo ambarı");
    }
    // Only the plain mail method takes a free multi-line body.
    add("MailGonserCariNormal", "konu", kMailText, "mail metni");
    return rules;
}

const QHash<QString, TextRule> &rules()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // call at the same time; every later call shares the same table.
    static const QHash<QString, TextRule> table = buildRules();
    return table;
}

// Reader and Packet are both reported as a record set; an unlisted kind gives an empty name.
QString kindName(WireValue::Kind k)
{
    switch (k) {
    case WireValue::Kind::Null: return QStringLiteral("boş değer");
    case WireValue::Kind::String: return QStringLiteral("metin");
    case WireValue::Kind::Int32: return QStringLiteral("tamsayı");
    case WireValue::Kind::Int64: return QStringLiteral("64 bit tamsayı");
    case WireValue::Kind::Double: return QStringLiteral("ondalık sayı");
    case WireValue::Kind::Bool: return QStringLiteral("mantıksal değer");
    case WireValue::Kind::Object: return QStringLiteral("nesne");
    case WireValue::Kind::Reader:
    case WireValue::Kind::Packet: return QStringLiteral("kayıt kümesi");
    case WireValue::Kind::Stream: return QStringLiteral("bayt akışı");
    }
    return {};
}

// Counts the starts of words, each a non-blank character after a blank or at the start: "  a bc
// d" gives 3, and an empty or all-blank text gives 0.
int wordCount(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool blank = c.isSpace();
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

// Line breaks are control characters themselves, so a single-line text refuses them through the
// category check below. Only multi-line texts exempt \n, \r and \t.
bool refusedCharacter(QChar c, bool multiLine)
{
    if (multiLine && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')))
        return false;
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// Checks run in a fixed order and the first failure is returned: length in UTF-16 code units, then
// words when a limit is set, then characters. An 11-word search of 50 characters fails on words.
QString textProblem(const TextRule &rule, const QString &text)
{
    if (text.size() > rule.maxChars)
        return QStringLiteral("en çok %1 karakter olabilir (%2 gönderildi).").arg(rule.maxChars).arg(text.size());
    if (rule.maxWords > 0) {
        const int words = wordCount(text);
        if (words > rule.maxWords)
            return QStringLiteral("en çok %1 kelime olabilir (%2 gönderildi).").arg(rule.maxWords).arg(words);
    }
    for (QChar c : text) {
        if (refusedCharacter(c, rule.multiLine))
            return rule.multiLine ? QStringLiteral("kontrol karakteri içeremez.")
                                  : QStringLiteral("tek satır olmalı: satır sonu ya da kontrol karakteri içeremez.");
    }
    return {};
}

// The user record: present, of its class, every member of its type and no
// text beyond kMaxRecordTextChars.
QString userRecordProblem(const ParamInfo &p, const WireValue &v)
{
    // Steps in order: not null, an Object, of the expected class name, decodable as TSonucBilgisi,
    // then the text members. Any echoed client text is shortened with excerpt.
    const QString record = QStringLiteral("kullanıcı kaydı (%1)").arg(p.objectType);
    if (v.isNull())
        return QStringLiteral("boş olamaz: %1 gönderilmeli.").arg(record);
    if (v.kind != WireValue::Kind::Object)
        return QStringLiteral("%1 olmalı, %2 gönderildi.").arg(record, kindName(v.kind));
    const QString type = marshalledTypeName(v.object);
    if (type != p.objectType)
        return QStringLiteral("%1 olmalı, \"%2\" gönderildi.").arg(record, excerpt(type, kMaxRecordTextChars));
    try {
        Unmarshal<TSonucBilgisi>(v.object);
    } catch (const MarshalError &) {
        return QStringLiteral("geçerli bir kullanıcı kaydı değil: alanlarından biri yanlış türde.");
    }
    // Only string members of "fields" are measured; members of other types pass this loop.
    const QCborMap fields = v.object.value(QStringLiteral("fields")).toMap();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.value().isString() && it.value().toString().size() > kMaxRecordTextChars)
            return QStringLiteral("%1 en çok %2 karakter olabilir.")
                .arg(excerpt(it.key().toString(), kMaxRecordTextChars)).arg(kMaxRecordTextChars);
    }
    return {};
}

QString valueProblem(const MethodInfo &method, const ParamInfo &p, const WireValue &v)
{
    // Object parameters skip the kind comparison, since userRecordProblem reports a wrong kind
    // itself.
    if (p.type == ParamType::Object)
        return userRecordProblem(p, v);
    if (v.kind != wireKindOf(p.type))
        return QStringLiteral("%1 olmalı, %2 gönderildi.").arg(kindName(wireKindOf(p.type)), kindName(v.kind));
    if (p.type == ParamType::String) {
        // The dereference assumes a rule exists for every String parameter, which is what
        // rulesMismatch verifies against the catalogue.
        const TextRule &rule = *textRule(method.name, p.name);
        const QString why = textProblem(rule, v.scalar.toString());
        // The label is prefixed only to a non-empty problem, so a valid text still returns empty.
        return why.isEmpty() ? why : QStringLiteral("(%1) ").arg(rule.label) + why;
    }
    return {};
}

} // namespace

const TextRule *textRule(const QString &method, const QString &param)
{
    const auto it = rules().constFind(key(method, param));
    // The pointer refers into the static table and stays valid for the life of the program.
    return it == rules().cend() ? nullptr : &it.value();
}

QString rulesMismatch()
{
    QSet<QString> texts;
    for (const MethodInfo &m : allMethods()) {
        for (const ParamInfo &p : m.params) {
            if (p.type == ParamType::String)
                texts.insert(key(m.name, p.name));
            // Only TSonucBilgisi records have a check, so an Object parameter of any other class
            // is reported at once.
            if (p.type == ParamType::Object && p.objectType != QLatin1String(TSonucBilgisi::kTypeName))
                return QStringLiteral("no rule for objects of %1 (%2)").arg(p.objectType, key(m.name, p.name));
        }
    }
    for (const QString &text : texts)
        if (!rules().contains(text))
            return QStringLiteral("no rule for the text %1").arg(text);
    // This reverse pass finds rules whose key names no String parameter, such as a misspelt
    // method.
    for (auto it = rules().cbegin(); it != rules().cend(); ++it)
        if (!texts.contains(it.key()))
            return QStringLiteral("a rule for %1, which is no text parameter").arg(it.key());
    return {};
}

QString argumentCountProblem(const MethodInfo &method, qsizetype count)
{
    if (count == method.params.size())
        return {};
    // The message gives the method name, the expected count and the count sent.
    return QStringLiteral("%1 %2 parametre alır, %3 gönderildi.").arg(method.name).arg(method.params.size()).arg(count);
}

QString argumentProblem(const MethodInfo &method, const QList<WireValue> &args)
{
    // The count is checked first so that params.at(i) below stays in range.
    const QString count = argumentCountProblem(method, args.size());
    if (!count.isEmpty())
        return count;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const ParamInfo &p = method.params.at(i);
        const QString why = valueProblem(method, p, args.at(i));
        if (!why.isEmpty())
            return key(method.name, p.name) + QLatin1Char(' ') + why;
    }
    return {};
}

} // namespace ravel::server
