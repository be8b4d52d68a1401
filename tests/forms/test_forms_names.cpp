// Every name a dialog is known by stands on the window as an object name,
// once, on a widget of the expected kind: tests and readers find the
// widgets by these names.

#include "fixedworkstation.h"

#include "forms/login/tgirisform.h"
#include "forms/orderconfirm/tonaysip.h"
#include "forms/stockdetail/tstokayarinti.h"
#include "forms/update/tdosyaindir.h"
#include "forms/webrequest/tformistekyeni.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QtTest>

#include <initializer_list>
#include <utility>

using namespace ravel;

namespace {

using Names = std::initializer_list<std::pair<const char *, const char *>>;

// One row per name: the object name and the class its widget is or inherits.
void nameRows(Names names)
{
    // The column names here must match the ones expectNamed fetches with QFETCH. Each data slot
    // and its test depend on that shared pair.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // Each row is tagged with its object name, so a failure report shows which name failed.
    for (const auto &[name, kind] : names)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind);
}

// The window itself carries its own name; every other name is one child.
void expectNamed(QWidget &window)
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    // The search starts at the window itself, so a row naming the window resolves without a child
    // search.
    QWidget *found = &window;
    if (name != window.objectName()) {
        // findChildren searches recursively, so widgets nested inside panels are found too. A name
        // used twice gives two matches and fails; a missing name gives zero.
        const QList<QWidget *> matches = window.findChildren<QWidget *>(name);
        QCOMPARE(matches.size(), 1);
        // This line runs only when the count was 1. QCOMPARE returns from the function on a
        // mismatch, so first() never sees an empty list.
        found = matches.first();
    }
    // inherits matches meta-object class names, so namespaced classes must be written in full, as
    // with "ravel::RadioGroup". On failure, the message names the widget's actual class.
    QVERIFY2(found->inherits(kind.toLatin1().constData()),
             qPrintable(name + QStringLiteral(" is a ") + QString::fromLatin1(found->metaObject()->className())));
}

} // namespace

// Qt Test runs each slot once per row of its matching "_data" slot.
class FormNamesTest : public QObject {
    Q_OBJECT

private slots:
    void login_data()
    {
        nameRows({{"girisform", "QDialog"}, {"Image1", "QLabel"}, {"RxLabel1", "QLabel"},
                  {"Label1", "QLabel"}, {"adi", "QLineEdit"}, {"Label2", "QLabel"},
                  {"sifre", "QLineEdit"}, {"benihatirla", "QCheckBox"}, {"Button1", "QPushButton"},
                  {"Button2", "QPushButton"}, {"RxGIFAnimator1", "QProgressBar"}});
    }
    void login()
    {
        // The workstation is declared first, so it is built before the form and destroyed after
        // it.
        FixedWorkstation workstation;
        ServiceConnection bagc;
        TSonucBilgisi sbilgi;
        Tgirisform window(bagc, sbilgi, LoginSettings{});
        expectNamed(window);
    }

    void stockDetail_data()
    {
        nameRows({{"stokayarinti", "QDialog"}, {"ustpanel", "QWidget"}, {"barkod", "QLabel"},
                  {"adi", "QLabel"}, {"finishkod", "QLabel"}, {"marka", "QLabel"}, {"model", "QLabel"},
                  {"Image1", "QLabel"}, {"altpanel", "QWidget"}, {"adet", "QSpinBox"},
                  {"Label2", "QLabel"}, {"birimfiyat", "QLineEdit"}, {"indirimoran", "QLabel"},
                  {"indtutar", "QLineEdit"}, {"kdvdahiltutar", "QLineEdit"}, {"geneltutar", "QLineEdit"},
                  {"siparisekle", "QPushButton"}, {"vazgec", "QPushButton"}});
    }
    void stockDetail()
    {
        Tstokayarinti window;
        expectNamed(window);
    }

    void orderConfirmation_data()
    {
        nameRows({{"ONAYSIP", "QDialog"}, {"teslimbox", "ravel::RadioGroup"}, {"boxkargo", "ravel::RadioGroup"},
                  {"kargocombo", "QComboBox"}, {"uyarikargo", "QLabel"}, {"aciklamagir", "QPlainTextEdit"},
                  {"ozet", "QLabel"}, {"uyari", "QLabel"}, {"evet", "QPushButton"}, {"hayir", "QPushButton"}});
    }
    void orderConfirmation()
    {
        // Built without its choices: the names stand before any call.
        ServiceConnection bagc;
        TONAYSIP window(nullptr, bagc, QString(), TSonucBilgisi{}, QStringLiteral("0,00"));
        expectNamed(window);
    }

    void update_data()
    {
        nameRows({{"dosyaindir", "QDialog"}, {"sLabel1", "QLabel"}, {"bilgi", "QLabel"},
                  {"ProgressBar1", "QProgressBar"}});
    }
    void update()
    {
        // The version passed is one above kClientVersion. The constructor must still set every
        // name.
        Tdosyaindir window(nullptr, kClientVersion + 1, QStringLiteral("127.0.0.1:9"));
        expectNamed(window);
    }

    void webRequest_data()
    {
        nameRows({{"formistekyeni", "QDialog"}, {"WebBrowser1", "QWidget"}, {"Kapat", "QPushButton"}});
    }
    void webRequest()
    {
        Tformistekyeni window;
        expectNamed(window);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object code for this class, which is declared in a .cpp file.
QTEST_MAIN(FormNamesTest)
#include "test_forms_names.moc"
