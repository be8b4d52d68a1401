#pragma once
// Lays out an HTML body on A4 pages with QTextDocument and writes it with
// QPdfWriter; every page gets a footer with the document title and the page
// number.

#include <QByteArray>
#include <QString>

namespace ravel::server {

// Wide tables go on landscape pages, so that their names fit on one line.
enum class PageOrientation { Portrait, Landscape };

QByteArray renderHtmlPdf(const QString &title, const QString &htmlBody,
                         PageOrientation orientation = PageOrientation::Portrait);

// The PDF's resolution (dots per inch), in which the layout measures.
constexpr int kPdfResolution = 300;

// The width of a page's text area, in dots of kPdfResolution.
qreal pageTextWidth(PageOrientation orientation = PageOrientation::Portrait);

} // namespace ravel::server
