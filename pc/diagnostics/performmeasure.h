#ifndef PERFORMMEASURE_H
#define PERFORMMEASURE_H

#include "clock.h"
#include "proccounters.h"
#include "usagemeterform.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The PC runtime's load, measured once a second from its construction on:
// the processor time the machine and this process used since the last
// measurement, as shares of all processors, the working set of the process
// against the memory limit of the project's panel (its RAM setting, less
// 10 MB), and the memory the machine has available. A small tool window
// shows the figures and can follow a widget, standing under its lower left
// corner and showing and hiding with it. The system tags read the last
// figures. GUI thread only.
class PerformMeasure : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultLimitKb = 131072;
    static constexpr int MeasureIntervalMs = 1000;

    // Made on the first call, without parent, not shown.
    static PerformMeasure *getInstance();

    explicit PerformMeasure(QWidget *parent = nullptr);

    // Percent of all processors the process used in the last interval.
    int getCpu() const { return m_processUsage; }
    // Available physical memory of the machine in KB.
    int getRam() const { return m_availableKb; }
    int getWorkingSetKb() const { return m_workingSetKb; }
    int memoryLimitKb() const { return m_limitKb; }
    const UsageMeterForm &form() const { return m_form; }

    // The limit a RAM setting ("64MB") gives: the number before "MB" less
    // 10, in KB; the default for a text without such a number.
    static int memoryLimitFor(const QString &ram);
    // `part` of `total` in whole percent; the differences taken in 32-bit
    // wrap-around arithmetic.
    static int percentOf(quint32 part, quint32 total);

    void updateUsage();
    void stickToWidget(QWidget *widget);
    void readMaxRam();
    void countCpu();
    void countRam();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followWidget();

    UsageMeterForm m_form;
    QPointer<QWidget> m_followed;
    int m_limitKb = DefaultLimitKb;
    CpuTimes m_previous;
    int m_processUsage = 0;
    int m_workingSetKb = 0;
    int m_availableKb = 0;
    ClockTimer m_timer;
};

#endif // PERFORMMEASURE_H
