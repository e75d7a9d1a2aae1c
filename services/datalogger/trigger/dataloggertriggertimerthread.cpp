#include "dataloggertriggertimerthread.h"

#include <QTimer>

#include <memory>

DataloggerTriggerTimerThread::DataloggerTriggerTimerThread(QObject *parent)
    : QThread(parent)
{
}

DataloggerTriggerTimerThread::~DataloggerTriggerTimerThread()
{
    quit();
    wait();
}

void DataloggerTriggerTimerThread::run()
{
    const auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    // Direct: the tick runs in this thread, not in the thread that owns this object.
    connect(timer.get(), &QTimer::timeout, this, &DataloggerTriggerTimerThread::timeHit, Qt::DirectConnection);
    timer->start(m_tickPeriod);
    exec();
    timer->stop();
}

void DataloggerTriggerTimerThread::timeHit()
{
    emit timeTrigger();
}
