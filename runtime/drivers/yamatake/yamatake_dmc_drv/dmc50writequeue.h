#ifndef DMC50WRITEQUEUE_H
#define DMC50WRITEQUEUE_H

#include "dmc50cpl.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QVector>

#include <functional>

// The (address, value) pairs waiting to be written, per station, in the
// order they came, each write's apart: the controller refuses a frame
// whole, so a frame carries the pairs of one write and a refused one takes
// no other write with it. A station holds at most MaxPairsPerStation: a whole
// program write is 768 pairs, and a controller that takes none must not
// make the queue grow without end. A write may be followed: its outcome,
// the controller's answer to its frames, waits for its caller. Safe to use
// from any thread.
class Dmc50WriteQueue
{
public:
    static constexpr int MaxPairsPerStation = 4096;

    // How a followed write ended: every frame taken, one refused (the rest
    // of the write is not sent), or not answered.
    enum class Outcome { Pending, Written, Refused, NotAnswered };

    // Up to `max` pairs of one write, the frame they go out in.
    struct Batch
    {
        quint8 station = 0;
        QVector<CplAddrArg> pairs;
        quint64 write = 0; // 0: nobody follows it
        bool last = false; // the write's last pairs
        int unanswered = 0; // the times they went unanswered
    };

    // Appends all the pairs, or none when they would pass the bound; with
    // `follow`, the write's number goes to `*follow` for outcome().
    bool enqueue(quint8 station, const QVector<CplAddrArg> &pairs, quint64 *follow = nullptr);
    int size(quint8 station) const;
    // The value the latest waiting pair writes to `address`; false when
    // none waits for it.
    bool pendingValue(quint8 station, quint32 address, quint32 &value) const;
    bool isEmpty() const;
    // Takes up to `max` pairs of the front write of the first station
    // (lowest id) that has any and that `waits` does not hold back; false
    // when there is none.
    bool takeBatch(int max, const std::function<bool(quint8)> &waits, Batch &batch);
    // Puts a batch taken back at the front of its station's pairs, to be
    // sent again before them, with the times it went unanswered.
    void putBack(const Batch &batch);

    // The batch's write ended: its frames all taken (Written once its last
    // is), or refused or not answered with `text`, the rest of the write
    // left out. Pairs that did not reach the controller count as lost.
    void landed(const Batch &batch);
    void failed(const Batch &batch, Outcome outcome, const QString &text);
    // Every write waiting for `station` is not answered, with `text`.
    void failStation(quint8 station, const QString &text);
    // The stations with pairs waiting.
    QList<quint8> stations() const;

    // A followed write's outcome, with the controller's text when it did
    // not land; once told (not Pending), forgotten.
    Outcome outcome(quint64 write, QString &text);
    // Its caller no longer waits.
    void forget(quint64 write);

    // Pairs taken that never reached the controller, counted per station
    // from the start, so that a caller can tell whether its writes went out.
    quint64 lost(quint8 station) const;

private:
    struct Write
    {
        int pairs;
        quint64 number;
        int unanswered = 0;
    };
    struct Station
    {
        QQueue<CplAddrArg> pairs;
        // Each write's pairs still waiting, front first.
        QQueue<Write> writes;
    };
    struct Told
    {
        Outcome outcome = Outcome::Pending;
        QString text;
    };

    // The rest of the station's front write when it is `number`.
    int dropFront(Station &queue, quint64 number);
    void tell(quint64 write, Outcome outcome, const QString &text);

    mutable QMutex m_mutex;
    QMap<quint8, Station> m_stations;
    QMap<quint8, quint64> m_lost;
    quint64 m_lastNumber = 0;
    QHash<quint64, Told> m_followed;
};

#endif // DMC50WRITEQUEUE_H
