/*
 * Implements Workstation with plain fields that tests set and the overrides return, all under one
 * mutex because they may be read from other threads. The three folders default to subfolders of a
 * temporary directory that is deleted with the object. Construction installs this object and
 * destruction installs null in its place.
 */
#include "fixedworkstation.h"

#include <QDir>
#include <QMutexLocker>

#include <stdexcept>

namespace ravel {

// m_root is constructed before the body runs, so its path exists here. The folders are created
// before installation, so a reader never sees missing default folders. Folders set later are not
// created.
FixedWorkstation::FixedWorkstation()
{
    const QString base = m_root.path();
    m_documents = base + QStringLiteral("/Documents");
    m_config = base + QStringLiteral("/config");
    m_localData = base + QStringLiteral("/local");
    for (const QString &folder : {m_documents, m_config, m_localData})
        QDir().mkpath(folder);
    installWorkstation(this);
}

FixedWorkstation::~FixedWorkstation()
{
    installWorkstation(nullptr);
}

// Each generated setter assigns under the same mutex that the getters lock.
#define RAVEL_FIXED_SETTER(name, member, Type)   \
    void FixedWorkstation::name(const Type &v)   \
    {                                            \
        QMutexLocker lock(&m_mutex);             \
        member = v;                              \
    }

RAVEL_FIXED_SETTER(setDiskSerial, m_diskSerial, QString)
RAVEL_FIXED_SETTER(setAdapterAddresses, m_adapters, QStringList)
RAVEL_FIXED_SETTER(setComputerName, m_computerName, QString)
RAVEL_FIXED_SETTER(setUserName, m_userName, QString)
RAVEL_FIXED_SETTER(setLocalAddress, m_localAddress, QString)
RAVEL_FIXED_SETTER(setDocumentsFolder, m_documents, QString)
RAVEL_FIXED_SETTER(setConfigFolder, m_config, QString)
RAVEL_FIXED_SETTER(setLocalDataFolder, m_localData, QString)
#undef RAVEL_FIXED_SETTER

void FixedWorkstation::setDiskSerialFails(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_diskSerialFails = fails;
}

// Reads without the lock because m_root never changes after construction.
QString FixedWorkstation::root() const
{
    return m_root.path();
}

// Throws while the flag is on. The stored serial is kept and returned again once the flag is
// cleared.
QString FixedWorkstation::diskSerial() const
{
    QMutexLocker lock(&m_mutex);
    if (m_diskSerialFails)
        throw std::runtime_error("disk query failed");
    return m_diskSerial;
}

QStringList FixedWorkstation::adapterAddresses() const
{
    QMutexLocker lock(&m_mutex);
    return m_adapters;
}

QString FixedWorkstation::computerName() const
{
    QMutexLocker lock(&m_mutex);
    return m_computerName;
}

QString FixedWorkstation::userName() const
{
    QMutexLocker lock(&m_mutex);
    return m_userName;
}

QString FixedWorkstation::localAddress() const
{
    QMutexLocker lock(&m_mutex);
    return m_localAddress;
}

QString FixedWorkstation::documentsFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_documents;
}

QString FixedWorkstation::configFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_config;
}

QString FixedWorkstation::localDataFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_localData;
}

} // namespace ravel
