/*
 * SqlAccountingStore keeps invoices, collections, card payment receipts, the statement movements
 * they post to an account, and an outbox of mails waiting to be sent, all through SqlSession. Each
 * add method writes its document and its movement in one transaction, while readers run inside
 * reading and map result columns by position back to the storage structs. Dates are stored as ISO
 * text and compared as text, so the day part must stay first. The outbox methods form a queue: add
 * a mail, take a due one, then mark it sent or failed with a next attempt time.
 */
#include "sqlaccountingstore.h"

#include "server/storage/storage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include "sqlstatement.h"
#include <QSysInfo>
#include <QVariant>

namespace ravel::server {

namespace {

// An invalid date is written as an empty string, not NULL, so readers and the movements filter
// must treat empty text as "no date".
QString isoDate(const QDate &d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
// Stored dates may carry a time ("YYYY-MM-DDTHH:MM:SS"); the day is the first ten characters.
QDate dateOf(const QVariant &v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }
// Zero means "none" for ids here, so it becomes NULL. The database then picks a new idno, or
// leaves the link column empty.
QVariant nullIfZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

} // namespace

// Called only from inside an add method's transaction, so the movement commits or rolls back with
// its document. Its sirano comes back through RETURNING.
int SqlAccountingStore::insertMovement(const AccountMovement &m, int invoiceId, int collectionId)
{
    // The due date is stored, not the day count; movements() turns it back into dueDays. For
    // example, a dueDays of 30 stores a date thirty days after m.date, and reading it gives 30
    // again. An invalid m.date gives an invalid due date, which is stored as empty.
    const QDate due = m.date.addDays(m.dueDays);
    return sqlExec(m_session, QStringLiteral(
               "INSERT INTO statement_movements(carino, tarih, vade_tarihi, tur_adi, evrak, borc, alacak, kur,"
               " aciklama, invoice_idno, collection_idno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING sirano"),
               {m.account, isoDate(m.date), isoDate(due), m.kind, m.documentNo, m.debit, m.credit, m.currency,
                m.description, nullIfZero(invoiceId), nullIfZero(collectionId)})
        .returnedId();
}

// amounts.lines must match invoice.lines one for one by index, because line i's amounts are
// written with line i. A size mismatch throws before any transaction starts, so nothing is
// written.
int SqlAccountingStore::addInvoice(const Invoice &inv, const InvoiceAmounts &t, const AccountMovement &movement)
{
    if (t.lines.size() != inv.lines.size())
        throw StorageError(QStringLiteral("Fatura satırlarının tutarları eksik: %1").arg(inv.documentNo).toStdString());
    int id = 0;
    // Header, lines and movement share one transaction, so a failure in any insert leaves no
    // partial invoice.
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO invoices(idno, carino, tarih, vade_tarihi, evrak, tur_adi, iade, tutar, indirim, kdv,"
                 " genel_toplam, saat, satici_adi, vade_gun, irsaliye_no, irsaliye_tarihi, siparis_evrak,"
                 " siparis_tarihi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING idno"),
                 {nullIfZero(inv.id), inv.account, isoDate(inv.date), isoDate(inv.date.addDays(inv.dueDays)),
                  inv.documentNo, inv.kind, inv.kind == kReturnInvoiceKind ? 1 : 0, t.total, t.discount, t.vat,
                  t.grandTotal, inv.time, inv.sellerName, inv.dueDays, inv.waybillNo, isoDate(inv.waybillDate),
                  inv.orderDocumentNo, isoDate(inv.orderDate)})
                 .returnedId();
        // Prepared once and run for each line, binding the new header id as invoice_idno.
        SqlStatement q = m_session.prepare(QStringLiteral(
            "INSERT INTO invoice_lines(invoice_idno, stokno, barkod, stokadi, miktar, birim, birimfiyat, ind1, kdv,"
            " tutar, indirimtutar, vergitutari, nettutar, ind2, masraf, aciklama)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < inv.lines.size(); ++i) {
            const InvoiceLine &l = inv.lines.at(i);
            const InvoiceLineAmounts &lt = t.lines.at(i);
            q.run({id, nullIfZero(l.stockNo), l.barcode, l.name, l.quantity, l.unit, l.unitPrice, l.discount1,
                       l.vatRate, lt.amount, lt.discount, lt.vat, lt.net, l.discount2, l.expenses, l.note});
        }
        // The movement is linked to this invoice only; its collection link is 0, which is stored
        // as NULL.
        insertMovement(movement, id, 0);
    });
    return id;
}

