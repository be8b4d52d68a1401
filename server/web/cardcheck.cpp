/*
 * Checks and normalises the payment form's typed fields without any stored data: the amount, the
 * card number, the expiry date and the security code. It also formats an amount back for display.
 * Each function stands alone. passesLuhn refuses anything but bare digits, so it takes the string
 * that cardNumberDigits yields.
 */
#include "cardcheck.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace ravel::server {

std::optional<double> parseAmount(const QString &text)
{
    // Trace: "1.234,56 TL" is simplified and loses "TL" and the blank left before it. It fails the
    // plain pattern, so the Turkish branch drops the points and turns the comma into a point,
    // giving 1234.56.
    QString t = text.simplified();
    if (t.endsWith(QStringLiteral("TL"), Qt::CaseInsensitive))
        t.chop(2);
    t.remove(QLatin1Char(' '));
    // Turkish: points between groups of three, a comma before the decimals;
    // or plain: a point before the decimals.
    static const QRegularExpression turkish(QStringLiteral("^(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d{1,2})?$"));
    static const QRegularExpression plain(QStringLiteral("^\\d+(\\.\\d{1,2})?$"));
    QString number;
    if (plain.match(t).hasMatch())
        number = t;
    else if (turkish.match(t).hasMatch())
        number = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value > 1e12)
        return std::nullopt;
    return value;
}

QString cardNumberDigits(const QString &typed)
{
    QString digits;
    // Blanks and dashes are skipped, but any other character, even one, empties the whole result
    // rather than being ignored: "4111 1111-1111 1111" gives 16 digits.
    for (const QChar ch : typed) {
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
        else if (ch != u' ' && ch != u'-')
            return {};
    }
    return digits.size() >= 12 && digits.size() <= 19 ? digits : QString();
}

bool passesLuhn(const QString &digits)
{
    if (digits.isEmpty())
        return false;
    int sum = 0;
    bool doubled = false;
    // Walks from the rightmost digit and doubles every second one; a doubled digit above 9 loses
    // 9, so 8 becomes 16 and then 7. For 79927398713 the sum is 70, so it passes.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar ch = digits.at(i);
        if (ch < u'0' || ch > u'9')
            return false;
        int d = ch.unicode() - '0';
        if (doubled) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

std::optional<CardExpiry> parseExpiry(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2})\\s*/?\\s*(\\d{2}|\\d{4})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    CardExpiry e;
    e.month = m.captured(1).toInt();
    e.year = m.captured(2).toInt();
    // A two-digit year is read as 20YY: "0727" gives month 7 of 2027, while "13/25" is refused for
    // its month.
    if (m.captured(2).size() == 2)
        e.year += 2000;
    if (e.month < 1 || e.month > 12)
        return std::nullopt;
    return e;
}

bool hasExpired(const CardExpiry &expiry, const QDate &today)
{
    // Only year and month are compared, so expiry 03/2025 still holds on 31 March 2025 and has
    // expired from 1 April.
    return expiry.year < today.year() || (expiry.year == today.year() && expiry.month < today.month());
}

bool isSecurityCode(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("^\\d{3,4}$"));
    return code.match(text.trimmed()).hasMatch();
}

QString turkishMoney(double amount)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(amount, 'f', 2) + QStringLiteral(" TL");
}

} // namespace ravel::server
