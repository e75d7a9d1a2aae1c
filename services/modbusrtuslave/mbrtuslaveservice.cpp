/*
 * Applies a setting and runs one worker thread for it at a time. config() stores the values, and
 * the options reach a worker when start() builds the next one. Both start() forms go through
 * startWorker(), which ends the old thread before the new worker is made. The worker is handed the
 * address of m_device, so the service has to outlive it.
 */
#include "mbrtuslaveservice.h"

#include "kmodbusrtuthread.h"
#include "mbrtuslavesetting.h"
#include "threadstart.h"

#include <QDebug>

MbRTUSlaveService *MbRTUSlaveService::getInstance()
{
    static MbRTUSlaveService instance;
    return &instance;
}

MbRTUSlaveService::MbRTUSlaveService() = default;

MbRTUSlaveService::~MbRTUSlaveService()
{
    stop();
}

bool MbRTUSlaveService::config(const MbRTUSlaveSetting &setting)
{
    const int station = setting.getStationNo();
    if (station < LowestStation || station > HighestStation) {
        qWarning().noquote() << QStringLiteral("Modbus RTU slave: station %1 is outside %2..%3; the setting is "
                                               "not taken")
                                    .arg(station)
                                    .arg(LowestStation)
                                    .arg(HighestStation);
        return false;
    }
    setting.getDeviceSetting(m_device);
    m_forceUsingReadCache = setting.forceUsingReadCache();
    m_tagsRwTimeout = setting.tagsRwTimeout();
    m_preventTimeout = setting.preventTimeout();
    return true;
}

bool MbRTUSlaveService::start(QString *cause)
{
    return startWorker(nullptr, cause);
}

bool MbRTUSlaveService::start(const QMap<int, CommunicatorInterface *> &coms, QString *cause)
{
    return startWorker(&coms, cause);
}

bool MbRTUSlaveService::startWorker(const QMap<int, CommunicatorInterface *> *coms, QString *cause)
{
    stop();
    auto worker = std::make_unique<KModbusRtuThread>(&m_device, m_forceUsingReadCache, m_tagsRwTimeout,
                                                     m_preventTimeout);
    // The old worker closes its port before the new one opens it.
    m_worker = std::move(worker);
    // setComs() is for a worker that is not running, so the links go in before the thread starts.
    if (coms)
        m_worker->setComs(*coms);
    if (ThreadStart::start(m_worker.get(), cause))
        return true;
    m_worker.reset();
    return false;
}

void MbRTUSlaveService::stop()
{
    // The stopped worker is kept, so its counters can still be read through worker(); release() or
    // the next start deletes it.
    if (!m_worker)
        return;
    m_worker->stop();
    m_worker->wait();
}

void MbRTUSlaveService::release()
{
    stop();
    m_worker.reset();
}
