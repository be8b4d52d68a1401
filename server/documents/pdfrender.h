#pragma once
// Lays out an HTML body on A4 pages with QTextDocument and writes it with
// QPdfWriter; every page gets a footer with the document title and the page
// number.

#include <QByteArray>
#include <QString>

namespace ravel::server {

QByteArray renderHtmlPdf(const QString &title, const QString &htmlBody);

} // namespace ravel::server
