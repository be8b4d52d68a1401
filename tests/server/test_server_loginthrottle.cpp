// The login throttle on its own, on a clock of its own: who waits how long
// after which failures, what a right login forgives, and its bounded size.

#include "server/loginthrottle.h"

#include <QTest>

using ravel::server::LoginThrottle;
using namespace std::chrono_literals;

namespace {

constexpr auto kStep = 10ms;

LoginThrottle::Settings settings()
{
    LoginThrottle::Settings s;
    s.step = kStep;
    s.freeFailures = 3;
    s.capSteps = 8;
    s.forgetAfter = 1min;
    return s;
}

const LoginThrottle::Clock::time_point t0{};

} // namespace

class TestLoginThrottle : public QObject {
    Q_OBJECT

private slots:
    void delayGrowsWithFailuresUpToTheCap()
    {
        LoginThrottle throttle(settings());
        // Before the 1st..10th wrong handshake: 3 free, then 10, 20, 40 ms
        // and the cap of 8 steps.
        const QList<int> expected{0, 0, 0, 10, 20, 40, 80, 80, 80, 80};
        QList<int> delays;
        for (int i = 0; i < expected.size(); ++i)
            delays << throttle.attempt(QStringLiteral("WS-1"), QStringLiteral("10.0.0.9"), false, t0).delayMs;
        QCOMPARE(delays, expected);
        QCOMPARE(throttle.attempt(QStringLiteral("WS-1"), QStringLiteral("10.0.0.9"), false, t0).failures, 11);
    }

    // After five failures for WS-1 from 10.0.0.9, what the next handshake waits.
    void whoWaitsAfterFailures_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<int>("delayMs");
        // The guesser's address waits right or wrong: no quick answer gives a right guess away.
        QTest::newRow("right guess from the address") << "WS-1" << "10.0.0.9" << true << 40;
        QTest::newRow("wrong guess at another machine") << "WS-2" << "10.0.0.9" << false << 40;
        // The machine's rightful user elsewhere is not slowed; a guesser elsewhere is.
        QTest::newRow("rightful user elsewhere") << "WS-1" << "10.0.0.5" << true << 0;
        QTest::newRow("wrong guess at it from elsewhere") << "WS-1" << "10.0.0.5" << false << 40;
        QTest::newRow("others are untouched") << "WS-2" << "10.0.0.5" << false << 0;
    }
    void whoWaitsAfterFailures()
    {
        QFETCH(QString, machine);
        QFETCH(QString, peer);
        QFETCH(bool, matched);
        LoginThrottle throttle(settings());
        for (int i = 0; i < 5; ++i)
            throttle.attempt(QStringLiteral("WS-1"), QStringLiteral("10.0.0.9"), false, t0);
        QTEST(throttle.attempt(machine, peer, matched, t0).delayMs, "delayMs");
    }

    void rightLoginForgivesItsOwnSlipsOnly()
    {
        LoginThrottle throttle(settings());
        const QString office = QStringLiteral("10.0.0.9");
        for (int i = 0; i < 5; ++i)
            throttle.attempt(QStringLiteral("WS-1"), office, false, t0);
        throttle.attempt(QStringLiteral("WS-1"), office, true, t0);
        QCOMPARE(throttle.attempt(QStringLiteral("WS-1"), office, true, t0).delayMs, 0);
        QCOMPARE(throttle.counters(), 0);

        // Failures against another machine stay after a login of one's own.
        for (int i = 0; i < 5; ++i)
            throttle.attempt(QStringLiteral("WS-VICTIM"), office, false, t0);
        throttle.attempt(QStringLiteral("WS-1"), office, true, t0);
        QCOMPARE(throttle.attempt(QStringLiteral("WS-1"), office, true, t0).delayMs, 40);
    }

    void quietTimeForgets()
    {
        LoginThrottle throttle(settings());
        for (int i = 0; i < 6; ++i)
            throttle.attempt(QStringLiteral("WS-1"), QStringLiteral("10.0.0.9"), false, t0);
        QVERIFY(throttle.attempt(QStringLiteral("WS-1"), QStringLiteral("10.0.0.9"), false, t0 + 59s).delayMs > 0);
        // A minute after the last failure both counters are gone.
        QCOMPARE(throttle.attempt(QStringLiteral("WS-1"), QStringLiteral("10.0.0.9"), true, t0 + 119s).delayMs, 0);
        QCOMPARE(throttle.counters(), 0);
    }

    void sizeStaysBoundedAndRecentGuessersStayThrottled()
    {
        LoginThrottle::Settings s = settings();
        s.capacity = 100;
        LoginThrottle throttle(s);
        const QString guesser = QStringLiteral("10.0.0.9");
        for (int i = 0; i < 20000; ++i) {
            // A flood of fresh machine IDs and addresses, and one steady guesser among them.
            throttle.attempt(QStringLiteral("FAKE-%1").arg(i), QStringLiteral("172.16.%1.%2").arg(i / 256).arg(i % 256),
                             false, t0);
            throttle.attempt(QStringLiteral("FAKE-%1").arg(i), guesser, false, t0);
            QVERIFY(throttle.counters() <= 100);
        }
        QCOMPARE(throttle.attempt(QStringLiteral("WS-1"), guesser, false, t0).delayMs, 80);
    }
};

QTEST_GUILESS_MAIN(TestLoginThrottle)
#include "test_server_loginthrottle.moc"
