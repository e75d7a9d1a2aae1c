#ifndef THREADSTART_H
#define THREADSTART_H

#include <QString>
#include <QThread>

#include <functional>

// Starts the runtime's threads and says why one cannot run. QThread only
// warns on standard error when the system refuses a thread, and a thread
// whose event loop finds no descriptor left for its wake-up takes the
// whole process down in the event loop's library; both are checked here,
// so that the owner can tell the operator and carry on without it.
class ThreadStart
{
public:
    // What a runtime thread's stack is given unless its owner chose: the
    // poll loops, timers and workers use a few tens of KiB, far below the
    // system's default of 8 MiB a thread, which a project of many links
    // would spend its address space on.
    static constexpr uint DefaultStackBytes = 512 * 1024;
    // Descriptors that must be free before a thread starts: its event
    // loop's wake-up and one more for whatever another thread opens
    // meanwhile.
    static constexpr int DescriptorsPerStart = 2;

    // Starts `thread` at `priority`; false, with the cause in `cause`
    // ("the system allows no more threads"), when it cannot run.
    static bool start(QThread *thread, QThread::Priority priority, QString *cause);
    static bool start(QThread *thread, QString *cause) { return start(thread, QThread::InheritPriority, cause); }

    // Whether a thread of the default stack could start now (for threads
    // that a pool starts out of sight); the cause in `cause` when not.
    static bool canStart(QString *cause);

    // start(), and a refused start told in the message center as the
    // thread's entry: "cannot start the `name` thread: cause".
    static bool startTold(QThread *thread, const QString &name,
                          QThread::Priority priority = QThread::InheritPriority);

    // The text for an errno value of a refused start.
    static QString causeText(int error);

    // Tests: asked before every start, answers the errno the system would
    // give (0 lets it start). An empty function ends the refusals.
    static void setRefusalForTesting(std::function<int(const QThread *)> refusal);
};

#endif // THREADSTART_H
