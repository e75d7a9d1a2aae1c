#include "threadstart.h"

#include "descriptorlimit.h"
#include "kmessagecenter.h"

#include <QMutex>
#include <QMutexLocker>

#include <private/qeventdispatcher_unix_p.h>

#include <cerrno>
#include <cstring>

#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QMutex refusalMutex;
std::function<int(const QThread *)> refusal;
// One start at a time: each takes its descriptors before the next looks.
QMutex startMutex;

int refusalFor(const QThread *thread)
{
    QMutexLocker locker(&refusalMutex);
    return refusal ? refusal(thread) : 0;
}

// The error the system gives for the descriptors a thread's event loop
// opens first; 0 when there is room.
int descriptorShortage()
{
    int taken[ThreadStart::DescriptorsPerStart];
    int error = 0;
    int count = 0;
    for (; count < ThreadStart::DescriptorsPerStart; ++count) {
        taken[count] = ::eventfd(0, EFD_CLOEXEC);
        if (taken[count] < 0) {
            error = errno;
            break;
        }
    }
    while (count > 0)
        ::close(taken[--count]);
    return error;
}

// A thread makes its event loop as it starts, and the library behind the
// default one aborts the process when it finds no descriptor for its
// wake-up. Made here instead, right after the descriptors were seen free,
// a shortage is a start refused, not a process lost.
int giveEventDispatcher(QThread *thread)
{
    if (thread->eventDispatcher())
        return 0;
    if (const int error = descriptorShortage())
        return error;
    thread->setEventDispatcher(new QEventDispatcherUNIX);
    return 0;
}

void *doNothing(void *)
{
    return nullptr;
}

// The system answers "try again" also when it has no address space left
// for a stack: a mapping of that size tells which.
int stackShortage(uint stackBytes)
{
    void *stack = ::mmap(nullptr, stackBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return ENOMEM;
    ::munmap(stack, stackBytes);
    return 0;
}

// QThread keeps the reason of a refused start to itself: the same start,
// tried once more, gives it.
int probeStart(uint stackBytes)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return ENOMEM;
    if (stackBytes > 0)
        pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t probe;
    const int error = pthread_create(&probe, &attributes, doNothing, nullptr);
    pthread_attr_destroy(&attributes);
    if (error == 0)
        pthread_join(probe, nullptr);
    if (error == EAGAIN && stackShortage(stackBytes ? stackBytes : ThreadStart::DefaultStackBytes))
        return ENOMEM;
    return error;
}

} // namespace

bool ThreadStart::start(QThread *thread, QThread::Priority priority, QString *cause)
{
    if (thread->stackSize() == 0)
        thread->setStackSize(DefaultStackBytes);
    QMutexLocker locker(&startMutex);
    int error = refusalFor(thread);
    if (error == 0)
        error = giveEventDispatcher(thread);
    if (error == 0) {
        thread->start(priority);
        // A refused start leaves the thread neither running nor finished.
        if (thread->isRunning() || thread->isFinished())
            return true;
        error = probeStart(thread->stackSize());
        if (error == 0)
            error = EAGAIN;
    }
    if (cause)
        *cause = causeText(error);
    return false;
}

bool ThreadStart::canStart(QString *cause)
{
    QMutexLocker locker(&startMutex);
    int error = refusalFor(nullptr);
    if (error == 0)
        error = descriptorShortage();
    if (error == 0)
        error = probeStart(DefaultStackBytes);
    if (error != 0 && cause)
        *cause = causeText(error);
    return error == 0;
}

bool ThreadStart::startTold(QThread *thread, const QString &name, QThread::Priority priority)
{
    QString cause;
    if (start(thread, priority, &cause))
        return true;
    KHost::postMessage(thread, QObject::tr("Threads"), QObject::tr("cannot start the %1 thread: %2").arg(name, cause));
    return false;
}

QString ThreadStart::causeText(int error)
{
    switch (error) {
    case EAGAIN:
        return QStringLiteral("the system allows no more threads");
    case ENOMEM:
        return QStringLiteral("no memory is left for its stack");
    case EMFILE:
        return QStringLiteral("no file descriptor is left for its event loop (this process may open %1)")
            .arg(DescriptorLimit::soft());
    case ENFILE:
        return QStringLiteral("the system has no file descriptor left for its event loop");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

void ThreadStart::setRefusalForTesting(std::function<int(const QThread *)> newRefusal)
{
    QMutexLocker locker(&refusalMutex);
    refusal = std::move(newRefusal);
}
