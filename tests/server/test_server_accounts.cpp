// The account statement against the real server: its columns and running
// balance, the invoice and collection documents behind its rows, receipts
// and report PDFs with their exact lengths, money in whole cents in every
// result, and the account rule.

#include "accountsfixture.h"

#include <QSet>
#include <QTest>
#include <cmath>

using namespace ravel;
using namespace ravel::test;

namespace {

// Money goes out with at most two decimals: written in its shortest form
// the value has no more (1667.000000000006 has twelve).
bool hasAtMostTwoDecimals(double value)
{
    // With the shortest-precision constant, 'f' writes the fewest digits that read back as the
    // same double. So 12.5 gives "12.5" and passes, and 100 gives "100" with no point and passes.
    // But 0.1 + 0.2 gives "0.30000000000000004", seventeen decimals, and fails.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // The decimals are the text length less the point's index less one. "12.345" has its point at
    // index 2, so 6 - 2 - 1 = 3, and the value fails.
    return point < 0 || text.size() - point - 1 <= 2;
}

// Checks every floating-point cell of a result; remembers the columns seen
// and lists the cells that are not whole cents.
class MoneyCheck {
public:
    // Only Float and Currency columns count. Each such column's name goes into seen even when the
    // table has no rows, and every row's cell in it is tested.
    void check(const MemTable &t, const QString &what)
    {
        for (const FieldDef &f : t.fields()) {
            if (f.type != FieldType::Float && f.type != FieldType::Currency)
                continue;
            seen.insert(f.name);
            for (int r = 0; r < t.recordCount(); ++r) {
                const double v = t.value(r, f.name).toDouble();
                // A failing cell is listed with its label, its column and its value at seventeen
                // significant digits, so the stray fraction shows in the failure message.
                if (!hasAtMostTwoDecimals(v))
                    bad.append(QStringLiteral("%1 %2: %3").arg(what, f.name).arg(v, 0, 'g', 17));
            }
        }
    }
    // For a single value the label itself is recorded in seen, not a column name. A scalar
    // therefore satisfies the required-name list at the end only when its label is exactly that
    // name.
    void check(double value, const QString &what)
    {
        seen.insert(what);
        if (!hasAtMostTwoDecimals(value))
            bad.append(QStringLiteral("%1: %2").arg(what).arg(value, 0, 'g', 17));
    }

    // Names of money columns and scalar labels met so far. The final check uses it to prove that
    // the listed columns were tested at all, rather than silently skipped.
    QSet<QString> seen;
    // One text per failing cell, in the order found.
    QStringList bad;
};

} // namespace

// Starts one server process for all slots and picks, once, a WS-R1 customer whose statement holds
// both a sales invoice and a collection with a receipt number. Later slots read that account, its
// documents and its amounts from the members, so they depend on initTestCase having found one.
class TestServerAccounts : public QObject {
    Q_OBJECT

private:
    AppServerProcess m_server;
    // An account of WS-R1 whose statement has an invoice and a card collection.
    int m_account = 0;
    // IDNO of the first sales invoice row. m_invoiceDebit is that row's BORC, later matched
    // against the invoice's KDVDAHIL.
    int m_invoice = 0;
    double m_invoiceDebit = 0;
    // IDNO of the first collection row that has a receipt number. m_collectionCredit is that row's
    // ALACAK.
    int m_collection = 0;
    double m_collectionCredit = 0;
    // Positive receipt number from SanalposSiranoVer. Zero means no account qualified, which
    // initTestCase checks.
    int m_receipt = 0;

