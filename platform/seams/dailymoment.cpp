/*
 * Remembers the latest date whose moment has passed and finds that date anew at each call: a later
 * one means the job is due. The comparison is made on instants, which LocalMoments derives from
 * date and time, so a repeated hour counts from its first pass.
 */
#include "dailymoment.h"

#include "localmoments.h"

void DailyMoment::start(const QDateTime &now)
{
    if (now.isValid()) {
        m_lastDate = latestPassed(now);
        m_lastDateNotRun = true;
    }
}

DailyMoment::Dates DailyMoment::takePassed(const QDateTime &now)
{
    const QDate latest = latestPassed(now);
    if (!m_lastDate.isValid()) {
        start(now);
        return {};
    }
    if (latest < m_lastDate && m_lastDateNotRun) {
        // Set back before a time passed only at the start: due when it is passed.
        m_lastDate = latest;
        return {};
    }
    if (latest <= m_lastDate)
        return {};
    // From 5 June to 8 June this gives 6 to 8 June, which takeDue counts as one run.
    const Dates passed{m_lastDate.addDays(1), latest};
    m_lastDate = latest;
    m_lastDateNotRun = false;
    return passed;
}

qint64 DailyMoment::msecsToNext(const QDateTime &now) const
{
    const QDate latest = latestPassed(now);
    if (m_lastDate.isValid() && latest > m_lastDate)
        return 0;
    return qMax<qint64>(0, instantOn(latest.addDays(1)) - now.toMSecsSinceEpoch());
}

QDate DailyMoment::latestPassed(const QDateTime &now) const
{
    const QDate today = now.date();
    return instantOn(today) <= now.toMSecsSinceEpoch() ? today : today.addDays(-1);
}

qint64 DailyMoment::instantOn(const QDate &date) const
{
    return LocalMoments::firstInstant(LocalMoments::faceMs(date, m_time));
}
