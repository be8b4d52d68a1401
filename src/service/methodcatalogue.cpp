/*
 * Describes each remote method as data, builds that table once, looks methods up by name and
 * checks call arguments and server replies against it. Short builder functions keep each catalogue
 * entry to one line: the one-letter ones make parameters of one wire type, and the result-kind
 * ones make methods. allMethods builds the list on first use, and findMethod keeps a
 * name-to-pointer hash over that same static list. argumentMismatch and resultMismatch both go
 * through valueMismatch, which returns an empty string when a value fits and a readable reason
 * when it does not.
 */
#include "methodcatalogue.h"

#include "transferrecords.h"

#include <QHash>

namespace ravel {

namespace {

// Parameter builders, one per wire type; U is an Object parameter whose value must carry
// TSonucBilgisi's type name.
ParamInfo S(const char *n) { return {n, ParamType::String, {}}; }
ParamInfo I(const char *n) { return {n, ParamType::Int32, {}}; }
ParamInfo D(const char *n) { return {n, ParamType::Double, {}}; }
ParamInfo L(const char *n) { return {n, ParamType::Int64, {}}; }
ParamInfo U(const char *n) { return {n, ParamType::Object, TSonucBilgisi::kTypeName}; }

// Method builders, one per result kind; none of them sets out parameters, and only obj sets a
// result type name.
MethodInfo none(const char *n, QList<ParamInfo> p) { return {n, std::move(p), {}, ResultKind::None, {}}; }
MethodInfo str(const char *n, QList<ParamInfo> p) { return {n, std::move(p), {}, ResultKind::String, {}}; }
MethodInfo i32(const char *n, QList<ParamInfo> p) { return {n, std::move(p), {}, ResultKind::Int32, {}}; }
MethodInfo boo(const char *n, QList<ParamInfo> p) { return {n, std::move(p), {}, ResultKind::Bool, {}}; }
MethodInfo obj(const char *n, QList<ParamInfo> p, const char *t) { return {n, std::move(p), {}, ResultKind::Object, t}; }
MethodInfo rdr(const char *n, QList<ParamInfo> p) { return {n, std::move(p), {}, ResultKind::Reader, {}}; }
MethodInfo pkt(const char *n, QList<ParamInfo> p) { return {n, std::move(p), {}, ResultKind::Packet, {}}; }
MethodInfo stm(const char *n, QList<ParamInfo> p, const char *size)
{
    // A stream method answers one Int64 out parameter after its inputs, named by `size` ("size" or
    // "boy"); the client reads the stream length from it.
    return {n, std::move(p), {L(size)}, ResultKind::Stream, {}};
}

// Shared by BakiyeDegistir and BakiyeDuzenle, and by BakiyeFiyatDegistir with two doubles appended
// after "barkod"; the list order is the wire order.
QList<ParamInfo> balanceParams()
{
    return {U("k"), I("stokno"), I("sepetsirano"), I("siparissirano"), D("Adet"), D("Bakiye"), S("barkod")};
}

// Sixteen string parameters; MailGonserCariNormal appends "konu" as a seventeenth.
QList<ParamInfo> mailParams()
{
    return {S("idsi"), S("baslik"), S("firmaadi"), S("adres1"), S("adres2"), S("ilce"),
            S("sehir"), S("telefon"), S("fax"), S("vd"), S("vn"), S("yetkili"),
            S("kullaniciadi"), S("sifre"), S("mail"), S("kargoambar")};
}

// The eleventh parameter is Int32 in both basket methods, but its name differs: "k" for SepetEkle2
// and "_sepetsirano" for SepetGuncelle2.
QList<ParamInfo> basketParams(const char *slot)
{
    return {U("bilgim"), I("carino"), I("stokno"), S("barkod"), S("stokadi"), D("miktar"),
            D("kdv"), D("fiyat"), D("ind1"), I("verenid"), I(slot), D("ind2"), D("ind3"), D("ind4")};
}

// Names are exact, case-sensitive hash keys in findMethod, so a spelling here must match the one
// callers pass. If two entries shared a name, the later one would win in the index.
QList<MethodInfo> buildCatalogue()
{
    return {
        obj("AcilisEkranlarVer2", {}, TAcilisEkranlariki::kTypeName),
        obj("AcilisREklamVer", {I("sira")}, TAcilisEkran::kTypeName),
        i32("AcilisReklamAdet", {}),
        i32("BakiyeDegistir", balanceParams()),
        i32("BakiyeDuzenle", balanceParams()),
        i32("BakiyeFiyatDegistir", balanceParams() << D("fiyat") << D("ind")),
        rdr("BakiyelerVer2", {I("carino")}),
        rdr("BalonGetir", {U("bil")}),
        stm("BannerResimVer", {}, "size"),
        stm("BannerResimVer2", {}, "size"),
        stm("BannerResimVer3", {}, "size"),
        obj("BuyukGetir", {S("idsi")}, TSonucBilgisi::kTypeName),
        rdr("CariAra", {U("bil"), S("aranan")}),
        str("CariDurumVer", {I("carino")}),
        rdr("CariEkstreVer", {I("carino")}),
        rdr("CariSepetVer", {U("bil"), I("n")}),
        str("CariVadeGunGecmismiBul", {I("carino")}),
        str("DepartmanlariVer", {}),
        rdr("FaturaAltGetir", {I("idnosu")}),
        rdr("FaturaGetir", {I("carino"), I("idnosu")}),
        pkt("KampanyaliVer2Resimli", {I("cario"), I("satici")}),
        rdr("KargoVer", {}),
        rdr("KargolarVer", {I("gn")}),
        str("KayanYaziGetir", {}),
        i32("MailGonserCari", mailParams()),
        i32("MailGonserCariNormal", mailParams() << S("konu")),
        obj("MobilCariBilgisiGetir", {I("sirano"), S("_idsi")}, TMobilCariBilgisi::kTypeName),
        rdr("OncekiSiparisler", {I("carino")}),
        rdr("RaporAlinanSiparisler", {U("bilgi"), D("tarih1"), D("tarih2")}),
        rdr("RaporEnCokSatilanStoklar", {U("bilgi"), D("tarih1"), D("tarih2")}),
        stm("RaporGetir", {I("raporno"), I("bolum"), I("idno"), I("carino"), S("saticiadi"),
                           D("tarih1"), D("tarih2")}, "size"),
        stm("ResimVer5", {I("stokno")}, "boy"),
        stm("SAnalPosPdfVer", {I("sirano")}, "boy"),
        i32("SanalposSiranoVer", {I("idnosu")}),
        i32("SepetEkle2", basketParams("k")),
        i32("SepetGuncelle2", basketParams("_sepetsirano")),
        i32("SepetHepsiniSil", {U("bilgi")}),
        i32("SepetSatirSil", {U("bilgi"), I("satirno"), S("aciklamam")}),
        i32("SepetSayisi", {U("bil")}),
        none("SepetSecimGuncelle", {I("sirano"), I("secim")}),
        pkt("SepetVer2", {I("carino")}),
        rdr("SiparisAyrintisi2", {I("carino"), I("idnosu")}),
        obj("SiparisAytintisiDip", {I("carino"), I("siranosu")}, TSiparisDipAyrinti::kTypeName),
        boo("SiparisKaydet", {U("BB"), I("_carino"), I("_teslim"), I("_kargo"), S("_aciklama"),
                              I("_verenid"), I("_kargoyeni")}),
        pkt("StokAraGetir", {S("kod"), U("bilgi")}),
        rdr("Tahsilat", {I("idnosu")}),
        rdr("TeslimVer", {}),
        rdr("TumSiparislerVer", {I("carino"), I("stokno")}),
        obj("TusSonuclariVer", {U("bil")}, TTusSonuclari::kTypeName),
        pkt("YenilerVer2Resimli", {I("carino")}),
    };
}

// The wire kind a reply's result must have; a None method must answer a Null result. The return
// after the switch is reached only for a value outside the enum.
WireValue::Kind wireKindOfResult(ResultKind k)
{
    switch (k) {
    case ResultKind::None: return WireValue::Kind::Null;
    case ResultKind::String: return WireValue::Kind::String;
    case ResultKind::Int32: return WireValue::Kind::Int32;
    case ResultKind::Bool: return WireValue::Kind::Bool;
    case ResultKind::Object: return WireValue::Kind::Object;
    case ResultKind::Reader: return WireValue::Kind::Reader;
    case ResultKind::Packet: return WireValue::Kind::Packet;
    case ResultKind::Stream: return WireValue::Kind::Stream;
    }
    return WireValue::Kind::Null;
}

// `what` starts the message ("parameter", "out parameter", "the"). An Object parameter accepts
// null or an object; every other type needs exactly its own wire kind, with no widening, so an
// Int32 value for a Double parameter is rejected.
QString valueMismatch(const QString &what, const ParamInfo &p, const WireValue &v)
{
    if (p.type == ParamType::Object) {
        if (v.isNull())
            return {};
        if (v.kind != WireValue::Kind::Object)
            return QStringLiteral("%1 \"%2\" must be an object of %3, not %4")
                .arg(what, p.name, p.objectType, wireKindName(v.kind));
        // The class name is read from the marshalled object itself and compared as text with the
        // catalogue's qualified name.
        const QString type = marshalledTypeName(v.object);
        if (type != p.objectType)
            return QStringLiteral("%1 \"%2\" must be an object of %3, not of \"%4\"")
                .arg(what, p.name, p.objectType, type);
        return {};
    }
    if (v.kind != wireKindOf(p.type))
        return QStringLiteral("%1 \"%2\" must be %3, not %4")
            .arg(what, p.name, paramTypeName(p.type), wireKindName(v.kind));
    return {};
}

} // namespace

const QList<MethodInfo> &allMethods()
{
    // A function-local static is built once, and C++ makes its initialisation thread-safe; the
    // returned reference stays valid until the program exits.
    static const QList<MethodInfo> methods = buildCatalogue();
    return methods;
}

const MethodInfo *findMethod(const QString &name)
{
    // Holds pointers into the static list of allMethods, which nothing changes after it is built,
    // so the pointers stay valid.
    static const QHash<QString, const MethodInfo *> index = [] {
        QHash<QString, const MethodInfo *> h;
        for (const MethodInfo &m : allMethods())
            h.insert(m.name, &m);
        return h;
    }();
    // An unknown name gives nullptr rather than throwing; the caller decides how to report it.
    return index.value(name, nullptr);
}

QString paramTypeName(ParamType t)
{
    // Goes through the wire kind, so type names in mismatch messages match the wire's names.
    return wireKindName(wireKindOf(t));
}

WireValue::Kind wireKindOf(ParamType t)
{
    switch (t) {
    case ParamType::String: return WireValue::Kind::String;
    case ParamType::Int32: return WireValue::Kind::Int32;
    case ParamType::Int64: return WireValue::Kind::Int64;
    case ParamType::Double: return WireValue::Kind::Double;
    case ParamType::Bool: return WireValue::Kind::Bool;
    case ParamType::Object: return WireValue::Kind::Object;
    }
    return WireValue::Kind::Null;
}

QString resultKindName(ResultKind k)
{
    // None is reported as "none" rather than by the name of the Null wire kind it expects.
    return k == ResultKind::None ? QStringLiteral("none") : wireKindName(wireKindOfResult(k));
}

QString argumentMismatch(const MethodInfo &method, const QList<WireValue> &args)
{
    // The count is checked first, so the loop below never indexes past either list; 2 arguments
    // for BakiyeDegistir give "BakiyeDegistir takes 7 parameters, 2 given".
    if (args.size() != method.params.size())
        return QStringLiteral("%1 takes %2 parameters, %3 given")
            .arg(method.name).arg(method.params.size()).arg(args.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString why = valueMismatch(QStringLiteral("parameter"), method.params.at(i), args.at(i));
        // Only the first argument that does not fit is reported.
        if (!why.isEmpty())
            return method.name + QStringLiteral(": ") + why;
    }
    return {};
}

// Checks the out-parameter count, then each out value, then the result. For a stream method, a
// reply without exactly one Int64 out parameter fails here.
QString resultMismatch(const MethodInfo &method, const QList<WireValue> &outs, const WireValue &result)
{
    if (outs.size() != method.outs.size())
        return QStringLiteral("%1 answers %2 out parameters, %3 received")
            .arg(method.name).arg(method.outs.size()).arg(outs.size());
    for (qsizetype i = 0; i < outs.size(); ++i) {
        const QString why = valueMismatch(QStringLiteral("out parameter"), method.outs.at(i), outs.at(i));
        if (!why.isEmpty())
            return method.name + QStringLiteral(": ") + why;
    }
    if (method.result == ResultKind::Object) {
        // Routing an Object result through valueMismatch as a parameter named "result" accepts a
        // null object and yields "the \"result\" must be an object of ...".
        const ParamInfo asParam{QStringLiteral("result"), ParamType::Object, method.resultType};
        const QString why = valueMismatch(QStringLiteral("the"), asParam, result);
        return why.isEmpty() ? QString() : method.name + QStringLiteral(": ") + why;
    }
    // Every other result kind must match exactly; a None method's reply must carry a Null result.
    if (result.kind != wireKindOfResult(method.result))
        return QStringLiteral("%1: the result must be %2, not %3")
            .arg(method.name, resultKindName(method.result), wireKindName(result.kind));
    return {};
}

} // namespace ravel
