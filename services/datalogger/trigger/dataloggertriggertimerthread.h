#ifndef DATALOGGERTRIGGERTIMERTHREAD_H
#define DATALOGGERTRIGGERTIMERTHREAD_H

#include <QThread>

// The data-logger trigger's clock: a thread of its own whose timer emits
// timeTrigger() every tickPeriod milliseconds, in this thread. The period
// is read when the thread starts.
class DataloggerTriggerTimerThread : public QThread
{
    Q_OBJECT

public:
    explicit DataloggerTriggerTimerThread(QObject *parent = nullptr);
    // Tells the event loop to quit and waits for the thread.
    ~DataloggerTriggerTimerThread() override;

    int tickPeriod() const { return m_tickPeriod; }
    void setTickPeriod(int ms) { m_tickPeriod = ms; }

signals:
    void timeTrigger();

protected:
    void run() override;

private slots:
    void timeHit();

private:
    int m_tickPeriod = 100;
};

#endif // DATALOGGERTRIGGERTIMERTHREAD_H
