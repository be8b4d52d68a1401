// The "Sepete Ekle" dialog's fill table and line total, and the order
// confirmation's choices and checks against the fake server.

#include "fakeserver.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/radiogroup.h"
#include "forms/orderconfirm/tonaysip.h"
#include "service/serviceconnection.h"
#include "forms/stockdetail/tstokayarinti.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace ravel;
using test::FakeServer;

namespace {

// One list row with the columns the dialog reads.
MemTable listRow(double k, double fiyat, double net, double kdvdahil, double kdv, const QString &indirim)
{
    // Stock 7 is fixed, and only the price, VAT, discount and K values vary per test. The table is
    // opened and moved to its first row so FillStockDetail reads that row.
    MemTable t;
    const QList<std::pair<const char *, FieldType>> fields{
        {"STOK_STOKNO", FieldType::Integer}, {"BARKOD", FieldType::String}, {"ADI", FieldType::String},
        {"MARKA", FieldType::String}, {"FINISHKOD", FieldType::String}, {"MODEL", FieldType::String},
        {"KDV", FieldType::Float}, {"FIYAT", FieldType::Float}, {"NETFIYAT", FieldType::Float},
        {"KDVDAHIL", FieldType::Float}, {"INDIRIMYAZI", FieldType::String}, {"K", FieldType::Integer}};
    for (const auto &[name, type] : fields)
        t.addField(QString::fromLatin1(name), type);
    // The values follow the field order above, with K last.
    t.appendRow({7, "ARM.01.00007", "FREN DİSKİ", "ARMAMAK", "F7", "HONDA", kdv, fiyat, net, kdvdahil, indirim, k});
    t.open();
    t.first();
    return t;
}

// SIRANO numbers start at 10 and follow the list order, so {"DEPODAN", "KARGO", "SERVİS"} gets 10,
// 11 and 12.
std::shared_ptr<MemTable> idTextRows(const QStringList &texts)
{
    auto t = std::make_shared<MemTable>();
    t->addField("SIRANO", FieldType::Integer);
    t->addField("ADI", FieldType::String);
    for (int i = 0; i < texts.size(); ++i)
        t->appendRow({10 + i, texts[i]});
    t->open();
    return t;
}

// Two firms: ARAS KARGO (7) with a warning text, and MNG KARGO (8) with an empty one.
std::shared_ptr<MemTable> firms()
{
    auto t = std::make_shared<MemTable>();
    t->addField("ADI", FieldType::String);
    t->addField("SIRANO", FieldType::Integer);
    t->addField("UYARI", FieldType::String);
    t->appendRow({"ARAS KARGO", 7, "Desi hesabı ambalaj sonrası yapılır."});
    t->appendRow({"MNG KARGO", 8, ""});
    t->open();
    return t;
}

} // namespace

class StockDetailTest : public QObject {
    Q_OBJECT

private slots:
    // Run under a dealer's regional settings (LC_ALL=tr_TR.UTF-8).
    void initTestCase() { test::RequireTurkishLocale(); }