int SqlAccountingStore::addCollection(const Collection &c, const AccountMovement &movement)
{
    int id = 0;
    // Same pattern as addInvoice: collection row and its movement commit together, and the
    // movement carries the collection id.
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO collections(idno, carino, tarih, evrak, tur_adi, odeme_sekli, tutar, aciklama, saat,"
                 " vade_tarihi, referans) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING idno"),
                 {nullIfZero(c.id), c.account, isoDate(c.date), c.documentNo, c.kind, c.means, c.amount,
                  c.description, c.time, isoDate(c.dueDate), c.reference})
                 .returnedId();
        insertMovement(movement, 0, id);
    });
    return id;
}

int SqlAccountingStore::addMovement(const AccountMovement &movement)
{
    int id = 0;
    m_session.inTransaction([&] { id = insertMovement(movement, 0, 0); });
    return id;
}

// The receipt amount is not taken from the receipt; it is copied from the tutar of the collection
// named by r.collection. The INSERT ... SELECT writes a row only when that collection exists.
int SqlAccountingStore::addCardPaymentReceipt(const CardPaymentReceipt &r)
{
    int id = 0;
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO receipts(sirano, collection_idno, tarih, kart_sahibi, kart_no, taksit, tutar, onay_kodu,"
                 " banka, referans) SELECT CAST(? AS INTEGER), idno, ?, ?, ?, CAST(? AS INTEGER), tutar, ?, ?, ? FROM collections"
                 " WHERE idno = ? RETURNING sirano"),
                 {nullIfZero(r.number), r.paidAt.toString(Qt::ISODate), r.cardHolder, r.maskedCardNumber,
                  r.installments, r.authorizationCode, r.bankName, r.referenceNo, r.collection})
                 .returnedId();
        // An id of 0 is treated as "nothing inserted", meaning no collection has that idno. The
        // throw leaves the transaction lambda by exception.
        if (id == 0)
            throw StorageError(QStringLiteral("Tahsilat yok: %1").arg(r.collection).toStdString());
    });
    return id;
}

// An invalid until gives an empty bound, and the "? = ''" test then lets every date through.
// Otherwise a row is kept when the first ten characters of its tarih are on or before that day.
// Rows are ordered by day, and by sirano within a day.
QList<AccountMovement> SqlAccountingStore::movements(int account, const QDate &until)
{
    QList<AccountMovement> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT sirano, carino, tarih, vade_tarihi, tur_adi, evrak, borc, alacak, kur, aciklama,"
            " COALESCE(invoice_idno, collection_idno, 0)"
            " FROM statement_movements WHERE carino = ? AND (? = '' OR substr(tarih, 1, 10) <= ?)"
            " ORDER BY substr(tarih, 1, 10), sirano"),
            {account, isoDate(until), isoDate(until)});
        while (q.next()) {
            AccountMovement m;
            m.id = q.value(0).toInt();
            m.account = q.value(1).toInt();
            m.date = dateOf(q.value(2));
            const QDate due = dateOf(q.value(3));
            // If either date is missing, dueDays is 0 rather than a count taken from an invalid
            // date.
            m.dueDays = m.date.isValid() && due.isValid() ? int(m.date.daysTo(due)) : 0;
            m.kind = q.value(4).toString();
            m.documentNo = q.value(5).toString();
            m.debit = q.value(6).toDouble();
            m.credit = q.value(7).toDouble();
            m.currency = q.value(8).toString();
            m.description = q.value(9).toString();
            // One column serves both links: the invoice id if set, else the collection id, else 0.
            m.documentId = q.value(10).toInt();
            out.append(m);
        }
    });
    return out;
}

