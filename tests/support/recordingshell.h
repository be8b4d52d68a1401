#pragma once
// A shell for tests: records what the program asks of the desktop instead
// of doing it. Constructing one installs it; destroying it restores the
// system's shell.

#include "utils/shell.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace ravel {

// Thrown by terminate() when the test asks for it, so that the code after
// the call does not run on.
struct ProcessTerminated {
    int exitCode;
};

class RecordingShell : public Shell {
public:
    struct ProgramStart {
        QString program;
        QStringList args;
    };

    RecordingShell();
    ~RecordingShell() override;

    // What startProgram reports (true by default).
    void setStartResult(bool started);
    // What canOpenAddresses reports (true by default).
    void setCanOpenAddresses(bool can);
    // When on, terminate() throws ProcessTerminated after recording.
    void setThrowOnTerminate(bool on);

    QStringList openedDocuments() const;
    QList<ProgramStart> startedPrograms() const;
    QList<int> terminations() const;
    bool terminated() const;
    void clear();

    void openDocument(const QString &fileOrUrl) override;
    bool canOpenAddresses() const override;
    bool startProgram(const QString &program, const QStringList &args) override;
    void terminate(int exitCode) override;

private:
    mutable QMutex m_mutex;
    QStringList m_documents;
    QList<ProgramStart> m_programs;
    QList<int> m_exitCodes;
    bool m_startResult = true;
    bool m_canOpenAddresses = true;
    bool m_throwOnTerminate = false;
};

} // namespace ravel