    // A stock-list row is editable only for userKind 1, not 3. K of 1 or more switches to campaign
    // captions. K below 0 leaves the default captions and a zero VAT-inclusive total. A new item
    // with K 0 computes 100 × 1.2 = 120 instead of copying 119.99. The campaign list always shows
    // campaign captions and is never editable, even for userKind 1.
    void fillTable_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<double>("k");
        QTest::addColumn<int>("userKind");
        QTest::addColumn<QString>("priceCaption");
        QTest::addColumn<QString>("discountCaption");
        QTest::addColumn<double>("kdvdahiltutar");
        QTest::addColumn<bool>("editable");
        // FIYAT 150, NETFIYAT 100, KDVDAHIL 119.99 (deliberately not 100 x 1.2), KDV 20.
        const int stock = int(DetailSource::StockList), fresh = int(DetailSource::NewItems),
                  campaign = int(DetailSource::CampaignList);
        QTest::newRow("stock list") << stock << 0.0 << 3 << "Fiyat:" << "İndirim: %20" << 119.99 << false;
        QTest::newRow("stock list, representative") << stock << 0.0 << 1 << "Fiyat:" << "İndirim: %20" << 119.99 << true;
        QTest::newRow("stock list campaign") << stock << 1.0 << 3 << "Kampanyalı Fiyat:" << "Kampanyalı 20" << 119.99 << false;
        QTest::newRow("stock list, K below 0 keeps defaults") << stock << -1.0 << 3 << "Fiyat:" << "İndirim:" << 0.0 << false;
        QTest::newRow("new item derives VAT price") << fresh << 0.0 << 2 << "Fiyat:" << "İndirim:  % 20" << 120.0 << true;
        QTest::newRow("new item campaign") << fresh << 2.0 << 3 << "Kampanyalı Fiyat:" << "Kampanyalı 20" << 119.99 << false;
        QTest::newRow("campaign list never editable") << campaign << 0.0 << 1 << "Kampanyalı Fiyat:" << "Kampanyalı 20" << 119.99 << false;
    }
    void fillTable()
    {
        QFETCH(int, source);
        QFETCH(double, k);
        QFETCH(int, userKind);
        const MemTable row = listRow(k, 150, 100, 119.99, 20, "20");
        // The C locale is passed here explicitly. The dialog tests below call without a locale and
        // expect Turkish formatting.
        const StockDetailFill f = FillStockDetail(DetailSource(source), row, userKind, QLocale::c());
        QTEST(f.priceCaption, "priceCaption");
        QTEST(f.discountCaption, "discountCaption");
        QTEST(f.kdvdahiltutar, "kdvdahiltutar");
        QTEST(f.priceEditable, "editable");
        QCOMPARE(f.adi, QStringLiteral("FREN DİSKİ"));
        QCOMPARE(f.adet, 1);
    }

    // A new-items row, K = 0, net 100, VAT 20: 120.00, and 360.00 once the
    // quantity becomes 3 (the opening total follows KDVDAHIL instead).
    void newItemTotals()
    {
        const MemTable row = listRow(0, 150, 100, 119.99, 20, "20");
        Tstokayarinti dialog;
        // The VAT price is derived as 120,00, while the opening total copies KDVDAHIL, 119,99.
        dialog.fill(FillStockDetail(DetailSource::NewItems, row, 3));
        QCOMPARE(dialog.kdvdahiltutar->text(), QStringLiteral("120,00"));
        QCOMPARE(dialog.geneltutar->text(), QStringLiteral("119,99"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The opening quantity "1" is selected when the dialog shows, so typing "3" replaces it
        // and the total becomes 3 × 120 = 360.
        QCOMPARE(dialog.adet->findChild<QLineEdit *>()->selectedText(), QStringLiteral("1"));
        QTest::keyClicks(dialog.adet, "3");
        QCOMPARE(dialog.geneltutar->text(), QStringLiteral("360,00"));
        QTest::keyClick(dialog.adet, Qt::Key_Return);   // Enter confirms
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        double q = 0;
        // quantity reports success and writes the value through the pointer.
        QVERIFY(dialog.quantity(&q));
        QCOMPARE(q, 3.0);
    }

    void basketLine()
    {
        MemTable line;
        for (const char *f : {"SIRANO", "STOKNO", "MIKTAR", "BIRIMFIYAT", "NETBIRIMFIYAT", "KDV"})
            line.addField(QString::fromLatin1(f), FieldType::Float);
        line.addField("STOKADI", FieldType::String);
        line.appendRow({5, 7, 4.0, 80.0, 64.004, 20.0, "X"});
        line.open();
        line.first();
        // A basket line reads MIKTAR as the quantity, 4, and STOKADI as the name. It stays
        // uneditable even for userKind 1.
        const StockDetailFill f = FillStockDetail(DetailSource::BasketLine, line, 1, QLocale::c());
        QCOMPARE(f.adet, 4);
        QCOMPARE(f.kdvdahiltutar, 76.8);   // R2(64.004 x 1.2 = 76.8048)
        QCOMPARE(f.kdvlifiyat, 76.8);
        QVERIFY(!f.priceEditable);
        QCOMPARE(f.adi, QStringLiteral("X"));
    }

    // An emptied quantity counts as 1 for the total; confirming it shows
    // the conversion error in Turkish and keeps the dialog open.
    void emptiedQuantity()
    {
        ScriptedDialogHost host;
        const MemTable row = listRow(0, 150, 100, 119.99, 20, "20");
        Tstokayarinti dialog;
        dialog.fill(FillStockDetail(DetailSource::NewItems, row, 3));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.adet, "3");
        QCOMPARE(dialog.geneltutar->text(), QStringLiteral("360,00"));
        // Ctrl+A followed by Backspace empties the spin box text completely.
        QTest::keyClick(dialog.adet, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.adet, Qt::Key_Backspace);
        QCOMPARE(dialog.adet->cleanText(), QString());
        // The empty quantity is counted as 1, so the total falls back to 1 × 120.
        QCOMPARE(dialog.geneltutar->text(), QStringLiteral("120,00"));
        QCOMPARE(dialog.lineTotal(), 120.0);

        // The click reports the conversion error with the empty text quoted and does not close the
        // dialog.
        dialog.siparisEkle->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(host.texts(), QStringList{"'' geçerli bir sayı değil."});
        QCOMPARE(host.last().msgKind, MsgKind::Error);
        // Enter repeats the same check, giving a second message and leaving the dialog open.
        QTest::keyClick(dialog.adet, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(host.count(), 2);

        // Typing "2" into the empty box gives 2 × 120 = 240, and Enter now accepts.
        QTest::keyClicks(dialog.adet, "2");
        QCOMPARE(dialog.geneltutar->text(), QStringLiteral("240,00"));
        QTest::keyClick(dialog.adet, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void pictureOfSizeZeroKeepsDefault()
    {
        ScriptedDialogHost host;
        FakeServer server;
        // A zero-length stream must leave the default picture in place, show no message and close
        // the connection.
        server.script("ResimVer5", {FakeServer::Answer::stream({}, 0)});
        ServiceConnection con;
        server.configure(con);
        Tstokayarinti dialog;
        dialog.ResimGetir(con, 7);
        QVERIFY(!dialog.hasStockPicture());
        QCOMPARE(host.count(), 0);
        QVERIFY(!con.Connected());
    }

    // Order confirmation: the second delivery and cargo type preselected, the
    // first firm with its warning; the blank firm warns and keeps the dialog.
    void orderConfirmation()
    {
        ScriptedDialogHost host;
        FakeServer server;
        server.script("TeslimVer", {FakeServer::Answer::reply(WireValue::reader(idTextRows({"DEPODAN", "KARGO", "SERVİS"})))});
        server.script("KargoVer", {FakeServer::Answer::reply(WireValue::reader(idTextRows({"ALICI", "GÖNDERİCİ"})))});
        server.script("KargolarVer", {FakeServer::Answer::reply(WireValue::reader(firms()))});
        ServiceConnection con;
        server.configure(con);
        TSonucBilgisi user;
        user.ADI = "SAHIN05";
        user.CariAdi = "ŞAHİN MOTORLU";
        TONAYSIP dialog(nullptr, con, "Vadesi geçmiş bakiyeniz var", user, "1.234,50");
        // Built without a call: the choices come with the load step.
        QCOMPARE(server.connectionCount(), 0);
        QCOMPARE(dialog.teslimbox->count(), 0);
        dialog.loadChoices();
        // Index 1 is the second entry in both the delivery and the cargo-type lists.
        QCOMPARE(dialog.teslimbox->itemIndex(), 1);
        QCOMPARE(dialog.boxkargo->itemIndex(), 1);
        QCOMPARE(server.requestsFor("KargolarVer").size(), 1);
        // The firm request receives 11. That is the SIRANO at index 1 of both the delivery and
        // cargo-type tables, so this check cannot tell which of the two is sent.
        QCOMPARE(server.requestsFor("KargolarVer").first().params.at(0).scalar.toInt(), 11);
        // A blank " " entry comes first, then the two firms. ARAS KARGO is preselected along with
        // its warning.
        QCOMPARE(dialog.kargocombo->count(), 3);
        QCOMPARE(dialog.kargocombo->itemText(0), QStringLiteral(" "));
        QCOMPARE(dialog.kargocombo->currentText(), QStringLiteral("ARAS KARGO"));
        QCOMPARE(dialog.uyarikargo->text(), QStringLiteral("Desi hesabı ambalaj sonrası yapılır."));
        // The summary joins user, account and amount with CRLF, padding the labels to line up.
        QCOMPARE(dialog.ozet->text(), QStringLiteral("Kullanıcı: SAHIN05\r\nCari     : ŞAHİN MOTORLU\r\nTutar    : 1.234,50"));
        QCOMPARE(dialog.uyari->text(), QStringLiteral("Vadesi geçmiş bakiyeniz var"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Choosing the blank entry clears the firm warning. Confirming then warns, keeps the
        // dialog open with result 0, and moves focus back to the firm box.
        dialog.kargocombo->setCurrentIndex(0);
        QCOMPARE(dialog.uyarikargo->text(), QString());
        dialog.evet->click();
        QCOMPARE(host.last().text, QStringLiteral("Lütfen Kargo  Seçiniz !"));
        QCOMPARE(host.last().msgKind, MsgKind::Warning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(QApplication::focusWidget(), dialog.kargocombo);

        // Index 2 is MNG KARGO, so KN takes its SIRANO 8. td and kt both hold 11.
        dialog.kargocombo->setCurrentIndex(2);
        dialog.evet->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.KN, 8);
        QCOMPARE(dialog.td, 11);
        QCOMPARE(dialog.kt, 11);
    }

    void choicesNotLoadedStopAtDelivery()
    {
        ScriptedDialogHost host;
        ServiceConnection con;
        con.setHostName("127.0.0.1");
        con.setPort(FakeServer::unusedPort());
        con.setConnectTimeoutMs(200);
        // Against an unreachable server with a 200 ms connect timeout, Ac still returns the dialog
        // with empty lists after showing the connection message.
        const std::unique_ptr<TONAYSIP> dialog = TONAYSIP::Ac(nullptr, con, QString(), TSonucBilgisi{}, "0.00");
        QCOMPARE(dialog->teslimbox->count(), 0);
        QCOMPARE(host.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        host.clear();
        // With nothing loaded, confirming reports only the missing delivery choice, so the
        // delivery check comes before the firm check.
        dialog->evet->click();
        QCOMPARE(host.texts(), QStringList{"Lütfen Teslim Durumu Seçiniz !"});
    }
};

QTEST_MAIN(StockDetailTest)
#include "test_forms_stockdetail.moc"
