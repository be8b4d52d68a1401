// "Hızlı Sipariş": what a typed code comes to, a paste resolved against the
// real ravel-appserver's demo catalogue, the road from the basket's bottom
// bar into the basket (a stock already there gets its quantity raised), and
// a server that goes away while the codes are looked up.

#include "app/basketpage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "named.h"

#include "fakeserver.h"
#include "fixedworkstation.h"
#include "memtables.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/grid/datagrid.h"
#include "forms/quickorder/codematch.h"
#include "forms/quickorder/quickorderwindow.h"
#include "service/servermethods1client.h"
#include "utils/rounding.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ravel;
using test::named;

namespace {

const char *const kConnectionLost = "Sunucuya ulaşılamadı";

// Pastes the text and presses "Kodları Bul"; true once the lines are shown.
bool resolveText(QuickOrderWindow &w, const QString &text)
{
    QSignalSpy resolved(&w, &QuickOrderWindow::resolved);
    w.pasteBox->setPlainText(text);
    w.resolveButton->click();
    return resolved.wait(30000);
}

bool addLines(QuickOrderWindow &w)
{
    QSignalSpy finished(&w, &QuickOrderWindow::addFinished);
    w.addButton->click();
    return finished.count() > 0 || finished.wait(30000);
}

QString cell(const QuickOrderWindow &w, int row, const char *field)
{
    return w.lines().value(row, QString::fromLatin1(field)).toString();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The stock search's columns that matching reads, for fixture rows.
std::shared_ptr<MemTable> searchRows(const QList<MemTable::Row> &rows)
{
    return test::memTable({{"STOK_STOKNO", FieldType::Integer}, {"BARKOD", FieldType::String},
                           {"OEM1", FieldType::String}, {"URETICIKODU", FieldType::String}},
                          rows);
}

// A basket of (stock, quantity) lines, as SepetVer2 brings it.
std::shared_ptr<MemTable> basketRows(const QList<QPair<int, double>> &lines)
{
    QList<MemTable::Row> rows;
    for (const auto &[stokno, miktar] : lines)
        rows.append({stokno, miktar, 1});
    return test::memTable({{"STOKNO", FieldType::Integer}, {"MIKTAR", FieldType::Float}, {"SIRANO", FieldType::Integer}},
                          rows);
}

} // namespace

Q_DECLARE_METATYPE(ravel::test::FakeServer::Answer)

class QuickOrderTest : public QObject {
    Q_OBJECT

    FixedWorkstation m_workstation;
    test::DemoSession m_demo;
    QString m_code;     // a demo stock's code: one stock
    int m_stokno = 0;
    QString m_prefix;   // the start of codes: several stocks, none exactly

    std::unique_ptr<ServiceConnection> openConnection() const
    {
        auto con = m_demo.connection();
        con->Open();
        return con;
    }

    MemTable basket() const
    {
        auto con = openConnection();
        TServerMethods1Client client(*con);
        return *client.SepetVer2(m_demo.user.CARINO);
    }

private slots:
    void initTestCase()
    {
        test::RequireTurkishLocale();
        QString error;
        QVERIFY2(m_demo.start(3, &error), qPrintable(error));
        auto con = openConnection();
        TServerMethods1Client client(*con);
        const auto rows = client.StokAraGetir(QStringLiteral("balata"), std::make_unique<TSonucBilgisi>(m_demo.user));
        QVERIFY(rows && rows->recordCount() > 1);
        m_code = rows->value(0, "BARKOD").toString();
        m_stokno = rows->value(0, "STOK_STOKNO").toInt();
        m_prefix = m_code.left(m_code.indexOf(QLatin1Char('.'), 4));
        TServerMethods1Client check(*con);
        QVERIFY(check.StokAraGetir(m_prefix, std::make_unique<TSonucBilgisi>(m_demo.user))->recordCount() > 1);
    }

    void init()
    {
        auto con = openConnection();
        TServerMethods1Client(*con).SepetHepsiniSil(std::make_unique<TSonucBilgisi>(m_demo.user));
    }

