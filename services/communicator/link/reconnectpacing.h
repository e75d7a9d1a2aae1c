#ifndef RECONNECTPACING_H
#define RECONNECTPACING_H

#include "connectionpacing.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutex>

// Keeps the poll thread from knocking at a device that is gone: after an
// access failed with the device not connected, reads of that station wait a
// pause before the driver tries again: a second after each of the first
// FailuresAtMinimumPause failures in a row, for a device that blinks out or
// misbehaves for a while, and LongPauseMs after each later one, for a device
// switched off, so that a hundred such links cost next to nothing; never
// less than the link's poll interval. Every read until then fails as the
// last one did, without a connection attempt. Writes always go to the
// driver, and a success or an operator's reconnect ends the pause and the
// count of failures. Safe from any thread; a link with no station held back
// costs one atomic read.
class ReconnectPacing
{
public:
    static constexpr qint64 MinimumPauseMs = ConnectionPacing::MinimumPauseMs;
    static constexpr int FailuresAtMinimumPause = ConnectionPacing::FailuresAtMinimumPause;
    static constexpr qint64 LongPauseMs = ConnectionPacing::LongPauseMs;

    // Whether a read of `station` must wait at `now` (milliseconds).
    bool holdsBack(int station, qint64 now) const;
    // An access of `station` failed at `now` with the device not connected.
    void failedUnconnected(int station, qint64 now, qint64 pollIntervalMs);
    // `station` answered, or the operator asked to reconnect it.
    void release(int station);
    // Whether the last failure of `station` found its device gone.
    bool isHeld(int station) const;
    // Milliseconds from `now` until the first held station may be read
    // again; 0 when none is held back any more.
    qint64 msUntilNextRelease(qint64 now) const;

private:
    struct Hold
    {
        qint64 notBefore = 0;
        int failures = 0;  // in a row
    };

    mutable QMutex m_mutex;
    QHash<int, Hold> m_holds;
    QAtomicInt m_held = 0;
};

#endif // RECONNECTPACING_H
