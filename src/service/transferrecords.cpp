/*
 * Converts the transfer records to and from the ordered-map object form, and hexadecimal picture
 * text to and from bytes. Each flat record type has a Layout that pairs wire names with member
 * pointers. marshalFlat walks that table to write the members in order inside the type/id/fields
 * envelope. unmarshalFlat first checks the type name through fieldsOf, then reads each listed
 * member and checks it against the member's C++ type. The screen list has its own specializations
 * that nest one envelope per item, and the explicit instantiations give the header's templates
 * their definitions for the flat types.
 */
#include "transferrecords.h"

#include <QCborArray>
#include <climits>
#include <variant>

namespace ravel {

namespace {

// A pointer to a member of one of the four C++ types the records use; std::visit instantiates one
// branch per alternative, so a record member of another type cannot be listed.
template <typename T>
using Member = std::variant<QString T::*, int T::*, bool T::*, double T::*>;

template <typename T> struct Field {
    const char *wireName;
    Member<T> member;
};

// Field tables in declared order: they are the wire format.
template <typename T> struct Layout;

template <> struct Layout<TSonucBilgisi> {
    using T = TSonucBilgisi;
    static const QList<Field<T>> &fields()
    {
        // A function-local static, built once on first use. The order of the entries is the order
        // on the wire, so reordering them changes the format.
        static const QList<Field<T>> f = {
            {"FBILGISAYARID", &T::BILGISAYARID}, {"FSaticiMail", &T::SaticiMail},
            {"FSirano", &T::Sirano},             {"FCariAdi", &T::CariAdi},
            {"FSIFRE", &T::SIFRE},               {"FSaticiNo", &T::SaticiNo},
            {"FCARINO", &T::CARINO},             {"FAKTIF", &T::AKTIF},
            {"FKullanicimail", &T::Kullanicimail}, {"FADI", &T::ADI},
            {"FSaticiTelefon", &T::SaticiTelefon}, {"Fcarikod", &T::carikod},
            {"FVarmi", &T::Varmi},               {"FSaticiAdi", &T::SaticiAdi},
            {"FBilgiSayarAdi", &T::BilgiSayarAdi}, {"FDisip", &T::Disip},
            {"FIcip", &T::Icip},                 {"FBilgisayarKullanici", &T::BilgisayarKullanici},
            {"FMusteriTipi", &T::MusteriTipi},   {"FVersion", &T::Version},
        };
        return f;
    }
};

template <> struct Layout<TSiparisDipAyrinti> {
    using T = TSiparisDipAyrinti;
    static const QList<Field<T>> &fields()
    {
        static const QList<Field<T>> f = {
            {"FSizinMesaj", &T::SizinMesaj}, {"FDurumu", &T::Durumu},
            {"FVeren", &T::Veren},           {"FKargo", &T::Kargo},
            {"FBizimMesaj", &T::BizimMesaj}, {"FTeslimCinsi", &T::TeslimCinsi},
            {"FKargoCinsi", &T::KargoCinsi}, {"FSaticiNotu", &T::SaticiNotu},
        };
        return f;
    }
};

template <> struct Layout<TTusSonuclari> {
    using T = TTusSonuclari;
    static const QList<Field<T>> &fields()
    {
        static const QList<Field<T>> f = {
            {"FAlindi", &T::Alindi},       {"FOnaylandi", &T::Onaylandi},
            {"FParcaliHazirlandi", &T::ParcaliHazirlandi}, {"FSevkEdildi", &T::SevkEdildi},
            {"FHazirlandi", &T::Hazirlandi}, {"FGoruldu", &T::Goruldu},
        };
        return f;
    }
};

template <> struct Layout<TAcilisEkran> {
    using T = TAcilisEkran;
    static const QList<Field<T>> &fields()
    {
        static const QList<Field<T>> f = {
            {"FSiraNo", &T::SiraNo}, {"FResim", &T::Resim},
            {"FBaslik", &T::Baslik}, {"FArama", &T::Arama},
        };
        return f;
    }
};

template <> struct Layout<TMobilCariBilgisi> {
    using T = TMobilCariBilgisi;
    static const QList<Field<T>> &fields()
    {
        static const QList<Field<T>> f = {
            {"FBILGISAYARID", &T::BILGISAYARID}, {"FSEHIR", &T::SEHIR},
            {"FFAX1", &T::FAX1},                 {"FSATICIMAIL", &T::SATICIMAIL},
            {"FSATICIADI", &T::SATICIADI},       {"FCARIADI", &T::CARIADI},
            {"FEMAIL", &T::EMAIL},               {"FVERGIDAIRESI", &T::VERGIDAIRESI},
            {"FYETKILI", &T::YETKILI},           {"FAltGrup", &T::AltGrup},
            {"FTEL2", &T::TEL2},                 {"FSIFRE", &T::SIFRE},
            {"FGSM", &T::GSM},                   {"FTEL1", &T::TEL1},
            {"FADRES2", &T::ADRES2},             {"FTLBORC", &T::TLBORC},
            {"FTLALACAK", &T::TLALACAK},         {"FADRES1", &T::ADRES1},
            {"FULKE", &T::ULKE},                 {"FAnaGrup", &T::AnaGrup},
            {"FCARINO", &T::CARINO},             {"FTLBAKIYE", &T::TLBAKIYE},
            {"FVERGINO", &T::VERGINO},           {"FMAIL", &T::MAIL},
            {"FOzelKod", &T::OzelKod},           {"FKULLANICIADI", &T::KULLANICIADI},
            {"FSATICITELEFON", &T::SATICITELEFON}, {"FCARIKOD", &T::CARIKOD},
            {"FFAX2", &T::FAX2},                 {"FILCE", &T::ILCE},
        };
        return f;
    }
};

[[noreturn]] void badMember(const char *type, const char *field)
{
    // For example, a string found in an int member gives "wrong value for
    // baglantiu.TTusSonuclari.FAlindi".
    throw MarshalError(std::string("wrong value for ") + type + "." + field);
}

template <typename T> QCborMap envelope(int id, const QCborMap &fields)
{
    return QCborMap{{QStringLiteral("type"), QLatin1String(T::kTypeName)},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("fields"), fields}};
}

template <typename T> QCborMap fieldsOf(const QCborMap &json)
{
    // An object without a "type" member yields an empty name here, so it fails this check like any
    // other type.
    if (marshalledTypeName(json) != QLatin1String(T::kTypeName))
        throw MarshalError(std::string("expected an object of type ") + T::kTypeName + ", got "
                           + marshalledTypeName(json).toStdString());
    const QCborValue fields = json.value(QStringLiteral("fields"));
    // A missing "fields" member is accepted, and toMap() then gives an empty map, so every member
    // keeps its default. Any other non-map value, null included, is an error.
    if (!fields.isMap() && !fields.isUndefined())
        throw MarshalError(std::string("object without fields: ") + T::kTypeName);
    return fields.toMap();
}

template <typename T> QCborMap marshalFlat(const T &record, int id)
{
    QCborMap fields;
    for (const Field<T> &f : Layout<T>::fields()) {
        const QString name = QLatin1String(f.wireName);
        // QCborValue has constructors for QString, bool and double; an int goes through its
        // integer constructor.
        std::visit([&](auto member) { fields.insert(name, QCborValue(record.*member)); }, f.member);
    }
    return envelope<T>(id, fields);
}

template <typename T> T unmarshalFlat(const QCborMap &json)
{
    const QCborMap fields = fieldsOf<T>(json);
    T record;
    for (const Field<T> &f : Layout<T>::fields()) {
        const QCborValue v = fields.value(QLatin1String(f.wireName));
        // Absent or null members are skipped, so the record's initializers stand; for example,
        // MusteriTipi stays 1.
        if (v.isUndefined() || v.isNull())
            continue;
        std::visit([&](auto member) {
            using V = std::remove_reference_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<V, QString>) {
                if (!v.isString()) badMember(T::kTypeName, f.wireName);
                record.*member = v.toString();
            } else if constexpr (std::is_same_v<V, bool>) {
                if (!v.isBool()) badMember(T::kTypeName, f.wireName);
                record.*member = v.toBool();
            } else if constexpr (std::is_same_v<V, int>) {
                // toInteger() gives 0 for a non-integer, but the isInteger() test below rejects
                // that case before the value is used. The range test rejects, for example,
                // 3000000000, which does not fit an int.
                const qint64 i = v.toInteger();
                if (!v.isInteger() || i < INT_MIN || i > INT_MAX)
                    badMember(T::kTypeName, f.wireName);
                record.*member = int(i);
            } else {
                if (!v.isDouble() && !v.isInteger()) badMember(T::kTypeName, f.wireName);
                // A double member also takes an integer, so 5 becomes 5.0. An int member does not
                // take 5.0.
                record.*member = v.isInteger() ? double(v.toInteger()) : v.toDouble();
            }
        }, f.member);
    }
    return record;
}

} // namespace

