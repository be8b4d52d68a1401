// Qt's standard buttons speak Turkish once the program has installed Qt's
// Turkish texts, as the file dialog of "Excel Kaydet" does.
#include "app/turkishqttexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

using namespace ravel;

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsInTurkish()
    {
        const auto text = [](QDialogButtonBox::StandardButton which) {
            QDialogButtonBox box(which);
            return box.button(which)->text().remove(QLatin1Char('&'));
        };
        QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
        QVERIFY(InstallTurkishQtTexts(*qApp));
        QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("İptal"));
        QCOMPARE(text(QDialogButtonBox::Save), QStringLiteral("Kaydet"));
    }
};

QTEST_MAIN(QtTextsTest)
#include "test_app_qttexts.moc"
