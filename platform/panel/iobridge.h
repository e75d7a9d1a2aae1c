#ifndef IOBRIDGE_H
#define IOBRIDGE_H

#include <QList>
#include <QPair>

// The panel's I/O devices: the bridge device "/dev/bridge", through which
// the runtime switches the RS-485 direction and mode of serial ports and
// the keypad LED, and the real-time clock "/dev/rtc". Both are opened
// read-write and non-blocking on first use (below the root folder) and stay
// open until closeFileDescriptor(); a failed open is tried again on the
// next call. A panel without a bridge skips the bridge's requests: they are
// never sent to the clock's device, which would take them for its own.
class IoBridge
{
public:
    // RS-485 direction (4101 for sending) and mode (4102 on, 4103 off).
    static constexpr unsigned long Rs485DirectionOff = 0x1004;
    static constexpr unsigned long Rs485DirectionOn = 0x1005;
    static constexpr unsigned long Rs485ModeOn = 0x1006;
    static constexpr unsigned long Rs485ModeOff = 0x1007;

    virtual ~IoBridge();

    // The bridge's descriptor; 0 or less when there is no usable bridge.
    virtual int fileDescriptor() = 0;
    // One request on the bridge; false when no bridge took it (nothing is
    // sent anywhere then). The device's answer is not used.
    virtual bool request(unsigned long code, int argument) = 0;

    // The bridge of this machine, chosen on first use: the device when
    // "/dev/bridge" exists, else a recording stand-in. setInstance()
    // replaces it (not owned; nullptr restores the built-in one).
    static IoBridge *instance();
    static void setInstance(IoBridge *bridge);

    // The installed bridge's descriptor.
    static int getFileDescriptor() { return instance()->fileDescriptor(); }
    // The clock device's descriptor; below 1 when it cannot be opened.
    static int getRtcFileDescriptor();
    // Closes both devices, each once; the next use opens them again.
    static void closeFileDescriptor();
};

// The panel's bridge device.
class DeviceIoBridge : public IoBridge
{
public:
    int fileDescriptor() override;
    bool request(unsigned long code, int argument) override;
};

// A machine without a bridge: the requests are kept, so that what a panel
// would be told can be seen.
class RecordingIoBridge : public IoBridge
{
public:
    explicit RecordingIoBridge(int descriptor = 1) : m_descriptor(descriptor) {}

    int fileDescriptor() override { return m_descriptor; }
    bool request(unsigned long code, int argument) override;

    QList<QPair<unsigned long, int>> requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    int m_descriptor;
    QList<QPair<unsigned long, int>> m_requests;
};

#endif // IOBRIDGE_H
