/*
 * Gives every catalogue method a typed C++ call. Each public method converts its arguments with
 * toWire in declaration order, runs the named command through execute and run, and takes the
 * result in the shape its kind needs. A scalar is read from the result value, an object is
 * unmarshalled into an instance the command owns, a reader is the command's table, a packet is a
 * shared pointer to the reply's table, and a stream comes with its size taken from the first out
 * parameter. The argument order of each call must match the catalogue, because the checks see only
 * wire kinds.
 */
#pragma once
// TServerMethods1Client: one operation per remote method of the catalogue.
//
// The client owns what it returns (it is an instance owner): an object argument
// is consumed (marshalled, then released), so callers pass a copy of their
// user record; object, reader and stream results belong to the client's
// command for that method until its next call or the client's end; a data
// packet is the caller's. Create one client per call site.

#include "methodcatalogue.h"
#include "servermethodcommand.h"
#include "transferrecords.h"
#include "wirevalue.h"

#include <QHash>
#include <QString>
#include <memory>
#include <type_traits>

class QIODevice;

namespace ravel {

class MemTable;
class ServiceConnection;

class TServerMethods1Client {
public:
    using User = std::unique_ptr<TSonucBilgisi>;
    using Packet = std::shared_ptr<MemTable>;

    // Holds the connection by reference; the connection must outlive the client and every command
    // it has made.
    explicit TServerMethods1Client(ServiceConnection &connection);
    ~TServerMethods1Client();
    // Not copyable: the cached commands and the results they own belong to one client.
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

