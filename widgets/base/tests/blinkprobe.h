#ifndef BLINKPROBE_H
#define BLINKPROBE_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include <functional>

// Watches a blink phase while the event loop runs and returns the
// milliseconds on `since` at which it changed, at most `changes` of them or
// fewer when the deadline passes first. The loop wakes on each event, so the
// times are those of the ticks themselves. Start `since` before the blink
// timer does: a clock started later makes every tick look early by however
// long the test was kept from running in between.
inline QVector<qint64> phaseChangeTimes(const QElapsedTimer &since, const std::function<bool()> &phase, int changes,
                                        int deadlineMs = 5000)
{
    QVector<qint64> times;
    QTimer wake;  // keeps the loop from sleeping past the deadline
    wake.start(50);
    bool last = phase();
    while (times.size() < changes && since.elapsed() < deadlineMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (phase() != last) {
            last = !last;
            times << since.elapsed();
        }
    }
    return times;
}

// The same, counted from the call, for tests that count changes only.
inline QVector<qint64> phaseChangeTimes(const std::function<bool()> &phase, int changes, int deadlineMs = 5000)
{
    QElapsedTimer since;
    since.start();
    return phaseChangeTimes(since, phase, changes, deadlineMs);
}

#endif // BLINKPROBE_H