    // One row or one carrier of the code is found; more rows without one
    // carrier (or with two) leave the choice to the dealer.
    void codeMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<MemTable::Row>>("rows");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("chosen");
        const MemTable::Row a{1, "ARM.00.09070", "778 510 029", "ARM-1"};
        const MemTable::Row b{2, "ARM.00.09071", "778 510 030", "ARM-2"};
        const MemTable::Row c{3, "BOS.11.00001", "778 510 029", "BOS-1"};
        QTest::newRow("no stock") << "ARM0009070" << QList<MemTable::Row>{} << int(CodeMatch::NotFound) << -1;
        QTest::newRow("one stock, other code") << "ARM" << QList<MemTable::Row>{a} << int(CodeMatch::Found) << 0;
        QTest::newRow("code without separators") << "arm0009071" << QList<MemTable::Row>{a, b}
                                                 << int(CodeMatch::Found) << 1;
        QTest::newRow("OE number with other spacing") << "7785-10030" << QList<MemTable::Row>{a, b}
                                                      << int(CodeMatch::Found) << 1;
        QTest::newRow("manufacturer code") << "arm 2" << QList<MemTable::Row>{a, b} << int(CodeMatch::Found) << 1;
        QTest::newRow("prefix of both") << "ARM.00" << QList<MemTable::Row>{a, b} << int(CodeMatch::Several) << -1;
        QTest::newRow("one OE number on two stocks") << "778510029" << QList<MemTable::Row>{a, b, c}
                                                     << int(CodeMatch::Several) << -1;
    }

    void codeMatch()
    {
        QFETCH(QString, typed);
        QFETCH(QList<MemTable::Row>, rows);
        QFETCH(int, state);
        QFETCH(int, chosen);
        const CodeMatch m = MatchCode(typed, *searchRows(rows));
        QCOMPARE(int(m.state), state);
        QCOMPARE(m.chosen, chosen);
        QCOMPARE(m.candidates.recordCount(), rows.size());
    }

    void normalisedCodeFoldsTurkishLetters()
    {
        QCOMPARE(NormalisedCode(QString::fromUtf8("ıs-5w/30")), QStringLiteral("IS5W30"));
        QCOMPARE(NormalisedCode(QString::fromUtf8("İŞ.ç i")), QString::fromUtf8("IŞÇI"));
    }

    // Found, not found and several in one paste, a quantity with a decimal
    // comma, and one search for two spellings of a code.
    void pasteResolves()
    {
        ScriptedDialogHost dialogs;
        QuickOrderWindow w(*m_demo.connection(), m_demo.user);
        w.show();
        const QString text = m_code + QStringLiteral(" 2,5\n") + QStringLiteral("YOK-KOD-999;1\n") + m_prefix
            + QStringLiteral("\t4\n") + m_code.toLower();
        QVERIFY(resolveText(w, text));
        QCOMPARE(w.lines().recordCount(), 4);
        QCOMPARE(w.lastSearchCount(), 3);
        QCOMPARE(cell(w, 0, "SONUC"), QStringLiteral("Bulundu"));
        QCOMPARE(cell(w, 0, "BARKOD"), m_code);
        QCOMPARE(w.lines().value(0, "MIKTAR").toDouble(), 2.5);
        const double net = w.lines().value(0, "NETFIYAT").toDouble();
        QVERIFY(net > 0);
        QCOMPARE(w.lines().value(0, "TUTAR").toDouble(), IkiHaneYuvarla(net * 2.5));
        QVERIFY(!w.lines().value(0, "DURUM").isNull());
        QCOMPARE(cell(w, 1, "SONUC"), QStringLiteral("Bulunamadı"));
        QVERIFY(w.lines().value(1, "DURUM").isNull());
        QVERIFY(cell(w, 2, "SONUC").endsWith(QStringLiteral("eşleşme: seçin")));
        QVERIFY(cell(w, 2, "BARKOD").isEmpty());
        QCOMPARE(cell(w, 3, "SONUC"), QStringLiteral("Bulundu"));
        QCOMPARE(w.pasteBox->toPlainText(), text);
        QVERIFY(dialogs.calls().isEmpty());

        // The several-match line: its stock is picked from the choice list,
        // its quantity changed in the quantity field.
        w.grid->setFocusedRow(2);
        QVERIFY(w.choiceBox->isEnabled());
        QVERIFY(w.choiceBox->count() > 2);
        const QString picked = w.choiceBox->itemText(2);
        w.choiceBox->setCurrentIndex(2);
        emit w.choiceBox->activated(2);
        QCOMPARE(cell(w, 2, "SONUC"), QStringLiteral("Seçildi"));
        QVERIFY(picked.startsWith(cell(w, 2, "BARKOD")));
        w.quantityBox->setValue(6);
        QCOMPARE(w.lines().value(2, "MIKTAR").toDouble(), 6.0);
        QCOMPARE(w.lines().value(2, "TUTAR").toDouble(),
                 IkiHaneYuvarla(w.lines().value(2, "NETFIYAT").toDouble() * 6));
    }

