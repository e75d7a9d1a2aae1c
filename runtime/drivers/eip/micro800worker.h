#ifndef MICRO800WORKER_H
#define MICRO800WORKER_H

// The EtherNet/IP worker of the Micro800 driver: writes whole values only,
// the element count taken from the data's length.

#include "eipworker.h"
#include "lgxwritedrivercallback.h"

#include <memory>

// A write command as the Micro800 driver sends it.
struct LgxMicro800WriteCmd
{
    QString tag;
    _LGX_Data_Type type = LGX_BOOL;
    QByteArray data;
};

class Micro800DriverCallback : public LgxWriteDriverCallback
{
public:
    Micro800DriverCallback();
    ~Micro800DriverCallback() override;

    LgxMicro800WriteCmd driverWriteCmd(int &pipe, unsigned short &tid, bool *ok) const;
};

class Micro800Worker : public EipWorker
{
public:
    Micro800Worker(const QString &ip, unsigned short port, unsigned long timeoutMs);
    ~Micro800Worker() override;

protected:
    bool processDriverWriteCmd(QString *servedTag, bool *lost) override;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

#endif // MICRO800WORKER_H
