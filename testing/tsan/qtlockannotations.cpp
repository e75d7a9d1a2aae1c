#include "qtlockannotations.h"

#if defined(__SANITIZE_THREAD__)

#include <QDeadlineTimer>
#include <QFutureInterfaceBase>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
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

#endif // __SANITIZE_THREAD__

void QtLockAnnotations::keep()
{
}
