#ifndef SERVERATTEMPTPACING_H
#define SERVERATTEMPTPACING_H

#include <QtGlobal>

// Keeps a driver whose server keeps dying from starting servers on every
// call: a second between starts for the first FailuresAtMinimumPause in a
// row, then LongPauseMs, as the link paces a station whose device is gone.
// A server reached ends the run.
class ServerAttemptPacing
{
public:
    static constexpr qint64 MinimumPauseMs = 1000;
    static constexpr int FailuresAtMinimumPause = 10;
    static constexpr qint64 LongPauseMs = 2000;

    // Whether an attempt may be made at `now` (milliseconds).
    bool due(qint64 now) const { return m_failures == 0 || now >= m_notBefore; }
    // An attempt was made at `now` and has not reached a serving server.
    void attempted(qint64 now);
    void reached() { m_failures = 0; }

private:
    int m_failures = 0;
    qint64 m_notBefore = 0;
};

#endif // SERVERATTEMPTPACING_H
