/*
 * Keeps representatives, accounts and users in SQL through a borrowed SqlSession. Each insert runs
 * alone in a transaction and returns the key that INSERT ... RETURNING gave back; each lookup runs
 * inside reading() and fills its result from the row in column order. Numbers of 0 and an empty
 * machine id are written as NULL, and the reads turn NULL back into 0 or empty text, so a user
 * added with account 0 reads back with account 0.
 */
#include "sqluserstore.h"

#include "sqlaccountrow.h"

#include "server/storage/storage.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

namespace {

// 0 stands for no value and binds as SQL NULL; any other number binds as given.
QVariant nullIfZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

} // namespace

// The statement and the read of its key share one transaction; no returned row gives 0.
int SqlUserStore::insert(const QString &sql, const QVariantList &binds)
{
    int id = 0;
    m_session.inTransaction([&] { id = sqlExec(m_session, sql, binds).returnedId(); });
    return id;
}

// 0 when the query gives no row.
int SqlUserStore::count(const QString &sql)
{
    int out = 0;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, sql);
        if (q.next())
            out = q.value(0).toInt();
    });
    return out;
}

int SqlUserStore::addRepresentative(const Representative &r)
{
    // Binds in column order; a number of 0 leaves satici_no NULL, and the returned number is the
    // one the row was stored with.
    return insert(QStringLiteral("INSERT INTO representatives(satici_no, name, phone, email) VALUES (?, ?, ?, ?) RETURNING satici_no"),
                  {nullIfZero(r.number), r.name, r.phone, r.email});
}

QList<Representative> SqlUserStore::representatives()
{
    QList<Representative> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT satici_no, name, phone, email FROM representatives ORDER BY satici_no"));
        // Rows come in satici_no order and fill the Representative's first four members in column
        // order.
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    });
    return out;
}

int SqlUserStore::addAccount(const Account &a)
{
    // Sixteen placeholders, bound in the order of the column list; an account number or
    // representative of 0 is stored as NULL.
    return insert(QStringLiteral("INSERT INTO accounts(carino, carikod, name, city, district, address1,"
                                 " address2, phone1, phone2, fax1, gsm, email, tax_office, tax_number,"
                                 " contact, satici_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING carino"),
                  {nullIfZero(a.number), a.code, a.name, a.city, a.district, a.address1, a.address2,
                   a.phone1, a.phone2, a.fax1, a.gsm, a.email, a.taxOffice, a.taxNumber, a.contact,
                   nullIfZero(a.representative)});
}

std::optional<Account> SqlUserStore::account(int number)
{
    std::optional<Account> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT ") + accountColumns() + QStringLiteral(" FROM accounts WHERE carino = ?"),
                              {number});
        // The optional stays empty when no account has this number.
        if (q.next())
            out = readAccount(q);
    });
    return out;
}

int SqlUserStore::accountCount()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM accounts"));
}

int SqlUserStore::addUser(const User &u)
{
    // An empty machine id is stored as NULL, the mark freeUserOfKind looks for, so a user added
    // without a machine counts as free.
    return insert(QStringLiteral("INSERT INTO users(sirano, machine_id, adi, sifre, musteri_tipi, aktif,"
                                 " kullanici_mail, carino, satici_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING sirano"),
                  {nullIfZero(u.number), u.machineId.isEmpty() ? QVariant() : QVariant(u.machineId),
                   u.name, u.password, u.kind, u.active, u.email, nullIfZero(u.account),
                   nullIfZero(u.representative)});
}

std::optional<User> SqlUserStore::userByName(const QString &name)
{
    // oneUser keeps only the first row the query returns.
    return oneUser(QStringLiteral("WHERE adi = ?"), {name});
}

std::optional<User> SqlUserStore::userByMachine(const QString &machineId)
{
    return oneUser(QStringLiteral("WHERE machine_id = ?"), {machineId});
}

