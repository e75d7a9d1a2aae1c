#ifndef STATIONROUNDS_H
#define STATIONROUNDS_H

#include "stationbackoff.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <limits>

// What the stations of a link did in the current poll round, so that a
// station that answers nothing costs the others of its line at most one
// time-out a round, and a command its device leaves unanswered costs no
// more than its own time-out:
// - a station whose read failed before it answered anything in the round
//   is silent for the rest of the round (its other reads are skipped);
// - a command that failed is deferred: in the next rounds it is asked
//   after the station's other reads (at the round's end, the one that
//   failed longest ago first, so that one failing every round does not
//   keep another deferred one from its turn), so that it never again
//   stands before them, until it is answered; the station's
//   reads after it in its round wait for the next (the deferred ones at the
//   round's end aside), so that a station falling silent in the middle of a
//   round costs one time-out there too;
// - a deferred command that keeps failing alone rests for more rounds
//   after each failure in a row (3, then 7, then MostRestingRounds, every
//   round counted, whatever its station did in it), so that the failure
//   and the line's waits after it (see LateReplyGuard) cost the station's
//   round about one time-out on average; answered, it is asked every round
//   again;
// - a station that keeps failing whole rounds once its attempts are spent
//   (no answer, a late, damaged or foreign one) is asked on a back-off
//   (StationBackOff: one second after that round, then two, then four at
//   most), so that it costs its line at most one time-out in that time; an
//   answer ends it;
// - after any failure the station rests for `holdMs` (its time-out) at the
//   least while the others are asked, so that its next request goes out
//   two time-outs after the failed one, which lets its driver confirm the
//   answer by asking again rather than by a silence that holds the line
//   (see LateReplyGuard).
// The failures in a row of a silent station tell when its attempts are
// spent. Any thread; a link whose stations all answer costs one atomic
// read a command.
class StationRounds
{
public:
    // Resting: a deferred command's round-end read skipped this round.
    enum class Skip { None, Silent, Deferred, Resting };

    static constexpr int MostRestingRounds = 15;
    static constexpr int NeverBackedOff = std::numeric_limits<int>::max();

    // `now`: milliseconds on a clock that never goes back, read only while
    // a station is backed off.
    explicit StationRounds(qint64 (*now)() = nullptr);

    // Whether the poll thread's read of `key` at `station` goes to the
    // device now. `roundEnd`: the deferred reads of the round are asked.
    Skip skip(int station, const QString &key, bool roundEnd) const;
    bool answeredThisRound(int station) const;
    // The whole rounds the station failed in a row, with no answer since.
    int failedRoundsInRow(int station) const;
    // When `key` last failed, as a count of failures: lower is longer ago,
    // 0 for one that never failed.
    quint64 lastFailure(const QString &key) const;

    // The station answered `key` (a value or its error answer).
    void answered(int station, const QString &key);
    // `key` failed while the station answered others: it goes to the end
    // of the next rounds (resting for some after repeated failures), and,
    // unless it was read at the round's end, the station's other reads to
    // the next round.
    void failedAlone(int station, const QString &key, bool roundEnd, qint64 holdMs = 0);
    // The station failed `key` before answering anything this round: it is
    // silent for the rest of it, and from its `roundsBeforeBackOff`th
    // failed round in a row on backed off. Its failed rounds in a row, this
    // one included.
    int fellSilent(int station, const QString &key, int roundsBeforeBackOff = NeverBackedOff, qint64 holdMs = 0);
    // The station is gone (no connection): silent for the round, nothing
    // deferred. Its failed rounds in a row.
    int gone(int station);
    // The next round asks every station again, but those backed off.
    void nextRound();
    // Milliseconds until the first station backed off is asked again; 0
    // when none is.
    qint64 msUntilBackOffEnds() const;

private:
    struct Station
    {
        bool answered = false;
        bool silent = false;
        int failedRounds = 0;
        bool failedThisRound = false;
        StationBackOff backOff;
        QSet<QString> deferred;
    };
    // A command failing alone, its station, and the rounds it still rests.
    struct Resting
    {
        int station = 0;
        int failuresInRow = 0;
        int roundsLeft = 0;
    };
    int countFailedRound(Station &station);
    qint64 now() const;

    void noteFailure(const QString &key);

    qint64 (*m_now)();
    mutable QMutex m_lock;
    QHash<int, Station> m_stations;
    QHash<QString, quint64> m_lastFailures;
    QHash<QString, Resting> m_resting;
    quint64 m_failures = 0;
    // Some station is silent, backed off or has deferred commands.
    std::atomic<bool> m_any{false};
};

#endif // STATIONROUNDS_H
