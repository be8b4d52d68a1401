// Number display formats and the two-decimal rounding, under the Turkish
// and the US number formats, and the regional settings the client picks.

#include "utils/formats.h"
#include "utils/regionalsettings.h"
#include "utils/rounding.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ravel;

// Data-driven tests: each _data function adds rows, and the slot of the same name runs once per
// row, reading the row with QFETCH. cleanup() runs after every test function and sets the default
// locale back to C, so one test's setDefault does not carry into the next.
class FormatsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void formatFloat_data();
    void formatFloat();
    void defaultLocaleIsUsed();
    void ikiHaneYuvarla_data();
    void ikiHaneYuvarla();
    void ikiHaneYuvarlaKeepsTwoDecimals();
    void nonFiniteValues();
    void ownRegionalSettings_data();
    void ownRegionalSettings();
    void noOwnSettingsGiveTurkish();
};

void FormatsTest::formatFloat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // The three patterns differ only in the digits before the decimal point: one forced digit, two
    // forced digits, or none. With none, a value below one shows an empty integer part, as in
    // ".50".
    const QString one = QStringLiteral("#,###,##0.00");
    const QString two = QStringLiteral("#,###,##00.00");
    const QString none = QStringLiteral("#,###,##.00");

    struct Row { const char *name; QString pattern; double v; const char *us; const char *tr; };
    // 1.005 and 2.675 are stored as doubles slightly below those decimals, so their expected
    // round-ups take more than rounding the stored value as it is. -0.004 and -0.0 must lose their
    // minus sign once they show as zero.
    const Row rows[] = {
        {"zero", one, 0.0, "0.00", "0,00"},
        {"zero, no forced digit", none, 0.0, ".00", ",00"},
        {"half, no forced digit", none, 0.5, ".50", ",50"},
        {"half, two forced digits", two, 0.5, "00.50", "00,50"},
        {"seven, two forced digits", two, 7.0, "07.00", "07,00"},
        {"thousands", one, 1234.567, "1,234.57", "1.234,57"},
        {"millions", one, 1234567.891, "1,234,567.89", "1.234.567,89"},
        {"billions", none, 9876543210.0, "9,876,543,210.00", "9.876.543.210,00"},
        {"exactly three digits", one, 999.994, "999.99", "999,99"},
        {"carry into a new group", one, 999999.995, "1,000,000.00", "1.000.000,00"},
        {"1.005 rounds up", one, 1.005, "1.01", "1,01"},
        {"2.675 rounds up", one, 2.675, "2.68", "2,68"},
        {"0.005 rounds up", none, 0.005, ".01", ",01"},
        {"0.125 rounds up", one, 0.125, "0.13", "0,13"},
        {"below half rounds down", one, 0.1249, "0.12", "0,12"},
        {"sum with binary noise", one, 0.1 + 0.2, "0.30", "0,30"},
        {"negative", one, -1234.567, "-1,234.57", "-1.234,57"},
        {"negative half away from zero", one, -0.005, "-0.01", "-0,01"},
        {"negative 2.675", one, -2.675, "-2.68", "-2,68"},
        {"negative no forced digit", none, -0.5, "-.50", "-,50"},
        {"negative rounding to zero has no sign", one, -0.004, "0.00", "0,00"},
        {"negative zero has no sign", one, -0.0, "0.00", "0,00"},
        {"tiny", one, 1e-20, "0.00", "0,00"},
        {"large", one, 1e20, "100,000,000,000,000,000,000.00",
         "100.000.000.000.000.000.000,00"},
    };
    // Each row becomes two data rows, one per locale: for example "en_US thousands" expects
    // 1,234.57 and "tr_TR thousands" expects 1.234,57.
    for (const Row &r : rows) {
        QTest::addRow("en_US %s", r.name) << "en_US" << r.pattern << r.v << QString::fromUtf8(r.us);
        QTest::addRow("tr_TR %s", r.name) << "tr_TR" << r.pattern << r.v << QString::fromUtf8(r.tr);
    }
}

void FormatsTest::formatFloat()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The locale is passed explicitly here; defaultLocaleIsUsed covers the overload that takes no
    // locale.
    QCOMPARE(FormatFloat(pattern, value, QLocale(locale)), expected);
}

void FormatsTest::defaultLocaleIsUsed()
{
    // Switching the default between two calls in one test shows that the overload without a locale
    // reads the default at each call.
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), 1234.5), QStringLiteral("1.234,50"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), 1234.5), QStringLiteral("1,234.50"));
}

