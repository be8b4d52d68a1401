// Sales representatives against the real demo server: two of each kind,
// each with dozens of customers in every status list; who may read and act
// for which customer (kind 1 its own, kind 2 every one, a dealer none of the
// customer tools); the report grids over a date range to the cent; reports
// 6 and 7 read back with pdftotext, their amounts computed from the books
// and no customer name cut.

#include "accountsfixture.h"
#include "pdftext.h"

#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

using namespace ravel;
using namespace ravel::test;

namespace {

// Two representatives of each kind, and a dealer.
const QStringList kMachines{QStringLiteral("WS-D:0"), QStringLiteral("WS-R1:1"), QStringLiteral("WS-K1:1"),
                            QStringLiteral("WS-R2:2"), QStringLiteral("WS-K2:2")};
// Exact error text a call gives when it is refused for another representative's customer.
const QString kRefusedAccount = QStringLiteral("Bu cari hesaba erişim yetkiniz yok.");

// Days since 1899-12-30, the day count the server methods take; for example, 1900-01-01 gives 2.0.
double dayNumber(const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)); }

// Formats an amount as the reports print it: Turkish locale with two decimals, so 1234.5 becomes
// "1.234,50".
QString money(double v)
{
    // Anything under half a cent is printed as 0,00, so a tiny negative sum never shows as -0,00.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(std::fabs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

// Equal when both round to the same whole cent: 1.004 and 0.996 both give 100.
bool sameCents(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

// The error text of a call, empty when it succeeded.
QString errorOf(const std::function<void()> &call)
{
    try {
        // Only std::exception is caught; any other throw propagates and ends the test.
        call();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

MemTable copied(MemTable *t)
{
    MemTable out;
    // Copies the rows behind the pointer a client call returned into a table owned by the caller.
    out.copyFromReader(*t);
    return out;
}

// Set of CARINO values of the rows. Duplicates collapse, so its size counts accounts, not rows.
QSet<int> accountsOf(const MemTable &t)
{
    QSet<int> out;
    for (int r = 0; r < t.recordCount(); ++r)
        out.insert(t.value(r, "CARINO").toInt());
    return out;
}

} // namespace

class TestServerRepresentatives : public QObject {
    Q_OBJECT

private:
    AppServerProcess m_server;
    // Holds the PDF files written for pdftotext; initTestCase checks that it is valid.
    QTemporaryDir m_dir;

    // A logged-in connection together with its user record. Clients made from it use *connection,
    // so the Session must outlive them.
    struct Session {
        std::unique_ptr<ServiceConnection> connection;
        TSonucBilgisi user;
        // Builds a new client over the same connection on every call.
        TServerMethods1Client client() { return TServerMethods1Client(*connection); }
    };

    Session as(const QString &machine)
    {
        // Logs in first; the user record is then fetched over that same connection.
        Session s{loggedIn(m_server, machine), {}};
        s.user = userRecord(*s.connection, machine);
        return s;
    }

    // The whole reach of a machine, from an empty-text search on a fresh session.
    MemTable customers(const QString &machine)
    {
        Session s = as(machine);
        return copied(s.client().CariAra(copyOf(s.user), QString()));
    }

    // A customer of WS-K1 (another kind-1 representative than WS-R1).
    int otherCustomer() { return customers(QStringLiteral("WS-K1")).value(0, "CARINO").toInt(); }

    // Writes the PDF under the given name in m_dir and returns the text read back from it.
    QString pdfText(const QByteArray &pdf, const QString &name)
    {
        return readPdf(pdf, m_dir.filePath(name)).text;
    }

    // Fetches report number, passed as both of the first two arguments, for account and seller
    // between two days, as day numbers.
    QByteArray report(Session &s, int number, int account, const QString &seller, const QDate &from, const QDate &to)
    {
        // Starts at -1, so a size the call never set cannot match the PDF length.
        qint64 size = -1;
        const QByteArray pdf = readAll(s.client().RaporGetir(number, number, s.user.Sirano, account, seller,
                                                             dayNumber(from), dayNumber(to), size));
        // The length announced through size must match the bytes read. Otherwise the call counts
        // as failed, with a message errorOf can return.
        if (size != pdf.size())
            throw std::runtime_error("announced length differs");
        return pdf;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // 2000 stocks, plus each machine of kMachines registered with its kind suffix.
        QStringList args{QStringLiteral("--stocks"), QStringLiteral("2000")};
        for (const QString &m : kMachines)
            args << QStringLiteral("--register-machine") << m;
        QVERIFY2(m_server.start(args, &error), qPrintable(error));
        // The PDF directory must exist before any report test writes to it.
        QVERIFY(m_dir.isValid());
    }

    // Every representative has dozens of its own customers; every status
    // list is filled; balances go both ways; every contact field is filled.
    void representativesHaveDozensOfCustomersInEveryList_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("kind 1, first") << QStringLiteral("WS-R1");
        QTest::newRow("kind 1, second") << QStringLiteral("WS-K1");
        QTest::newRow("kind 2, first") << QStringLiteral("WS-R2");
        QTest::newRow("kind 2, second") << QStringLiteral("WS-K2");
    }

    void representativesHaveDozensOfCustomersInEveryList()
    {
        QFETCH(QString, machine);
        Session s = as(machine);
        const MemTable all = copied(s.client().CariAra(copyOf(s.user), QString()));
        int own = 0, debit = 0, credit = 0;
        for (int r = 0; r < all.recordCount(); ++r) {
            // Counts only rows of the user's own seller name, so for kind 2 the customers of
            // others stay out of own.
            own += all.value(r, "SATICISI").toString() == s.user.SaticiAdi ? 1 : 0;
            const double balance = all.value(r, "TLBAKIYE").toDouble();
            debit += balance > 0 ? 1 : 0;
            credit += balance < 0 ? 1 : 0;
            // Every contact field of every row in reach must hold more than whitespace.
            for (const char *field : {"TEL1", "TEL2", "GSM", "FAX1", "FAX2", "EMAIL", "YETKILI", "ADRES1", "ADRES2",
                                      "IL", "ILCE", "VERGIDAIRESI", "VERGINO"})
                QVERIFY2(!all.value(r, field).toString().trimmed().isEmpty(),
                         qPrintable(QStringLiteral("%1 of %2").arg(field, all.value(r, "CARIADI").toString())));
        }
        // At least 24 own customers; the actual count is shown on failure.
        QVERIFY2(own >= 24, qPrintable(QString::number(own)));
        // Balances go both ways: at least one debit and one credit.
        QVERIFY(debit > 0);
        QVERIFY(credit > 0);

        const TTusSonuclari counts = *s.client().TusSonuclariVer(copyOf(s.user));
        for (const int n : {counts.Alindi, counts.Onaylandi, counts.Goruldu, counts.ParcaliHazirlandi,
                            counts.Hazirlandi, counts.SevkEdildi})
            QVERIFY(n > 0);
        // Accounts visible to the search; no status list may show an account outside them.
        const QSet<int> reach = accountsOf(all);
        for (int n = 1; n <= 7; ++n) {
            const QSet<int> listed = accountsOf(copied(s.client().CariSepetVer(copyOf(s.user), n)));
            QVERIFY2(!listed.isEmpty(), qPrintable(QStringLiteral("list %1").arg(n)));
            // QSet::contains with a set argument tests that listed is a subset of reach.
            QVERIFY2(reach.contains(listed), qPrintable(QStringLiteral("list %1 leaves the reach").arg(n)));
        }
        // The basket counter equals the number of distinct accounts in list 1.
        QCOMPARE(s.client().SepetSayisi(copyOf(s.user)), int(accountsOf(copied(s.client().CariSepetVer(copyOf(s.user), 1))).size()));
    }

    // Kind 1 sees only its own customers, kind 2 every customer of every
    // representative, the same for both of a kind.
    void reachOfEachKind()
    {
        const MemTable r1 = customers(QStringLiteral("WS-R1")), k1 = customers(QStringLiteral("WS-K1"));
        const MemTable r2 = customers(QStringLiteral("WS-R2")), k2 = customers(QStringLiteral("WS-K2"));
        // The two kind-1 representatives share no customer.
        QVERIFY(!accountsOf(r1).intersects(accountsOf(k1)));
        for (const MemTable *t : {&r1, &k1}) {
            for (int r = 0; r < t->recordCount(); ++r)
                QCOMPARE(t->value(r, "SATICISI").toString(), t->value(0, "SATICISI").toString());
        }
        // Both kind-2 representatives see the same accounts, and these include every account of
        // both kind-1 ones.
        QCOMPARE(accountsOf(r2), accountsOf(k2));
        QVERIFY(accountsOf(r2).contains(accountsOf(r1)));
        QVERIFY(accountsOf(r2).contains(accountsOf(k1)));
        QSet<QString> sellers;
        for (int r = 0; r < r2.recordCount(); ++r)
            sellers.insert(r2.value(r, "SATICISI").toString());
        // At least four distinct sellers appear in the kind-2 reach.
        QVERIFY(sellers.size() >= 4);
        const Session chief = as(QStringLiteral("WS-R2")), plain = as(QStringLiteral("WS-R1"));
        const TTusSonuclari all = *TServerMethods1Client(*chief.connection).TusSonuclariVer(copyOf(chief.user));
        const TTusSonuclari own = *TServerMethods1Client(*plain.connection).TusSonuclariVer(copyOf(plain.user));
        // Kind-2 counters cover more orders than a kind-1 representative's own.
        QVERIFY(all.Alindi > own.Alindi);
        QVERIFY(all.SevkEdildi > own.SevkEdildi);
    }

    void dealerIsRefusedTheCustomerTools_data()
    {
        QTest::addColumn<QString>("method");
        // The row name picks the call below. For RaporGetir it also gives the report number and
        // whether account 0 or the dealer's own CARINO is sent.
        for (const char *m : {"CariAra", "CariSepetVer", "TusSonuclariVer", "RaporGetir 6 own account",
                              "RaporGetir 6 all", "RaporGetir 7 own account", "RaporAlinanSiparisler",
                              "RaporEnCokSatilanStoklar"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }

    void dealerIsRefusedTheCustomerTools()
    {
        QFETCH(QString, method);
        Session d = as(QStringLiteral("WS-D"));
        TServerMethods1Client client = d.client();
        const QDate today = QDate::currentDate();
        // Keeps the text of any exception, including report's length check. A call that succeeds
        // leaves error empty and fails the comparison. Reports cover the last 400 days.
        const QString error = errorOf([&] {
            if (method == QLatin1String("CariAra"))
                client.CariAra(copyOf(d.user), QString());
            else if (method == QLatin1String("CariSepetVer"))
                client.CariSepetVer(copyOf(d.user), 2);
            else if (method == QLatin1String("TusSonuclariVer"))
                client.TusSonuclariVer(copyOf(d.user));
            else if (method.startsWith(QLatin1String("RaporGetir")))
                report(d, method.contains(QLatin1Char('7')) ? 7 : 6, method.endsWith(QLatin1String("all")) ? 0 : d.user.CARINO,
                       QStringLiteral("."), today.addDays(-400), today);
            else if (method == QLatin1String("RaporAlinanSiparisler"))
                client.RaporAlinanSiparisler(copyOf(d.user), dayNumber(today.addDays(-400)), dayNumber(today));
            else
                client.RaporEnCokSatilanStoklar(copyOf(d.user), dayNumber(today.addDays(-400)), dayNumber(today));
        });
        // The dealer gets this one refusal text from every tool.
        QCOMPARE(error, QStringLiteral("Bu işlem yalnızca satış temsilcilerine açıktır."));
    }

    // What a kind-1 representative is refused for another representative's
    // customer, a kind-2 one is given.
    void customerOfAnotherRepresentative_data()
    {
        QTest::addColumn<QString>("method");
        for (const char *m : {"SepetVer2", "SepetEkle2", "BakiyelerVer2", "CariEkstreVer", "OncekiSiparisler",
                              "TumSiparislerVer", "CariVadeGunGecmismiBul", "CariDurumVer", "RaporGetir 6", "RaporGetir 7"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }

    void customerOfAnotherRepresentative()
    {
        QFETCH(QString, method);
        // A customer of WS-K1, so outside WS-R1's reach and inside WS-R2's.
        const int account = otherCustomer();
        const QDate today = QDate::currentDate();
        // Makes the call named by the row as the given session; only its error text is looked at.
        auto call = [&](Session &s) {
            TServerMethods1Client client = s.client();
            if (method == QLatin1String("SepetVer2"))
                client.SepetVer2(account);
            else if (method == QLatin1String("SepetEkle2"))
                client.SepetEkle2(copyOf(s.user), account, 1, QStringLiteral("X"), QStringLiteral("X"), 1, 20, 1, 0,
                                  s.user.Sirano, 0, 0, 0, 0);
            else if (method == QLatin1String("BakiyelerVer2"))
                client.BakiyelerVer2(account);
            else if (method == QLatin1String("CariEkstreVer"))
                client.CariEkstreVer(account);
            else if (method == QLatin1String("OncekiSiparisler"))
                client.OncekiSiparisler(account);
            else if (method == QLatin1String("TumSiparislerVer"))
                client.TumSiparislerVer(account, 0);
            else if (method == QLatin1String("CariVadeGunGecmismiBul"))
                client.CariVadeGunGecmismiBul(account);
            else if (method == QLatin1String("CariDurumVer"))
                client.CariDurumVer(account);
            else
                report(s, method.endsWith(QLatin1Char('7')) ? 7 : 6, account, QStringLiteral("."), today.addDays(-400), today);
        };
        Session plain = as(QStringLiteral("WS-R1"));
        // The kind-1 representative is refused with exactly kRefusedAccount.
        QCOMPARE(errorOf([&] { call(plain); }), kRefusedAccount);
        if (method == QLatin1String("SepetEkle2"))
            return;   // the kind-2 side would change the basket other tests count
        Session chief = as(QStringLiteral("WS-R2"));
        // The kind-2 representative gets no error at all.
        QCOMPARE(errorOf([&] { call(chief); }), QString());
    }

    // The orders and stocks of a range: only orders dated inside it, the
    // same orders as the customers' own lists show, the two grids adding up
    // to the same amount to the cent.
    void reportGridsCoverTheRange_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("kind 1") << QStringLiteral("WS-R1");
        QTest::newRow("kind 2") << QStringLiteral("WS-R2");
    }

    void reportGridsCoverTheRange()
    {
        QFETCH(QString, machine);
        Session s = as(machine);
        TServerMethods1Client client = s.client();
        const QDate today = QDate::currentDate();
        // A nine-day window, from 12 to 4 days ago.
        const QDate from = today.addDays(-12), to = today.addDays(-4);

        // Order IDs and total the grid must match, built from each reachable customer's own order
        // list.
        QSet<int> expected;
        double expectedSum = 0;
        const MemTable reach = copied(client.CariAra(copyOf(s.user), QString()));
        for (int r = 0; r < reach.recordCount(); ++r) {
            const MemTable orders = copied(client.OncekiSiparisler(reach.value(r, "CARINO").toInt()));
            for (int o = 0; o < orders.recordCount(); ++o) {
                const QDate day = orders.value(o, "TARIH").toDate();
                // Skips orders outside the window; both ends count as inside.
                if (day < from || day > to)
                    continue;
                expected.insert(orders.value(o, "IDNO").toInt());
                expectedSum += orders.value(o, "TUTAR").toDouble();
            }
        }
        // At least one order falls in the window, so the comparisons below are not vacuous.
        QVERIFY(!expected.isEmpty());

        // Days sent in either order give the same range.
        const MemTable orders = copied(client.RaporAlinanSiparisler(copyOf(s.user), dayNumber(to), dayNumber(from)));
        QSet<int> listed;
        double sum = 0;
        for (int r = 0; r < orders.recordCount(); ++r) {
            const QDate day = orders.value(r, "TARIH").toDate();
            QVERIFY2(day >= from && day <= to, qPrintable(day.toString(Qt::ISODate)));
            listed.insert(int(orders.value(r, "IDNO").toDouble()));
            sum += orders.value(r, "TUTAR").toDouble();
            // Rows must come sorted by seller name, compared as strings.
            if (r > 0)
                QVERIFY2(orders.value(r - 1, "SATICIADI").toString() <= orders.value(r, "SATICIADI").toString(),
                         "grouped by seller");
        }
        // Exactly the expected orders, with none missing and none extra.
        QCOMPARE(listed, expected);
        // No order is listed twice.
        QCOMPARE(int(listed.size()), orders.recordCount());
        // Same total to the cent; floating-point sums may differ below that.
        QVERIFY2(sameCents(sum, expectedSum), qPrintable(QStringLiteral("%1 %2").arg(sum).arg(expectedSum)));

        const MemTable stocks = copied(client.RaporEnCokSatilanStoklar(copyOf(s.user), dayNumber(from), dayNumber(to)));
        double stockSum = 0, net = 0, vat = 0, orderNet = 0, orderVat = 0;
        QSet<QString> seen;
        // Sums the per-stock totals, and each barcode may appear only once.
        for (int r = 0; r < stocks.recordCount(); ++r) {
            stockSum += stocks.value(r, "TUTAR").toDouble();
            net += stocks.value(r, "NETTUTAR").toDouble();
            vat += stocks.value(r, "TLVERGI").toDouble();
            const QString key = stocks.value(r, "BARKOD").toString();
            QVERIFY2(!seen.contains(key), qPrintable(key + QStringLiteral(" listed twice")));
            seen.insert(key);
        }
        for (int r = 0; r < orders.recordCount(); ++r) {
            orderNet += orders.value(r, "NETTUTAR").toDouble();
            orderVat += orders.value(r, "VERGI").toDouble();
        }
        // Stock rows and order rows give the same gross and net amounts to the cent.
        QVERIFY2(sameCents(stockSum, sum), qPrintable(QStringLiteral("%1 %2").arg(stockSum).arg(sum)));
        QVERIFY2(sameCents(net, orderNet), qPrintable(QStringLiteral("%1 %2").arg(net).arg(orderNet)));
        // VAT may drift through the rounding of each stock row: half a cent per row plus half a
        // cent, so 10 rows allow 0.055.
        QVERIFY2(std::fabs(vat - orderVat) < 0.005 * stocks.recordCount() + 0.005,
                 qPrintable(QStringLiteral("%1 %2").arg(vat).arg(orderVat)));
    }

    // Report 6 of one customer: its name whole, its balance as the books
    // give it; for customer 0 every customer in reach and no other, the
    // longest name whole, and the balances' total. Kind 1 sends its user
    // name as the seller, every other user ".".
    void accountSummaryAndReceivables_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("kind 1") << QStringLiteral("WS-R1");
        QTest::newRow("kind 2") << QStringLiteral("WS-R2");
    }

    void accountSummaryAndReceivables()
    {
        QFETCH(QString, machine);
        if (!havePoppler())
            QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
        Session s = as(machine);
        // A MusteriTipi of 2 marks the kind-2 representative.
        const bool chief = s.user.MusteriTipi == 2;
        const MemTable reach = copied(s.client().CariAra(copyOf(s.user), QString()));
        int longest = 0;
        // Finds the customer with the longest name; the strict comparison keeps the earlier row on
        // a tie.
        for (int r = 1; r < reach.recordCount(); ++r) {
            if (reach.value(r, "CARIADI").toString().size() > reach.value(longest, "CARIADI").toString().size())
                longest = r;
        }
        const QDate today = QDate::currentDate();
        const QString name = reach.value(longest, "CARIADI").toString();
        const double balance = reach.value(longest, "TLBAKIYE").toDouble();
        // Report 6 for that one account, with the customer's own seller name, from today to today.
        const QString one = pdfText(report(s, 6, reach.value(longest, "CARINO").toInt(),
                                           reach.value(longest, "SATICISI").toString(), today, today),
                                    QStringLiteral("summary.pdf"));
        QVERIFY2(one.contains(QStringLiteral("Cari Hesap Özeti")), qPrintable(one.left(500)));
        QVERIFY2(one.contains(name), qPrintable(name));
        // The balance is printed without a sign: a positive one as Borç, any other as Alacak. For
        // example, -250 gives "Bakiye: 250,00 TL (Alacak)".
        QVERIFY2(one.contains(QStringLiteral("Bakiye: %1 TL (%2)").arg(money(std::fabs(balance)),
                                                                         balance > 0 ? QStringLiteral("Borç") : QStringLiteral("Alacak"))),
                 qPrintable(money(balance) + QStringLiteral(" in ") + one.right(800)));

        // Account 0 asks for every customer. Kind 1 sends its user name ADI as seller, and kind 2
        // sends ".".
        const QString due = pdfText(report(s, 6, 0, chief ? QStringLiteral(".") : s.user.ADI, today, today),
                                    QStringLiteral("due.pdf"));
        QVERIFY2(due.contains(QStringLiteral("Cari Toplu Alacak Vadeleri")), qPrintable(due.left(500)));
        // The header names the seller: all sellers for kind 2, the user's seller name for kind 1.
        QVERIFY2(due.contains(QStringLiteral("Satıcı: ") + (chief ? QStringLiteral("Tüm Satıcılar") : s.user.SaticiAdi)),
                 qPrintable(due.left(500)));
        double total = 0;
        int printed = 0;
        for (int r = 0; r < reach.recordCount(); ++r) {
            const double b = reach.value(r, "TLBAKIYE").toDouble();
            // Balances under half a cent are neither printed nor counted.
            if (std::fabs(b) < 0.005)
                continue;
            total += b;
            ++printed;
            QVERIFY2(due.contains(reach.value(r, "CARIKOD").toString()), qPrintable(reach.value(r, "CARIKOD").toString()));
        }
        QVERIFY2(due.contains(name), qPrintable(name + QStringLiteral(" cut in: ") + due.left(3000)));
        // The footer gives the count of printed customers and the sum of their balances, for
        // example "Toplam (30 cari) 12.345,67".
        QVERIFY2(due.contains(QStringLiteral("Toplam (%1 cari) %2").arg(printed).arg(money(total))),
                 qPrintable(money(total) + QStringLiteral(" in ") + due.right(600)));
        // Kind 2 reaches every customer, so no other representative's customer is left to exclude.
        if (chief)
            return;
        const MemTable others = customers(QStringLiteral("WS-K1"));
        // The trailing space keeps another's code from matching as the start of a longer own code.
        for (int r = 0; r < others.recordCount(); ++r)
            QVERIFY2(!due.contains(others.value(r, "CARIKOD").toString() + QLatin1Char(' ')),
                     qPrintable(others.value(r, "CARIKOD").toString() + QStringLiteral(" is another's")));
    }

    // Report 7 between two days: the invoices of the account in the range,
    // their net sales and returns summed as the invoices give them.
    void purchasesAndSalesBetweenTwoDays()
    {
        if (!havePoppler())
            QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
        Session s = as(QStringLiteral("WS-R1"));
        TServerMethods1Client client = s.client();
        const MemTable reach = copied(client.CariAra(copyOf(s.user), QString()));
        // The customer with most invoices; its range starts after the first.
        int account = 0;
        QList<QPair<QDate, int>> invoices;   // day, IDNO
        QStringList kinds;
        for (int r = 0; r < reach.recordCount(); ++r) {
            const MemTable st = copied(client.CariEkstreVer(reach.value(r, "CARINO").toInt()));
            QList<QPair<QDate, int>> found;
            QStringList foundKinds;
            for (int i = 0; i < st.recordCount(); ++i) {
                // Keeps statement rows whose kind names an invoice and that carry a nonzero IDNO.
                if (st.value(i, "TURADI").toString().contains(QStringLiteral("Fatura")) && st.value(i, "IDNO").toInt()) {
                    found.append({st.value(i, "TARIH").toDate(), st.value(i, "IDNO").toInt()});
                    foundKinds.append(st.value(i, "TURADI").toString());
                }
            }
            // Strictly more, so among equal counts the first customer of the search wins.
            if (found.size() > invoices.size()) {
                invoices = found;
                kinds = foundKinds;
                account = reach.value(r, "CARINO").toInt();
            }
        }
        QVERIFY(invoices.size() >= 3);
        // The range starts on the day of the second invoice found and runs to today.
        const QDate from = invoices.at(1).first, to = QDate::currentDate();
        double sales = 0, purchases = 0;
        for (int i = 0; i < invoices.size(); ++i) {
            if (invoices.at(i).first < from)
                continue;
            // Adds each invoice's MATRAH from its totals; return invoices go to purchases, every
            // other kind to sales.
            const MemTable totals = copied(client.FaturaAltGetir(invoices.at(i).second));
            (kinds.at(i) == QStringLiteral("İade Faturası") ? purchases : sales) += totals.value(0, "MATRAH").toDouble();
        }
        const QString seller = s.user.SaticiAdi;
        // Report 7 for that account, with the user's seller name, between from and today.
        const QString text = pdfText(report(s, 7, account, seller, from, to), QStringLiteral("sales.pdf"));
        QVERIFY2(text.contains(QStringLiteral("Cari Alış Satış Tablosu")), qPrintable(text.left(500)));
        // The period line shows both days as dd.MM.yyyy.
        QVERIFY2(text.contains(QStringLiteral("Dönem: %1 - %2").arg(from.toString(QStringLiteral("dd.MM.yyyy")),
                                                                     to.toString(QStringLiteral("dd.MM.yyyy")))),
                 qPrintable(text.left(500)));
        // The footer gives sales, then purchases, both in the report's money format.
        QVERIFY2(text.contains(QStringLiteral("Toplam %1 %2").arg(money(sales), money(purchases))),
                 qPrintable(QStringLiteral("%1 / %2 in ").arg(money(sales), money(purchases)) + text.right(600)));
        QVERIFY2(text.contains(seller), qPrintable(seller));
        // When the first invoice lies before the range, its date followed by a space must not be
        // printed.
        if (invoices.first().first < from) {
            const QString before = invoices.first().first.toString(QStringLiteral("dd.MM.yyyy"));
            QVERIFY2(!text.contains(before + QLatin1Char(' ')), qPrintable(before + QStringLiteral(" is before the range")));
        }
    }

    // Only kind 2 re-prices an open balance, also of another's customer.
    void onlyKindTwoRepricesBalances()
    {
        // WS-K1's own customer, so a refusal for kind 1 comes from its kind and not from its
        // reach.
        const int account = otherCustomer();
        Session plain = as(QStringLiteral("WS-K1")), chief = as(QStringLiteral("WS-R2"));
        const MemTable open = copied(plain.client().BakiyelerVer2(account));
        QVERIFY(open.recordCount() > 0);
        // The line to re-price, taken from the first open balance.
        const int line = open.value(0, "STOKHAR_NO").toInt();
        auto reprice = [&](Session &s, double price) {
            return errorOf([&] {
                s.client().BakiyeFiyatDegistir(copyOf(s.user), open.value(0, "STOK_STOKNO").toInt(),
                                               open.value(0, "SIRANO").toInt(), line, open.value(0, "MIKTAR").toDouble(),
                                               open.value(0, "KALAN").toDouble(), open.value(0, "BARKOD").toString(), price, 0);
            });
        };
        // Kind 1 gets the price refusal even for its own customer.
        QCOMPARE(reprice(plain, 1), QStringLiteral("Fiyat değiştirme yetkiniz yok."));
        // Kind 2 succeeds, and the change is read back below.
        QCOMPARE(reprice(chief, 12.5), QString());
        const MemTable after = copied(chief.client().BakiyelerVer2(account));
        for (int r = 0; r < after.recordCount(); ++r) {
            if (after.value(r, "STOKHAR_NO").toInt() == line)
                QCOMPARE(after.value(r, "BIRIMFIYAT").toDouble(), 12.5);
        }
    }
};

QTEST_MAIN(TestServerRepresentatives)
#include "test_server_representatives.moc"
