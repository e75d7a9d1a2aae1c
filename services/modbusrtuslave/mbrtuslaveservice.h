#ifndef MBRTUSLAVESERVICE_H
#define MBRTUSLAVESERVICE_H

#include "devicesetting.h"

#include <QMap>

#include <memory>

class CommunicatorInterface;
class KModbusRtuThread;
class MbRTUSlaveSetting;

// The process's Modbus RTU slave: the applied setting and the worker that
// serves it. Every start builds a fresh worker, which reloads the address
// maps of the compiled project. Used from one thread (the host's).
class MbRTUSlaveService
{
public:
    static constexpr int LowestStation = 1;
    static constexpr int HighestStation = 247;

    static MbRTUSlaveService *getInstance();

    MbRTUSlaveService();
    ~MbRTUSlaveService();
    MbRTUSlaveService(const MbRTUSlaveService &) = delete;
    MbRTUSlaveService &operator=(const MbRTUSlaveService &) = delete;

    // Takes the port and the options for the next start. A station that no
    // Modbus slave may have (outside 1..247) is refused with a warning, and
    // the setting before stays.
    bool config(const MbRTUSlaveSetting &setting);
    // Stops the worker there is, then starts a new one without links or
    // with these; false, with why in `cause`, when the system refuses its
    // thread (ThreadStart), and no worker is left.
    bool start(QString *cause = nullptr);
    bool start(const QMap<int, CommunicatorInterface *> &coms, QString *cause = nullptr);
    // Blocks until the worker has finished (within the port's read time-out).
    void stop();
    // Stops the worker and deletes it, which gives the links' sockets back
    // and closes the port: before the links go.
    void release();

    // The current worker; null before the first start and after a refused one.
    KModbusRtuThread *worker() const { return m_worker.get(); }

private:
    bool startWorker(const QMap<int, CommunicatorInterface *> *coms, QString *cause);

    DeviceSetting m_device{DEVICE_NONE, QString(), 0, 0, 0, 0};
    bool m_forceUsingReadCache = false;
    unsigned long m_tagsRwTimeout = 0;
    bool m_preventTimeout = false;
    std::unique_ptr<KModbusRtuThread> m_worker;
};

#endif // MBRTUSLAVESERVICE_H
