#ifndef DRIVERVIGORASCII_H
#define DRIVERVIGORASCII_H

#include "communicatorcommand.h"
#include "driverbase.h"

#include <QByteArray>
#include <QString>

// Vigor VB, VH and M PLCs in their ASCII protocol (vigorascii.h). Values are
// read as bytes of memory and written the same way; a bit write sets or
// resets each bit by itself. Reads and writes longer than one frame carries
// are split. A reply counts when it carries the request's station, its sum
// is right, its error code is 0 and it holds every byte asked for. Calls
// are tried 1 + the node's retries times.
class DriverVigorAscii : public DriverBase
{
    Q_OBJECT

public:
    DriverVigorAscii();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    // The symbol of a command's address; false, with "invalid address" and
    // no further attempt, for one of no device class.
    bool symbolOf(const CommunicatorCommand &command, QByteArray &symbol);
    // `bytes` bytes of memory from `address`, in as many requests as it takes.
    QByteArray readMemory(AbstractDeviceInterface *channel, const QString &text, const QByteArray &symbol,
                          int address, int bytes);
    // One request and its reply in m_reply; false with the error set.
    bool exchange(AbstractDeviceInterface *channel, const QString &text, const QByteArray &request);
    bool fail(const QString &text, const QString &what);

    QByteArray m_reply;
    QByteArray m_station;
};

#endif // DRIVERVIGORASCII_H
