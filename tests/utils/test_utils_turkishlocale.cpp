// Under LC_ALL=tr_TR.UTF-8, with nothing set in code, the machine's own
// number format is the Turkish one, and the formats and the two-decimal
// rounding (which reads its own text back) work with it.

#include "turkishlocale.h"

#include "utils/formats.h"
#include "utils/rounding.h"

#include <QTest>

using namespace ravel;

class TurkishLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::RequireTurkishLocale(); }

    void systemNumberFormat()
    {
        const QLocale system = QLocale::system();
        QCOMPARE(system.decimalPoint(), QStringLiteral(","));
        QCOMPARE(system.groupSeparator(), QStringLiteral("."));
        QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), 1234.567), QStringLiteral("1.234,57"));
        QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), -1234567.891), QStringLiteral("-1.234.567,89"));
    }

    void roundingReadsItsTextBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("grouped") << 1234.567 << 1234.57;
        QTest::newRow("millions") << 1234567.891 << 1234567.89;
        QTest::newRow("negative half") << -0.005 << -0.01;
    }
    void roundingReadsItsTextBack()
    {
        QFETCH(double, value);
        QTEST(IkiHaneYuvarla(value), "expected");
    }
};

QTEST_GUILESS_MAIN(TurkishLocaleTest)
#include "test_utils_turkishlocale.moc"
