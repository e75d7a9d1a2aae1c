#include "simulationgenerator.h"

#include "drivertools.h"

SimulationGenerator::SimulationGenerator(int number, int periodUnitMs, int periodMs, qint64 now)
    : m_number(QString::number(number)),
      m_periodUnitMs(periodUnitMs),
      m_periodMs(periodMs)
{
    start(now);
}

QString SimulationGenerator::key(const char *word) const
{
    return QLatin1Char('@') + QLatin1String(word) + m_number;
}

// Sums and differences wrap in 16 bits and compare as signed words.
void SimulationGenerator::tick(ValueMemory &memory)
{
    const short step = word(memory, "step");
    const short max = word(memory, "max");
    const short min = word(memory, "min");

    short rising = short(word(memory, "inc") + step);
    if (rising > max)
        rising = min;
    setWord(memory, "inc", rising);

    short falling = short(word(memory, "dec") - step);
    if (falling < min)
        falling = max;
    setWord(memory, "dec", falling);

    // The flag is inverted, not set, at a bound, and the value is not
    // clamped: it passes the bound by up to one step before turning.
    const short cycle = word(memory, "cycle");
    const short triangle = short(m_rising ? cycle + step : cycle - step);
    if (triangle >= max || triangle <= min)
        m_rising = !m_rising;
    setWord(memory, "cycle", triangle);

    QByteArray &shiftBytes = memory[key("shift")];
    const unsigned short shift = QByteArrayToWord(shiftBytes);
    shiftBytes = wordToByteArray(shift & 0x4000 ? 1 : (unsigned short)(shift << 1));
}

void SimulationGenerator::runDueTicks(ValueMemory &memory, qint64 now)
{
    if (!m_running)
        return;
    // A zero period ticks as often as it is looked at.
    if (m_periodMs == 0) {
        tick(memory);
        return;
    }
    for (int ticks = 0; m_nextDue <= now; ++ticks) {
        if (ticks == MaxCatchUpTicks) {
            m_nextDue += ((now - m_nextDue) / m_periodMs + 1) * m_periodMs;
            return;
        }
        tick(memory);
        m_nextDue += m_periodMs;
    }
}

void SimulationGenerator::restart(int periodWord, bool run, qint64 now)
{
    stop();
    m_periodMs = periodWord * m_periodUnitMs;
    if (run)
        start(now);
}

void SimulationGenerator::start(qint64 now)
{
    // A negative period never runs, as a timer refuses a negative interval.
    if (m_running || m_periodMs < 0)
        return;
    m_running = true;
    m_nextDue = now + m_periodMs;
}

void SimulationGenerator::stop()
{
    m_running = false;
}

// A word that is missing is created empty and reads as 0.
short SimulationGenerator::word(ValueMemory &memory, const char *name) const
{
    return short(QByteArrayToShort(memory[key(name)]));
}

void SimulationGenerator::setWord(ValueMemory &memory, const char *name, short value) const
{
    memory.insert(key(name), shortToByteArray(value));
}
