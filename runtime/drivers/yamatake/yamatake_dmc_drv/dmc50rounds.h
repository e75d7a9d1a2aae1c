#ifndef DMC50ROUNDS_H
#define DMC50ROUNDS_H

#include "stationbackoff.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <set>

// The retries of each station as its node is configured, and those of a
// station without a node of its own.
struct Dmc50Retries
{
    QMap<quint8, int> byStation;
    int others = 0;

    int of(quint8 station) const { return qMax(byStation.value(station, others), 0); }
};

// What the controllers of a line did in the polling thread's current
// round, so that one that stops answering costs the others one time-out a
// round, the round it falls silent included: a station whose exchange
// failed is not asked again in that round, and its further attempts are
// the next rounds'. It is put in error once it has failed as many rounds
// in a row as it has attempts (1 + its retries), at once when it never
// answered; a round in which it answered before its exchange failed does
// not count (that exchange failed alone). Each round it fails from then on
// backs it off (StationBackOff), so that a controller switched off, or
// one that answers only late, costs the others one time-out in up to four
// seconds rather than one a round, and a device that works off its
// requests one by one is not handed more than it answers; its next answer
// has it asked every round again. A register the controller refused in
// the round is not asked alone again in it either. The polling thread's
// own; times are the installed clock's (clock.h).
class Dmc50Rounds
{
public:
    explicit Dmc50Rounds(const Dmc50Retries &retries);

    // The station answered (its values or a refusal).
    void answered(quint8 station);
    // The station's exchange failed with `text`: true when its attempts are
    // spent.
    bool failed(quint8 station, const QString &text);
    // Whether the station sits out its back-off.
    bool backedOff(quint8 station) const;
    bool answeredThisRound(quint8 station) const { return m_answeredThisRound.count(station) > 0; }
    bool failedThisRound(quint8 station) const;
    // The text of the station's failure in this round; empty when none.
    QString failure(quint8 station) const;
    void refused(quint8 station, quint32 address);
    bool refusedThisRound(quint8 station, quint32 address) const;
    void nextRound();

private:
    const Dmc50Retries m_retries;
    std::set<quint8> m_answered;
    std::set<quint8> m_answeredThisRound;
    QMap<quint8, int> m_failedRounds;
    QMap<quint8, StationBackOff> m_backOffs;
    QMap<quint8, QString> m_failures;
    QMap<quint8, QSet<quint32>> m_refused;
};

#endif // DMC50ROUNDS_H
