#ifndef DAILYMOMENT_H
#define DAILYMOMENT_H

#include <QDate>
#include <QDateTime>
#include <QTime>

// A job at a time of day (a daily backup, a daily upload): due once for
// each date whose time the wall clock has passed, judged against the time
// it is now rather than a second that must be seen, so a clock set forward
// over the time catches the job up, a clock set back over it does not run
// a date twice, and a daylight-saving change neither skips nor repeats it
// (a time in the skipped hour comes at the first moment past it). A clock
// set forward over several dates runs the job once for all of them. A date
// whose time had passed when the job started is not run, but it never ran
// either: a clock set back before that time (a panel that started with its
// clock fast, then corrected) runs it when it passes the time again.
class DailyMoment
{
public:
    // Dates from `first` to `last`, both included; empty when `last` is invalid.
    struct Dates
    {
        QDate first;
        QDate last;
        bool isEmpty() const { return !last.isValid(); }
    };

    explicit DailyMoment(const QTime &time = QTime(0, 0)) : m_time(time) {}

    QTime time() const { return m_time; }

    // Notes the dates whose time has passed at `now` (an invalid time:
    // nothing), as the job starts: they are not run.
    void start(const QDateTime &now);
    // Whether the job is to run at `now`; true once per date. Without a
    // start, the first call only notes the dates whose time has passed.
    bool takeDue(const QDateTime &now) { return !takePassed(now).isEmpty(); }
    // The dates whose time has been passed since the last call, for a job
    // due only on some dates; as takeDue, the first call without a start
    // only notes them.
    Dates takePassed(const QDateTime &now);
    bool isStarted() const { return m_lastDate.isValid(); }
    // Milliseconds from `now` until the job is next due (0 when it is due).
    qint64 msecsToNext(const QDateTime &now) const;

private:
    // The latest date whose time has come at `now`.
    QDate latestPassed(const QDateTime &now) const;
    qint64 instantOn(const QDate &date) const;

    QTime m_time;
    // The latest date that had its run (or had passed at the first call).
    QDate m_lastDate;
    // Whether m_lastDate had passed at the first call rather than run.
    bool m_lastDateNotRun = false;
};

#endif // DAILYMOMENT_H
