#ifndef DRIVEROMRONFINSHOSTLINK_H
#define DRIVEROMRONFINSHOSTLINK_H

#include "hostlinkdriver.h"

#include <QByteArray>

class FinsHostLinkAddress;

// Omron CS/CJ PLCs with FINS commands in Host Link frames (header code FA)
// on a serial line: words of CIO, W, H, A, D, DR, T, C, EM and the EM
// banks E0_ to E24_, bits of the word areas (word x 100 + bit), BCD_D,
// BCD_T and BCD_C values in BCD, 32-bit index registers IR, and the
// completion and task flags TS, CS and TK (read-only). Words are handed
// over low byte first, double words lower-addressed word first, bits and
// flags packed eight to a byte.
//
// A command is tried 1 + the station's retries times; a request larger
// than one frame or answer takes several. An answer that did not arrive
// whole, with a wrong FCS, from another unit or to another command, or
// with a response code other than 0000 is a failed try. TS and CS are
// written by forced set/reset; when the PLC refuses, the driver switches it
// to monitor mode and forces again.
class DriverOmronFinsHostLink : public HostLinkDriver
{
    Q_OBJECT

public:
    DriverOmronFinsHostLink();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // An answer without data: "@", unit, FA, end code, ICF to SID, command
    // code, response code, FCS and terminator.
    static constexpr int emptyAnswer = 27;
    // Characters of data one answer holds, and bytes of a FINS command one
    // frame carries.
    static constexpr int maxAnswerData = HostLinkExchange::answerCapacity - emptyAnswer;
    static constexpr int maxCommandBytes = (HostLinkExchange::frameCapacity - 18) / 2;

private:
    // Whether the command cannot go out at all; sets the error when so.
    bool refuses(const FinsHostLinkAddress &address, const CommunicatorCommand &command, bool writing);
    // Why not; null when it can.
    static const char *refusalOf(const FinsHostLinkAddress &address, const CommunicatorCommand &command,
                                 bool writing);
    // Sends the FINS command `body`; false with the error set when the
    // frame cannot be made.
    bool send(AbstractDeviceInterface *channel, const QByteArray &body);
    // One read or write exchange; false with the error set.
    bool readExchange(AbstractDeviceInterface *channel, const QByteArray &body, int dataChars);
    bool writeExchange(AbstractDeviceInterface *channel, const QByteArray &body);
    // The error of an answer with the four hex digits of a FINS end code.
    void setEndCodeError(const QByteArray &endCode);
    bool answerMatchesCommand() const;
    QByteArray answerData(int chars) const;

    QByteArray readOnce(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                        const CommunicatorCommand &command);
    QByteArray readBits(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, int count);
    QByteArray readWords(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                         const CommunicatorCommand &command);
    QByteArray readDWords(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, int count);
    // `count` words from the address's word `first`, low byte first.
    QByteArray readWordsFrom(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, int first,
                             int count);
    QByteArray readRegisters(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, int count);
    QByteArray readFlags(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, int count);
    QByteArray fromBcd(const FinsHostLinkAddress &address, const QByteArray &bcd, bool doubleWords);

    bool writeOnce(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                   const CommunicatorCommand &command, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, const QByteArray &bits,
                   int count);
    bool forceFlags(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, const QByteArray &bits,
                    int count);
    bool forceFlagsOnce(AbstractDeviceInterface *channel, const QByteArray &body);
    bool writeWords(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address, const QByteArray &bytes);
    bool writeRegisters(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                        const QByteArray &bytes);
};

#endif // DRIVEROMRONFINSHOSTLINK_H