    // Each call unmarshals into a fresh instance owned by the command; the pointer stays valid
    // until the next AcilisEkranlarVer2 call on this client or the client's end, and is null when
    // the server sent null.
    TAcilisEkranlariki *AcilisEkranlarVer2() { return object<TAcilisEkranlariki>("AcilisEkranlarVer2"); }
    TAcilisEkran *AcilisREklamVer(int sira) { return object<TAcilisEkran>("AcilisREklamVer", sira); }
    // The reply has already been checked to be Int32, so the value<int> read cannot meet another
    // kind.
    int AcilisReklamAdet() { return scalar<int>("AcilisReklamAdet"); }
    // `k` is taken by value, so callers std::move a copy in; the record is marshalled and
    // destroyed during the call.
    int BakiyeDegistir(User k, int stokno, int sepetsirano, int siparissirano, double Adet,
                       double Bakiye, const QString &barkod)
    { return scalar<int>("BakiyeDegistir", std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod); }
    int BakiyeDuzenle(User k, int stokno, int sepetsirano, int siparissirano, double Adet,
                      double Bakiye, const QString &barkod)
    { return scalar<int>("BakiyeDuzenle", std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod); }
    int BakiyeFiyatDegistir(User k, int stokno, int sepetsirano, int siparissirano, double Adet,
                            double Bakiye, const QString &barkod, double fiyat, double ind)
    { return scalar<int>("BakiyeFiyatDegistir", std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod, fiyat, ind); }
    // The table belongs to the BakiyelerVer2 command; the next BakiyelerVer2 call on this client
    // releases it.
    MemTable *BakiyelerVer2(int carino) { return reader("BakiyelerVer2", carino); }
    MemTable *BalonGetir(User bil) { return reader("BalonGetir", std::move(bil)); }
    // `size` receives the stream length from the reply's out parameter; the device is read-only
    // over the reply bytes and owned by the command.
    QIODevice *BannerResimVer(qint64 &size) { return stream("BannerResimVer", size); }
    QIODevice *BannerResimVer2(qint64 &size) { return stream("BannerResimVer2", size); }
    QIODevice *BannerResimVer3(qint64 &size) { return stream("BannerResimVer3", size); }
    TSonucBilgisi *BuyukGetir(const QString &idsi) { return object<TSonucBilgisi>("BuyukGetir", idsi); }
    MemTable *CariAra(User bil, const QString &aranan) { return reader("CariAra", std::move(bil), aranan); }
    QString CariDurumVer(int carino) { return scalar<QString>("CariDurumVer", carino); }
    MemTable *CariEkstreVer(int carino) { return reader("CariEkstreVer", carino); }
    MemTable *CariSepetVer(User bil, int n) { return reader("CariSepetVer", std::move(bil), n); }
    QString CariVadeGunGecmismiBul(int carino) { return scalar<QString>("CariVadeGunGecmismiBul", carino); }
    QString DepartmanlariVer() { return scalar<QString>("DepartmanlariVer"); }
    MemTable *FaturaAltGetir(int idnosu) { return reader("FaturaAltGetir", idnosu); }
    MemTable *FaturaGetir(int carino, int idnosu) { return reader("FaturaGetir", carino, idnosu); }
    // The returned shared pointer keeps the table alive after this method's next call, unlike a
    // reader result.
    Packet KampanyaliVer2Resimli(int cario, int satici) { return packet("KampanyaliVer2Resimli", cario, satici); }
    MemTable *KargoVer() { return reader("KargoVer"); }
    MemTable *KargolarVer(int gn) { return reader("KargolarVer", gn); }
    QString KayanYaziGetir() { return scalar<QString>("KayanYaziGetir"); }
    // All sixteen arguments are strings, so swapping two here would pass the argument check
    // unnoticed; the order must stay the catalogue's.
    int MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                       const QString &adres1, const QString &adres2, const QString &ilce,
                       const QString &sehir, const QString &telefon, const QString &fax,
                       const QString &vd, const QString &vn, const QString &yetkili,
                       const QString &kullaniciadi, const QString &sifre, const QString &mail,
                       const QString &kargoambar)
    { return scalar<int>("MailGonserCari", idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili, kullaniciadi, sifre, mail, kargoambar); }
    int MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                             const QString &adres1, const QString &adres2, const QString &ilce,
                             const QString &sehir, const QString &telefon, const QString &fax,
                             const QString &vd, const QString &vn, const QString &yetkili,
                             const QString &kullaniciadi, const QString &sifre, const QString &mail,
                             const QString &kargoambar, const QString &konu)
    { return scalar<int>("MailGonserCariNormal", idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili, kullaniciadi, sifre, mail, kargoambar, konu); }
    TMobilCariBilgisi *MobilCariBilgisiGetir(int sirano, const QString &_idsi)
    { return object<TMobilCariBilgisi>("MobilCariBilgisiGetir", sirano, _idsi); }
    MemTable *OncekiSiparisler(int carino) { return reader("OncekiSiparisler", carino); }
    MemTable *RaporAlinanSiparisler(User bilgi, double tarih1, double tarih2)
    { return reader("RaporAlinanSiparisler", std::move(bilgi), tarih1, tarih2); }
    MemTable *RaporEnCokSatilanStoklar(User bilgi, double tarih1, double tarih2)
    { return reader("RaporEnCokSatilanStoklar", std::move(bilgi), tarih1, tarih2); }
    // `size` comes before the inputs in the stream template because the parameter pack must come
    // last; the wire order is still raporno through tarih2.
    QIODevice *RaporGetir(int raporno, int bolum, int idno, int carino, const QString &saticiadi,
                          double tarih1, double tarih2, qint64 &size)
    { return stream("RaporGetir", size, raporno, bolum, idno, carino, saticiadi, tarih1, tarih2); }
    // `boy` receives the stream length, as `size` does elsewhere.
    QIODevice *ResimVer5(int stokno, qint64 &boy) { return stream("ResimVer5", boy, stokno); }
    QIODevice *SAnalPosPdfVer(int sirano, qint64 &boy) { return stream("SAnalPosPdfVer", boy, sirano); }
    int SanalposSiranoVer(int idnosu) { return scalar<int>("SanalposSiranoVer", idnosu); }
    // The eleventh argument `k` travels in the slot the catalogue names "k"; SepetGuncelle2 puts
    // its row number there instead.
    int SepetEkle2(User bilgim, int carino, int stokno, const QString &barkod, const QString &stokadi,
                   double miktar, double kdv, double fiyat, double ind1, int verenid, int k,
                   double ind2, double ind3, double ind4)
    { return scalar<int>("SepetEkle2", std::move(bilgim), carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, k, ind2, ind3, ind4); }
    int SepetGuncelle2(User bilgim, int carino, int stokno, const QString &barkod, const QString &stokadi,
                       double miktar, double kdv, double fiyat, double ind1, int verenid,
                       int _sepetsirano, double ind2, double ind3, double ind4)
    { return scalar<int>("SepetGuncelle2", std::move(bilgim), carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, _sepetsirano, ind2, ind3, ind4); }
    int SepetHepsiniSil(User bilgi) { return scalar<int>("SepetHepsiniSil", std::move(bilgi)); }
    int SepetSatirSil(User bilgi, int satirno, const QString &aciklamam)
    { return scalar<int>("SepetSatirSil", std::move(bilgi), satirno, aciklamam); }
    int SepetSayisi(User bil) { return scalar<int>("SepetSayisi", std::move(bil)); }
    // Returns nothing, but the reply is still checked to carry a Null result.
    void SepetSecimGuncelle(int sirano, int secim) { execute("SepetSecimGuncelle", sirano, secim); }
    Packet SepetVer2(int carino) { return packet("SepetVer2", carino); }
    MemTable *SiparisAyrintisi2(int carino, int idnosu) { return reader("SiparisAyrintisi2", carino, idnosu); }
    TSiparisDipAyrinti *SiparisAytintisiDip(int carino, int siranosu)
    { return object<TSiparisDipAyrinti>("SiparisAytintisiDip", carino, siranosu); }
    bool SiparisKaydet(User BB, int _carino, int _teslim, int _kargo, const QString &_aciklama,
                       int _verenid, int _kargoyeni)
    { return scalar<bool>("SiparisKaydet", std::move(BB), _carino, _teslim, _kargo, _aciklama, _verenid, _kargoyeni); }
    // Here the user record comes after `kod`, unlike the other methods, matching the catalogue
    // order.
    Packet StokAraGetir(const QString &kod, User bilgi) { return packet("StokAraGetir", kod, std::move(bilgi)); }
    MemTable *Tahsilat(int idnosu) { return reader("Tahsilat", idnosu); }
    MemTable *TeslimVer() { return reader("TeslimVer"); }
    MemTable *TumSiparislerVer(int carino, int stokno) { return reader("TumSiparislerVer", carino, stokno); }
    TTusSonuclari *TusSonuclariVer(User bil) { return object<TTusSonuclari>("TusSonuclariVer", std::move(bil)); }
    Packet YenilerVer2Resimli(int carino) { return packet("YenilerVer2Resimli", carino); }

    // Any catalogue method with wire values (ravel-call). Throws
    // std::invalid_argument for an unknown method or arguments that do not
    // fit it. The result and out parameters are the caller's copies.
    WireValue Call(const QString &method, QList<WireValue> args, QList<WireValue> *outs = nullptr);

    // How many commands this client has prepared so far.
    int preparedCommandCount() const;