QString marshalledTypeName(const QCborMap &json)
{
    return json.value(QStringLiteral("type")).toString();
}

template <typename T> QCborMap Marshal(const T &record, int id)
{
    return marshalFlat(record, id);
}

template <typename T> T Unmarshal(const QCborMap &json)
{
    return unmarshalFlat<T>(json);
}

// The list carries nested objects, numbered after the list itself.
template <> QCborMap Marshal(const TAcilisEkranlariki &record, int id)
{
    QCborArray items;
    // The list is numbered id and its items follow it: with id 1 and two screens, the screens get
    // 2 and 3.
    int next = id + 1;
    for (const TAcilisEkran &e : record.Ekranlar)
        items.append(Marshal(e, next++));
    return envelope<TAcilisEkranlariki>(id, QCborMap{{QStringLiteral("FEkranlar"), items}});
}

template <> TAcilisEkranlariki Unmarshal(const QCborMap &json)
{
    const QCborMap fields = fieldsOf<TAcilisEkranlariki>(json);
    TAcilisEkranlariki list;
    const QCborValue items = fields.value(QStringLiteral("FEkranlar"));
    // A missing or null list gives an empty result, but the list's own type name has still been
    // checked by fieldsOf.
    if (items.isUndefined() || items.isNull())
        return list;
    if (!items.isArray())
        badMember(TAcilisEkranlariki::kTypeName, "FEkranlar");
    // The items' ids are not read. Each item must be a map carrying TAcilisEkran's type name, or
    // its Unmarshal throws.
    for (const QCborValue &item : items.toArray()) {
        if (!item.isMap())
            badMember(TAcilisEkranlariki::kTypeName, "FEkranlar");
        list.Ekranlar.append(Unmarshal<TAcilisEkran>(item.toMap()));
    }
    return list;
}

