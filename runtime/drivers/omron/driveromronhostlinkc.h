#ifndef DRIVEROMRONHOSTLINKC_H
#define DRIVEROMRONHOSTLINKC_H

#include "hostlinkdriver.h"

#include <QByteArray>

class HostLinkCAddress;

// Omron C-series PLCs over Host Link on a serial line (C mode): words of
// IR, HR, AR, LR, DM and the timer/counter present values (RR, RH, RJ, RL,
// RD, RC and the W commands), bits of IR, HR, AR and LR read through their
// words and written by a forced set or reset, and timer/counter completion
// flags (RG, WG). A bit read answers one byte, 0 or 1, per bit.
//
// Before its first access the driver reads the PLC's mode (MS) and puts a
// PLC not in program mode into monitor mode (SC 02), so that it takes
// writes; a PLC in program mode fails every call until it leaves it. Every
// frame is tried 1 + the station's retries times: an answer that did not
// arrive whole, with a wrong FCS, from another unit or to another command,
// or with an end code other than 00 is a failed try.
//
// A forced set or reset is released at once by KC, which releases every
// forced bit of the PLC, also those forced by someone else.
class DriverOmronHostLinkC : public HostLinkDriver
{
    Q_OBJECT

public:
    DriverOmronHostLinkC();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // Words one frame carries, and completion flags one frame reads.
    static constexpr int maxWordsPerFrame = 255;
    static constexpr int maxFlagsPerFrame = 255;

protected:
    explicit DriverOmronHostLinkC(const DriverIdentity &identity);

private:
    bool ensureMonitorMode(AbstractDeviceInterface *channel);
    // Sends `text` (header code and operands) until an answer of
    // `answerLength` characters passes its checks; false with the error set.
    bool transact(AbstractDeviceInterface *channel, const QByteArray &text, int answerLength);
    void tryOnce(AbstractDeviceInterface *channel, const QByteArray &headerCode, int answerLength);
    // The answer's end code other than 00: the PLC's answer to the command.
    void failEndCode(const QByteArray &code);
    QByteArray answerText(int size) const;

    QByteArray readOnce(AbstractDeviceInterface *channel, const HostLinkCAddress &address,
                        const CommunicatorCommand &command);
    // `count` words from `word`, low byte first.
    QByteArray readWords(AbstractDeviceInterface *channel, const HostLinkCAddress &address, int word, int count);
    QByteArray readWordBits(AbstractDeviceInterface *channel, const HostLinkCAddress &address, int count);
    QByteArray readFlags(AbstractDeviceInterface *channel, const HostLinkCAddress &address, int count);
    bool writeWords(AbstractDeviceInterface *channel, const HostLinkCAddress &address, const QByteArray &data);
    bool writeBit(AbstractDeviceInterface *channel, const HostLinkCAddress &address, bool on);
    bool refuseAddress(const QString &address);

    bool m_modeReady = false;
};

// The same protocol under the WINMO DPA name.
class DriverDpa : public DriverOmronHostLinkC
{
    Q_OBJECT

public:
    DriverDpa();
};

#endif // DRIVEROMRONHOSTLINKC_H
