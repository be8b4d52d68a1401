/*
 * Turns an HTML body into A4 PDF bytes in memory. a4Layout is the one source of page geometry (A4
 * with 15 mm margins), shared by pageTextWidth, which callers use to size their tables, and by
 * renderHtmlPdf, so both use the same text width. renderHtmlPdf lays the body out in a
 * QTextDocument measured against the QPdfWriter, with pages shortened by a footer band. It then
 * paints each page as a slice of that single continuous layout and draws the footer under it.
 */
#include "pdfrender.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

namespace ravel::server {

namespace {

constexpr qreal kMarginMm = 15;

QPageLayout a4Layout(PageOrientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

const char *styleSheet()
{
    return "body { font-family: 'DejaVu Sans'; font-size: 9pt; color: #202020; }"
           "h1 { font-size: 16pt; color: #0c285c; margin-bottom: 2px; }"
           "h2 { font-size: 11pt; color: #0c285c; margin-top: 10px; margin-bottom: 4px; }"
           "table.data { border-collapse: collapse; font-size: 8pt; }"
           "table.data th { background-color: #0c285c; color: white; font-weight: bold; padding: 3px; }"
           "table.data td { padding: 3px; border-bottom: 1px solid #c8c8d0; }"
           "td.num, th.num { text-align: right; }"
           "tr.total td { font-weight: bold; background-color: #e8ecf4; }"
           ".muted { color: #606070; }";
}

} // namespace

qreal pageTextWidth(PageOrientation orientation)
{
    // At 300 dpi a portrait page gives (210 − 30) mm = 180 mm, about 2126 dots, and a landscape
    // page gives 267 mm, about 3154 dots.
    return a4Layout(orientation).paintRectPixels(kPdfResolution).width();
}

QByteArray renderHtmlPdf(const QString &title, const QString &htmlBody, PageOrientation orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Ravel Otomotiv B2B"));
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(a4Layout(orientation));
        const QRect paintRect = writer.pageLayout().paintRectPixels(writer.resolution());
        // 0.35 inch at 300 dpi comes to 105 dots.
        const qreal footerHeight = writer.resolution() * 0.35;   // about 9 mm

        QTextDocument doc;
        // Measure with the PDF's own resolution, or the text comes out tiny.
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setDefaultStyleSheet(QString::fromLatin1(styleSheet()));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        doc.setDefaultFont(font);
        doc.setHtml(QStringLiteral("<html><body>") + htmlBody + QStringLiteral("</body></html>"));
        // The root frame's margin is set to zero so that the laid-out text width equals
        // pageTextWidth, which the tables were sized to.
        QTextFrameFormat rootFormat = doc.rootFrame()->frameFormat();
        rootFormat.setMargin(0);
        doc.rootFrame()->setFrameFormat(rootFormat);
        // Each layout page is the paint rectangle minus the footer band, so body text never runs
        // into the footer.
        const QSizeF pageSize(paintRect.width(), paintRect.height() - footerHeight);
        doc.setPageSize(pageSize);

        // An empty body still yields one page with its footer, so the result is never empty.
        const int pages = qMax(1, doc.pageCount());
        QPainter painter(&writer);
        QFont footerFont = font;
        footerFont.setPointSizeF(7.5);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            // Page n shows the slice from n × height to (n + 1) × height of the one long layout.
            // For the second page (page = 1) that starts at one page height, and the translation
            // moves it up to the top of the sheet.
            const QRectF clip(0, page * pageSize.height(), pageSize.width(), pageSize.height());
            painter.translate(0, -clip.top());
            doc.drawContents(&painter, clip);
            painter.restore();

            painter.save();
            painter.setFont(footerFont);
            painter.setPen(QColor(96, 96, 112));
            // The footer takes the lower 80% of the band, 84 of its 105 dots. Its rule is drawn 84
            // dots above the bottom of the paint rectangle, which leaves 21 dots of space above
            // it.
            const QRectF footer(0, paintRect.height() - footerHeight * 0.8, paintRect.width(), footerHeight * 0.8);
            painter.drawLine(footer.topLeft(), footer.topRight());
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ravel Otomotiv · ") + title);
            // For example, "Sayfa 2 / 5" on the second of five pages.
            painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(pages));
            painter.restore();
        }
    }
    return bytes;
}

} // namespace ravel::server
