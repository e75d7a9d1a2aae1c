#ifndef KERNELSERIALLINE_H
#define KERNELSERIALLINE_H

#include "serialline.h"

// What every Linux machine can ask of its serial driver: RS-485 mode and
// low-latency reception through ioctls, and the x86 panel's marker folder.
// A driver that lacks a feature refuses the ioctl, and the caller hears why.
class KernelSerialLine : public SerialLine
{
public:
    QString portPath(int portNumber) const override;
    bool isX86Panel() const override;
    int enableLowLatency(int fd) override;
    int setRs485Flags(int fd, unsigned flags) override;
};

#endif // KERNELSERIALLINE_H
