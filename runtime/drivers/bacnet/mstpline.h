#ifndef BACNET_MSTPLINE_H
#define BACNET_MSTPLINE_H

#include <QString>

#include <functional>

namespace BACnet {

class ManualResetEvent;

// What an MS/TP node needs of the world: its line, and the time that
// passes while it waits. The serial port gives both for real; tests give a
// line whose clock they drive, so that every time-out of the node can be
// checked to the millisecond.
class MstpLine
{
public:
    virtual ~MstpLine() = default;

    virtual bool Open() = 0;
    // Why the last Open failed, for lines that can tell; else empty.
    virtual QString openFailure() const { return {}; }
    // At most count octets into buffer + offset: as soon as any octet is
    // there, the number read; 0 or less when timeout milliseconds pass
    // without one.
    virtual int Read(unsigned char *buffer, int offset, int count, int timeout) = 0;
    virtual void Write(const unsigned char *buffer, int offset, int count) = 0;
    // Waits until `event` is set or `milliseconds` have passed; the state
    // it then sees.
    virtual bool Wait(ManualResetEvent &event, unsigned long milliseconds) = 0;

    // Told, from the node's thread, when the line goes away (the reason)
    // and when it is back (an empty text), by lines that can go away.
    using LineObserver = std::function<void(const QString &failure)>;
    virtual void setLineObserver(LineObserver) {}
};

} // namespace BACnet

#endif // BACNET_MSTPLINE_H
