/*
 * Routes the web host's requests to its four paths and runs its two forms. The access request form
 * queues an AccessRequest through WebActions; the payment form checks a card payment and books it
 * through the same interface. Each payment form is shown with a token from m_tokens tied to an
 * account number, and a POST must present a token that take() returns for the account it names. A
 * successful POST answers with a 303 to a GET address: for the request form, its sent page; for a
 * payment, a confirmation kept in m_confirmations under a key placed in the address. An exception
 * escaping route() becomes a 503 page.
 */
#include "website.h"

#include "cardcheck.h"
#include "formencoding.h"
#include "setupprogram.h"
#include "webactions.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <variant>

namespace ravel::server {

namespace {

// These are handed to the token and confirmation stores together with the form lifetime of 30 × 60
// × 1000 = 1,800,000 ms, that is 30 minutes.
constexpr int kMaxTokens = 10000;
constexpr int kMaxConfirmations = 1000;
constexpr qint64 kFormLifetimeMs = 30 * 60 * 1000;

const QString kUnreadableForm = QStringLiteral("Form bilgileri okunamadı. Lütfen sayfayı yenileyip tekrar deneyiniz.");
const QString kUnknownAccount = QStringLiteral("Cari hesap bulunamadı.");
const QString kUsedForm = QStringLiteral("Bu ödeme formu daha önce gönderilmiş veya süresi dolmuş; ödeme alınmadı. "
                                         "Lütfen bilgileri kontrol edip tekrar deneyiniz.");
const QString kUnavailable = QStringLiteral("Bu hizmet şu anda kullanılamıyor. Lütfen daha sonra tekrar deneyiniz.");

HttpResponse html(const QByteArray &body, int status = 200)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    // A page with a form and card data is never kept by caches.
    r.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
    return r;
}

HttpResponse seeOther(const QByteArray &location)
{
    // A redirect has no body, so any content type is cleared; only the status and the Location
    // header matter.
    HttpResponse r = html(QByteArray(), 303);
    r.contentType.clear();
    r.headers.append({QByteArrayLiteral("Location"), location});
    return r;
}

HttpResponse message(const QString &title, const QString &text, int status)
{
    return html(messagePage(title, text), status);
}

// Sent as an attachment under the .exe name so browsers save it. Unlike the pages, it gets no
// no-store header.
HttpResponse setupDownload(const QByteArray &program)
{
    HttpResponse r;
    r.contentType = QByteArrayLiteral("application/octet-stream");
    r.headers.append({QByteArrayLiteral("Content-Disposition"), QByteArrayLiteral("attachment; filename=\"RavelOtoSetup.exe\"")});
    r.body = program;
    return r;
}

HttpResponse methodNotAllowed(bool takesForms)
{
    // The Allow header lists POST only for the two form paths.
    HttpResponse r = errorResponse(405);
    r.headers.append({QByteArrayLiteral("Allow"), takesForms ? QByteArrayLiteral("GET, HEAD, POST")
                                                             : QByteArrayLiteral("GET, HEAD")});
    return r;
}

const QString kRequestTitle = QStringLiteral("Ravel Otomotiv B2B İstek Formu");
const QString kPaymentTitle = QStringLiteral("Online Ödeme");
const QStringList kRequestKeys{field::carino, field::kullanici, field::id};
const QStringList kPaymentKeys{field::carino, field::sube, field::firmasi, field::bakiye};

// Every key ends up present, empty when the fields lack it, so the pages see the same set of keys
// whatever was posted.
PageFields pick(const PageFields &fields, const QStringList &keys)
{
    PageFields out;
    for (const QString &key : keys)
        out.insert(key, fields.value(key));
    return out;
}

// A form body, or the answer refusing it.
std::variant<PageFields, HttpResponse> readForm(const HttpRequest &request, const QString &title)
{
    // Any other body type gets 415, and a body parseFormBody() cannot decode gets 400; both show
    // the same message page.
    if (request.contentType != "application/x-www-form-urlencoded")
        return message(title, kUnreadableForm, 415);
    std::optional<FormFields> fields = parseFormBody(request.body);
    if (!fields)
        return message(title, kUnreadableForm, 400);
    return *fields;
}

// The checks of one typed text of the request form.
struct TextRule {
    QString name;
    QString caption;
    bool required;
    int maxLength;
    bool singleLine;
};

// Each field reports at most one error, the first that applies: empty though required, too long,
// or holding a line break. Lengths are counted after trimming. id, kullanici and carino are
// checked too, because they come back as hidden fields.
QStringList requestErrors(const PageFields &f)
{
    static const QList<TextRule> rules{
        {field::firmName, QStringLiteral("Firma Adı"), true, 200, true},
        {field::contact, QStringLiteral("Yetkili"), true, 200, true},
        {field::phone, QStringLiteral("Telefon"), true, 200, true},
        {field::mail, QStringLiteral("E-posta"), false, 200, true},
        {field::city, QStringLiteral("Şehir"), false, 200, true},
        {field::message, QStringLiteral("Açıklama"), false, 2000, false},
        {field::id, QStringLiteral("Bilgisayar ID"), false, 200, true},
        {field::kullanici, QStringLiteral("Kullanıcı"), false, 200, true},
        {field::carino, QStringLiteral("Cari No"), false, 20, true},
    };
    QStringList errors;
    for (const TextRule &r : rules) {
        const QString text = f.value(r.name).trimmed();
        if (r.required && text.isEmpty())
            errors.append(r.caption + QStringLiteral(" boş olamaz."));
        else if (text.size() > r.maxLength)
            errors.append(QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(r.caption).arg(r.maxLength));
        else if (r.singleLine && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))))
            errors.append(r.caption + QStringLiteral(" tek satır olmalıdır."));
    }
    static const QRegularExpression mailForm(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString mail = f.value(field::mail).trimmed();
    // The address pattern is only tested once the mail has passed its length rule, so an overlong
    // mail gets one error, not two.
    if (!mail.isEmpty() && mail.size() <= 200 && !mailForm.match(mail).hasMatch())
        errors.append(QStringLiteral("E-posta adresi geçersiz."));
    return errors;
}

int accountNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Unparsable, zero or negative text all give 0, the value for no account; " 42 " gives 42.
    return ok && n > 0 ? n : 0;
}

QString folded(const QString &name)
{
    // Uses Turkish lowercasing with runs of whitespace collapsed, so "RAVEL  OTO" and "ravel oto"
    // compare equal.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toLower(name.simplified());
}

// What the payment form's typed values say is wrong with them, against the
// account's balance on the books.
QStringList paymentErrors(const PageFields &f, const PayableAccount &account, const QDate &today)
{
    // Unlike requestErrors(), every check runs, so all faults are listed at once.
    QStringList errors;
    const std::optional<double> amount = parseAmount(f.value(field::amount));
    // Amounts are compared with half a kuruş of slack. Against a balance of 100.00, an amount of
    // 100.004 is accepted and 100.01 is refused; a balance below 0.005 gets the message that
    // nothing is owed.
    if (!amount)
        errors.append(QStringLiteral("Geçerli bir ödeme tutarı giriniz (örnek: 1.250,00)."));
    else if (*amount < 0.005)
        errors.append(QStringLiteral("Ödeme tutarı 0'dan büyük olmalıdır."));
    else if (*amount > account.balance + 0.005)
        errors.append(account.balance < 0.005
                          ? QStringLiteral("Ödenecek bakiyeniz bulunmamaktadır.")
                          : QStringLiteral("Ödeme tutarı bakiyenizden (%1) fazla olamaz.").arg(turkishMoney(account.balance)));
    const QString holder = f.value(field::cardHolder).simplified();
    if (holder.isEmpty())
        errors.append(QStringLiteral("Kart sahibinin adını giriniz."));
    else if (holder.size() > 60)
        errors.append(QStringLiteral("Kart sahibinin adı en fazla 60 karakter olabilir."));
    // The number is reduced to its digits by cardNumberDigits() before the Luhn check.
    if (!passesLuhn(cardNumberDigits(f.value(field::cardNumber))))
        errors.append(QStringLiteral("Kart numarası geçersiz."));
    // The date is passed in, not read here, so the expiry check follows whatever today the caller
    // gives.
    const std::optional<CardExpiry> expiry = parseExpiry(f.value(field::expiry));
    if (!expiry)
        errors.append(QStringLiteral("Son kullanma tarihini AA/YY biçiminde giriniz."));
    else if (hasExpired(*expiry, today))
        errors.append(QStringLiteral("Kartınızın son kullanma tarihi geçmiş."));
    if (!isSecurityCode(f.value(field::securityCode)))
        errors.append(QStringLiteral("Güvenlik kodu (CVC) 3 veya 4 haneden oluşmalıdır."));
    return errors;
}

} // namespace