    // Walks the WS-R1 customers in the order CariAra returns them and keeps the first whose
    // statement yields both documents. An account with only one of the two leaves the members
    // untouched, and the walk goes on.
    void findRichAccount()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        MemTable customers;
        customers.copyFromReader(*client.CariAra(copyOf(rep), QString()));
        // The loop condition ends the walk as soon as m_receipt has been set.
        for (int r = 0; r < customers.recordCount() && !m_receipt; ++r) {
            const int account = customers.value(r, QStringLiteral("CARINO")).toInt();
            MemTable st;
            st.copyFromReader(*client.CariEkstreVer(account));
            int invoice = 0, collection = 0, receipt = 0;
            double debit = 0, credit = 0;
            for (int i = 0; i < st.recordCount(); ++i) {
                const QString kind = st.value(i, QStringLiteral("TURADI")).toString();
                const int id = st.value(i, QStringLiteral("IDNO")).toInt();
                // Only the first sales invoice row of a statement is kept; later ones are ignored
                // because invoice is then nonzero.
                if (kind == QStringLiteral("Satış Faturası") && !invoice) {
                    invoice = id;
                    debit = st.value(i, QStringLiteral("BORC")).toDouble();
                } else if (kind == QStringLiteral("Tahsilat") && !receipt) {
                    // A collection counts only when the server gives it a positive receipt number.
                    // Collections without one are skipped and the next is tried.
                    const int n = client.SanalposSiranoVer(id);
                    if (n > 0) {
                        collection = id;
                        credit = st.value(i, QStringLiteral("ALACAK")).toDouble();
                        receipt = n;
                    }
                }
            }
            // Both must come from the same statement. The six members are then written together,
            // so they always describe one account.
            if (invoice && receipt) {
                m_account = account;
                m_invoice = invoice;
                m_invoiceDebit = debit;
                m_collection = collection;
                m_collectionCredit = credit;
                m_receipt = receipt;
            }
        }
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
        // Runs after start because it needs the live server. Without a qualifying account every
        // later slot would use account 0, so the run stops here.
        findRichAccount();
        QVERIFY2(m_receipt > 0, "the demo gives a representative a customer with an invoice and a card collection");
    }

    void statementCarriesTheColumnsAndARunningBalance()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        MemTable st;
        st.copyFromReader(*client.CariEkstreVer(m_account));
        // Names and order are compared exactly, so an added, dropped or moved column fails.
        QCOMPARE(columnNames(st), (QStringList{"CARINO", "TARIH", "TURADI", "EVRAK", "BORC", "ALACAK", "KUR",
                                               "BAKIYE", "D", "IDNO", "ACIKLAMA", "VADETARIHI"}));
        QCOMPARE(columnType(st, "BORC"), FieldType::Float);
        QCOMPARE(columnType(st, "ALACAK"), FieldType::Float);
        QCOMPARE(columnType(st, "IDNO"), FieldType::Integer);
        QCOMPARE(columnType(st, "TARIH"), FieldType::Date);
        // Each row's BAKIYE must equal the sum of BORC minus ALACAK over all rows so far, within
        // half a cent. Debits of 100 and 50 followed by a credit of 30 must show 100, 150, 120.
        double running = 0;
        QDate previous;
        QStringList kinds;
        for (int r = 0; r < st.recordCount(); ++r) {
            running += st.value(r, "BORC").toDouble() - st.value(r, "ALACAK").toDouble();
            QVERIFY(std::fabs(st.value(r, "BAKIYE").toDouble() - running) < 0.005);
            const QString d = st.value(r, "D").toString();
            // D is "B" for a balance of at least half a cent, "A" for at most minus half a cent,
            // and a blank in between. A balance of 120 gives "B"; -0.004 gives a blank.
            QCOMPARE(d, running >= 0.005 ? QStringLiteral("B") : running <= -0.005 ? QStringLiteral("A") : QStringLiteral(" "));
            const QDate day = st.value(r, "TARIH").toDate();
            // The first row has no valid previous day. Equal days may follow each other; only a
            // step back fails.
            QVERIFY2(!previous.isValid() || previous <= day, "rows come in date order");
            previous = day;
            kinds.append(st.value(r, "TURADI").toString());
            // A sale falls due after its day, a collection on it.
            const QDate due = st.value(r, "VADETARIHI").toDate();
            if (kinds.last() == QLatin1String("Satış Faturası"))
                QVERIFY(due > day);
            else if (kinds.last() == QLatin1String("Tahsilat"))
                QCOMPARE(due, day);
            // Every row must belong to the requested account.
            QCOMPARE(st.value(r, "CARINO").toInt(), m_account);
        }
        // The statement must hold a collection, and a row whose kind merely contains "Fatura", not
        // necessarily the exact sales invoice text.
        QVERIFY(kinds.contains(QStringLiteral("Tahsilat")));
        QVERIFY(!kinds.filter(QStringLiteral("Fatura")).isEmpty());
    }

    void invoiceLinesAndTotalsAgreeWithTheStatement()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        MemTable lines, totals;
        // FaturaGetir takes the account and the invoice; FaturaAltGetir takes only the invoice.
        lines.copyFromReader(*client.FaturaGetir(m_account, m_invoice));
        totals.copyFromReader(*client.FaturaAltGetir(m_invoice));
        QVERIFY(lines.recordCount() > 0);
        // Only the first 17 columns are pinned in order. More may follow, and the five checked
        // next only need to exist somewhere.
        QCOMPARE(columnNames(lines).mid(0, 17),
                 (QStringList{"OEMNO", "STOKADI", "FINISHKOD", "MARKA", "MODEL", "ANAGRUP", "BIRIM", "STOKHAR_MIKTAR",
                              "STOKHAR_TLBIRIMFIYATI", "STOKHAR_TLTUTAR", "STOKHAR_INDIRIM1", "STOKHAR_INDIRIM2", "KDV",
                              "STOKHAR_TOPLAMINDIRIM", "STOKHAR_TOPLAMMASRAF", "STOKHAR_NETTLBIRIMFIYATI",
                              "STOKHAR_NETTLTUTAR"}));
        for (const char *header : {"STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "SATICIADI", "EVRAKNO", "STOKHAR_VADE"})
            QVERIFY2(lines.fieldIndex(QString::fromLatin1(header)) >= 0, header);
        QCOMPARE(lines.value(0, "STOKHAR_HAREKETTIPI2").toString(), QStringLiteral("Satış Faturası"));
        QCOMPARE(columnNames(totals), (QStringList{"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}));
        QCOMPARE(totals.recordCount(), 1);
        // Totals must match the line sums within one cent. Lines with STOKHAR_TLTUTAR 60 and 40
        // give TOPLAM 100. A net of 90 with KDVTUTAR 18 must give KDVDAHIL 108, and 108 must also
        // be the BORC the statement showed.
        double amount = 0, net = 0;
        for (int r = 0; r < lines.recordCount(); ++r) {
            amount += lines.value(r, "STOKHAR_TLTUTAR").toDouble();
            net += lines.value(r, "STOKHAR_NETTLTUTAR").toDouble();
        }
        QVERIFY(std::fabs(totals.value(0, "TOPLAM").toDouble() - amount) < 0.01);
        QVERIFY(std::fabs(totals.value(0, "MATRAH").toDouble() - net) < 0.01);
        QVERIFY(std::fabs(totals.value(0, "KDVDAHIL").toDouble()
                          - totals.value(0, "MATRAH").toDouble() - totals.value(0, "KDVTUTAR").toDouble()) < 0.01);
        QVERIFY(std::fabs(totals.value(0, "KDVDAHIL").toDouble() - m_invoiceDebit) < 0.01);
    }

    void collectionAndItsReceipt()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        MemTable tah;
        // A collection id must yield exactly one row.
        tah.copyFromReader(*client.Tahsilat(m_collection));
        QCOMPARE(columnNames(tah), (QStringList{"Tarih", "Türü", "Cins", "Vade", "Tutar", "Açıklama", "EvrakNo", "Ref",
                                                "Saat", "Kur", "KurTL", "Döviz Tutar"}));
        QCOMPARE(tah.recordCount(), 1);
        QCOMPARE(tah.value(0, "Türü").toString(), QStringLiteral("Tahsilat"));
        QCOMPARE(tah.value(0, "Cins").toString(), QStringLiteral("Kredi Kartı"));
        // Half a cent of tolerance against the ALACAK the statement showed for this collection.
        QVERIFY(std::fabs(tah.value(0, "Tutar").toDouble() - m_collectionCredit) < 0.005);

        // Starts at -1, so an out-parameter that is never written fails the comparison with the
        // byte count.
        qint64 size = -1;
        const QByteArray pdf = readAll(client.SAnalPosPdfVer(m_receipt, size));
        QVERIFY(pdf.startsWith("%PDF"));
        // The reported size must be exactly the number of bytes read.
        QCOMPARE(size, qint64(pdf.size()));
    }

    // Id 999999 is taken as absent. Each call must answer with an empty result or zero instead of
    // throwing, and the PDF call must set its size to 0.
    void missingDocumentsAreEmpty()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        qint64 size = -1;
        QCOMPARE(readAll(client.SAnalPosPdfVer(999999, size)).size(), 0);
        QCOMPARE(size, qint64(0));
        QCOMPARE(client.FaturaAltGetir(999999)->recordCount(), 0);
        QCOMPARE(client.Tahsilat(999999)->recordCount(), 0);
        QCOMPARE(client.SanalposSiranoVer(999999), 0);
        // The account is real; only the invoice id is missing.
        QCOMPARE(client.FaturaGetir(m_account, 999999)->recordCount(), 0);
    }

    void reportDocuments_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("forAccount");
        QTest::addColumn<bool>("expectPdf");
        // Report 6 runs both for the account and with account 0. An unknown report number must
        // still answer, just not with a PDF.
        QTest::newRow("6 account summary") << 6 << true << true;
        QTest::newRow("6 receivables due") << 6 << false << true;
        QTest::newRow("7 purchases and sales") << 7 << true << true;
        QTest::newRow("unknown report") << 99 << true << false;
    }

    void reportDocuments()
    {
        QFETCH(int, report);
        QFETCH(bool, forAccount);
        QFETCH(bool, expectPdf);
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        // Days are counted from the fixed base date in the code. The report window runs from 800
        // days before today up to today.
        const double day = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        qint64 size = -1;
        // The report number fills both of the first two arguments, followed by the
        // representative's Sirano, the account or 0, and the representative's ADI.
        const QByteArray pdf = readAll(client.RaporGetir(report, report, rep.Sirano, forAccount ? m_account : 0,
                                                         rep.ADI, day - 800, day, size));
        // Even the unknown report must give a size equal to the bytes it sent.
        QCOMPARE(size, qint64(pdf.size()));
        QCOMPARE(pdf.startsWith("%PDF"), expectPdf);
    }

    // Balances, statements, documents, orders and reports of every customer
    // of both representatives, and the dealers' own account details.
    void moneyHasAtMostTwoDecimals()
    {
        MoneyCheck money;
        const double today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        // Covers both representatives and every customer CariAra gives each of them.
        for (const QString &machine : {QStringLiteral("WS-R1"), QStringLiteral("WS-R2")}) {
            auto c = loggedIn(m_server, machine);
            const TSonucBilgisi rep = userRecord(*c, machine);
            TServerMethods1Client client(*c);
            MemTable customers;
            customers.copyFromReader(*client.CariAra(copyOf(rep), QString()));
            money.check(customers, QStringLiteral("CariAra"));
            // Order and best-seller reports over the last 400 days.
            money.check(*client.RaporAlinanSiparisler(copyOf(rep), today - 400, today), QStringLiteral("RaporAlinanSiparisler"));
            money.check(*client.RaporEnCokSatilanStoklar(copyOf(rep), today - 400, today),
                        QStringLiteral("RaporEnCokSatilanStoklar"));
            for (int r = 0; r < customers.recordCount(); ++r) {
                const int account = customers.value(r, "CARINO").toInt();
                // Suffix that names the account in failure messages.
                const QString at = QStringLiteral(" of %1").arg(account);
                MemTable st;
                st.copyFromReader(*client.CariEkstreVer(account));
                money.check(st, QStringLiteral("CariEkstreVer") + at);
                for (int i = 0; i < st.recordCount(); ++i) {
                    const int id = st.value(i, "IDNO").toInt();
                    // Rows whose kind contains "Fatura" are fetched as invoices, both lines and
                    // totals. Any other row with a nonzero IDNO goes to Tahsilat; rows with IDNO 0
                    // are skipped.
                    if (st.value(i, "TURADI").toString().contains(QStringLiteral("Fatura"))) {
                        money.check(*client.FaturaGetir(account, id), QStringLiteral("FaturaGetir") + at);
                        money.check(*client.FaturaAltGetir(id), QStringLiteral("FaturaAltGetir") + at);
                    } else if (id != 0) {
                        money.check(*client.Tahsilat(id), QStringLiteral("Tahsilat") + at);
                    }
                }
                MemTable orders;
                orders.copyFromReader(*client.OncekiSiparisler(account));
                money.check(orders, QStringLiteral("OncekiSiparisler") + at);
                // Details of each earlier order, looked up by its IDNO.
                for (int i = 0; i < orders.recordCount(); ++i)
                    money.check(*client.SiparisAyrintisi2(account, orders.value(i, "IDNO").toInt()),
                                QStringLiteral("SiparisAyrintisi2") + at);
                money.check(*client.BakiyelerVer2(account), QStringLiteral("BakiyelerVer2") + at);
            }
        }
        // Dealer machines read their own account details by their own Sirano.
        for (const QString &machine : {QStringLiteral("WS-D"), QStringLiteral("WS-E")}) {
            auto c = loggedIn(m_server, machine);
            const TSonucBilgisi me = userRecord(*c, machine);
            TServerMethods1Client client(*c);
            const TMobilCariBilgisi *info = client.MobilCariBilgisiGetir(me.Sirano, machine);
            // A null result fails here before the fields are read.
            QVERIFY(info);
            money.check(info->TLBORC, QStringLiteral("TLBORC"));
            money.check(info->TLALACAK, QStringLiteral("TLALACAK"));
            // This label carries the machine name, so the required TLBAKIYE entry can only be met
            // by a table column of that name.
            money.check(info->TLBAKIYE, QStringLiteral("TLBAKIYE of ") + machine);
        }
        // Every listed name must have been seen, so the test cannot pass by meeting no money at
        // all, such as after a column is renamed or retyped.
        for (const char *column : {"TLBAKIYE", "BORC", "ALACAK", "BAKIYE", "STOKHAR_NETTLTUTAR", "KDVDAHIL", "Tutar",
                                   "NETTUTAR", "VERGITUTARI", "TLBORC", "TLALACAK"})
            QVERIFY2(money.seen.contains(QLatin1String(column)), column);
        // The message shows at most the first ten bad cells.
        QVERIFY2(money.bad.isEmpty(), qPrintable(money.bad.mid(0, 10).join(QLatin1Char('\n'))));
    }

    void dealerIsRefusedAnotherAccount()
    {
        auto mine = loggedIn(m_server, QStringLiteral("WS-D"));
        const TSonucBilgisi me = userRecord(*mine, QStringLiteral("WS-D"));
        TServerMethods1Client client(*mine);
        // The dealer's own statement works, so the refusals below come from the account rule and
        // not from a broken connection.
        QVERIFY(client.CariEkstreVer(me.CARINO)->fieldCount() > 0);

        // The exact text every refused call must throw.
        const QString refused = QStringLiteral("Bu cari hesaba erişim yetkiniz yok.");
        // Runs the call. Returning normally fails with the given label. A thrown std::exception
        // must carry exactly the refusal text; anything not derived from std::exception is not
        // caught here.
        auto expectRefused = [&](const std::function<void()> &call, const char *what) {
            try {
                call();
                QFAIL(what);
            } catch (const std::exception &e) {
                QCOMPARE(QString::fromStdString(e.what()), refused);
            }
        };
        // Each call builds its own client on the dealer's connection and asks for the WS-R1
        // customer's account, invoice, collection or receipt found at start.
        expectRefused([&] { TServerMethods1Client cl(*mine); cl.CariEkstreVer(m_account); }, "statement of another account");
        expectRefused([&] { TServerMethods1Client cl(*mine); cl.FaturaAltGetir(m_invoice); }, "invoice of another account");
        expectRefused([&] { TServerMethods1Client cl(*mine); cl.Tahsilat(m_collection); }, "collection of another account");
        expectRefused([&] { TServerMethods1Client cl(*mine); qint64 s; cl.SAnalPosPdfVer(m_receipt, s); }, "receipt of another account");
        expectRefused([&] {
            TServerMethods1Client cl(*mine);
            qint64 s;
            // Uses the dealer's own Sirano but another account. The fixed name and range are
            // beside the point, since only the account is being tested.
            cl.RaporGetir(6, 6, me.Sirano, m_account, QStringLiteral("."), 45000, 45000, s);
        }, "report of another account");
    }
};

QTEST_MAIN(TestServerAccounts)
#include "test_server_accounts.moc"
