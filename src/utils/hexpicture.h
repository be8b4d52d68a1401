#pragma once
// Picture bytes as the opening screen records carry them: two hexadecimal
// digits per byte (either letter case), most significant first, no
// separators; a single digit left at the end is one byte of its value.

#include <QByteArray>
#include <QString>

namespace ravel {

// Empty for an empty text and for a text with any character that is not a
// hexadecimal digit (such a picture cannot be decoded).
QByteArray DecodeHexPicture(const QString &text);

} // namespace ravel