// Reads the header and its lines, but not the stored totals. The LEFT JOINs keep a line whose
// stokno is NULL or matches no stock or brand, with the stock fields read as empty text.
std::optional<Invoice> SqlAccountingStore::invoice(int id)
{
    std::optional<Invoice> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT idno, carino, tarih, saat, tur_adi, evrak, satici_adi, vade_gun, irsaliye_no, irsaliye_tarihi,"
            " siparis_evrak, siparis_tarihi FROM invoices WHERE idno = ?"), {id});
        if (!q.next())
            return;
        Invoice inv;
        inv.id = q.value(0).toInt();
        inv.account = q.value(1).toInt();
        inv.date = dateOf(q.value(2));
        inv.time = q.value(3).toString();
        inv.kind = q.value(4).toString();
        inv.documentNo = q.value(5).toString();
        inv.sellerName = q.value(6).toString();
        inv.dueDays = q.value(7).toInt();
        inv.waybillNo = q.value(8).toString();
        inv.waybillDate = dateOf(q.value(9));
        inv.orderDocumentNo = q.value(10).toString();
        inv.orderDate = dateOf(q.value(11));
        SqlStatement l = sqlExec(m_session, QStringLiteral(
            "SELECT COALESCE(l.stokno, 0), l.barkod, l.stokadi, l.miktar, l.birim, l.birimfiyat, l.ind1, l.ind2,"
            " l.kdv, l.masraf, l.aciklama, COALESCE(s.oem1, ''), COALESCE(s.finishkod, ''),"
            " COALESCE(b.name, ''), COALESCE(s.model, ''), COALESCE(s.anagrup, ''), COALESCE(s.ozelkod, ''),"
            " COALESCE(s.ureticikodu, '')"
            " FROM invoice_lines l LEFT JOIN stocks s ON s.stokno = l.stokno"
            " LEFT JOIN brands b ON b.brand_no = s.brand_no"
            " WHERE l.invoice_idno = ? ORDER BY l.sirano"), {id});
        while (l.next()) {
            InvoiceLine line;
            line.stockNo = l.value(0).toInt();
            line.barcode = l.value(1).toString();
            line.name = l.value(2).toString();
            line.quantity = l.value(3).toDouble();
            line.unit = l.value(4).toString();
            line.unitPrice = l.value(5).toDouble();
            line.discount1 = l.value(6).toDouble();
            line.discount2 = l.value(7).toDouble();
            line.vatRate = l.value(8).toDouble();
            line.expenses = l.value(9).toDouble();
            line.note = l.value(10).toString();
            line.oemNo = l.value(11).toString();
            line.finishCode = l.value(12).toString();
            line.brand = l.value(13).toString();
            line.model = l.value(14).toString();
            line.mainGroup = l.value(15).toString();
            line.specialCode = l.value(16).toString();
            line.producerCode = l.value(17).toString();
            inv.lines.append(line);
        }
        out = inv;
    });
    return out;
}

std::optional<Collection> SqlAccountingStore::collection(int id)
{
    std::optional<Collection> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT idno, carino, tarih, saat, tur_adi, odeme_sekli, vade_tarihi, tutar, aciklama, evrak, referans"
            " FROM collections WHERE idno = ?"), {id});
        if (!q.next())
            return;
        Collection c;
        c.id = q.value(0).toInt();
        c.account = q.value(1).toInt();
        c.date = dateOf(q.value(2));
        c.time = q.value(3).toString();
        c.kind = q.value(4).toString();
        c.means = q.value(5).toString();
        c.dueDate = dateOf(q.value(6));
        c.amount = q.value(7).toDouble();
        c.description = q.value(8).toString();
        c.documentNo = q.value(9).toString();
        c.reference = q.value(10).toString();
        out = c;
    });
    return out;
}

// Returns 0 when the collection has no receipt. If there are several, only the first row the query
// yields is used.
int SqlAccountingStore::receiptOfCollection(int collectionId)
{
    int n = 0;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT sirano FROM receipts WHERE collection_idno = ?"), {collectionId});
        if (q.next())
            n = q.value(0).toInt();
    });
    return n;
}

std::optional<CardPaymentReceipt> SqlAccountingStore::cardPaymentReceipt(int number)
{
    std::optional<CardPaymentReceipt> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT sirano, collection_idno, tarih, kart_sahibi, kart_no, taksit, onay_kodu, banka, referans"
            " FROM receipts WHERE sirano = ?"), {number});
        if (!q.next())
            return;
        CardPaymentReceipt r;
        r.number = q.value(0).toInt();
        r.collection = q.value(1).toInt();
        r.paidAt = QDateTime::fromString(q.value(2).toString(), Qt::ISODate);
        r.cardHolder = q.value(3).toString();
        r.maskedCardNumber = q.value(4).toString();
        r.installments = q.value(5).toInt();
        r.authorizationCode = q.value(6).toString();
        r.bankName = q.value(7).toString();
        r.referenceNo = q.value(8).toString();
        out = r;
    });
    return out;
}

namespace {

// Queue times are written with milliseconds, always in the same form, so that
// they compare as text.
QString queueTime(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); }

// Both the millisecond form and the plain ISO form are accepted. The result is marked as UTC
// without shifting the clock time. Empty or NULL text gives an invalid QDateTime, which callers
// read as "not set".
QDateTime utcOf(const QVariant &v)
{
    const QString text = v.toString();
    if (text.isEmpty())
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// <outbox-N.RANDOM@HOST>: the row's number makes it unique in this database,
// the random part across databases and hosts.
QString newMessageId(int id)
{
    // Characters other than letters, digits, dot and hyphen are removed. A host name left empty
    // falls back to a fixed name.
    QString host = QSysInfo::machineHostName();
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    if (host.isEmpty())
        host = QStringLiteral("ravel-appserver");
    const quint64 random = QRandomGenerator::system()->generate64();
    // The random value is always 16 hex digits, padded with zeros; for row 42 this gives
    // <outbox-42.<16 hex digits>@host>.
    return QStringLiteral("<outbox-%1.%2@%3>").arg(id).arg(random, 16, 16, QLatin1Char('0')).arg(host);
}

// The column order here must match the positions read in outboxMailOf.
const QString kOutboxColumns = QStringLiteral(
    "sirano, created_at, method, machine_id, user_sirano, carino, recipient, reply_to, subject, body,"
    " message_id, attempts, next_attempt_at, sent_at, last_error");

OutboxMail outboxMailOf(const SqlStatement &q)
{
    OutboxMail m;
    m.id = q.value(0).toInt();
    m.createdAt = utcOf(q.value(1));
    m.method = q.value(2).toString();
    m.machineId = q.value(3).toString();
    m.user = q.value(4).toInt();
    m.account = q.value(5).toInt();
    m.recipient = q.value(6).toString();
    m.replyTo = q.value(7).toString();
    m.subject = q.value(8).toString();
    m.body = q.value(9).toString();
    m.messageId = q.value(10).toString();
    m.attempts = q.value(11).toInt();
    m.nextAttemptAt = utcOf(q.value(12));
    m.sentAt = utcOf(q.value(13));
    m.lastError = q.value(14).toString();
    return m;
}

} // namespace

