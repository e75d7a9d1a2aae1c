#ifndef DMC50WRITEQUEUE_H
#define DMC50WRITEQUEUE_H

#include "dmc50cpl.h"

#include <QMap>
#include <QMutex>
#include <QQueue>
#include <QVector>

#include <functional>

// The (address, value) pairs waiting to be written, per station, in the
// order they came, each write's apart: the controller refuses a frame
// whole, so a frame carries the pairs of one write and a refused one takes
// no other write with it. A station holds at most MaxPairsPerStation: a whole
// program write is 768 pairs, and a controller that takes none must not
// make the queue grow without end. Safe to use from any thread.
class Dmc50WriteQueue
{
public:
    static constexpr int MaxPairsPerStation = 4096;

    // Appends all the pairs, or none when they would pass the bound.
    bool enqueue(quint8 station, const QVector<CplAddrArg> &pairs);
    int size(quint8 station) const;
    // The value the latest waiting pair writes to `address`; false when
    // none waits for it.
    bool pendingValue(quint8 station, quint32 address, quint32 &value) const;
    bool isEmpty() const;
    // Takes up to `max` pairs of the front write of the first station
    // (lowest id) that has any and that `waits` does not hold back; false
    // when there is none.
    bool takeBatch(int max, const std::function<bool(quint8)> &waits, quint8 &station, QVector<CplAddrArg> &batch);
    // Puts a batch taken back at the front of its station's pairs, to be
    // sent again before them.
    void putBack(quint8 station, const QVector<CplAddrArg> &batch);
    // Pairs taken that never reached the controller, counted per station
    // from the start, so that a caller can tell whether its writes went out.
    void countLost(quint8 station, int pairs);
    quint64 lost(quint8 station) const;

private:
    struct Station
    {
        QQueue<CplAddrArg> pairs;
        // How many of the pairs each write has, front first.
        QQueue<int> writes;
    };

    mutable QMutex m_mutex;
    QMap<quint8, Station> m_stations;
    QMap<quint8, quint64> m_lost;
};

#endif // DMC50WRITEQUEUE_H
