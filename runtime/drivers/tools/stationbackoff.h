#ifndef STATIONBACKOFF_H
#define STATIONBACKOFF_H

#include <QtGlobal>

// When a station of a line is asked again after failing. One that keeps
// failing whole poll rounds once its attempts are spent (no answer, a
// late, damaged or foreign one) is asked FirstMs after such a round, twice
// as long after each one more, LongestMs at most, so that it costs its
// line at most one time-out in that time; an answer ends it, and the
// station is asked every round again. Apart from that a failure may hold
// the station for a while (a rest the line's late-reply checks want),
// leaving the back-off's length as it was.
// Times are a monotonic clock's milliseconds. Not thread-safe: one owner.
class StationBackOff
{
public:
    static constexpr qint64 FirstMs = 1000;
    static constexpr qint64 LongestMs = 4000;

    // A whole round failed at `nowMs`, the station's attempts spent.
    void roundFailed(qint64 nowMs);
    // The station is not asked for `ms` from `nowMs` at the least.
    void holdFor(qint64 nowMs, qint64 ms);
    // It answered: asked at once, and the next back-off is the first again.
    void answered();

    // Whether it is not asked at `nowMs`.
    bool holds(qint64 nowMs) const { return m_askedAgainAtMs != 0 && nowMs < m_askedAgainAtMs; }
    // Milliseconds from `nowMs` until it is asked again; 0 once it may be.
    qint64 msLeft(qint64 nowMs) const { return holds(nowMs) ? m_askedAgainAtMs - nowMs : 0; }
    // Whether it was backed off or held since its last answer.
    bool isSet() const { return m_askedAgainAtMs != 0; }

private:
    void askAgainAt(qint64 atMs);

    // 0: never held since its last answer.
    qint64 m_askedAgainAtMs = 0;
    int m_backOffs = 0;
};

#endif // STATIONBACKOFF_H
