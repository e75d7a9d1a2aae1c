#ifndef PERFORMMEASURE_LX_H
#define PERFORMMEASURE_LX_H

#include <QWidget>

#include <sys/resource.h>
#include <sys/times.h>

class QLineEdit;

// The runtime's load, measured once a second: the CPU time this process
// used in the last interval as a share of the wall-clock time, and the
// system's free RAM. A small top-most window shows the last figures; the
// runtime only reads them (the CPU usage and free RAM system tags).
// GUI thread only.
class PerformMeasureLx : public QWidget
{
    Q_OBJECT

public:
    // Made on the first call, not shown.
    static PerformMeasureLx *getInstance();

    explicit PerformMeasureLx(QWidget *parent = nullptr);

    // Whole percent (above 100 when several threads were busy); 0 before
    // the first measurement and for an interval too short to measure.
    int getCpu() const { return m_cpu; }
    // Free RAM in KiB; 0 before the first measurement.
    int getRam() const { return m_ram; }

    // Takes one measurement now; the timer does it every second.
    void measure();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QLineEdit *lineEdit_mem;
    QLineEdit *lineEdit_cpu;
    long m_ticksPerSecond;
    clock_t m_lastTicks;
    struct rusage m_lastUsage = {};
    int m_timerId;
    int m_cpu = 0;
    int m_ram = 0;
};

#endif // PERFORMMEASURE_LX_H
