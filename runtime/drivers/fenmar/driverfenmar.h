#ifndef DRIVERFENMAR_H
#define DRIVERFENMAR_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// FB series PLCs on a serial line (RS-232, RS-422 or RS-485), one request
// per command with the frames of fenmarframe.h. Discretes (X0, M10) travel
// one character each and come back packed eight to a byte; registers as
// four hexadecimal characters (R, D, F, RT, RC) or eight for the 32-bit
// ones (DR, DD, DF, DW...), on the panel's side low byte first; a byte
// block of n bytes reads n registers and hands over all of their bytes. A
// bit of a 16-bit register (R100.A) is read through its register and
// written by reading, changing and writing the register back.
//
// The station is the node's (0 to 255). A reply counts only when it is
// framed, its sum is right, it names the node's station and the request's
// command, and it carries every data character asked for; anything else
// is an error, never data. Reads are tried 1 + the node's retries times,
// writes once. Unread input is discarded before every request.
class DriverFenmar : public DriverBase
{
    Q_OBJECT

public:
    DriverFenmar();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // The station field: two upper-case hexadecimal characters; empty, with
    // the station-number error set, for a station outside 0 to 255.
    QByteArray getStationNumber(int station);
    // 16-bit register characters as the panel's bytes (registerBytesFromCharacters).
    static QByteArray convertAsciiWordToRawData(const QByteArray &hex);

private:
    // Every call and every attempt of a read begins with the flag clear
    // and the text "No error!".
    void clearToNoError();
    void setStationNumberRangeError(int station);
    // Sets the error of a command refused before sending; false, for returning.
    bool refuse(const QString &text);
    // Counts of 1 to 255 and addresses the address field holds; otherwise
    // the command is refused.
    bool acceptsCount(qint64 count);
    bool acceptsAddress(const QString &address);

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    QByteArray readDiscretes(AbstractDeviceInterface *channel, const QString &address, int count);
    // `count` registers from `address` as the panel's bytes.
    QByteArray readRegisters(AbstractDeviceInterface *channel, const QString &address, qint64 count,
                             int registerBytes);
    // The command's length of bits from the bit of a register-bit address.
    QByteArray readRegisterBits(AbstractDeviceInterface *channel, const QString &address, int count);
    bool writeDiscrete(AbstractDeviceInterface *channel, const QString &address, bool on);
    bool writeDiscretes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bits, int count);
    // `bytes` fill at most 255 registers.
    bool writeRegisters(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bytes,
                        int registerBytes);
    bool writeRegisterBit(AbstractDeviceInterface *channel, const QString &address, bool on);

    // One request and its reply; true with the reply's `dataCharacters`
    // data characters in `data` when the reply passed every check.
    bool exchange(AbstractDeviceInterface *channel, const char *command, const QByteArray &body, int dataCharacters,
                  QByteArray &data);
    bool checkReplyLength(const QByteArray &reply, int room);
    bool checkReplyFrame(const QByteArray &reply, const QByteArray &station, const char *command);
    bool checkReplyError(const QByteArray &reply);
};

#endif // DRIVERFENMAR_H
