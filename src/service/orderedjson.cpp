/*
 * Writes JSON text by walking a QCborValue recursively, so map members keep their stored order
 * instead of QJsonDocument's sorted order. Text escaping is delegated to QJsonDocument; byte
 * strings become base64 text.
 */
#include "orderedjson.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QJsonValue>
#include <cmath>

namespace ravel {

namespace {

void appendString(QByteArray &out, const QString &s)
{
    // QJsonDocument escapes exactly as JSON requires; reuse it on one string.
    const QByteArray quoted = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // The compact form of a one-element array is `["..."]`; skipping the first and last byte
    // leaves the quoted, escaped string.
    out.append(quoted.constData() + 1, quoted.size() - 2);
}

void append(QByteArray &out, const QCborValue &v)
{
    if (v.isMap()) {
        out.append('{');
        bool first = true;
        for (auto it = v.toMap().cbegin(); it != v.toMap().cend(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, it.key().toString());
            out.append(':');
            append(out, it.value());
        }
        out.append('}');
    } else if (v.isArray()) {
        out.append('[');
        bool first = true;
        for (const QCborValue &item : v.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            append(out, item);
        }
        out.append(']');
    } else if (v.isString()) {
        appendString(out, v.toString());
    } else if (v.isByteArray()) {
        appendString(out, QString::fromLatin1(v.toByteArray().toBase64()));
    } else if (v.isInteger()) {
        out.append(QByteArray::number(v.toInteger()));
    } else if (v.isDouble()) {
        const double d = v.toDouble();
        // NaN and the infinities have no JSON form, so they become null; finite doubles use the
        // shortest text that reads back as the same value.
        out.append(std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest)
                                    : QByteArray("null"));
    } else if (v.isBool()) {
        out.append(v.toBool() ? "true" : "false");
    } else {
        // Every other CBOR kind becomes null, including null, undefined and tagged values.
        out.append("null");
    }
}

} // namespace

QByteArray ToOrderedJson(const QCborValue &value)
{
    QByteArray out;
    append(out, value);
    return out;
}

} // namespace ravel
