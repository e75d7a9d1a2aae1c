#ifndef CONNECTIONPACING_H
#define CONNECTIONPACING_H

#include <QtGlobal>

// When to try a device again whose connection failed or was lost: a second
// after each of the first FailuresAtMinimumPause failures in a row, for a
// device that blinks out or misbehaves for a while, and LongPauseMs after
// each later one, for a device switched off. A success ends the count.
// Times are a monotonic clock's milliseconds. Not thread-safe: one owner.
class ConnectionPacing
{
public:
    static constexpr qint64 MinimumPauseMs = 1000;
    static constexpr int FailuresAtMinimumPause = 10;
    static constexpr qint64 LongPauseMs = 2000;

    // The pause after `failuresInRow` failures (1 for the first).
    static qint64 pauseAfter(int failuresInRow);

    // Whether a connection may be tried at `now`.
    bool mayTry(qint64 now) const { return now >= m_notBefore; }
    void failed(qint64 now);
    void succeeded();
    int failuresInRow() const { return m_failures; }

private:
    qint64 m_notBefore = 0;
    int m_failures = 0;
};

#endif // CONNECTIONPACING_H
