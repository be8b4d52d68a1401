#pragma once
// The deterministic demo data set: representatives, customer accounts and
// users of every kind, drawn from the demo vocabulary. The same database
// state always yields the same names and passwords; the same day the same
// data (its dates are counted back from that day).

#include "demovocabulary.h"
#include "server/storage/storage.h"
#include "server/storage/userstore.h"

#include <QDate>

namespace ravel::server {

class DemoDataBuilder {
public:
    DemoDataBuilder(Storage &storage, DemoVocabulary vocabulary);

    // Fills the demo data once per database (a second call does nothing).
    void fill();
    void setStockCount(int stocks) { m_stocks = stocks; }
    // The day the demo's dates are counted back from; today unless set.
    void setToday(const QDate &today) { m_today = today; }

    // A new user of that kind, with a representative (kinds 1 and 2) or a
    // customer account of its own (every other kind); not bound to a machine.
    User createUser(int kind);

    // The user kinds (MusteriTipi) the demo covers.
    static constexpr int kKinds[] = {0, 1, 2, 3, 4};

private:
    Representative newRepresentative();
    Representative representativeForUser();
    Account newAccount();
    int anyRepresentative();
    QString password(const QString &seed) const;

    Storage &m_storage;
    DemoVocabulary m_vocabulary;
    int m_stocks = 20000;
    QDate m_today = QDate::currentDate();
};

} // namespace ravel::server
