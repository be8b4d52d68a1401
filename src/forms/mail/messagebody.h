#pragma once
// How a message box's text travels in a mail request: its lines joined by
// "," with the lines that need it in double quotes.

#include <QString>
#include <QStringList>

namespace ravel {

// The lines of a message box's text as the box counts them: split at line
// breaks, a final empty line (text ending in a break, or no text) not counted.
QStringList MessageLines(const QString &text);

// The lines joined by ","; a line holding a blank, a control character, ","
// or a double quote is enclosed in double quotes with each inner double quote
// doubled. Exactly one empty line gives two double quotes, no lines the
// empty text.
QString MessageBodyText(const QStringList &lines);

} // namespace ravel
