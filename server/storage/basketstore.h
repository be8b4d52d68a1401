#pragma once
// The baskets of the customer accounts: one line per stock and account.

#include "catalogstore.h"

#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

struct BasketLine {
    int number = 0;            // SIRANO; 0: not stored yet
    int account = 0;           // CARINO
    int stock = 0;             // STOKNO
    QString barkod;
    QString stokadi;
    double miktar = 0;
    double kdv = 0;
    double birimfiyat = 0;
    DiscountRates rates{};     // INDIRIMORANI1..4
    int campaign = 0;
    int sec = 0;
    int giver = 0;             // users.sirano of who entered the line
    QString createdAt;         // ISO date-time
    QString aciklama;
    // Read along with the line (not stored with it).
    QString giverName;         // VEREN
    std::optional<Stock> stockData;
};

class BasketStore {
public:
    virtual ~BasketStore() = default;

    // Lines of an account in entry order, with their stocks and givers.
    virtual QList<BasketLine> lines(int account) = 0;
    virtual QList<BasketLine> selectedLines(int account) = 0;
    virtual std::optional<BasketLine> line(int number) = 0;
    virtual std::optional<BasketLine> lineForStock(int account, int stock) = 0;
    virtual int lineCount(int account) = 0;

    virtual int addLine(const BasketLine &line) = 0;            // returns SIRANO
    // Quantity, price, rates and giver; false when the line does not exist.
    virtual bool updateLine(const BasketLine &line) = 0;
    virtual bool setSelection(int number, int sec) = 0;
    virtual bool removeLine(int account, int number) = 0;
    virtual int removeLines(int account, const QList<int> &numbers) = 0;
    virtual int removeAll(int account) = 0;
};

} // namespace ravel::server
