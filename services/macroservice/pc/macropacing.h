#ifndef MACROPACING_H
#define MACROPACING_H

#include <QtGlobal>

class MacroExecutor;

// How the PC macro services pace their passes: the looping interval on the
// platform clock, and the pause between two passes, which keeps a loop of
// short macros from taking a core and gives the slow panels' links room.
class MacroPacing
{
public:
    // Sorted as the loaded project's panel (PanelSeries).
    static MacroPacing forThisPanel();
    MacroPacing(bool fastSeries, bool secondSeries);

    bool fastSeries() const { return m_fastSeries; }
    bool secondSeries() const { return m_secondSeries; }

    // Whether `intervalMs` have passed from `lastMs` to `nowMs`. A clock that
    // wrapped past its top counts on from 0; the halves keep the sum from
    // overflowing.
    static bool intervalElapsed(quint64 nowMs, quint64 lastMs, quint64 intervalMs);

    // The pause after a pass, in milliseconds: 30, or 10 after a macro that
    // paused by itself, for a looping macro faster than every 100 ms on a
    // second-series panel that is not of the fast series; else 1 when the
    // macro did not pause by itself, and none when it did.
    int pauseMs(bool loopingLoaded, quint64 loopingIntervalMs, bool needSleep) const;
    // Sleeps that pause and clears the executor's pause mark.
    void pause(MacroExecutor &executor, bool loopingLoaded, quint64 loopingIntervalMs) const;

private:
    bool m_fastSeries;
    bool m_secondSeries;
};

#endif // MACROPACING_H
