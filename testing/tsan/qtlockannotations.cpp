#include "qtlockannotations.h"

#if defined(__SANITIZE_THREAD__)

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFutureInterfaceBase>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QSharedMemory>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {

// QtCore's own definition of the function of mangled name `name`.
template<typename Function>
Function qtCore(const char *name)
{
    void *symbol = ::dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "Qt lock annotations: QtCore has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

#define QT_CORE(name, ...) static const auto real = qtCore<__VA_ARGS__>(name)

} // namespace

// A lock is acquired when the real call returns holding it and released
// just before the real call lets it go; the inline fast paths of
// QBasicMutex are atomics on the same address, which ThreadSanitizer sees.

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    QT_CORE("_ZN6QMutex4lockEv", void (*)(QMutex *));
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    QT_CORE("_ZN6QMutex7tryLockEi", bool (*)(QMutex *, int));
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    QT_CORE("_ZN6QMutex6unlockEv", void (*)(QMutex *));
    __tsan_release(this);
    real(this);
}

void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    QT_CORE("_ZN11QBasicMutex12lockInternalEv", void (*)(QBasicMutex *));
    real(this);
    __tsan_acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    QT_CORE("_ZN11QBasicMutex12lockInternalEi", bool (*)(QBasicMutex *, int));
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QBasicMutex::unlockInternal() noexcept
{
    QT_CORE("_ZN11QBasicMutex14unlockInternalEv", void (*)(QBasicMutex *));
    __tsan_release(this);
    real(this);
}

