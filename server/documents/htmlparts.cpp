#include "htmlparts.h"

#include "reports.h"

#include <QLocale>

namespace ravel::server {

QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

QString money(double value)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    if (qAbs(value) < 0.005)
        value = 0;   // no "-0,00"
    return turkish.toString(value, 'f', 2);
}

QString dayText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

QString documentHeading(const DocumentIssuer &issuer, const QString &title, const QStringList &rightLines)
{
    QString left = QStringLiteral("<b style=\"font-size:13pt; color:#0c285c\">%1</b>").arg(html(issuer.name));
    if (!issuer.address.isEmpty())
        left += QStringLiteral("<br/><span class=\"muted\">%1</span>").arg(html(issuer.address));
    if (!issuer.phone.isEmpty())
        left += QStringLiteral("<br/><span class=\"muted\">Tel: %1</span>").arg(html(issuer.phone));
    QStringList right;
    for (const QString &line : rightLines)
        right << html(line);
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                          "<td width=\"60%\">%1</td><td width=\"40%\" align=\"right\">%2</td></tr></table>"
                          "<h1>%3</h1><hr/>")
        .arg(left, right.join(QStringLiteral("<br/>")), html(title));
}

QString detailsTable(const QList<QPair<QString, QString>> &rows)
{
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto &[label, value] : rows) {
        if (value.trimmed().isEmpty())
            continue;
        out += QStringLiteral("<tr><td class=\"muted\" width=\"140\">%1</td><td><b>%2</b></td></tr>")
                   .arg(html(label), html(value));
    }
    return out + QStringLiteral("</table>");
}

DataTable::DataTable(const QStringList &headers, const QList<Cell> &kinds, const QList<int> &widthsPercent)
    : m_headers(headers), m_kinds(kinds), m_widths(widthsPercent)
{
}

QString DataTable::cellAttributes(int column) const
{
    switch (m_kinds.value(column, Cell::Text)) {
    case Cell::Text: return {};
    case Cell::Fixed: return QStringLiteral(" style=\"white-space:nowrap\"");
    case Cell::Number: return QStringLiteral(" align=\"right\" style=\"white-space:nowrap\"");
    }
    return {};
}

QString DataTable::rowHtml(const QStringList &cells, const char *rowClass) const
{
    QString row = QStringLiteral("<tr class=\"%1\">").arg(QLatin1String(rowClass));
    for (int i = 0; i < m_headers.size(); ++i) {
        row += QStringLiteral("<td%1>%2</td>").arg(cellAttributes(i), cells.value(i));
    }
    return row + QStringLiteral("</tr>");
}

void DataTable::addRow(const QStringList &cells)
{
    m_body += rowHtml(cells, m_rows % 2 ? "odd" : "even");
    ++m_rows;
}

QString DataTable::toHtml() const
{
    QString out = QStringLiteral("<table class=\"data\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    for (int i = 0; i < m_headers.size(); ++i) {
        const int width = m_widths.value(i);
        out += QStringLiteral("<th%1%2>%3</th>")
                   .arg(cellAttributes(i),
                        width > 0 ? QStringLiteral(" width=\"%1%\"").arg(width) : QString(), html(m_headers[i]));
    }
    out += QStringLiteral("</tr></thead>") + m_body;
    if (m_rows == 0)
        out += QStringLiteral("<tr><td colspan=\"%1\" class=\"muted\">Kayıt bulunamadı.</td></tr>").arg(m_headers.size());
    if (!m_total.isEmpty())
        out += rowHtml(m_total, "total");
    return out + QStringLiteral("</table>");
}

} // namespace ravel::server
