#pragma once
// Puts a finished workbook stream into an OLE2 compound file (libgsf) and
// saves it under its final name only once it is complete.

#include <QByteArray>
#include <QString>

namespace ravel {

// Writes a compound file holding the single stream "Workbook" to path. On
// failure nothing is left at path (an existing file there stays as it was)
// and *error, if given, holds the Turkish message for the user.
bool SaveXlsContainer(const QString &path, const QByteArray &workbookStream, QString *error);

} // namespace ravel