void QReadWriteLock::lockForRead()
{
    QT_CORE("_ZN14QReadWriteLock11lockForReadEv", void (*)(QReadWriteLock *));
    real(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForRead()
{
    QT_CORE("_ZN14QReadWriteLock14tryLockForReadEv", bool (*)(QReadWriteLock *));
    const bool locked = real(this);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    QT_CORE("_ZN14QReadWriteLock14tryLockForReadEi", bool (*)(QReadWriteLock *, int));
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QReadWriteLock::lockForWrite()
{
    QT_CORE("_ZN14QReadWriteLock12lockForWriteEv", void (*)(QReadWriteLock *));
    real(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForWrite()
{
    QT_CORE("_ZN14QReadWriteLock15tryLockForWriteEv", bool (*)(QReadWriteLock *));
    const bool locked = real(this);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    QT_CORE("_ZN14QReadWriteLock15tryLockForWriteEi", bool (*)(QReadWriteLock *, int));
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QReadWriteLock::unlock()
{
    QT_CORE("_ZN14QReadWriteLock6unlockEv", void (*)(QReadWriteLock *));
    __tsan_release(this);
    real(this);
}

// A wait lets its lock go and takes it again inside QtCore; what a waker
// did before waking is seen by the waiter after the wait.
bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    QT_CORE("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer", bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer));
    __tsan_release(lockedMutex);
    const bool woken = real(this, lockedMutex, deadline);
    __tsan_acquire(this);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    QT_CORE("_ZN14QWaitCondition4waitEP6QMutexm", bool (*)(QWaitCondition *, QMutex *, unsigned long));
    __tsan_release(lockedMutex);
    const bool woken = real(this, lockedMutex, time);
    __tsan_acquire(this);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lockedReadWriteLock, QDeadlineTimer deadline)
{
    QT_CORE("_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer",
            bool (*)(QWaitCondition *, QReadWriteLock *, QDeadlineTimer));
    __tsan_release(lockedReadWriteLock);
    const bool woken = real(this, lockedReadWriteLock, deadline);
    __tsan_acquire(this);
    __tsan_acquire(lockedReadWriteLock);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lockedReadWriteLock, unsigned long time)
{
    QT_CORE("_ZN14QWaitCondition4waitEP14QReadWriteLockm", bool (*)(QWaitCondition *, QReadWriteLock *, unsigned long));
    __tsan_release(lockedReadWriteLock);
    const bool woken = real(this, lockedReadWriteLock, time);
    __tsan_acquire(this);
    __tsan_acquire(lockedReadWriteLock);
    return woken;
}

void QWaitCondition::wakeOne()
{
    QT_CORE("_ZN14QWaitCondition7wakeOneEv", void (*)(QWaitCondition *));
    __tsan_release(this);
    real(this);
}

void QWaitCondition::wakeAll()
{
    QT_CORE("_ZN14QWaitCondition7wakeAllEv", void (*)(QWaitCondition *));
    __tsan_release(this);
    real(this);
}

void QSemaphore::acquire(int n)
{
    QT_CORE("_ZN10QSemaphore7acquireEi", void (*)(QSemaphore *, int));
    real(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    QT_CORE("_ZN10QSemaphore10tryAcquireEi", bool (*)(QSemaphore *, int));
    const bool acquired = real(this, n);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    QT_CORE("_ZN10QSemaphore10tryAcquireEii", bool (*)(QSemaphore *, int, int));
    const bool acquired = real(this, n, timeout);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

void QSemaphore::release(int n)
{
    QT_CORE("_ZN10QSemaphore7releaseEi", void (*)(QSemaphore *, int));
    __tsan_release(this);
    real(this, n);
}

// An implicitly shared byte array or string is freed by the thread that
// drops its last reference. Assigned over (or cleared) inside QtCore, a
// holder drops its reference there, unseen; the last holder drops it in
// our code and frees the data. The reference count, the first word of the
// data, is released before QtCore drops it.
namespace {

void releaseShared(const void *value)
{
    __tsan_release(*static_cast<void *const *>(value));
}

} // namespace

QByteArray &QByteArray::operator=(const QByteArray &other) noexcept
{
    QT_CORE("_ZN10QByteArrayaSERKS_", QByteArray &(*)(QByteArray *, const QByteArray &));
    releaseShared(this);
    return real(this, other);
}

void QByteArray::clear()
{
    QT_CORE("_ZN10QByteArray5clearEv", void (*)(QByteArray *));
    releaseShared(this);
    real(this);
}

QString &QString::operator=(const QString &other) noexcept
{
    QT_CORE("_ZN7QStringaSERKS_", QString &(*)(QString *, const QString &));
    releaseShared(this);
    return real(this, other);
}

// A shared memory segment's lock is a system semaphore, taken and given
// inside QtCore: ordered per object, as the threads of one process share
// the one they hold (two objects of one key are not ordered here).
bool QSharedMemory::lock()
{
    QT_CORE("_ZN13QSharedMemory4lockEv", bool (*)(QSharedMemory *));
    const bool locked = real(this);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

bool QSharedMemory::unlock()
{
    QT_CORE("_ZN13QSharedMemory6unlockEv", bool (*)(QSharedMemory *));
    __tsan_release(this);
    return real(this);
}

// A thread ends inside QtCore, which tells those that wait for it
// (QThread::wait, isRunning, isFinished) through its own locks, and may
// tell them before its start function has returned. Every thread started
// here notes its end under a lock ThreadSanitizer sees; a wait that finds
// a thread ended waits for that note and takes it.
namespace {

struct ThreadStart
{
    void *(*routine)(void *);
    void *argument;
};

// Never destroyed: threads may end while the process exits.
struct ThreadEnds
{
    std::mutex lock;
    std::condition_variable noted;
    std::unordered_set<const void *> running;
};

ThreadEnds &ends()
{
    static auto *ends = new ThreadEnds;
    return *ends;
}

void *startAnnotated(void *start)
{
    const ThreadStart begun = *static_cast<ThreadStart *>(start);
    delete static_cast<ThreadStart *>(start);
    void *result = begun.routine(begun.argument);
    const std::lock_guard<std::mutex> locker(ends().lock);
    ends().running.erase(begun.argument);
    ends().noted.notify_all();
    return result;
}

// Called once QtCore says the thread ended.
void takeEnd(const void *thread)
{
    std::unique_lock<std::mutex> locker(ends().lock);
    ends().noted.wait(locker, [thread] { return ends().running.count(thread) == 0; });
}

// The future's shared state: what every copy of a QFutureInterfaceBase
// points at, right after its table of virtual functions.
const void *sharedState(const QFutureInterfaceBase *future)
{
    return reinterpret_cast<void *const *>(future)[1];
}

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                              void *argument) noexcept
{
    QT_CORE("pthread_create", int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *));
    {
        const std::lock_guard<std::mutex> locker(ends().lock);
        ends().running.insert(argument);
    }
    auto *start = new ThreadStart{routine, argument};
    const int started = real(thread, attributes, startAnnotated, start);
    if (started != 0) {
        delete start;
        const std::lock_guard<std::mutex> locker(ends().lock);
        ends().running.erase(argument);
    }
    return started;
}

bool QThread::wait(QDeadlineTimer deadline)
{
    QT_CORE("_ZN7QThread4waitE14QDeadlineTimer", bool (*)(QThread *, QDeadlineTimer));
    const bool ended = real(this, deadline);
    if (ended)
        takeEnd(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    QT_CORE("_ZN7QThread4waitEm", bool (*)(QThread *, unsigned long));
    const bool ended = real(this, time);
    if (ended)
        takeEnd(this);
    return ended;
}

bool QThread::isFinished() const
{
    QT_CORE("_ZNK7QThread10isFinishedEv", bool (*)(const QThread *));
    const bool ended = real(this);
    if (ended)
        takeEnd(this);
    return ended;
}

bool QThread::isRunning() const
{
    QT_CORE("_ZNK7QThread9isRunningEv", bool (*)(const QThread *));
    const bool running = real(this);
    if (!running)
        takeEnd(this);
    return running;
}

// A task handed to a thread pool is started on the handing thread and
// asks whether it was cancelled first thing on the pool's.
void QFutureInterfaceBase::reportStarted()
{
    QT_CORE("_ZN20QFutureInterfaceBase13reportStartedEv", void (*)(QFutureInterfaceBase *));
    real(this);
    __tsan_release(this);
}

// Before anything of the task is read on the pool's thread.
bool QFutureInterfaceBase::isCanceled() const
{
    QT_CORE("_ZNK20QFutureInterfaceBase10isCanceledEv", bool (*)(const QFutureInterfaceBase *));
    __tsan_acquire(const_cast<QFutureInterfaceBase *>(this));
    return real(this);
}

void QFutureInterfaceBase::reportFinished()
{
    QT_CORE("_ZN20QFutureInterfaceBase14reportFinishedEv", void (*)(QFutureInterfaceBase *));
    __tsan_release(const_cast<void *>(sharedState(this)));
    real(this);
}

void QFutureInterfaceBase::waitForFinished()
{
    QT_CORE("_ZN20QFutureInterfaceBase15waitForFinishedEv", void (*)(QFutureInterfaceBase *));
    real(this);
    __tsan_acquire(const_cast<void *>(sharedState(this)));
}

bool QFutureInterfaceBase::isFinished() const
{
    QT_CORE("_ZNK20QFutureInterfaceBase10isFinishedEv", bool (*)(const QFutureInterfaceBase *));
    const bool finished = real(this);
    if (finished)
        __tsan_acquire(const_cast<void *>(sharedState(this)));
    return finished;
}

// An event or a queued call handed to another thread's loop is queued and
// taken under QtCore's own locks: what the poster did before it happens
// before the receiver handles it, and a blocking call's caller goes on
// after it was handled. The poster releases the receiver, and QtCore's
// event-notify callback, called before each event is handed to the
// application (in every program that links this, whatever its application
// class), takes it; a queued signal's receivers are not known where it is
// emitted, so every emission releases one token that every queued call
// takes, and every event handled releases one that a blocking call takes
// as it returns (more order than there is: it may hide a race, never make
// one up). A post releases its receiver again as it returns: QtCore reads
// the receiver while posting, and a later event (its deletion) must find
// that read before it.
namespace {

char queuedSignals;
char handledEvents;

void takeBlockingReturn(Qt::ConnectionType type)
{
    if (type == Qt::BlockingQueuedConnection)
        __tsan_acquire(&handledEvents);
}

// QtCore's callback data: the receiver, the event and the result; false
// lets QtCore deliver the event as ever.
bool takeEvent(void **data)
{
    __tsan_acquire(data[0]);
    if (static_cast<QEvent *>(data[1])->type() == QEvent::MetaCall)
        __tsan_acquire(&queuedSignals);
    return false;
}

[[maybe_unused]] const bool eventsTaken = QInternal::registerCallback(QInternal::EventNotifyCallback, takeEvent);

} // namespace

void QtLockAnnotations::eventHandled()
{
    __tsan_release(&handledEvents);
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    QT_CORE("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi", void (*)(QObject *, QEvent *, int));
    __tsan_release(receiver);
    real(receiver, event, priority);
    __tsan_release(receiver);
}

namespace {

// A functor handed to invokeMethod() is called on the receiver's thread
// and freed by whichever thread drops its last reference, a count kept
// inside QtCore. It is handed over in a stand-in that releases the call as
// it ends and takes that before the functor is freed.
class HandedFunctor : public QtPrivate::QSlotObjectBase
{
public:
    explicit HandedFunctor(QtPrivate::QSlotObjectBase *functor)
        : QSlotObjectBase(&impl)
        , m_functor(functor)
    {
    }

private:
    static void impl(int operation, QSlotObjectBase *self, QObject *receiver, void **arguments, bool *)
    {
        auto *handed = static_cast<HandedFunctor *>(self);
        if (operation == Call) {
            handed->m_functor->call(receiver, arguments);
            __tsan_release(handed);
        } else if (operation == Destroy) {
            __tsan_acquire(handed);
            handed->m_functor->destroyIfLastRef();
            delete handed;
        }
    }

    QtPrivate::QSlotObjectBase *m_functor;
};

} // namespace

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    QT_CORE("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv",
            bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *));
    auto *handed = new HandedFunctor(slot);
    __tsan_release(object);
    const bool invoked = real(object, handed, type, ret);
    __tsan_release(object);
    takeBlockingReturn(type);
    return invoked;
}

bool QMetaObject::invokeMethod(QObject *object, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument a0, QGenericArgument a1,
                               QGenericArgument a2, QGenericArgument a3, QGenericArgument a4, QGenericArgument a5,
                               QGenericArgument a6, QGenericArgument a7, QGenericArgument a8, QGenericArgument a9)
{
    QT_CORE("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGeneric"
            "ArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_",
            bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                     QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                     QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument));
    __tsan_release(object);
    const bool invoked = real(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    __tsan_release(object);
    takeBlockingReturn(type);
    return invoked;
}

void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int localSignalIndex, void **argv)
{
    QT_CORE("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv", void (*)(QObject *, const QMetaObject *, int, void **));
    __tsan_release(&queuedSignals);
    real(sender, meta, localSignalIndex, argv);
}

void QMetaObject::activate(QObject *sender, int signalIndex, void **argv)
{
    QT_CORE("_ZN11QMetaObject8activateEP7QObjectiPPv", void (*)(QObject *, int, void **));
    __tsan_release(&queuedSignals);
    real(sender, signalIndex, argv);
}

void QMetaObject::activate(QObject *sender, int signalOffset, int localSignalIndex, void **argv)
{
    QT_CORE("_ZN11QMetaObject8activateEP7QObjectiiPPv", void (*)(QObject *, int, int, void **));
    __tsan_release(&queuedSignals);
    real(sender, signalOffset, localSignalIndex, argv);
}

void QtLockAnnotations::keep()
{
}

#else

void QtLockAnnotations::keep()
{
}

void QtLockAnnotations::eventHandled()
{
}

#endif // __SANITIZE_THREAD__