// Only the flat types are instantiated here; the list type is served by the full specializations
// above.
template QCborMap Marshal(const TSonucBilgisi &, int);
template QCborMap Marshal(const TSiparisDipAyrinti &, int);
template QCborMap Marshal(const TTusSonuclari &, int);
template QCborMap Marshal(const TAcilisEkran &, int);
template QCborMap Marshal(const TMobilCariBilgisi &, int);
template TSonucBilgisi Unmarshal(const QCborMap &);
template TSiparisDipAyrinti Unmarshal(const QCborMap &);
template TTusSonuclari Unmarshal(const QCborMap &);
template TAcilisEkran Unmarshal(const QCborMap &);
template TMobilCariBilgisi Unmarshal(const QCborMap &);

namespace {
// Anything outside 0-9, a-f and A-F, non-Latin characters included, gives -1.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
} // namespace

QByteArray DecodeHexPicture(const QString &hex)
{
    QByteArray out;
    // One byte per pair of digits, rounded up: 5 digits give 3 bytes.
    out.reserve((hex.size() + 1) / 2);
    // Trace for "ABC": at i=0, "AB" gives 0xAB; at i=2, the lone "C" gives the byte 12. The result
    // is 2 bytes.
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        // Bytes decoded before the bad character are dropped as well. An empty input also gives an
        // empty result, so the caller cannot tell the two apart.
        if (hi < 0)
            return QByteArray();
        if (i + 1 == hex.size()) {   // odd length: the last digit alone is a byte
            out.append(char(hi));
            break;
        }
        const int lo = hexDigit(hex[i + 1]);
        if (lo < 0)
            return QByteArray();
        out.append(char(hi * 16 + lo));
    }
    return out;
}

QString EncodeHexPicture(const QByteArray &bytes)
{
    // Always two uppercase digits per byte, so the length is even and DecodeHexPicture reads it
    // back exactly: {0x0F, 0xA0} becomes "0FA0".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace ravel
