/*
 * Reads and writes the remembered login through an ini file in the data folder, under one section
 * with three keys.
 */
#include "rememberedlogin.h"

#include "utils/folders.h"
#include "utils/inifile.h"

#include <QFileInfo>

namespace ravel {

namespace {
const QString kSection = QStringLiteral("kullanici");
const QString kName = QStringLiteral("isim");
const QString kPassword = QStringLiteral("sifre");
const QString kRemember = QStringLiteral("hatırla");
} // namespace

QString RememberedLoginPath()
{
    return DataFolder() + QStringLiteral("/ayar.ini");
}

bool ReadRememberedLogin(const QString &path, RememberedLogin *out)
{
    // A missing file leaves *out untouched, so the caller's defaults stay.
    if (!QFileInfo::exists(path))
        return false;
    const IniFile ini(path);
    // A missing key reads as 1, so the box counts as checked.
    out->hatirla = ini.readInteger(kSection, kRemember, 1) != 0;
    out->isim = ini.readString(kSection, kName);
    out->sifre = ini.readString(kSection, kPassword);
    return true;
}

bool WriteRememberedLogin(const QString &path, const RememberedLogin &login, QString *error)
{
    // The file is loaded first, so the other keys and sections survive the save.
    IniFile ini(path);
    ini.writeString(kSection, kName, login.isim);
    ini.writeString(kSection, kPassword, login.sifre);
    ini.writeInteger(kSection, kRemember, login.hatirla ? 1 : 0);
    // Nothing reaches the disk unless save succeeds; on failure the error text is passed back.
    if (ini.save())
        return true;
    *error = ini.errorString();
    return false;
}

} // namespace ravel
