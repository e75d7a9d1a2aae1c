/*
 * Decides when a looping macro is due and how long the thread rests between passes, from two panel
 * flags fixed at construction.
 */
#include "macropacing.h"
#include "macroexecutor.h"
#include "panelseries.h"
#include "platform.h"

#include <QThread>

#include <limits>

MacroPacing MacroPacing::forThisPanel()
{
    const Platform &platform = *Platform::getInstance();
    return MacroPacing(PanelSeries::isFast(platform), PanelSeries::isSecond(platform));
}

MacroPacing::MacroPacing(bool fastSeries, bool secondSeries)
    : m_fastSeries(fastSeries)
    , m_secondSeries(!fastSeries && secondSeries)
{
}

bool MacroPacing::intervalElapsed(quint64 nowMs, quint64 lastMs, quint64 intervalMs)
{
    if (nowMs >= lastMs)
        return nowMs - lastMs >= intervalMs;
    constexpr quint64 top = std::numeric_limits<quint64>::max();
    // Example: from 20 below the top to 10, an interval of 30 gives 5 + 10 >= 15, so it has
    // passed. Halving drops odd units, which can shift the answer by a few milliseconds.
    return nowMs / 2 + (top - lastMs) / 2 >= intervalMs / 2;
}

int MacroPacing::pauseMs(bool loopingLoaded, quint64 loopingIntervalMs, bool needSleep) const
{
    if (m_secondSeries && loopingLoaded && loopingIntervalMs < 100)
        return needSleep ? 30 : 10;
    return needSleep ? 1 : 0;
}

void MacroPacing::pause(MacroExecutor &executor, bool loopingLoaded, quint64 loopingIntervalMs) const
{
    // Real time, whatever clock is installed: the pause paces the thread,
    // the looping interval is what counts on the platform clock.
    const int ms = pauseMs(loopingLoaded, loopingIntervalMs, executor.needSleep());
    if (ms > 0)
        QThread::msleep(ulong(ms));
    executor.resetSlept();
}