void FormatsTest::ikiHaneYuvarla_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    struct Row { const char *name; double v; double expected; };
    const Row rows[] = {
        {"1234.567", 1234.567, 1234.57},
        {"0.005", 0.005, 0.01},
        {"0.004", 0.004, 0.0},
        {"1.005", 1.005, 1.01},
        {"2.675", 2.675, 2.68},
        {"already two decimals", 19.99, 19.99},
        {"whole", 42.0, 42.0},
        {"half below one", 0.5, 0.5},
        {"zero", 0.0, 0.0},
        {"negative", -1234.567, -1234.57},
        {"negative half", -0.005, -0.01},
        {"negative below one", -0.456, -0.46},
        {"negative to zero", -0.001, 0.0},
        {"grouped millions", 1234567.891, 1234567.89},
        {"grouped billions", 9876543210.555, 9876543210.56},
        {"sum with binary noise", 0.1 + 0.2, 0.3},
        {"vat total", 118.0 * 1.18, 139.24},
    };
    // The same rows run under both locales because the rounded value must not depend on the
    // default locale's separators.
    for (const char *loc : {"en_US", "tr_TR"}) {
        for (const Row &r : rows)
            QTest::addRow("%s %s", loc, r.name) << QString::fromLatin1(loc) << r.v << r.expected;
    }
}

void FormatsTest::ikiHaneYuvarla()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(double, expected);
    QLocale::setDefault(QLocale(locale));
    const double result = IkiHaneYuvarla(value);
    QVERIFY(!std::isnan(result));
    QCOMPARE(result, expected);
}

void FormatsTest::ikiHaneYuvarlaKeepsTwoDecimals()
{
    // Rounding a rounded value changes nothing, over a spread of prices.
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    // Stepping by 37 cents covers -2000.00 to 1999.70 in 10811 values. cents / 100.0 gives, for
    // 123, a double that is not exactly 1.23, and rounding it must return that same double.
    for (int cents = -200000; cents <= 200000; cents += 37) {
        const double v = cents / 100.0;
        QCOMPARE(IkiHaneYuvarla(v), v);
        // Adding 0.004 stays inside the current cent's half either way: 1.23 becomes 1.234 and
        // -1.23 becomes -1.226. Both must round back to v, and rounding a second time must not
        // move them.
        QCOMPARE(IkiHaneYuvarla(IkiHaneYuvarla(v + 0.004)), v);
    }
}

void FormatsTest::nonFiniteValues()
{
    // NaN rounds to 0.0 while infinity passes through unchanged; FormatFloat shows NaN as the text
    // NAN.
    QCOMPARE(IkiHaneYuvarla(std::numeric_limits<double>::quiet_NaN()), 0.0);
    QCOMPARE(IkiHaneYuvarla(std::numeric_limits<double>::infinity()),
             std::numeric_limits<double>::infinity());
    QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), std::numeric_limits<double>::quiet_NaN()),
             QStringLiteral("NAN"));
}

void FormatsTest::ownRegionalSettings_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcNumeric");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("own");
    // The columns are LC_ALL, LC_NUMERIC and LANG, and an empty one is left unset. C, C.UTF-8 and
    // POSIX count as no own settings. The first set variable in the order LC_ALL, LC_NUMERIC, LANG
    // decides: for example, LC_ALL=C hides LANG=tr_TR.UTF-8.
    QTest::newRow("nothing set") << "" << "" << "" << false;
    QTest::newRow("C") << "C" << "" << "" << false;
    QTest::newRow("C.UTF-8") << "" << "" << "C.UTF-8" << false;
    QTest::newRow("POSIX") << "" << "POSIX" << "" << false;
    QTest::newRow("LANG") << "" << "" << "en_US.UTF-8" << true;
    QTest::newRow("LC_NUMERIC over LANG C") << "" << "de_DE.UTF-8" << "C" << true;
    QTest::newRow("LC_ALL C over LANG") << "C" << "" << "tr_TR.UTF-8" << false;
    QTest::newRow("LC_ALL over all") << "tr_TR.UTF-8" << "C" << "" << true;
}

void FormatsTest::ownRegionalSettings()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcNumeric);
    QFETCH(QString, lang);
    // A default-constructed QProcessEnvironment starts empty, so only the row's non-empty
    // variables exist and the test process's own locale plays no part.
    QProcessEnvironment env;
    const std::pair<const char *, QString> variables[] = {{"LC_ALL", lcAll}, {"LC_NUMERIC", lcNumeric}, {"LANG", lang}};
    for (const auto &[name, value] : variables)
        if (!value.isEmpty())
            env.insert(QString::fromLatin1(name), value);
    // QTEST fetches the "own" column itself and compares it with the result.
    QTEST(HasOwnRegionalSettings(env), "own");
}

void FormatsTest::noOwnSettingsGiveTurkish()
{
    // A user without regional settings sees the grids' numbers as the
    // server's texts write them.
    qputenv("LC_ALL", "C.UTF-8");
    ApplyRegionalSettings();
    QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), 1340.41), QStringLiteral("1.340,41"));
    // QLocale() with no argument reads the default locale, so this checks that
    // ApplyRegionalSettings also changed it for plain Qt formatting, not only for FormatFloat.
    QCOMPARE(QLocale().toString(1609.16, 'f', 2), QStringLiteral("1.609,16"));
}

// Runs the slots under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(FormatsTest)
#include "test_utils_formats.moc"
