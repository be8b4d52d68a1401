/*
 * Builds the demo vocabulary from an embedded JSON resource. load reads the resource and hands its
 * bytes to fromJson, which fills each list of DemoVocabulary and throws std::runtime_error when
 * the JSON does not parse or a required list ends up empty. The local strings helper does that
 * check for every plain string array. asciiUpper does not use the loader; it turns Turkish text
 * into the upper-case ASCII letters and digits that a login box accepts.
 */
#include "demovocabulary.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace ravel::server {

namespace {

// Keeps only the string entries of a JSON array and throws, naming what, when none remain. A
// missing key or a non-array value gives an empty array, so it also throws.
QStringList strings(const QJsonValue &value, const char *what)
{
    const QJsonArray array = value.toArray();
    QStringList out;
    for (const QJsonValue &v : array)
        if (v.isString())
            out.append(v.toString());
    if (out.isEmpty())
        throw std::runtime_error(std::string("demo vocabulary: no ") + what);
    return out;
}

} // namespace

DemoVocabulary DemoVocabulary::load()
{
    QFile file(QStringLiteral(":/demo/demo-vocabulary.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("demo vocabulary resource missing");
    return fromJson(file.readAll());
}

DemoVocabulary DemoVocabulary::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    // A syntax error is reported through error. A valid document whose root is not an object gives
    // an empty object, which then fails the cities check below.
    const QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("demo vocabulary: " + error.errorString().toStdString());
    DemoVocabulary v;
    for (const QJsonValue &c : root.value(QLatin1String("cities")).toArray()) {
        const QJsonObject city = c.toObject();
        // Each city needs at least one district, because strings throws on an empty list.
        v.cities.append({city.value(QLatin1String("il")).toString(),
                         strings(city.value(QLatin1String("ilce")), "districts")});
    }
    if (v.cities.isEmpty())
        throw std::runtime_error("demo vocabulary: no cities");
    const QJsonObject firm = root.value(QLatin1String("firm_name_parts")).toObject();
    v.firmPrefixes = strings(firm.value(QLatin1String("prefix")), "firm prefixes");
    v.firmMiddles = strings(firm.value(QLatin1String("middle")), "firm middles");
    v.firmSuffixes = strings(firm.value(QLatin1String("suffix")), "firm suffixes");
    v.personNames = strings(root.value(QLatin1String("person_names")), "person names");
    for (const QJsonValue &p : root.value(QLatin1String("part_types")).toArray()) {
        const QJsonObject o = p.toObject();
        const QJsonArray price = o.value(QLatin1String("price")).toArray();
        // Unit defaults to ADET, VAT to 20 and each price bound to 1 when absent. A price array
        // with fewer than two entries takes the default for the missing bound, because at() past
        // the end gives an undefined value.
        v.partTypes.append({o.value(QLatin1String("name")).toString(), o.value(QLatin1String("group")).toString(),
                            o.value(QLatin1String("unit")).toString(QStringLiteral("ADET")),
                            o.value(QLatin1String("vat")).toDouble(20), price.at(0).toDouble(1),
                            price.at(1).toDouble(1)});
    }
    if (v.partTypes.isEmpty())
        throw std::runtime_error("demo vocabulary: no part types");
    v.vehicles = strings(root.value(QLatin1String("vehicles")), "vehicles");
    v.deliveryTypes = strings(root.value(QLatin1String("delivery_types")), "delivery types");
    v.cargoTypes = strings(root.value(QLatin1String("cargo_types")), "cargo types");
    // Firm entries are not filtered, so a missing name or warning becomes an empty string. Only an
    // empty list throws.
    for (const QJsonValue &f : root.value(QLatin1String("cargo_firms")).toArray())
        v.cargoFirms.append({f.toObject().value(QLatin1String("name")).toString(),
                             f.toObject().value(QLatin1String("warning")).toString()});
    if (v.cargoFirms.isEmpty())
        throw std::runtime_error("demo vocabulary: no cargo firms");
    // The scrolling text is optional and stays empty when the key is absent.
    v.scrollingText = root.value(QLatin1String("scrolling_text_example")).toString();
    return v;
}

QString asciiUpper(const QString &text)
{
    static const QString from = QStringLiteral("ÇĞİIÖŞÜçğıiöşüÂÎÛâîû");
    static const QString to = QStringLiteral("CGIIOSUCGIIOSUAIUAIU");
    QString out;
    for (QChar ch : text) {
        // Known Turkish letters are replaced by the ASCII letter at the same position in to, so
        // both dotted and dotless i end up as I.
        const qsizetype i = from.indexOf(ch);
        if (i >= 0)
            ch = to.at(i);
        ch = ch.toUpper();
        // Only A–Z and 0–9 survive, so blanks, punctuation and any unmapped non-ASCII letter are
        // dropped.
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9'))
            out.append(ch);
    }
    return out;
}

} // namespace ravel::server
