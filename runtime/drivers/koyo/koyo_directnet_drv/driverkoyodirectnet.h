#ifndef DRIVERKOYODIRECTNET_H
#define DRIVERKOYODIRECTNET_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// Koyo DirectLOGIC PLCs as a DirectNET master on a serial line, one
// transaction (directnettransaction.h) per step. V memory (V2000, octal) is
// moved in words at its own address; the bit memories X, Y, GX, SP, S, C,
// CT and T (octal bit numbers) in the whole bytes that hold the bits, and a
// bit write reads those bytes, changes its bits and writes them back at
// least 1 ms later, so a bit the PLC changes in between is overwritten.
// More than one transaction carries is moved in several.
//
// The station is the node's. Reads and writes are tried 1 + the node's
// retries times, each attempt after the node's delay (at least 1 ms); the
// failure text names the operation and the address ("read V2000: PLC no
// response"). An address outside the memories and a write of no bytes are
// refused before anything is sent.
class DriverKoyoDirectNet : public DriverBase
{
    Q_OBJECT

public:
    DriverKoyoDirectNet();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    // Where an address text lies: the data type, the address the header
    // names, the bytes one address step covers (2 in V memory, else 1) and,
    // in the bit memories, the bit's place in its byte.
    struct Area
    {
        char dataType = '\0';
        int address = 0;
        int unitBytes = 1;
        int bitOffset = 0;
    };
    bool resolve(const QString &text, Area &area);
    // Sets the error of a call that sends nothing; no attempt mends it.
    bool refuse(const QString &text);
    bool readyToSend(AbstractDeviceInterface *channel);
    // Runs the attempts; each first sleeps at least 1 ms. A failure's text
    // is put behind "<operation> <address>: ".
    bool attempt(AbstractDeviceInterface *channel, const QString &operation, const QString &address,
                 const std::function<void()> &body);

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    QByteArray readBits(AbstractDeviceInterface *channel, const Area &area, int count);
    bool writeBits(AbstractDeviceInterface *channel, const Area &area, const QByteArray &bits, int count);

    // `bytes` bytes from the area's address on, in as many transactions as
    // they need.
    QByteArray readRange(AbstractDeviceInterface *channel, const Area &area, int bytes);
    bool writeRange(AbstractDeviceInterface *channel, const Area &area, const QByteArray &data);
};

#endif // DRIVERKOYODIRECTNET_H
