#ifndef DRIVERANIMATICSMOTOR_H
#define DRIVERANIMATICSMOTOR_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

// Animatics SmartMotor servo motors on an RS-232 line, in their command
// language (smartmotorcommands.h). Reads report a variable and take the
// number of the answer; writes assign it, or send a command for a bit of a
// command address. Commands read as zero and are never sent for a read;
// Bm and Bp are read only. Reads are tried 1 + the node's retries times,
// writes once; every failure names the address ("PA0: read-only").
class DriverAnimaticsMotor : public DriverBase
{
    Q_OBJECT

public:
    DriverAnimaticsMotor();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeBit(AbstractDeviceInterface *channel, const QString &address, bool on);
    bool writeBytes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);

    // Sends a report and takes the number it is answered with; false with
    // the error of `address` set.
    bool report(AbstractDeviceInterface *channel, const QString &address, const QByteArray &text, QString &number);
    // Sends a command and waits for the CR that answers it.
    bool command(AbstractDeviceInterface *channel, const QString &address, const QByteArray &text);
    bool send(AbstractDeviceInterface *channel, const QString &address, const QByteArray &text);
    // Receives up to the first CR at which `complete` holds of what came,
    // until the buffer is full or the line is quiet; false with the error
    // of `address` set. Bytes the last read brought behind the answer are
    // told to the late-reply guard (takeAnswer).
    template <typename Complete>
    bool receive(AbstractDeviceInterface *channel, const QString &address, Complete complete);

    void fail(const QString &address, const char *reason);
};

#endif // DRIVERANIMATICSMOTOR_H
