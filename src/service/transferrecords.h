#pragma once
// Transfer records that cross the wire as marshalled objects, in the JSON
// object form {"type": "unit.Class", "id": n, "fields": {...}}. Field names,
// types and their declared order are part of the wire format.

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QString>
#include <memory>
#include <stdexcept>

namespace ravel {

class MarshalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// User record: one instance for the whole run, a copy goes with most calls.
class TSonucBilgisi {
public:
    static constexpr const char *kTypeName = "baglantiu.TSonucBilgisi";
    QString BILGISAYARID;
    QString SaticiMail;
    int Sirano = 0;
    QString CariAdi;
    QString SIFRE;
    int SaticiNo = 0;
    int CARINO = 0;
    int AKTIF = 0;
    QString Kullanicimail;
    QString ADI;
    QString SaticiTelefon;
    QString carikod;
    bool Varmi = false;
    QString SaticiAdi;
    QString BilgiSayarAdi;
    QString Disip;
    QString Icip;
    QString BilgisayarKullanici;
    int MusteriTipi = 1;
    int Version = 1;

    void Kopyala(const TSonucBilgisi &source) { *this = source; }
};

// User kinds 1 and 2 are sales representatives: they act for a chosen
// account instead of their own.
constexpr bool IsRepresentative(int kind) { return kind == 1 || kind == 2; }

// Footer texts of one order.
class TSiparisDipAyrinti {
public:
    static constexpr const char *kTypeName = "baglantiu.TSiparisDipAyrinti";
    QString SizinMesaj;
    QString Durumu;
    QString Veren;
    QString Kargo;
    QString BizimMesaj;
    QString TeslimCinsi;
    QString KargoCinsi;
    QString SaticiNotu;

    void Kopyala(const TSiparisDipAyrinti &source) { *this = source; }
};

// Order counts per state.
class TTusSonuclari {
public:
    static constexpr const char *kTypeName = "baglantiu.TTusSonuclari";
    int Alindi = 0;
    int Onaylandi = 0;
    int ParcaliHazirlandi = 0;
    int SevkEdildi = 0;
    int Hazirlandi = 0;
    int Goruldu = 0;

    void Kopyala(const TTusSonuclari &source) { *this = source; }
};

// One opening advertisement; the picture is hexadecimal text.
class TAcilisEkran {
public:
    static constexpr const char *kTypeName = "mobilstokunit.TAcilisEkran";
    int SiraNo = 0;
    QString Resim;
    QString Baslik;
    QString Arama;
};

class TAcilisEkranlariki {
public:
    static constexpr const char *kTypeName = "mobilstokunit.TAcilisEkranlariki";
    QList<TAcilisEkran> Ekranlar;
};

// Address and contact data of a customer account.
class TMobilCariBilgisi {
public:
    static constexpr const char *kTypeName = "mobilstokunit.TMobilCariBilgisi";
    QString BILGISAYARID;
    QString SEHIR;
    QString FAX1;
    QString SATICIMAIL;
    QString SATICIADI;
    QString CARIADI;
    QString EMAIL;
    QString VERGIDAIRESI;
    QString YETKILI;
    QString AltGrup;
    QString TEL2;
    QString SIFRE;
    QString GSM;
    QString TEL1;
    QString ADRES2;
    double TLBORC = 0;
    double TLALACAK = 0;
    QString ADRES1;
    QString ULKE;
    QString AnaGrup;
    int CARINO = 0;
    double TLBAKIYE = 0;
    QString VERGINO;
    QString MAIL;
    QString OzelKod;
    QString KULLANICIADI;
    QString SATICITELEFON;
    QString CARIKOD;
    QString FAX2;
    QString ILCE;
};

// Marshalling to and from the JSON object form, kept as an ordered CBOR map
// so that the members travel in declared order. `id` is the object's number
// within its message (the top object is 1). Unmarshal throws MarshalError
// when the type name differs or a member has the wrong JSON type; members
// that are missing keep their creation defaults.
template <typename T> QCborMap Marshal(const T &record, int id = 1);
template <typename T> T Unmarshal(const QCborMap &json);

// The type name carried by a JSON object form ("" when absent).
QString marshalledTypeName(const QCborMap &json);

// Decodes the hexadecimal picture text: two digits per byte, an odd last
// digit is one byte of its own value. Empty on a character that is not hex.
QByteArray DecodeHexPicture(const QString &hex);
QString EncodeHexPicture(const QByteArray &bytes);

} // namespace ravel
