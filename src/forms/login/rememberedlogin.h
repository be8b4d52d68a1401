#pragma once
// The remembered login in "ayar.ini" (data folder), section "kullanici":
// "isim" and "sifre" as typed, "hatırla" 1 or 0 for "Beni hatırla".

#include <QString>

namespace ravel {

struct RememberedLogin {
    QString isim;
    QString sifre;
    bool hatirla = true;   // a missing key counts as 1
};

// DataFolder() + "/ayar.ini".
QString RememberedLoginPath();

// False when the file does not exist (then *out is left as it was).
bool ReadRememberedLogin(const QString &path, RememberedLogin *out);
// Writes the three keys, keeping whatever else the file holds. False with
// *error when the file cannot be written.
bool WriteRememberedLogin(const QString &path, const RememberedLogin &login, QString *error);

} // namespace ravel
