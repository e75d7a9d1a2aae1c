#ifndef DRIVERKVL20VHOSTLINK_H
#define DRIVERKVL20VHOSTLINK_H

#include "kvformattables.h"
#include "kvserialunit.h"

// A Keyence KV controller behind a KV-L20V serial unit. The connection
// request names the station ("CR 01", answered "CC 01"); replies are read
// up to their LF. Word devices (DM, EM, FM, ZF, W, TM, Z, CM, VM and the
// channels of R, B, MR, LR, CR, VB) go out in the KV-5000's word formats
// as hexadecimal words ("DM00100.H"), low byte first in the bytes;
// AT, TC, TS, CC and CS as ten-digit values, timers and counters (T, C,
// CTC) as their current value and PCTC as the set value of its CTC, each
// 32 bits low byte first and named as the address text stands. Bits read
// packed eight to a byte; written one data byte a bit: relays (B, L, M, R,
// CR, VB) with one WRS, timer and counter contacts one ST or RS each, in a
// connection of its own.
class DriverKV_L20V_HostLink : public KvSerialUnitDriver
{
    Q_OBJECT

public:
    DriverKV_L20V_HostLink();

protected:
    QByteArray readValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool writeValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                     const QByteArray &data) override;
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                   const QByteArray &data) override;
    bool openConnection(AbstractDeviceInterface *channel) override;
    bool closeConnection(AbstractDeviceInterface *channel) override;

private:
    // How a word device is printed: its prefix, number and format.
    struct WordDevice;
    bool wordDevice(const QString &address, WordDevice &device) const;
    // Sends a prepared line inside a new connection and receives the reply
    // line into `m_reply`; false with the error set when the connection
    // fails or not one byte of a reply comes.
    bool exchange(AbstractDeviceInterface *channel, const char *line, int length, bool flush);
    // The same for a read: false too after an error reply, the connection
    // released.
    bool exchangeRead(AbstractDeviceInterface *channel, const char *line, int length);
    // One reply line into `reader`; false with "PLC no response" when not
    // one byte came. A line cut short stays to fail its pattern.
    bool receiveLine(AbstractDeviceInterface *channel, KvReplyReader &reader);
    bool handshake(AbstractDeviceInterface *channel, const QByteArray &request, const QByteArray &expected);
    bool forceContact(AbstractDeviceInterface *channel, const char *dev, const char *format, quint32 number, bool on);

    // The word devices' formats: the KV-5000's data formats of the word
    // prefixes.
    const KvFormatMap m_map;
};

#endif // DRIVERKVL20VHOSTLINK_H