    // "Hızlı Sipariş" beside "Gönder" and "Excel Kaydet"; the found line goes
    // into the basket, the unknown one stays; the same stock again raises
    // the basket line's quantity instead of adding a second line.
    void addsFromBasketBar()
    {
        ScriptedDialogHost dialogs;
        TForm1 form(m_demo.options());
        m_demo.signIn(form);
        auto *quick = named<QPushButton>(&form, "HizliSiparis");
        QCOMPARE(quick->text(), QStringLiteral("Hızlı Sipariş"));
        QCOMPARE(quick->parentWidget(), named<QPushButton>(&form, "Gonder")->parentWidget());
        BasketPage &page = *named<BasketPage>(&form, "ssepet");

        QString kept;
        QStringList messages;
        auto order = [&](const QString &text) {
            dialogs.clear();
            dialogs.setModalHook([&, text](QObject *o) {
                auto *w = qobject_cast<QuickOrderWindow *>(o);
                if (!w)
                    return 0;
                w->show();
                if (!resolveText(*w, text) || !addLines(*w))
                    return 0;
                kept = w->pasteBox->toPlainText();
                for (int r = 0; r < w->lines().recordCount(); ++r)
                    kept += QLatin1Char('|') + cell(*w, r, "SONUC");
                return int(QDialog::Accepted);
            });
            quick->click();
            messages = dialogs.texts();
        };

        order(m_code + QStringLiteral("\t2\nYOK-KOD-999 3"));
        QCOMPARE(messages.size(), 2);   // the window, then the message
        QCOMPARE(messages.at(1), QStringLiteral("1 satır sepete eklendi.\n1 satır eklenmedi; pencerede duruyor, "
                                                "düzeltip yeniden deneyin."));
        QCOMPARE(kept, QStringLiteral("YOK-KOD-999\t3|Bulunamadı"));
        QCOMPARE(page.sepet().recordCount(), 1);
        QCOMPARE(page.sepet().value(0, "STOKNO").toInt(), m_stokno);
        QCOMPARE(page.sepet().value(0, "MIKTAR").toDouble(), 2.0);

        order(m_code.toLower() + QStringLiteral(" 3,5"));
        QCOMPARE(messages.value(1), QStringLiteral("1 satır sepete eklendi."));
        QVERIFY(kept.isEmpty());
        const MemTable server = basket();
        QCOMPARE(server.recordCount(), 1);
        QCOMPARE(server.value(0, "MIKTAR").toDouble(), 5.5);
        QCOMPARE(page.sepet().value(0, "MIKTAR").toDouble(), 5.5);
    }

    // A list file through "Dosyadan Aç...": its lines come into the paste
    // box and are resolved; a damaged workbook then ends in a message, with
    // the paste and the grid left as they were.
    void opensListFile()
    {
        QTemporaryDir dir;
        ScriptedDialogHost dialogs;
        QuickOrderWindow w(*m_demo.connection(), m_demo.user);
        w.show();
        const QString list = dir.filePath(QStringLiteral("liste.csv"));
        QVERIFY(writeFile(list, ("Stok Kodu;Miktar\n" + m_code + ";2,5\nYOK-KOD-999;1\n").toUtf8()));
        dialogs.pushFileName(list);
        QSignalSpy resolved(&w, &QuickOrderWindow::resolved);
        w.openFileButton->click();
        QVERIFY(resolved.wait(30000));
        const QString shown = m_code + QStringLiteral("\t2,5\nYOK-KOD-999\t1");
        QCOMPARE(w.pasteBox->toPlainText(), shown);
        QCOMPARE(w.lines().recordCount(), 2);
        QCOMPARE(cell(w, 0, "SONUC"), QStringLiteral("Bulundu"));
        QCOMPARE(w.lines().value(0, "MIKTAR").toDouble(), 2.5);
        QCOMPARE(cell(w, 1, "SONUC"), QStringLiteral("Bulunamadı"));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().kind, DialogCall::OpenFile);

        const QString damaged = dir.filePath(QStringLiteral("bozuk.xls"));
        QVERIFY(writeFile(damaged, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x7f')));
        dialogs.clear();
        dialogs.pushFileName(damaged);
        w.openFileButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialogs.count() == 2, 30000);
        QCOMPARE(dialogs.last().text,
                 QStringLiteral("\"bozuk.xls\" dosyası okunamadı: geçerli bir Excel dosyası değil."));
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(!w.isBusy());
        QVERIFY(w.openFileButton->isEnabled());
        QCOMPARE(w.pasteBox->toPlainText(), shown);
        QCOMPARE(w.lines().recordCount(), 2);
        QCOMPARE(resolved.count(), 1);
    }

    // Two lines of one stock in a paste make one basket line.
    void sameStockTwiceInOnePaste()
    {
        ScriptedDialogHost dialogs;
        QuickOrderWindow w(*m_demo.connection(), m_demo.user);
        w.show();
        QVERIFY(resolveText(w, m_code + QStringLiteral(" 1\n") + m_code + QStringLiteral(" 2")));
        QVERIFY(addLines(w));
        QCOMPARE(w.addedCount(), 2);
        QCOMPARE(w.lines().recordCount(), 0);
        const MemTable server = basket();
        QCOMPARE(server.recordCount(), 1);
        QCOMPARE(server.value(0, "MIKTAR").toDouble(), 3.0);
    }

