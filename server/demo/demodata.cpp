/*
 * Fills a database with the demo set once, inside one storage transaction: it first creates
 * customer accounts up to a count, then two users of each kind, then passes those users to the
 * catalogue and accounting fillers and finally stores a marker setting. Every name, code and phone
 * number is derived from counts read back from storage (users, accounts, representatives) at the
 * moment of creation, so the same starting database yields the same data. Representatives are made
 * lazily: while fewer than four exist, each request for one creates a new one; after that the
 * existing ones are chosen in turn.
 */
#include "demodata.h"

#include "demodata_accounting.h"
#include "demodata_catalog.h"

#include <QCryptographicHash>
#include <QSet>

namespace ravel::server {

namespace {

// A non-empty value under this setting marks the database as filled; fill() checks it first and
// writes it only after every filler has run.
const QString kFilledKey = QStringLiteral("demo_filled");

// Users per kind in the demo set, dealers and representatives alike.
constexpr int kDealersPerKind = 2;
constexpr int kRepresentativesPerKind = 2;
// Dozens of customers for each representative, enough to fill every list
// of the customer selection.
constexpr int kAccounts = 116;
// Representatives the demo accounts are spread over.
constexpr int kRepresentatives = 4;

// Cycles through a list by wrapping the index: for a list of five, i = 7 gives element 2.
template <typename List> const auto &pick(const List &list, int i)
{
    return list.at(i % list.size());
}

} // namespace

DemoDataBuilder::DemoDataBuilder(Storage &storage, DemoVocabulary vocabulary)
    : m_storage(storage), m_vocabulary(std::move(vocabulary))
{
}

void DemoDataBuilder::fill()
{
    m_storage.inTransaction([&] {
        // The loop below stops at 110 accounts (116 - 2 × 3), and accounts already stored count
        // towards them; the six dealer users made next each add an account of their own, bringing
        // the total to 116.
        if (!m_storage.setting(kFilledKey).isEmpty())
            return;
        // Accounts that no demo user acts for: the representatives choose
        // among them.
        while (m_storage.users().accountCount() < kAccounts - kDealersPerKind * 3)
            newAccount();
        QList<User> users;
        // Kinds that IsRepresentative accepts get two users tied to a representative, the others
        // two users each with a new account, so the five kinds yield ten users.
        for (int kind : kKinds) {
            const int count = IsRepresentative(kind) ? kRepresentativesPerKind : kDealersPerKind;
            for (int i = 0; i < count; ++i)
                users.append(createUser(kind));
        }
        fillCatalogDemo(m_storage, m_vocabulary, m_stocks, users, m_today);
        // Only users with an account act as dealers; their accounts are the ones the accounting
        // demo gives every kind of movement.
        QSet<int> dealerAccounts;
        for (const User &u : users) {
            if (u.account != 0)
                dealerAccounts.insert(u.account);
        }
        fillAccountingDemo(m_storage, dealerAccounts, m_today);
        m_storage.setSetting(kFilledKey, QStringLiteral("1"));
    });
}

User DemoDataBuilder::createUser(int kind)
{
    User u;
    m_storage.inTransaction([&] {
        // The sequence comes from the user count alone, read before anything is added: with 9
        // users stored, the new name ends in 10.
        const int sequence = m_storage.users().userCount() + 1;
        u.kind = kind;
        u.active = 1;
        QString base;
        if (IsRepresentative(kind)) {
            const Representative r = representativeForUser();
            u.representative = r.number;
            base = asciiUpper(r.name.section(QLatin1Char(' '), 0, 0));
        } else {
            const Account a = newAccount();
            u.account = a.number;
            base = asciiUpper(a.name.section(QLatin1Char(' '), 0, 0));
        }
        // The name is the upper-cased first word of the representative's or account's name plus
        // the two-digit sequence; a base X with sequence 3 gives X03.
        u.name = base + QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0'));
        // On a clash the letter X is appended until the name is free, so X03 becomes X03X.
        while (m_storage.users().userByName(u.name))
            u.name += QLatin1Char('X');
        // The password depends only on the final name, so it can be recomputed from the name
        // alone.
        u.password = password(u.name);
        u.email = u.name.toLower() + QStringLiteral("@bayi.ravel-demo.test");
        u.number = m_storage.users().addUser(u);
    });
    return u;
}

Representative DemoDataBuilder::newRepresentative()
{
    // The index is the number of representatives already stored, so the first gets personNames[0];
    // the phone digits follow it, and i = 2 gives 0532 424 16 42.
    const int i = int(m_storage.users().representatives().size());
    Representative r;
    r.name = pick(m_vocabulary.personNames, i);
    r.phone = QStringLiteral("0532 %1 %2 %3")
                  .arg(410 + i * 7).arg(10 + i * 3 % 90, 2, 10, QLatin1Char('0'))
                  .arg(20 + i * 11 % 80, 2, 10, QLatin1Char('0'));
    // The email is the first word of the name, a dot and the rest, each lower-cased after
    // asciiUpper.
    r.email = asciiUpper(r.name.section(QLatin1Char(' '), 0, 0)).toLower() + QLatin1Char('.')
              + asciiUpper(r.name.section(QLatin1Char(' '), 1)).toLower()
              + QStringLiteral("@ravel-demo.test");
    r.number = m_storage.users().addRepresentative(r);
    return r;
}

Account DemoDataBuilder::newAccount()
{
    // The index is the account count before this one is stored: i = 0 gives code 120.01.001, i = 1
    // the tax number 3240007919, and block and door numbers stay within 1–9 and 1–120.
    const int i = m_storage.users().accountCount();
    const auto &city = pick(m_vocabulary.cities, i);
    Account a;
    // Prefix steps by one, middle and suffix by co-prime strides, so that
    // names repeat only after many accounts.
    a.name = pick(m_vocabulary.firmPrefixes, i) + QLatin1Char(' ') + pick(m_vocabulary.firmMiddles, i * 2)
             + QLatin1Char(' ') + pick(m_vocabulary.firmSuffixes, i * 3);
    a.code = QStringLiteral("120.01.%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    a.city = city.name;
    a.district = pick(city.districts, i);
    a.address1 = QStringLiteral("%1 SANAYİ SİTESİ %2. BLOK").arg(a.district).arg(i % 9 + 1);
    a.address2 = QStringLiteral("NO: %1").arg(i * 7 % 120 + 1);
    a.phone1 = QStringLiteral("0212 %1 %2 %3").arg(500 + i).arg(10 + i % 90).arg(30 + i % 70);
    a.phone2 = QStringLiteral("0216 %1 %2 %3").arg(300 + i * 3 % 600).arg(10 + i * 7 % 90).arg(20 + i % 80);
    a.fax1 = QStringLiteral("0212 %1 %2 %3").arg(500 + i).arg(10 + i % 90).arg(31 + i % 68);
    a.gsm = QStringLiteral("0533 %1 %2 %3").arg(300 + i * 13 % 600).arg(10 + i % 90).arg(40 + i % 60);
    a.taxOffice = a.district + QStringLiteral(" V.D.");
    a.taxNumber = QStringLiteral("%1").arg(3240000000LL + qint64(i) * 7919, 10, 10, QLatin1Char('0'));
    a.contact = pick(m_vocabulary.personNames, i + 3);
    a.email = QStringLiteral("muhasebe%1@bayi.ravel-demo.test").arg(i + 1);
    // This may create a representative: the first four accounts each bring a new one, and later
    // accounts share them.
    a.representative = anyRepresentative();
    a.number = m_storage.users().addAccount(a);
    return a;
}

// Representatives serve accounts only once there are several of them: a new
// representative user takes one that already has customers, in turn.
Representative DemoDataBuilder::representativeForUser()
{
    const QList<Representative> all = m_storage.users().representatives();
    if (all.size() < kRepresentatives)
        return newRepresentative();
    // In fill() the accounts exist before any user, so normally all four representatives are there
    // and representative users take them by user count; a count of 6 picks all[2].
    return pick(all, m_storage.users().userCount());
}

int DemoDataBuilder::anyRepresentative()
{
    const QList<Representative> all = m_storage.users().representatives();
    if (all.size() < kRepresentatives)
        return newRepresentative().number;
    // The account count is read before the new account is stored, so account index i goes to
    // representative i modulo the number of representatives.
    return pick(all, m_storage.users().accountCount()).number;
}

// Six letters and digits without the easily confused ones (0/O, 1/I).
QString DemoDataBuilder::password(const QString &seed) const
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ23456789");
    // The prefixed name is hashed with SHA-256; each of the first six digest bytes, read as 0–255,
    // picks a letter modulo the 29 in the alphabet.
    const QByteArray digest = QCryptographicHash::hash(("ravel-demo:" + seed).toUtf8(), QCryptographicHash::Sha256);
    QString out;
    for (int i = 0; i < 6; ++i)
        out.append(alphabet.at(quint8(digest.at(i)) % alphabet.size()));
    return out;
}

} // namespace ravel::server
