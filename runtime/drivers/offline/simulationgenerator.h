#ifndef SIMULATIONGENERATOR_H
#define SIMULATIONGENERATOR_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

// One value generator of the offline driver. Its parameters and its four
// outputs (rising sawtooth, falling sawtooth, triangle, walking bit) are
// words of the driver's value memory under keys ending in the generator's
// number ("@step1", "@inc1" ...); each tick moves the outputs one step.
//
// The generator keeps a schedule instead of a timer: the driver is called
// from its link's poll thread, which has no event loop, so before each
// access the driver runs the ticks that have fallen due since the last one.
// Not thread-safe: the driver calls it under its memory lock.
class SimulationGenerator
{
public:
    using ValueMemory = QMap<QString, QByteArray>;

    // `number` names the words; the period word counts in units of
    // `periodUnitMs`. Starts running with `periodMs` at `now`.
    SimulationGenerator(int number, int periodUnitMs, int periodMs, qint64 now);

    // "@" + word + number, e.g. key("step") is "@step1" for generator 1.
    QString key(const char *word) const;

    // One step of every output.
    void tick(ValueMemory &memory);
    // Every tick due up to `now`. A gap of many periods without an access
    // counts as at most MaxCatchUpTicks ticks, as a timer whose thread was
    // busy skips the timeouts it missed.
    void runDueTicks(ValueMemory &memory, qint64 now);

    // A new period word: stops the generator, takes period word × unit,
    // and starts it again from `now` when `run` is set.
    void restart(int periodWord, bool run, qint64 now);
    // From `now`, unless it is already running.
    void start(qint64 now);
    void stop();
    bool isRunning() const { return m_running; }

    static constexpr int MaxCatchUpTicks = 10000;

private:
    short word(ValueMemory &memory, const char *name) const;
    void setWord(ValueMemory &memory, const char *name, short value) const;

    QString m_number;
    int m_periodUnitMs;
    int m_periodMs;
    bool m_running = false;
    qint64 m_nextDue = 0;
    bool m_rising = true;
};

#endif // SIMULATIONGENERATOR_H
