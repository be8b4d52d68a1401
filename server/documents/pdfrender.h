#pragma once
// Lays out an HTML body on A4 pages with QTextDocument and writes it with
// QPdfWriter; every page gets a footer with the document title and the page
// number.

#include <QByteArray>
#include <QString>

namespace ravel::server {

QByteArray renderHtmlPdf(const QString &title, const QString &htmlBody);

// The PDF's resolution (dots per inch), in which the layout measures.
constexpr int kPdfResolution = 300;

// The width of a page's text area, in dots of kPdfResolution.
qreal pageTextWidth();

} // namespace ravel::server
