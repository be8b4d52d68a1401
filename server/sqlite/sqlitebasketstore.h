/*
 * Declares the SQLite BasketStore: an account's basket lines, lookups by line number or stock,
 * selection flags, and adding, updating and removing lines, all through a borrowed SqliteSession.
 */
#pragma once
#include "server/storage/basketstore.h"
#include "sqlitesession.h"

namespace ravel::server {

class SqliteBasketStore : public BasketStore {
public:
    explicit SqliteBasketStore(SqliteSession &session) : m_session(session) {}

    QList<BasketLine> lines(int account) override;
    QList<BasketLine> selectedLines(int account) override;
    std::optional<BasketLine> line(int number) override;
    std::optional<BasketLine> lineForStock(int account, int stock) override;
    int lineCount(int account) override;
    int addLine(const BasketLine &line) override;
    bool updateLine(const BasketLine &line) override;
    bool setSelection(int number, int sec) override;
    bool removeLine(int account, int number) override;
    int removeLines(int account, const QList<int> &numbers) override;
    int removeAll(int account) override;

private:
    // Takes a condition and its positional binds.
    QList<BasketLine> select(const QString &where, const QVariantList &binds);
    // A reference, so the session must outlive this store.
    SqliteSession &m_session;
};

} // namespace ravel::server