std::optional<User> SqlUserStore::freeUserOfKind(int kind)
{
    // The unbound user of this kind with the lowest sirano: with users 3 and 5 both unbound, 3
    // comes back.
    return oneUser(QStringLiteral("WHERE musteri_tipi = ? AND machine_id IS NULL ORDER BY sirano LIMIT 1"), {kind});
}

void SqlUserStore::bindMachine(int userNumber, const QString &machineId)
{
    m_session.inTransaction([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral("UPDATE users SET machine_id = ? WHERE sirano = ?"),
                              {machineId, userNumber});
        // Throws StorageError unless exactly one row changed, as for a user number that does not
        // exist; the throw leaves the work before it returns, so nothing is committed.
        if (q.numRowsAffected() != 1)
            throw StorageError(QStringLiteral("Kullanıcı yok: %1").arg(userNumber).toStdString());
    });
}

int SqlUserStore::userCount()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM users"));
}

std::optional<TSonucBilgisi> SqlUserStore::userRecordByMachine(const QString &machineId)
{
    std::optional<TSonucBilgisi> out;
    m_session.reading([&] {
        // The representative is the user's own when set, else the account's; LEFT JOINs keep users
        // with neither, and COALESCE turns those missing parts into empty text or 0.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT u.machine_id, COALESCE(r.email, ''), u.sirano, COALESCE(a.name, ''), u.sifre,"
            " COALESCE(r.satici_no, 0), COALESCE(u.carino, 0), u.aktif, u.kullanici_mail, u.adi,"
            " COALESCE(r.phone, ''), COALESCE(a.carikod, ''), COALESCE(r.name, ''), u.musteri_tipi,"
            " (SELECT value FROM settings WHERE key = 'client_version')"
            " FROM users u"
            " LEFT JOIN accounts a ON a.carino = u.carino"
            " LEFT JOIN representatives r ON r.satici_no = COALESCE(u.satici_no, a.satici_no)"
            " WHERE u.machine_id = ?"), {machineId});
        if (!q.next())
            return;
        TSonucBilgisi b;
        b.BILGISAYARID = q.value(0).toString();
        b.SaticiMail = q.value(1).toString();
        b.Sirano = q.value(2).toInt();
        b.CariAdi = q.value(3).toString();
        b.SIFRE = q.value(4).toString();
        b.SaticiNo = q.value(5).toInt();
        b.CARINO = q.value(6).toInt();
        b.AKTIF = q.value(7).toInt();
        b.Kullanicimail = q.value(8).toString();
        b.ADI = q.value(9).toString();
        b.SaticiTelefon = q.value(10).toString();
        b.carikod = q.value(11).toString();
        // Set only when a row was found; no row leaves the optional empty.
        b.Varmi = true;
        b.SaticiAdi = q.value(12).toString();
        b.MusteriTipi = q.value(13).toInt();
        // With no client_version setting the subquery gives NULL and Version keeps TSonucBilgisi's
        // default.
        b.Version = q.value(14).isNull() ? TSonucBilgisi().Version : q.value(14).toInt();
        out = b;
    });
    return out;
}

std::optional<User> SqlUserStore::oneUser(const QString &where, const QVariantList &binds)
{
    std::optional<User> out;
    m_session.reading([&] {
        // where is appended after FROM users and may carry ORDER BY and LIMIT; binds fill its
        // placeholders by position.
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT sirano, COALESCE(machine_id, ''), adi, sifre, musteri_tipi,"
                                             " aktif, kullanici_mail, COALESCE(carino, 0), COALESCE(satici_no, 0)"
                                             " FROM users ") + where, binds);
        if (!q.next())
            return;
        User u;
        u.number = q.value(0).toInt();
        u.machineId = q.value(1).toString();
        u.name = q.value(2).toString();
        u.password = q.value(3).toString();
        u.kind = q.value(4).toInt();
        u.active = q.value(5).toInt();
        u.email = q.value(6).toString();
        u.account = q.value(7).toInt();
        u.representative = q.value(8).toInt();
        out = u;
    });
    return out;
}

} // namespace ravel::server