private:
    // Looks up or creates the cached, prepared command; throws std::invalid_argument for a name
    // missing from the catalogue.
    ServerMethodCommand &command(const QString &method);
    ServerMethodCommand &run(const char *method, QList<WireValue> params);

    // Chosen by the argument's static type, so an int argument travels as Int32 and a double as
    // Double; the types must match the catalogue's or Execute throws.
    static WireValue toWire(const QString &v) { return WireValue::string(v); }
    static WireValue toWire(int v) { return WireValue::int32(v); }
    static WireValue toWire(double v) { return WireValue::real(v); }
    static WireValue toWire(bool v) { return WireValue::boolean(v); }
    // The argument is consumed: marshalled, then released.
    static WireValue toWire(User v)
    {
        // A missing record becomes a null wire value, which the argument check accepts for Object
        // parameters.
        if (!v)
            return WireValue::null();
        WireValue w = WireValue::obj(Marshal(*v));
        // Destroys the record as soon as it is marshalled rather than when the parameter leaves
        // scope.
        v.reset();
        return w;
    }

    template <typename... A> ServerMethodCommand &execute(const char *method, A &&...args)
    {
        QList<WireValue> params;
        params.reserve(sizeof...(A));
        (params.append(toWire(std::forward<A>(args))), ...);
        return run(method, std::move(params));
    }
    template <typename R, typename... A> R scalar(const char *method, A &&...args)
    {
        // Used for int, QString and bool results, whose kind the reply check has already verified.
        return execute(method, std::forward<A>(args)...).result().scalar.template value<R>();
    }
    template <typename T, typename... A> T *object(const char *method, A &&...args)
    {
        // Unmarshals into an instance that replaces any earlier object held by the same command.
        return execute(method, std::forward<A>(args)...).template object<T>();
    }
    template <typename... A> MemTable *reader(const char *method, A &&...args)
    {
        return execute(method, std::forward<A>(args)...).reader();
    }
    template <typename... A> Packet packet(const char *method, A &&...args)
    {
        // Copies the shared pointer, so the packet is the caller's and survives the command's next
        // execution.
        return execute(method, std::forward<A>(args)...).result().table;
    }
    template <typename... A> QIODevice *stream(const char *method, qint64 &size, A &&...args)
    {
        ServerMethodCommand &cmd = execute(method, std::forward<A>(args)...);
        // Only stream methods reach here, and the reply check has ensured they carry exactly one
        // out parameter, so at(0) exists.
        size = cmd.outs().at(0).scalar.toLongLong();
        return cmd.stream();
    }

    ServiceConnection &m_connection;
    // Held by shared_ptr because QHash needs copyable values and ServerMethodCommand cannot be
    // copied.
    QHash<QString, std::shared_ptr<ServerMethodCommand>> m_commands;
};

} // namespace ravel
