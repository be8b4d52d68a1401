#pragma once
// What the pages do to the firm's books. The web host knows nothing of the
// storage: the server's start-up hands it an implementation, whose calls
// run on the web host's thread.

#include <QString>
#include <optional>

namespace ravel::server {

// An access request from the request form, to be mailed to the firm.
struct AccessRequest {
    QString machineId;        // id
    QString userName;         // kullanici
    int account = 0;          // carino, 0 for none
    QString firmName;
    QString contact;
    QString phone;
    QString mail;
    QString city;
    QString message;
};

// An account as the payment page shows it; balance > 0: the account owes.
struct PayableAccount {
    int number = 0;
    QString name;
    double balance = 0;
};

// A card payment that passed the page's checks. Only the card number's
// last four digits reach the books.
struct CardPayment {
    int account = 0;
    double amount = 0;
    QString cardHolder;
    QString lastFourDigits;
};

struct TakenPayment {
    enum class Outcome { Taken, UnknownAccount, AboveBalance };
    Outcome outcome = Outcome::Taken;
    int receiptNo = 0;        // sirano of the receipt
    QString documentNo;       // EVRAK of the collection
    QString maskedCardNumber; // as the receipt prints it
    double balance = 0;       // the balance the payment was checked against
};

class WebActions {
public:
    virtual ~WebActions() = default;

    virtual void queueAccessRequest(const AccessRequest &request) = 0;
    virtual std::optional<PayableAccount> payableAccount(int account) = 0;
    // Books the collection and its receipt together, checking again that
    // the amount is within the balance at that moment.
    virtual TakenPayment takeCardPayment(const CardPayment &payment) = 0;
};

} // namespace ravel::server
