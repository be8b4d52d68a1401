/*
 * Records each openDocument, startProgram and terminate request in lists guarded by one mutex, and
 * answers startProgram and canOpenAddresses from flags a test sets beforehand. The getters return
 * the lists by value, taken under the lock, so a test can read them while another thread keeps
 * calling the shell. clear() empties the three lists but leaves the flags as they were set.
 */
#include "recordingshell.h"

#include <QMutexLocker>

namespace ravel {

RecordingShell::RecordingShell()
{
    installShell(this);
}

RecordingShell::~RecordingShell()
{
    installShell(nullptr);
}

void RecordingShell::setStartResult(bool started)
{
    QMutexLocker lock(&m_mutex);
    m_startResult = started;
}

void RecordingShell::setCanOpenAddresses(bool can)
{
    QMutexLocker lock(&m_mutex);
    m_canOpenAddresses = can;
}

bool RecordingShell::canOpenAddresses() const
{
    QMutexLocker lock(&m_mutex);
    return m_canOpenAddresses;
}

void RecordingShell::setThrowOnTerminate(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_throwOnTerminate = on;
}

QStringList RecordingShell::openedDocuments() const
{
    QMutexLocker lock(&m_mutex);
    return m_documents;
}

QList<RecordingShell::ProgramStart> RecordingShell::startedPrograms() const
{
    QMutexLocker lock(&m_mutex);
    return m_programs;
}

QList<int> RecordingShell::terminations() const
{
    QMutexLocker lock(&m_mutex);
    return m_exitCodes;
}

bool RecordingShell::terminated() const
{
    QMutexLocker lock(&m_mutex);
    return !m_exitCodes.isEmpty();
}

void RecordingShell::clear()
{
    QMutexLocker lock(&m_mutex);
    m_documents.clear();
    m_programs.clear();
    m_exitCodes.clear();
}

void RecordingShell::openDocument(const QString &fileOrUrl)
{
    QMutexLocker lock(&m_mutex);
    m_documents << fileOrUrl;
}

bool RecordingShell::startProgram(const QString &program, const QStringList &args)
{
    QMutexLocker lock(&m_mutex);
    // The call is appended even when m_startResult is false, so startedPrograms() also lists the
    // starts that were reported as failed.
    m_programs << ProgramStart{program, args};
    return m_startResult;
}

void RecordingShell::terminate(int exitCode)
{
    // The exit code is recorded before anything is thrown, so terminations() and terminated()
    // include this call even when it throws; the inner scope releases the lock before the throw.
    bool raise = false;
    {
        QMutexLocker lock(&m_mutex);
        m_exitCodes << exitCode;
        raise = m_throwOnTerminate;
    }
    if (raise)
        throw ProcessTerminated{exitCode};
}

} // namespace ravel
