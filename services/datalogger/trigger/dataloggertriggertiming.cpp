// Interval recording and daily backups on the timer thread.
#include "dataloggertrigger.h"

#include "clock.h"
#include "dataloggerservice.h"
#include "kmessagecenter.h"
#include "krtc.h"
#include "threadstart.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTime>

#include <limits>

namespace {

// The longest interval an interval tag can set, in seconds.
constexpr int MaxIntervalSeconds = std::numeric_limits<int>::max() / 1000;

} // namespace

bool DataLoggerTrigger::startTimerThread(QString *cause)
{
    if (m_timerThread.isRunning())
        return true;
    QString failure;
    if (ThreadStart::start(&m_timerThread, &failure))
        return true;
    KHost::postMessage(this, tr("Data logger"),
                       DataLoggerService::recordsCannotBeKept(QStringLiteral("timer"), failure));
    if (cause)
        *cause = failure;
    return false;
}

bool DataLoggerTrigger::startTiming(QString *cause)
{
    if (!startTimerThread(cause))
        return false;
    QMutexLocker locker(&m_intervalMutex);
    const QList<int> intervals = m_intervalBaseTimes.keys();
    for (int interval : intervals)
        setPreTriggerTimeHash(interval);
    // Dates passed before the start are not backed up.
    const QDateTime wall = panelTime();
    for (DailyBackup &daily : m_dailyBackups)
        daily.moment.start(wall);
    m_timing = true;
    return true;
}

QDateTime DataLoggerTrigger::panelTime()
{
    timeval rtc{};
    KRtc::getTimeVal(&rtc);
    return QDateTime::fromMSecsSinceEpoch(qint64(rtc.tv_sec) * 1000 + rtc.tv_usec / 1000);
}

void DataLoggerTrigger::stopTimerThread()
{
    m_timerThread.quit();
    m_timerThread.wait();
}

void DataLoggerTrigger::finishTiming()
{
    if (!m_timerThread.isRunning())
        return;
    stopTimerThread();
    timerTrigger();
}

// At set-up, before the thread runs: no lock.
void DataLoggerTrigger::addToInterval(int g, int interval)
{
    if (interval <= 0)
        return;
    m_intervalGroups[interval].insert(g);
    setPreTriggerTimeHash(interval);
}

void DataLoggerTrigger::setPreTriggerTimeHash(int interval)
{
    const qint64 now = Clock::instance()->monotonicMs();
    m_intervalBaseTimes[interval] = now - now % 1000;
}

void DataLoggerTrigger::changeGroupInterval(int group, int seconds)
{
    if (seconds <= 0)
        return;
    const int interval = qMin(seconds, MaxIntervalSeconds) * 1000;
    QMutexLocker locker(&m_intervalMutex);
    const QList<int> intervals = m_intervalGroups.keys();
    for (int old : intervals) {
        QSet<int> &groups = m_intervalGroups[old];
        if (!groups.remove(group) || !groups.isEmpty())
            continue;
        m_intervalGroups.remove(old);
        m_intervalBaseTimes.remove(old);
    }
    m_intervalGroups[interval].insert(group);
    // An interval other groups already use keeps its grid.
    if (!m_intervalBaseTimes.contains(interval))
        setPreTriggerTimeHash(interval);
}

QHash<int, QSet<int>> DataLoggerTrigger::intervalGroups() const
{
    QMutexLocker locker(&m_intervalMutex);
    return m_intervalGroups;
}

QHash<int, qint64> DataLoggerTrigger::intervalBaseTimes() const
{
    QMutexLocker locker(&m_intervalMutex);
    return m_intervalBaseTimes;
}

// The base time moves on by one interval per record, not to the present:
// periods stay on their grid of whole seconds, and after a stall each tick
// records once until the grid is caught up. A clock that stepped back
// restarts the interval from the present, without a record. A daily backup
// runs once for each date whose time has come, also when the wall clock was
// set over it either way.
void DataLoggerTrigger::timerTrigger()
{
    QMutexLocker locker(&m_intervalMutex);
    if (!m_timing)
        return;
    const qint64 now = Clock::instance()->monotonicMs();
    const QList<int> intervals = m_intervalBaseTimes.keys();
    for (int interval : intervals) {
        if (interval <= 0)
            continue;
        qint64 &base = m_intervalBaseTimes[interval];
        const qint64 elapsed = now - base;
        if (elapsed >= interval) {
            for (int g : activeGroups(m_intervalGroups.value(interval)))
                m_service->trigger(g, false);
            base += interval;
        } else if (elapsed < 0) {
            base = now;
        }
    }
    if (m_service)
        m_service->syncHeldRecords();
    // The daily backups, once a date each, judged against the panel clock.
    const QDateTime wall = panelTime();
    for (DailyBackup &daily : m_dailyBackups) {
        if (!daily.moment.takeDue(wall))
            continue;
        qDebug() << "backup timer trigger!";
        for (int g : qAsConst(daily.groups))
            m_service->backup(g);
    }
}
