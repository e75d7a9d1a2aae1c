#ifndef SILENTSTATIONS_H
#define SILENTSTATIONS_H

#include <QMutex>
#include <QSet>

#include <atomic>

// The stations of a link that did not answer in the current poll round.
// On a line of several stations one that is switched off, or answers
// nothing the driver can use, is asked once a round: its other reads of the
// round fail at once, without waiting out its time-out again, so that it
// costs the other stations of the line at most one time-out a round. Any
// thread; a link with no such station costs one atomic read.
class SilentStations
{
public:
    bool failedThisRound(int station) const;
    void failed(int station);
    // The next round asks every station again.
    void nextRound();

private:
    mutable QMutex m_lock;
    QSet<int> m_failed;
    std::atomic<bool> m_any{false};
};

#endif // SILENTSTATIONS_H
