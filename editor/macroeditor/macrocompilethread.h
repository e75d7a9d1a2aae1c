#ifndef MACROCOMPILETHREAD_H
#define MACROCOMPILETHREAD_H

#include "macrocompilesession.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class TagSystem;

// The worker that compiles macros for the editor's syntax check. A compile
// ends with a trial run of the macro, which may take long or never end, so
// it runs here rather than in the GUI thread: the editor queues a name,
// allows one compile with processOne, and gets compileCompleted when it is
// done. terminateOne stops a trial run that does not end; the item still
// completes, as a failed compile.
//
// Each queued name carries the custom macros as they stood when it was
// queued, so that the editor may go on changing the function pool while
// the compile runs.
class MacroCompileThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 50;
    static constexpr int StartChecks = 500;
    static constexpr int StartCheckIntervalMs = 10;

    explicit MacroCompileThread(QObject *parent = nullptr);
    // Ends the loop first: a QThread must not go while it runs.
    ~MacroCompileThread() override;

    // The process's compile thread, made on first use and never deleted.
    static MacroCompileThread *getInstance();

    // Queues `name` with a copy of the function pool's custom macros, taken
    // now, and the current project's tag database: call it from the GUI
    // thread, which edits the pool and alone may open the tag database.
    void pushWork(const QString &name);
    void pushWork(const QString &name, const MacroCompileSession::CustomMacros &customMacros);
    // Lets exactly one queued name be compiled; with none queued, the next
    // one pushed. A request made while a name compiles is for the next.
    void processOne();
    // Interrupts the trial run of the compile in progress.
    void terminateOne();
    // Ends the loop and waits for the thread to finish.
    void threadExit();
    // Starts the loop unless it runs; false, after telling the user, when
    // the thread does not come up.
    bool threadStart();

    // What the last compiled item left: its bytecode (empty when the
    // compile failed) and the error line and message of a failure. Read
    // them after compileCompleted.
    QByteArray bytecode() const;
    int errorLine() const;
    QString errorMessage() const;

signals:
    // Emitted in the compile thread once per compiled item.
    void compileCompleted(QString name);

protected:
    void run() override;

private:
    struct WorkItem
    {
        QString name;
        MacroCompileSession::CustomMacros customMacros;
        TagSystem *projectTags = nullptr;
    };

    bool takeWork(WorkItem &item);
    void compile(WorkItem &item);

    static MacroCompileThread *m_instance;

    // Guards the work list and the results.
    mutable QMutex m_compileMutex;
    QList<WorkItem> m_workList;
    QByteArray m_bytecode;
    int m_errorLine = 0;
    QString m_errorMessage;
    std::atomic<bool> m_exitFlag{false};
    std::atomic<bool> m_processFlag{false};
};

#endif // MACROCOMPILETHREAD_H
