#ifndef MELSECQDRIVER_H
#define MELSECQDRIVER_H

#include "driverbase.h"
#include "melsecqdevice.h"

#include <QByteArray>

class AbstractDeviceInterface;

// What the MC-protocol drivers share: a command becomes batch reads and
// writes in word units (bytes, words and double words) or bit units (bits
// and bit runs); bits travel packed, least significant bit first, words low
// byte first, double words lower-numbered word first. The address is
// parsed once, before anything is sent; an address the frames cannot carry
// and a command beyond what one request carries are refused, never cut.
// Each attempt runs one transaction of the frame the driver speaks.
class MelsecQDriver : public DriverBase
{
    Q_OBJECT

public:
    // The most points one request carries.
    struct Limits
    {
        int readWords;
        int readBits;
        int writeWords;
        int writeBits;
    };

    MelsecQDriver(const DriverIdentity &identity, const Limits &limits);

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

protected:
    // One transaction each; empty or false with the error set.
    virtual QByteArray readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) = 0;
    virtual QByteArray readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) = 0;
    // `data` holds whole words, each low byte first.
    virtual bool writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data) = 0;
    virtual bool writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data,
                           int count) = 0;
    // Whether the head device's number fits the frame's field.
    virtual bool carries(const MelsecQDevice &device) const = 0;
    // Runs before each transaction; false, with the error set, when the
    // command cannot go on (the TCP drivers' connection not opening).
    virtual bool beginAttempt(AbstractDeviceInterface *channel);

    // Writes the whole request; false with the channel's error and the
    // channel closed otherwise.
    bool sendOrDisconnect(AbstractDeviceInterface *channel, const char *request, int length);

private:
    struct Access;

    // The device of the command's address; false with the error set.
    bool deviceOf(const CommunicatorCommand &command, MelsecQDevice &device);
    // Whether one request carries the points; false with the error set.
    bool withinLimits(int points, int limit);

    const Limits m_limits;
};

#endif // MELSECQDRIVER_H
