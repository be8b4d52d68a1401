// The account books behind the statement, the documents, the balances and
// the order history against the real demo server, across every customer:
// movements in booking order with each kind of movement, documents that
// open and agree with their rows to the cent, receipts that show the
// payment, and balance changes that the order detail, the order list and
// the history show afterwards, in whole cents.

#include "accountsfixture.h"
#include "pdftext.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace ravel;
using namespace ravel::test;

namespace {

// llround absorbs binary error. For example, 19.99 * 100 is 1998.9999…, which rounds to 1999.
qint64 cents(const QVariant &v) { return std::llround(v.toDouble() * 100); }
qint64 cents(double v) { return std::llround(v * 100); }

// Whole cents: the value written in its shortest form has at most two decimals.
bool wholeCents(double v)
{
    // Fifteen significant digits hide binary error: 0.1 + 0.2 prints as "0.3" and passes, while
    // 33.335 has three decimals and fails. Exponent forms such as "1e-05" also fail.
    const QString shortest = QString::number(v, 'g', 15);
    const int dot = shortest.indexOf(QLatin1Char('.'));
    return !shortest.contains(QLatin1Char('e')) && (dot < 0 || shortest.size() - dot - 1 <= 2);
}

// Lists every floating-point cell of t that is not in whole cents.
void collectBadMoney(const MemTable &t, const QString &what, QStringList *bad)
{
    // Only Float columns are checked. Integer and text cells cannot carry fractions of a cent.
    for (int c = 0; c < t.fieldCount(); ++c) {
        if (t.fields().at(c).type != FieldType::Float)
            continue;
        for (int r = 0; r < t.recordCount(); ++r)
            if (!wholeCents(t.value(r, c).toDouble()))
                bad->append(QStringLiteral("%1 %2 row %3: %4").arg(what, t.fields().at(c).name).arg(r)
                                .arg(t.value(r, c).toDouble(), 0, 'g', 17));
    }
}

// Returns the first row whose field equals value under QVariant comparison, or -1 when no row
// matches.
int rowWhere(const MemTable &t, const char *field, const QVariant &value)
{
    for (int r = 0; r < t.recordCount(); ++r)
        if (t.value(r, QString::fromLatin1(field)) == value)
            return r;
    return -1;
}

// Turkish money as the documents write it: 1.234,50.
QString turkishMoney(double v) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2); }

} // namespace

// Runs against one demo server started in initTestCase. m_books lists every account to read, and
// each test walks all of them through one cached connection per machine.
class TestServerAccountBooks : public QObject {
    Q_OBJECT

private:
    AppServerProcess m_server;
    // Every customer of both representatives, and a dealer's own account,
    // each with the machine that may read it.
    struct Book {
        QString machine;
        int account;
    };
    QList<Book> m_books;
    // One logged-in connection per machine, made on first use and shared by all the test
    // functions.
    QHash<QString, std::shared_ptr<ServiceConnection>> m_connections;

    ServiceConnection &connectionFor(const Book &book)
    {
        std::shared_ptr<ServiceConnection> &c = m_connections[book.machine];
        if (!c)
            c = loggedIn(m_server, book.machine);
        return *c;
    }

    MemTable read(MemTable *reader)
    {
        MemTable t;
        // The reader's rows are copied into a table the test holds as a value.
        t.copyFromReader(*reader);
        return t;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
        // CariAra with an empty text gives every customer of each representative. Each account is
        // paired with the machine that may read it.
        for (const QString &machine : {QStringLiteral("WS-R2"), QStringLiteral("WS-R1")}) {
            auto c = loggedIn(m_server, machine);
            const TSonucBilgisi me = userRecord(*c, machine);
            TServerMethods1Client client(*c);
            const MemTable customers = read(client.CariAra(copyOf(me), QString()));
            for (int r = 0; r < customers.recordCount(); ++r)
                m_books.append({machine, customers.value(r, "CARINO").toInt()});
        }
        QVERIFY(m_books.size() >= 3);
        auto d = loggedIn(m_server, QStringLiteral("WS-D"));
        // The dealer's own account comes last, taken from its user record's CARINO.
        m_books.append({QStringLiteral("WS-D"), userRecord(*d, QStringLiteral("WS-D")).CARINO});
    }

