#ifndef BLINKPROBE_H
#define BLINKPROBE_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include <functional>

// Watches a blink phase while the event loop runs and returns the
// milliseconds (from the call) at which it changed, at most `changes` of
// them or fewer when the deadline passes first. The loop wakes on each event,
// so the times are those of the ticks themselves.
inline QVector<qint64> phaseChangeTimes(const std::function<bool()> &phase, int changes, int deadlineMs = 5000)
{
    QVector<qint64> times;
    QElapsedTimer clock;
    clock.start();
    QTimer wake;  // keeps the loop from sleeping past the deadline
    wake.start(50);
    bool last = phase();
    while (times.size() < changes && clock.elapsed() < deadlineMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (phase() != last) {
            last = !last;
            times << clock.elapsed();
        }
    }
    return times;
}

#endif // BLINKPROBE_H
