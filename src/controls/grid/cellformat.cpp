/*
 * Turns one cell value into display text. Checks on the variant's own type come first, for dates,
 * bytes, booleans and strings. After that, numeric fields and numeric variants go through the
 * column's display format or, without one, through plain locale numbers without group separators.
 */
#include "cellformat.h"

#include "utils/formats.h"

#include <QDate>
#include <QDateTime>

namespace ravel {

bool IsNumericField(FieldType type)
{
    switch (type) {
    case FieldType::Integer: case FieldType::Int64: case FieldType::Float:
    case FieldType::Currency: case FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

namespace {
QString plainNumber(const QVariant &value, const QLocale &locale)
{
    QLocale loc = locale;
    // Group separators are dropped, so 12345 shows as "12345" in the plain form.
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
        return loc.toString(value.toLongLong());
    default:
        break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // FloatingPointShortest gives the fewest digits that read back as the same value: 0.1 shows as
    // "0.1", and with a comma-decimal locale 2.5 shows as "2,5".
    return loc.toString(d, 'f', QLocale::FloatingPointShortest);
}
} // namespace

QString FormatCellText(const QVariant &value, FieldType type, const QString &displayFormat,
                       const QLocale &locale)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A datetime at exactly 00:00 shows its date only, as it does for Date fields.
        if (type == FieldType::Date || dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        // Blob fields show empty text; any other byte array is read as UTF-8.
        return type == FieldType::Blob ? QString() : QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString:
        if (!IsNumericField(type))
            return value.toString();
        // A string in a numeric field falls through to the number path, so numeric text is
        // formatted like a number; text that does not convert is returned as it stands.
        break;
    default:
        break;
    }
    // Double, Int and LongLong variants are formatted as numbers even when the field type is not
    // numeric.
    if (IsNumericField(type) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        if (!displayFormat.isEmpty())
            return FormatFloat(displayFormat, d, locale);
        // Without a format, integer variants stay whole, and only doubles get decimals.
        return plainNumber(value, locale);
    }
    return value.toString();
}

} // namespace ravel
