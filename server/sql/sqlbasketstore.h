/*
 * Declares the SQL-backed basket store, which overrides each BasketStore operation on basket
 * lines. Its only state is a reference to the SqlSession it is given, so that session must outlive
 * the store.
 */
#pragma once
#include "server/storage/basketstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlBasketStore : public BasketStore {
public:
    explicit SqlBasketStore(SqlSession &session) : m_session(session) {}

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
    // Takes a WHERE fragment and the values for its placeholders, in placeholder order.
    QList<BasketLine> select(const QString &where, const QVariantList &binds);
    SqlSession &m_session;
};

} // namespace ravel::server