    // A server that is not there, or that drops every search: one clear
    // message, the paste untouched, every line kept for another try.
    void serverGoesAway_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("connection refused") << true;
        QTest::newRow("connection dropped mid-search") << false;
    }

    void serverGoesAway()
    {
        QFETCH(bool, refused);
        ScriptedDialogHost dialogs;
        test::FakeServer fake;
        fake.script(QStringLiteral("StokAraGetir"), {test::FakeServer::Answer::closeMidCall()});
        ServiceConnection con;
        fake.configure(con);
        if (refused)
            con.setPort(test::FakeServer::unusedPort());
        con.setConnectTimeoutMs(2000);
        QuickOrderWindow w(con, TSonucBilgisi());
        w.show();
        const QString text = QStringLiteral("ARM.06.20666 2\nF4055115;1\n840 093 101\t3");
        QVERIFY(resolveText(w, text));
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(dialogs.last().text.startsWith(QString::fromUtf8(kConnectionLost)));
        QCOMPARE(w.pasteBox->toPlainText(), text);
        QVERIFY(!w.pasteBox->isReadOnly());
        QVERIFY(w.resolveButton->isEnabled());
        QCOMPARE(w.lines().recordCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(cell(w, r, "SONUC"), QStringLiteral("Aranamadı"));
        if (!refused)
            QVERIFY(!fake.requestsFor(QStringLiteral("StokAraGetir")).isEmpty());

        // Nothing found, nothing to add: said so, nothing sent.
        dialogs.clear();
        QVERIFY(addLines(w));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(w.lines().recordCount(), 3);
    }

    // The connection breaks during the basket call: the basket is read again
    // to tell whether the line went in, so that trying again cannot add it
    // twice; when even that fails the dealer is told to look.
    void serverGoesAwayWhileAdding_data()
    {
        using Answer = test::FakeServer::Answer;
        QTest::addColumn<Answer>("basketAfter");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("message");
        const QString broken = QStringLiteral(
            "Sunucu bağlantısı koptu; eklenmeyen satırlar pencerede duruyor: bağlantı düzelince \"Sepete Ekle\" "
            "ile yeniden deneyin.");
        const QString kept = QStringLiteral(
            "0 satır sepete eklendi.\n1 satır eklenmedi; pencerede duruyor, düzeltip yeniden deneyin.\n");
        QTest::newRow("not taken") << Answer::reply(WireValue::packet(basketRows({}))) << false << kept + broken;
        QTest::newRow("taken before the break")
            << Answer::reply(WireValue::packet(basketRows({{7, 2.5}}))) << true
            << QStringLiteral("1 satır sepete eklendi.\n") + broken;
        QTest::newRow("basket unreadable") << Answer::closeMidCall() << false
                                           << kept + broken
                                                  + QStringLiteral("\n\"A-1\" satırı sepete girmiş olabilir: "
                                                                   "yeniden eklemeden önce Sepet sekmesinde bakın.");
    }

    void serverGoesAwayWhileAdding()
    {
        using Answer = test::FakeServer::Answer;
        QFETCH(Answer, basketAfter);
        QFETCH(bool, taken);
        QFETCH(QString, message);
        ScriptedDialogHost dialogs;
        test::FakeServer fake;
        fake.script(QStringLiteral("StokAraGetir"),
                    {Answer::reply(WireValue::packet(searchRows({{7, "A-1", "", ""}})))});
        fake.script(QStringLiteral("SepetVer2"), {Answer::reply(WireValue::packet(basketRows({}))), basketAfter});
        fake.script(QStringLiteral("SepetEkle2"), {Answer::closeMidCall()});
        ServiceConnection con;
        fake.configure(con);
        QuickOrderWindow w(con, TSonucBilgisi());
        w.show();
        QVERIFY(resolveText(w, QStringLiteral("A-1 2,5")));
        QCOMPARE(cell(w, 0, "SONUC"), QStringLiteral("Bulundu"));
        // Esc while the add runs leaves the window up: the basket tab
        // reloads by what it reports.
        QSignalSpy finished(&w, &QuickOrderWindow::addFinished);
        w.addButton->click();
        w.reject();
        QVERIFY(w.isVisible());
        QVERIFY(finished.wait(30000));
        QCOMPARE(fake.requestsFor(QStringLiteral("SepetEkle2")).size(), 1);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        QCOMPARE(w.addedCount(), taken ? 1 : 0);
        QCOMPARE(w.lines().recordCount(), taken ? 0 : 1);
        QCOMPARE(w.pasteBox->toPlainText(), taken ? QString() : QStringLiteral("A-1\t2,5"));
        QVERIFY(w.addButton->isEnabled());
        w.reject();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(QuickOrderTest)
#include "test_app_quickorder.moc"
