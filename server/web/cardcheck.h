#pragma once
// The checks of the payment form that need no books: the amount as typed
// (Turkish "1.234,56" or plain "1234.56"), the card number's Luhn digit,
// the expiry month and the security code.

#include <QDate>
#include <QString>
#include <optional>

namespace ravel::server {

// The amount in TL, or nothing when the text is not an amount with at most
// two decimals. Blanks and a trailing "TL" are allowed.
std::optional<double> parseAmount(const QString &text);

// The digits of a card number typed with or without blanks and dashes;
// empty when anything else is in it or the count is not 12 to 19.
QString cardNumberDigits(const QString &typed);
bool passesLuhn(const QString &digits);

// "AA/YY", "AA/YYYY", "AAYY", blanks allowed; nothing when unreadable.
struct CardExpiry {
    int year = 0;
    int month = 0;
};
std::optional<CardExpiry> parseExpiry(const QString &text);
// A card is good through the last day of its expiry month.
bool hasExpired(const CardExpiry &expiry, const QDate &today);

bool isSecurityCode(const QString &text);

// "1.234,56 TL"
QString turkishMoney(double amount);

} // namespace ravel::server