    // Each statement row opens its document, and the document carries the
    // row's kind, number and amount; the dealer's own books included, all in
    // whole cents.
    void everyStatementRowOpensItsDocument()
    {
        QStringList faults;
        QSet<QString> dealerKinds;
        int receipts = 0, unreceipted = 0;
        for (const Book &book : m_books) {
            const int account = book.account;
            TServerMethods1Client client(connectionFor(book));
            const MemTable st = read(client.CariEkstreVer(account));
            collectBadMoney(st, QStringLiteral("CariEkstreVer of %1").arg(account), &faults);
            QDate previous;
            QHash<QString, int> rowOfDocument;
            for (int r = 0; r < st.recordCount(); ++r) {
                const QString kind = st.value(r, "TURADI").toString();
                const QString evrak = st.value(r, "EVRAK").toString();
                // A document is recorded as its row is reached, so the lookup below finds only
                // rows at or above the current one.
                rowOfDocument.insert(evrak, r);
                // A return follows its sale, a collection the invoice it pays.
                const QString paid = st.value(r, "ACIKLAMA").toString().section(QLatin1Char(' '), 0, 0);
                // A return must have its sale above it: IF0005 needs SF0005, since the first two
                // characters are swapped for SF. A collection needs the document named by the
                // first word of its description, and only when that word starts with SF.
                const QString before = kind == QStringLiteral("İade Faturası") ? QStringLiteral("SF") + evrak.mid(2)
                                       : kind == QStringLiteral("Tahsilat") ? paid : QString();
                if (!before.isEmpty() && before.startsWith(QStringLiteral("SF")) && !rowOfDocument.contains(before))
                    faults << QStringLiteral("%1 row %2: %3 before %4").arg(account).arg(r).arg(evrak, before);
                const int id = st.value(r, "IDNO").toInt();
                const QString at = QStringLiteral("%1 row %2 (%3 %4)").arg(account).arg(r).arg(kind).arg(id);
                const QDate day = st.value(r, "TARIH").toDate();
                // Dates never go backwards down the statement. Equal days are allowed.
                if (previous.isValid() && day < previous)
                    faults << at + QStringLiteral(": before the row above it");
                previous = day;
                if (book.machine == QStringLiteral("WS-D"))
                    dealerKinds.insert(kind);
                if (kind.contains(QStringLiteral("Fatura"))) {
                    const MemTable lines = read(client.FaturaGetir(account, id));
                    const MemTable totals = read(client.FaturaAltGetir(id));
                    collectBadMoney(lines, at + QStringLiteral(" FaturaGetir"), &faults);
                    collectBadMoney(totals, at + QStringLiteral(" FaturaAltGetir"), &faults);
                    // A missing document is reported once, and its remaining checks are skipped.
                    if (lines.recordCount() == 0 || totals.recordCount() != 1) {
                        faults << at + QStringLiteral(": no document");
                        continue;
                    }
                    if (lines.value(0, "STOKHAR_HAREKETTIPI2").toString() != kind
                        || lines.value(0, "EVRAKNO").toString() != st.value(r, "EVRAK").toString())
                        faults << at + QStringLiteral(": another document's header");
                    // A return is a credit, so its amount is ALACAK. A sale is a debit, so its
                    // amount is BORC.
                    const qint64 amount = kind == QStringLiteral("İade Faturası") ? cents(st.value(r, "ALACAK"))
                                                                                  : cents(st.value(r, "BORC"));
                    if (cents(totals.value(0, "KDVDAHIL")) != amount)
                        faults << at + QStringLiteral(": total %1, row %2").arg(totals.value(0, "KDVDAHIL").toDouble()).arg(amount / 100.0);
                } else if (kind == QStringLiteral("Tahsilat") || kind == QStringLiteral("Tediye")) {
                    const MemTable tah = read(client.Tahsilat(id));
                    collectBadMoney(tah, at + QStringLiteral(" Tahsilat"), &faults);
                    if (tah.recordCount() != 1) {
                        faults << at + QStringLiteral(": no document");
                        continue;
                    }
                    // A collection is a credit and a payment is a debit, so the amount is taken
                    // from ALACAK or from BORC to match.
                    const qint64 amount = cents(st.value(r, kind == QStringLiteral("Tahsilat") ? "ALACAK" : "BORC"));
                    if (tah.value(0, "Türü").toString() != kind || cents(tah.value(0, "Tutar")) != amount
                        || tah.value(0, "EvrakNo").toString() != st.value(r, "EVRAK").toString())
                        faults << at + QStringLiteral(": document differs from the row");
                    // A positive receipt number marks a collection paid online. Both kinds must
                    // occur.
                    if (kind == QStringLiteral("Tahsilat"))
                        (client.SanalposSiranoVer(id) > 0 ? receipts : unreceipted)++;
                }
            }
        }
        // Only the first ten faults are printed, so the failure message stays readable.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));
        // The dealer's own books must show each of the four kinds at least once.
        for (const char *kind : {"Satış Faturası", "İade Faturası", "Tahsilat", "Tediye"})
            QVERIFY2(dealerKinds.contains(QString::fromUtf8(kind)), kind);
        QVERIFY2(receipts > 0 && unreceipted > 0, "some collections, not all, were paid online");
    }

