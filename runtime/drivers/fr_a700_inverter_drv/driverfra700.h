#ifndef DRIVERFRA700_H
#define DRIVERFRA700_H

#include "driverbase.h"
#include "fra700frame.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class CommunicatorCommand;

// FR-A700 inverters on an RS-485 computer link (fra700frame.h), one station
// per node. An address names a parameter ("Pr.1" to "Pr.991", where the
// inverter has it), the second parameter setting ("2ND_PARAM"), an alarm
// definition ("ALARM_DEF1" to "ALARM_DEF8": odd ones give the reply's word,
// even ones its high byte) or a named monitor or command item (OUT_FREQ0,
// RUN_CMD0 ...); names are matched without regard to case. Values travel
// as one or two bytes, a word low byte first. Every parameter access first
// selects the parameter's page with the link parameter extension.
//
// A reply counts only when it comes whole from the node's station with a
// right sum; refusals carry the inverter's error character. Unread input
// is discarded before every request. Accesses are tried 1 + the node's
// retries times; what is refused before sending, and what the inverter
// refuses with its NAK, is not tried again. Bit
// writes, and double words that do not fit a 16-bit word, are refused.
class DriverFR_A700 : public DriverBase
{
    Q_OBJECT

public:
    // A named item: its instruction codes (0: it cannot be read, or
    // written) and the bytes of its value.
    struct SettingItem
    {
        unsigned char readCode;
        unsigned char writeCode;
        int width;
    };

    DriverFR_A700();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    bool findSettingItem(const QString &name, SettingItem &item) const;

private:
    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);

    QByteArray readData(AbstractDeviceInterface *channel, const QString &address);
    bool writeData(AbstractDeviceInterface *channel, const QString &address, const QByteArray &value);
    QByteArray readPr(AbstractDeviceInterface *channel, const QString &address);
    bool writePr(AbstractDeviceInterface *channel, const QString &address, const QByteArray &value);
    QByteArray readSetting(AbstractDeviceInterface *channel, const QString &name);
    bool writeSetting(AbstractDeviceInterface *channel, const QString &name, const QByteArray &value);
    QByteArray readALARM_DEF(AbstractDeviceInterface *channel, const QString &name);
    QByteArray read2ND_PARAM(AbstractDeviceInterface *channel);
    bool write2ND_PARAM(AbstractDeviceInterface *channel, const QByteArray &value);

    // The named item `name`; false, with the access refused, when there is none.
    bool findKnownItem(const QString &name, SettingItem &item);
    // The table index of the parameter a "Pr." address names; -1, with the
    // access refused, when the inverter has no such parameter.
    int findParameter(const QString &address);
    // Sets the error of an access refused before sending; the attempts end.
    void refuse(const QString &text);

    // The exchanges. A read gives the value of its `digits` data digits
    // (4 or 2); -1 on failure, with the error set.
    int readValue(AbstractDeviceInterface *channel, unsigned char code, int digits);
    int readValue(AbstractDeviceInterface *channel, unsigned char extension, unsigned char code, int digits);
    bool writeByte(AbstractDeviceInterface *channel, unsigned char code, unsigned char data);
    bool writeWord(AbstractDeviceInterface *channel, unsigned char code, const QByteArray &data);

    // Sends the write request in the command buffer and takes its reply.
    bool exchangeWrite(AbstractDeviceInterface *channel, int length);
    bool sendReadDataCmd(AbstractDeviceInterface *channel, unsigned char code);
    // Discards unread input, then sends the first `length` bytes of the
    // command buffer; false, with the channel's reason, when they did not
    // all go out.
    bool sendBytesFromCmdBuf(AbstractDeviceInterface *channel, int length);
    // Receives the reply of `station`, `room` bytes at most, past another
    // station's whole one.
    void receiveReplyOf(AbstractDeviceInterface *channel, int station, int room);
    int cbInRspBuf() const { return m_reply.size(); }
    // The first received bytes (at least a refusal's) start a read reply
    // of the node's station; otherwise sets why not.
    bool checkNakRsp(int station);
    // The inverter's NAK in the reply buffer, whatever its code: its error
    // answer to the request. False, for returning.
    bool failRefusal();
    // Sets the error of a reply shorter than `expected`: no response at
    // all, or a cut one.
    bool checkReplyLength(int expected);

    char m_command[FrA700::CommandBufferSize];
    QByteArray m_reply;
    QHash<QString, SettingItem> m_items;
};

#endif // DRIVERFRA700_H