// The message id needs the sirano that the insert returns, so it is set by a second statement in
// the same transaction.
int SqlAccountingStore::addOutboxMail(const OutboxMail &m)
{
    int id = 0;
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO outbox(created_at, method, machine_id, subject, recipient, body, user_sirano, carino,"
                 " reply_to) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING sirano"),
                 {m.createdAt.toUTC().toString(Qt::ISODate), m.method, m.machineId, m.subject, m.recipient, m.body,
                  m.user, m.account, m.replyTo})
                 .returnedId();
        sqlExec(m_session, QStringLiteral("UPDATE outbox SET message_id = ? WHERE sirano = ?"), {newMessageId(id), id});
    });
    return id;
}

QList<OutboxMail> SqlAccountingStore::outbox()
{
    QList<OutboxMail> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT ") + kOutboxColumns + QStringLiteral(" FROM outbox ORDER BY sirano"));
        while (q.next())
            out.append(outboxMailOf(q));
    });
    return out;
}

// The oldest unsent mail is returned when its next_attempt_at text is at or before now. Because
// both sides use queueTime's fixed form, the comparison works as text.
std::optional<OutboxMail> SqlAccountingStore::takeDueOutboxMail(const QDateTime &now, const QDateTime &heldUntil)
{
    std::optional<OutboxMail> out;
    m_session.inTransaction([&] {
        // The result is cleared at the start of the lambda, so it holds only a row found by this
        // run.
        out.reset();
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT ") + kOutboxColumns + QStringLiteral(
                                  " FROM outbox WHERE sent_at IS NULL AND next_attempt_at <= ?"
                                  " ORDER BY sirano LIMIT 1") + skipLockedRows(m_session.dialect()),
                              {queueTime(now)});
        if (!q.next())
            return;
        out = outboxMailOf(q);
        // When several servers share the database, the taken row's next_attempt_at moves to
        // heldUntil. Until then, another server's take no longer sees it as due.
        if (sharedByServers(m_session.dialect()))
            sqlExec(m_session, QStringLiteral("UPDATE outbox SET next_attempt_at = ? WHERE sirano = ?"),
                    {queueTime(heldUntil), out->id});
    });
    return out;
}

std::optional<QDateTime> SqlAccountingStore::nextOutboxAttempt()
{
    std::optional<QDateTime> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT MIN(next_attempt_at), COUNT(*) FROM outbox WHERE sent_at IS NULL"));
        // COUNT decides whether any mail is waiting. MIN ignores NULLs, so if every unsent row
        // lacks a time, the epoch is returned, meaning "due now".
        if (q.next() && q.value(1).toInt() > 0) {
            const QDateTime at = utcOf(q.value(0));
            out = at.isValid() ? at : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        }
    });
    return out;
}

// Counts the successful send as an attempt and clears the last error.
void SqlAccountingStore::markOutboxSent(int id, const QDateTime &sentAt)
{
    m_session.inTransaction([&] {
        sqlExec(m_session, QStringLiteral(
                    "UPDATE outbox SET sent_at = ?, attempts = attempts + 1, last_error = '' WHERE sirano = ?"),
                {queueTime(sentAt), id});
    });
}

// The sent_at IS NULL test keeps a mail already marked sent from being rescheduled or given an
// error.
void SqlAccountingStore::markOutboxFailed(int id, const QString &error, const QDateTime &nextAttemptAt)
{
    m_session.inTransaction([&] {
        sqlExec(m_session, QStringLiteral(
                    "UPDATE outbox SET attempts = attempts + 1, next_attempt_at = ?, last_error = ?"
                    " WHERE sirano = ? AND sent_at IS NULL"),
                {queueTime(nextAttemptAt), error, id});
    });
}

} // namespace ravel::server