    // Every invoice adds up: lines from quantity and price, totals from the
    // lines, the grand total from base and VAT, each to the cent.
    void invoicesAddUpToTheCent()
    {
        QStringList faults;
        int invoices = 0;
        for (const Book &book : m_books) {
            const int account = book.account;
            TServerMethods1Client client(connectionFor(book));
            const MemTable st = read(client.CariEkstreVer(account));
            for (int r = 0; r < st.recordCount(); ++r) {
                if (!st.value(r, "TURADI").toString().contains(QStringLiteral("Fatura")))
                    continue;
                const int id = st.value(r, "IDNO").toInt();
                const QString at = QStringLiteral("invoice %1").arg(id);
                const MemTable lines = read(client.FaturaGetir(account, id));
                const MemTable totals = read(client.FaturaAltGetir(id));
                ++invoices;
                // Sums are kept in integer cents, so adding many lines gathers no floating-point
                // error.
                qint64 amount = 0, discount = 0, expenses = 0, net = 0, vat = 0;
                for (int l = 0; l < lines.recordCount(); ++l) {
                    const double q = lines.value(l, "STOKHAR_MIKTAR").toDouble();
                    const double price = lines.value(l, "STOKHAR_TLBIRIMFIYATI").toDouble();
                    const qint64 lineAmount = cents(lines.value(l, "STOKHAR_TLTUTAR"));
                    const qint64 lineDiscount = cents(lines.value(l, "STOKHAR_TOPLAMINDIRIM"));
                    const qint64 lineExpenses = cents(lines.value(l, "STOKHAR_TOPLAMMASRAF"));
                    const qint64 lineNet = cents(lines.value(l, "STOKHAR_NETTLTUTAR"));
                    // Quantity times price, rounded to cents, must equal the stored line amount.
                    // For example, 3 × 12.50 gives 3750 cents.
                    if (lineAmount != cents(q * price))
                        faults << at + QStringLiteral(" line %1: %2 x %3 is not %4").arg(l).arg(q).arg(price).arg(lineAmount / 100.0);
                    // Net equals amount less discount plus expenses. For example, 3750 − 375 + 0
                    // gives 3375 cents.
                    if (lineNet != lineAmount - lineDiscount + lineExpenses)
                        faults << at + QStringLiteral(" line %1: net is not amount less discount").arg(l);
                    amount += lineAmount;
                    discount += lineDiscount;
                    expenses += lineExpenses;
                    net += lineNet;
                    vat += cents(lines.value(l, "STOKHAR_TLVERGI"));
                }
                const qint64 toplam = cents(totals.value(0, "TOPLAM")), indirim = cents(totals.value(0, "TOPLAMINDIRIM"));
                const qint64 matrah = cents(totals.value(0, "MATRAH")), kdv = cents(totals.value(0, "KDVTUTAR"));
                // The header must match the summed lines, and its base must equal total less
                // discount plus expenses.
                if (toplam != amount || indirim != discount || matrah != net || matrah != toplam - indirim + expenses)
                    faults << at + QStringLiteral(": totals %1 %2 %3, lines %4 %5 %6")
                                       .arg(toplam).arg(indirim).arg(matrah).arg(amount).arg(discount).arg(net);
                if (kdv != vat)
                    faults << at + QStringLiteral(": VAT %1, lines %2").arg(kdv).arg(vat);
                if (cents(totals.value(0, "KDVDAHIL")) != matrah + kdv)
                    faults << at + QStringLiteral(": grand total is not base plus VAT");
            }
        }
        // At least five invoices must be read, so the checks cannot pass on almost no data.
        QVERIFY(invoices >= 5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));
    }

    // The receipt of an online payment reads its number and the amount of
    // the collection.
    void receiptsShowThePayment()
    {
        if (!havePoppler())
            QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        int checked = 0;
        for (const Book &book : m_books) {
            const int account = book.account;
            TServerMethods1Client client(connectionFor(book));
            const MemTable st = read(client.CariEkstreVer(account));
            // At most six receipts are checked, because each one writes a PDF and runs two
            // external programs.
            for (int r = 0; r < st.recordCount() && checked < 6; ++r) {
                if (st.value(r, "TURADI").toString() != QStringLiteral("Tahsilat"))
                    continue;
                // A receipt number of zero or less means the collection was not paid online, and
                // the row is skipped.
                const int receipt = client.SanalposSiranoVer(st.value(r, "IDNO").toInt());
                if (receipt <= 0)
                    continue;
                qint64 size = -1;
                const QByteArray pdf = readAll(client.SAnalPosPdfVer(receipt, size));
                // The size reported through the out parameter must equal the bytes actually read.
                QCOMPARE(size, qint64(pdf.size()));
                const PdfFacts facts = readPdf(pdf, dir.filePath(QStringLiteral("r%1.pdf").arg(receipt)));
                // The amount is searched for as the receipt writes it. For example, 1234.5 must
                // appear as "Tutar: 1.234,50".
                const QString amount = turkishMoney(st.value(r, "ALACAK").toDouble());
                QVERIFY2(facts.text.contains(QStringLiteral("Tutar: ") + amount),
                         qPrintable(amount + QStringLiteral(" not in: ") + facts.text));
                QVERIFY2(facts.text.contains(QStringLiteral("Dekont No: %1").arg(receipt)), qPrintable(facts.text));
                ++checked;
            }
        }
        QVERIFY(checked > 0);
    }

    // A changed, a deleted and a repriced balance line read the same in the
    // balances, the order's lines, the stock's history and the order's
    // totals afterwards, in whole cents.
    void balanceChangesReachDetailAndHistory()
    {
        // A representative of kind 2, who may also change prices.
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        const TSonucBilgisi me = userRecord(*c, QStringLiteral("WS-R2"));
        TServerMethods1Client client(*c);
        int account = 0;
        MemTable before;
        // The first WS-R2 customer with at least three open balance lines is taken. `before` keeps
        // that table for keyOf.
        for (const Book &book : m_books) {
            if (book.machine != QStringLiteral("WS-R2"))
                continue;
            before = read(client.BakiyelerVer2(book.account));
            if (before.recordCount() >= 3) {
                account = book.account;
                break;
            }
        }
        QVERIFY2(account, "a customer with three open balance lines");
        struct Key {
            int stock, basket, line, order;
            double ordered, open;
            QString code;
        };
        auto keyOf = [&](int r) {
            return Key{before.value(r, "STOK_STOKNO").toInt(), before.value(r, "SIRANO").toInt(),
                       before.value(r, "STOKHAR_NO").toInt(), before.value(r, "IDNO").toInt(),
                       before.value(r, "MIKTAR").toDouble(), before.value(r, "KALAN").toDouble(),
                       before.value(r, "BARKOD").toString()};
        };
        // Rows 0, 1 and 2 each get a different change: new quantities, a delete, and a new price.
        const Key changed = keyOf(0), deleted = keyOf(1), priced = keyOf(2);
        // Setting both values to 3 makes the line's KALAN read 3 in the order detail afterwards.
        // Each call must return 1.
        QCOMPARE(client.BakiyeDegistir(copyOf(me), changed.stock, changed.basket, changed.line, 3, 3, changed.code), 1);
        // Called with the line's own ordered and open amounts. Afterwards the line leaves the
        // balances and shows KALAN 0 in the detail.
        QCOMPARE(client.BakiyeDuzenle(copyOf(me), deleted.stock, deleted.basket, deleted.line, deleted.ordered,
                                      deleted.open, deleted.code), 1);
        // A price and a rate whose products are not whole cents.
        QCOMPARE(client.BakiyeFiyatDegistir(copyOf(me), 0, priced.basket, priced.line, priced.ordered, priced.ordered,
                                            priced.code, 33.335, 12.5), 1);

        const MemTable balances = read(client.BakiyelerVer2(account));
        QStringList bad;
        collectBadMoney(balances, QStringLiteral("BakiyelerVer2"), &bad);
        QCOMPARE(rowWhere(balances, "STOKHAR_NO", deleted.line), -1);
        const QStringList compared{"MIKTAR", "BIRIMFIYAT", "TUTAR", "INDIRIMORANI1", "INDIRIMTUTAR", "NETBIRIMFIYAT",
                                   "VERGITUTARI", "NETTUTAR", "TESLIMEDILEN", "KALAN"};
        // Detail and history must agree on every compared field. The balances must agree too, but
        // only for lines still listed there, which excludes the deleted one.
        for (const Key &k : {changed, deleted, priced}) {
            const QString at = QStringLiteral("line %1").arg(k.line);
            const MemTable detail = read(client.SiparisAyrintisi2(account, k.order));
            const MemTable history = read(client.TumSiparislerVer(account, k.stock));
            collectBadMoney(detail, QStringLiteral("SiparisAyrintisi2 ") + at, &bad);
            collectBadMoney(history, QStringLiteral("TumSiparislerVer ") + at, &bad);
            const int d = rowWhere(detail, "STOKHAR_NO", k.line), h = rowWhere(history, "STOKHAR_NO", k.line);
            QVERIFY2(d >= 0 && h >= 0, qPrintable(at));
            const int b = rowWhere(balances, "STOKHAR_NO", k.line);
            for (const QString &field : compared) {
                QVERIFY2(detail.value(d, field) == history.value(h, field), qPrintable(at + QLatin1Char(' ') + field));
                if (b >= 0)
                    QVERIFY2(balances.value(b, field) == detail.value(d, field), qPrintable(at + QLatin1Char(' ') + field));
            }
            if (k.line == changed.line)
                QCOMPARE(detail.value(d, "KALAN").toDouble(), 3.0);
            if (k.line == deleted.line)
                QCOMPARE(detail.value(d, "KALAN").toDouble(), 0.0);
            if (k.line == priced.line) {
                QCOMPARE(cents(detail.value(d, "BIRIMFIYAT")), cents(33.34));
                // The stored amount must equal the stored quantity times the stored, rounded
                // price, to the cent.
                QCOMPARE(cents(detail.value(d, "TUTAR")),
                         cents(detail.value(d, "MIKTAR").toDouble() * detail.value(d, "BIRIMFIYAT").toDouble()));
            }

            // The order's totals are the sums of its lines; its footer answers for it.
            const MemTable orders = read(client.OncekiSiparisler(account));
            collectBadMoney(orders, QStringLiteral("OncekiSiparisler"), &bad);
            const int o = rowWhere(orders, "IDNO", k.order);
            QVERIFY(o >= 0);
            qint64 tutar = 0, vergi = 0, net = 0;
            for (int r = 0; r < detail.recordCount(); ++r) {
                tutar += cents(detail.value(r, "TUTAR"));
                vergi += cents(detail.value(r, "VERGITUTARI"));
                net += cents(detail.value(r, "NETTUTAR"));
            }
            QCOMPARE(cents(orders.value(o, "TUTAR")), tutar);
            QCOMPARE(cents(orders.value(o, "VERGI")), vergi);
            QCOMPARE(cents(orders.value(o, "NETTUTAR")), net);
            // The footer must exist, and its status must read the same as the order list's DURUM.
            const TSiparisDipAyrinti *footer = client.SiparisAytintisiDip(0, k.order);
            QVERIFY(footer);
            QCOMPARE(footer->Durumu, orders.value(o, "DURUM").toString());
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 10).join(QLatin1Char('\n'))));
    }

    // Money in whole cents in the history of every stock of every customer,
    // which the statement checks of the other tests do not read.
    void historyMoneyInWholeCents()
    {
        QStringList bad;
        int rows = 0;
        for (const Book &book : m_books) {
            const int account = book.account;
            TServerMethods1Client client(connectionFor(book));
            // Stock number 0 reads the whole history of the account.
            const MemTable all = read(client.TumSiparislerVer(account, 0));
            rows += all.recordCount();
            collectBadMoney(all, QStringLiteral("TumSiparislerVer of %1").arg(account), &bad);
        }
        // At least one row must be read, so an empty history cannot pass the check unnoticed.
        QVERIFY(rows > 0);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 10).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestServerAccountBooks)
#include "test_server_accountbooks.moc"
