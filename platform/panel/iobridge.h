#ifndef IOBRIDGE_H
#define IOBRIDGE_H

#include <QList>
#include <QPair>

// The panel's bridge device: the driver through which the runtime switches
// panel lamps such as the keypad LED. GUI thread only.
class IoBridge
{
public:
    virtual ~IoBridge();

    // The device's descriptor; 0 or less when there is no usable device.
    virtual int fileDescriptor() = 0;
    // One device request; its result is not used.
    virtual void request(unsigned long code, int argument) = 0;

    // The bridge of this machine, made on first use: "/dev/bridge" on a
    // panel, a recording stand-in on a PC. setInstance() replaces it (not
    // owned; nullptr restores the built-in one).
    static IoBridge *instance();
    static void setInstance(IoBridge *bridge);

    // The static operation the keyboards call: the built-in bridge's
    // descriptor.
    static int getFileDescriptor() { return instance()->fileDescriptor(); }
};

// The panel's device: "/dev/bridge" opened read-write and non-blocking on
// first use, else the real-time clock's device, which takes the same
// requests.
class DeviceIoBridge : public IoBridge
{
public:
    ~DeviceIoBridge() override;
    int fileDescriptor() override;
    void request(unsigned long code, int argument) override;

private:
    int m_descriptor = -1;
    bool m_opened = false;
};

// A PC has no bridge: the requests are kept, so that what a panel would be
// told can be seen.
class RecordingIoBridge : public IoBridge
{
public:
    explicit RecordingIoBridge(int descriptor = 1) : m_descriptor(descriptor) {}

    int fileDescriptor() override { return m_descriptor; }
    void request(unsigned long code, int argument) override { m_requests.append({code, argument}); }

    QList<QPair<unsigned long, int>> requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    int m_descriptor;
    QList<QPair<unsigned long, int>> m_requests;
};

#endif // IOBRIDGE_H