// m_setupProgram starts as a script carrying no package, which only reports that it ran, until
// setSetupProgram() replaces it.
WebSite::WebSite(WebActions *actions)
    : m_actions(actions), m_setupProgram(setupProgram()), m_tokens(kMaxTokens, kFormLifetimeMs),
      m_confirmations(kMaxConfirmations, kFormLifetimeMs)
{
}

HttpResponse WebSite::respond(const HttpRequest &request)
{
    // Any std::exception from route(), including one thrown by the actions, ends here.
    try {
        return route(request);
    } catch (const std::exception &) {
        // The books could not be reached; nothing was taken.
        return message(QStringLiteral("Hata"), kUnavailable, 503);
    }
}

HttpResponse WebSite::route(const HttpRequest &request)
{
    const bool readOnly = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    // A request without a usable path gets 400 for GET or HEAD and 405 for anything else.
    if (!request.hasPath)
        return readOnly ? errorResponse(400) : methodNotAllowed(false);
    const QString &path = request.path;
    // The form paths take GET or HEAD to show the form and POST to send it. Without actions, a
    // POST is refused with 503 before its body is read.
    if (path == QStringLiteral("/formmailgonder.aspx") || path == QStringLiteral("/odemeportal.html")) {
        const bool payment = path == QStringLiteral("/odemeportal.html");
        if (readOnly)
            return payment ? paymentForm(request) : requestForm(request);
        if (!post)
            return methodNotAllowed(true);
        const QString title = payment ? kPaymentTitle : kRequestTitle;
        if (!m_actions)
            return message(title, kUnavailable, 503);
        auto form = readForm(request, title);
        if (auto *refusal = std::get_if<HttpResponse>(&form))
            return *refusal;
        const PageFields &fields = std::get<PageFields>(form);
        return payment ? pay(fields) : sendRequest(fields);
    }
    // The home page and the download take only GET and HEAD.
    if (path == QStringLiteral("/") || path == QStringLiteral("/exe/RavelOtoSetup.exe")) {
        if (!readOnly)
            return methodNotAllowed(false);
        return path == QStringLiteral("/") ? html(homePage()) : setupDownload(m_setupProgram);
    }
    // Any other path gets a 404 page, whatever the method.
    return html(notFoundPage(path), 404);
}

HttpResponse WebSite::requestForm(const HttpRequest &request) const
{
    // gonderildi=1 is the address sendRequest() redirects to, so a reload after sending shows the
    // sent page instead of posting again.
    if (request.query.queryItemValue(QStringLiteral("gonderildi")) == QStringLiteral("1"))
        return html(requestSentPage());
    // The form is prefilled with carino, kullanici and id from the raw query only, with nothing
    // typed and no errors.
    return html(requestFormPage(parseLenientQuery(request.rawQuery, kRequestKeys), {}, {}));
}

HttpResponse WebSite::sendRequest(const PageFields &fields)
{
    const QStringList errors = requestErrors(fields);
    // A refused request is shown again with 422, its hidden values taken from the posted fields
    // and every typed value kept.
    if (!errors.isEmpty())
        return html(requestFormPage(pick(fields, kRequestKeys), fields, errors), 422);
    AccessRequest r;
    r.machineId = fields.value(field::id).trimmed();
    r.userName = fields.value(field::kullanici).trimmed();
    r.account = accountNumber(fields.value(field::carino));
    // Single-line names are simplified, collapsing inner whitespace. The ids, the mail and the
    // message are only trimmed, so the message keeps its line breaks.
    r.firmName = fields.value(field::firmName).simplified();
    r.contact = fields.value(field::contact).simplified();
    r.phone = fields.value(field::phone).simplified();
    r.mail = fields.value(field::mail).trimmed();
    r.city = fields.value(field::city).simplified();
    r.message = fields.value(field::message).trimmed();
    m_actions->queueAccessRequest(r);
    return seeOther(QByteArrayLiteral("/formmailgonder.aspx?gonderildi=1"));
}

