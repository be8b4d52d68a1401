#pragma once
// The user's home, configuration and documents folders in a temporary
// folder of the test, so that what the program writes there (settings,
// downloaded receipts) stays out of the real ones and goes away with it.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace ravel::test {

class TemporaryHome {
public:
    // Points HOME and XDG_CONFIG_HOME here and drops XDG_DOCUMENTS_DIR, so
    // the documents folder is the one under this home; false when the
    // folder could not be made.
    bool install()
    {
        if (!m_dir.isValid())
            return false;
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        return true;
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace ravel::test
