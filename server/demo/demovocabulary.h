#pragma once
// The Turkish vocabulary the demo data is drawn from (an embedded resource).

#include <QList>
#include <QString>
#include <QStringList>

namespace ravel::server {

struct DemoVocabulary {
    struct City {
        QString name;
        QStringList districts;
    };
    QList<City> cities;
    QStringList firmPrefixes;
    QStringList firmMiddles;
    QStringList firmSuffixes;
    QStringList personNames;
    struct PartType {
        QString name;
        QString group;
        QString unit;
        double vat = 20;
        double minPrice = 0;
        double maxPrice = 0;
    };
    QList<PartType> partTypes;
    QStringList vehicles;
    QStringList deliveryTypes;
    QStringList cargoTypes;
    struct CargoFirm {
        QString name;
        QString warning;
    };
    QList<CargoFirm> cargoFirms;
    QString scrollingText;

    // Reads the embedded vocabulary; throws std::runtime_error when it is
    // missing or lacks one of the lists above.
    static DemoVocabulary load();
    static DemoVocabulary fromJson(const QByteArray &json);
};

// Upper-case ASCII form of a Turkish text ("ŞAHİN" -> "SAHIN"), without
// blanks and marks: what can be typed into the login's upper-case boxes.
QString asciiUpper(const QString &text);

} // namespace ravel::server
