#pragma once
// What the account, history, customer and mail tests share: one demo server
// with a dealer (WS-D), a second dealer (WS-E) and a representative of each
// kind (WS-R1, WS-R2), connections logged in as them, and small readers.

#include "appserverprocess.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QIODevice>
#include <QStringList>
#include <memory>

namespace ravel::test {

inline const QStringList kAccountsMachines{QStringLiteral("WS-D:0"), QStringLiteral("WS-E:0"),
                                           QStringLiteral("WS-R1:1"), QStringLiteral("WS-R2:2")};

inline QStringList accountsServerArguments(const QStringList &extra = {})
{
    QStringList args{QStringLiteral("--stocks"), QStringLiteral("2000")};
    for (const QString &m : kAccountsMachines)
        args << QStringLiteral("--register-machine") << m;
    return args + extra;
}

inline TSonucBilgisi userRecord(ServiceConnection &c, const QString &machine)
{
    TServerMethods1Client client(c);
    return *client.BuyukGetir(machine);
}

inline TServerMethods1Client::User copyOf(const TSonucBilgisi &r) { return std::make_unique<TSonucBilgisi>(r); }

inline QStringList columnNames(const MemTable &t)
{
    QStringList out;
    for (const FieldDef &f : t.fields())
        out.append(f.name);
    return out;
}

inline FieldType columnType(const MemTable &t, const QString &name)
{
    const int i = t.fieldIndex(name);
    if (i < 0)
        throw std::runtime_error("no column " + name.toStdString());
    return t.fields().at(i).type;
}

inline QByteArray readAll(QIODevice *stream)
{
    return stream ? stream->readAll() : QByteArray();
}

} // namespace ravel::test