std::optional<PayableAccount> WebSite::namedAccount(const PageFields &received) const
{
    const int number = accountNumber(received.value(field::carino));
    if (!m_actions || number == 0)
        return std::nullopt;
    std::optional<PayableAccount> account = m_actions->payableAccount(number);
    // Both the number and the firm name must match the books. A wrong name for a real number
    // yields nothing, so no balance is shown.
    if (!account || folded(account->name) != folded(received.value(field::firmasi)))
        return std::nullopt;
    return account;
}

HttpResponse WebSite::paymentPageResponse(PaymentPageState state, int status)
{
    // Each showing with an account gets a fresh token for that account. With no account, the
    // unknown-account error is added unless another error already explains the page.
    if (state.account)
        state.token = m_tokens.put(state.account->number);
    else if (state.errors.isEmpty())
        state.errors.append(kUnknownAccount);
    return html(paymentPage(state), status);
}

HttpResponse WebSite::paymentForm(const HttpRequest &request)
{
    const QString confirmation = request.query.queryItemValue(QStringLiteral("onay"));
    if (!confirmation.isEmpty()) {
        // A known confirmation key shows the receipt; a key not found falls through to the plain
        // payment form.
        if (const std::optional<PaymentConfirmation> done = m_confirmations.peek(confirmation))
            return html(paymentDonePage(*done));
    }
    PaymentPageState state;
    state.received = parseLenientQuery(request.rawQuery, kPaymentKeys);
    state.account = namedAccount(state.received);
    // The amount is prefilled with the balance, written with a decimal comma: a balance of 1250.5
    // becomes 1250,50. A balance of 0.005 or less leaves it empty.
    if (state.account && state.account->balance > 0.005)
        state.typed.insert(field::amount, QString::number(state.account->balance, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    return paymentPageResponse(state, 200);
}

HttpResponse WebSite::pay(const PageFields &fields)
{
    PaymentPageState state;
    state.received = pick(fields, kPaymentKeys);
    // Only the amount, holder and expiry are kept for showing again; the card number and security
    // code are not.
    state.typed = pick(fields, {field::amount, field::cardHolder, field::expiry});
    state.account = namedAccount(state.received);
    // An unknown account or a mismatched name is refused before the token is looked at.
    if (!state.account)
        return paymentPageResponse(state, 422);

    // The token is taken before the card checks. Each refused page that shows an account gets a
    // new token from paymentPageResponse().
    const std::optional<int> tokenAccount = m_tokens.take(fields.value(field::token));
    // A missing token, or one issued for another account, is answered with 409.
    if (!tokenAccount || *tokenAccount != state.account->number) {
        state.errors.append(kUsedForm);
        return paymentPageResponse(state, 409);
    }
    state.errors = paymentErrors(fields, *state.account, QDate::currentDate());
    if (!state.errors.isEmpty())
        return paymentPageResponse(state, 422);

    CardPayment payment;
    payment.account = state.account->number;
    // Cannot be empty here, since paymentErrors() has already refused an unparsable amount.
    payment.amount = *parseAmount(fields.value(field::amount));
    payment.cardHolder = fields.value(field::cardHolder).simplified();
    // Only the last four digits go on to the books; the full number and the security code go no
    // further than this method.
    payment.lastFourDigits = cardNumberDigits(fields.value(field::cardNumber)).right(4);
    const TakenPayment taken = m_actions->takeCardPayment(payment);
    if (taken.outcome != TakenPayment::Outcome::Taken) {
        // The account is read again so the page shows the balance the books hold now. If the
        // account is gone, the page shows no form.
        state.account = m_actions->payableAccount(payment.account);
        state.errors.append(taken.outcome == TakenPayment::Outcome::UnknownAccount
                                ? kUnknownAccount
                                : QStringLiteral("Ödeme tutarı bakiyenizden (%1) fazla olamaz.")
                                      .arg(turkishMoney(taken.balance)));
        return paymentPageResponse(state, 422);
    }
    PaymentConfirmation done;
    done.receiptNo = taken.receiptNo;
    done.documentNo = taken.documentNo;
    done.accountName = state.account->name;
    done.amount = payment.amount;
    done.maskedCardNumber = taken.maskedCardNumber;
    // The confirmation is stored and its key put in the address, so the 303 leads to a GET that
    // paymentForm() answers with the receipt.
    return seeOther("/odemeportal.html?onay=" + m_confirmations.put(done).toLatin1());
}

} // namespace ravel::server
