#ifndef DRIVERPANASONICPLC_H
#define DRIVERPANASONICPLC_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// Panasonic FP series PLCs on a serial line (RS-232, RS-422 or RS-485) in
// MEWTOCOL-COM, with the frames of mewtocolframe.h. Words of DT, FL and LD
// (RD/WD), timer and counter elapsed and set values EV and SV (RK/WK,
// RS/WS), contact areas as words WX, WY, WR and WL (RCC/WCC); bits of X, Y,
// R and L (word and a last hexadecimal digit: R101A) and timer and counter
// contacts T and C by their number, read through their contact words, and
// bits of Y, R and L written by WCP. Words travel low byte first on both
// sides; a bit read answers one byte, 0 or 1, per bit.
//
// The station is the node's (0 to 255). An answer counts only when it
// names the station, echoes the command, ends in CR, carries the BCC and
// all the data asked for; an error answer ("!") or anything else is a
// failed try, never data. Every call is tried 1 + the node's retries
// times. A read of more than 27 words goes out in parts, so that no answer
// passes the 119-byte answer buffer.
class DriverPanasonicPlc : public DriverBase
{
    Q_OBJECT

public:
    DriverPanasonicPlc();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    QByteArray readBits(AbstractDeviceInterface *channel, const QString &address, int count);
    // `count` words from the address's number: 2 x count bytes.
    QByteArray readWords(AbstractDeviceInterface *channel, const QString &address, int count);
    bool writeBits(AbstractDeviceInterface *channel, const QString &address, int count, const QByteArray &data);
    bool writeWords(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bytes);

    // Sends `request` and receives its answer, which must echo
    // `echo`-worthy request characters and be `expectedLength` long; true
    // with its data bytes.
    bool exchange(AbstractDeviceInterface *channel, const QByteArray &request, int expectedLength, QByteArray &data);
    bool checkMinRsp(int station, const char *answer, int got);
    bool checkErrRsp(const char *answer, int got);
    bool checkAnswer(const QByteArray &request, const char *answer, int got, int expectedLength);
    // Sets the error of a command refused before sending; false, for returning.
    bool refuse(const QString &text);
    // The node's station; false, refused, when it is outside 0 to 255.
    bool takeStation(AbstractDeviceInterface *channel, int &station);
};

#endif // DRIVERPANASONICPLC_H
