#pragma once
// For the tests that compare numbers as a dealer sees them: CTest runs them
// under LC_ALL=tr_TR.UTF-8 (ravel_add_test's LOCALE). Where that locale is
// missing the tests fail, naming it, rather than being skipped.

#include <QLocale>
#include <QTest>

#include <clocale>
#include <locale.h>

namespace ravel::test {

inline constexpr char kTurkishLocale[] = "tr_TR.UTF-8";

// Records a failure that says what is missing unless the process runs
// under the Turkish locale. Called from initTestCase(), whose failure stops
// the whole test program.
inline void RequireTurkishLocale()
{
    if (qEnvironmentVariable("LC_ALL") != QLatin1String(kTurkishLocale)) {
        QTest::qFail("this test runs under LC_ALL=tr_TR.UTF-8 (ravel_add_test ... LOCALE tr_TR.UTF-8)",
                     __FILE__, __LINE__);
        return;
    }
    locale_t turkish = newlocale(LC_ALL_MASK, kTurkishLocale, locale_t(nullptr));
    if (turkish == locale_t(nullptr)) {
        QTest::qFail("the locale tr_TR.UTF-8 is missing on this machine "
                     "(scripts/deps.sh generates it with locale-gen)", __FILE__, __LINE__);
        return;
    }
    freelocale(turkish);
    if (QLocale().toString(1340.41, 'f', 2) != QStringLiteral("1.340,41")) {
        QTest::qFail("Qt does not give the Turkish number format under LC_ALL=tr_TR.UTF-8",
                     __FILE__, __LINE__);
    }
}

} // namespace ravel::test
