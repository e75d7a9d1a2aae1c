#ifndef DRIVERMR_J4_A_H
#define DRIVERMR_J4_A_H

#include "driverbase.h"
#include "mrj4frame.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// MR-J4-A servo amplifiers on a serial line, one request and reply at a
// time to the node's station (0 to 31). Items by address prefix, in either
// case, and a decimal number:
//   ALMn  alarm items: the current alarm (0), values at the time of the
//         alarm (11-25, 43-46, 51, 52), the alarm history numbers (200-215)
//         and times (220-235);
//   DIn   input signal words 0-2, DOn output signal words 0-1;
//   STn   status display values;
//   PAnn to PFnn  setting parameters (mrj4settingparams.h), the group
//         selected before every access; 1000 added to the number writes
//         with the mode digit 1;
//   OMn   operation mode 0, 1, 2 or 4, and TMBn test operation commands
//         1-6: a bit write of any value pushes the command, a bit read
//         gives zero.
// Values come low byte first: 16- or 32-bit integers, or an 8-byte double
// for decimal values. A reply counts only when it is framed, its sum is
// right, it names the station asked and carries the data asked for. Every
// access is tried 1 + the node's retries times; a failed read's error text
// begins with "read " and the address.
class DriverMR_J4_A : public DriverBase
{
    Q_OBJECT

public:
    DriverMR_J4_A();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // One item each; empty or false on failure, with the error text set.
    QByteArray readAlarm(AbstractDeviceInterface *channel, int number);
    QByteArray readDI(AbstractDeviceInterface *channel, int number);
    QByteArray readDO(AbstractDeviceInterface *channel, int number);
    QByteArray readStatusDisplay(AbstractDeviceInterface *channel, unsigned char number);
    bool setOM(AbstractDeviceInterface *channel, int mode);
    bool setTMB(AbstractDeviceInterface *channel, int number);
    QByteArray readSettingParam(AbstractDeviceInterface *channel, const QString &address);
    bool writeSettingParam(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);
    bool changeSettingParamGroup(AbstractDeviceInterface *channel, unsigned char group);

private:
    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    // The signal word of a command-12 data number.
    QByteArray readSignalWord(AbstractDeviceInterface *channel, unsigned char dataNo);

    // One exchange: the request to the node's station, its reply gathered
    // and checked; for a read, the reply's data then lie at replyData().
    bool readExchange(AbstractDeviceInterface *channel, unsigned char command, unsigned char dataNo,
                      int expectedLength);
    bool writeExchange(AbstractDeviceInterface *channel, unsigned char command, unsigned char dataNo,
                       const char *data);
    // False, with the error set, for a station no request can address.
    bool acceptsStation(int station);
    void send(AbstractDeviceInterface *channel, int length);
    void receiveReplyOf(AbstractDeviceInterface *channel, unsigned char station);
    bool verifyReply(unsigned char station, int expectedLength);
    const char *replyData() const { return m_response + MrJ4::ReplyDataOffset; }

    // Sets `text` and returns an empty array, for returning.
    QByteArray fail(const QString &text);
    // Puts "`prefix`: " in front of an error text that has no ':' yet.
    void insertAddressToErrorDescription(const QString &prefix);

    char m_command[MrJ4::BufferSize] = {};
    char m_response[MrJ4::BufferSize] = {};
    int m_received = 0;
};

#endif // DRIVERMR_J4_A_H
