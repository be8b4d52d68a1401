#pragma once
// A workstation for tests: every value settable, folders in a temporary
// folder that goes away with it. Constructing one installs it; destroying
// it restores the system's workstation.

#include "utils/workstation.h"

#include <QMutex>
#include <QTemporaryDir>

namespace ravel {

class FixedWorkstation : public Workstation {
public:
    FixedWorkstation();
    ~FixedWorkstation() override;

    void setDiskSerial(const QString &serial);
    // When on, diskSerial() throws as a failed system query does.
    void setDiskSerialFails(bool fails);
    void setAdapterAddresses(const QStringList &addresses);
    void setComputerName(const QString &name);
    void setUserName(const QString &name);
    void setLocalAddress(const QString &address);
    void setDocumentsFolder(const QString &folder);
    void setConfigFolder(const QString &folder);
    void setLocalDataFolder(const QString &folder);

    // The temporary folder holding the default folders.
    QString root() const;

    QString diskSerial() const override;
    QStringList adapterAddresses() const override;
    QString computerName() const override;
    QString userName() const override;
    QString localAddress() const override;
    QString documentsFolder() const override;
    QString configFolder() const override;
    QString localDataFolder() const override;

private:
    QTemporaryDir m_root;
    mutable QMutex m_mutex;
    QString m_diskSerial = QStringLiteral("WD-TEST0001");
    bool m_diskSerialFails = false;
    QStringList m_adapters{QStringLiteral("00-1A-2B-3C-4D-5E")};
    QString m_computerName = QStringLiteral("BAYI-PC");
    QString m_userName = QStringLiteral("bayi");
    QString m_localAddress = QStringLiteral("192.168.1.20");
    QString m_documents;
    QString m_config;
    QString m_localData;
};

} // namespace ravel
