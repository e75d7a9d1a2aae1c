#ifndef AJ71DRIVER_H
#define AJ71DRIVER_H

#include "complinkdriver.h"

// MELSEC A-series PLCs through an AJ71C24 computer-link unit on a serial
// line, 19200 baud by default. One exchange an attempt; the bits of word
// registers (D100.A) are read in their words and written by reading the
// words and writing them back; the words of the special relays (M9000 and
// up) are read point by point. A reply from another station or PC number,
// with a wrong sum, or data not of its form is refused. A command that one
// request or reply cannot carry, an address without a head device and a
// station above 255 are refused before anything is sent.
//
// The variants differ in their commands and head devices (BR, BW, WR, WW
// with 5 characters; JR, JW, QR, QW with 7 for AnA/AnU CPUs) and in the
// protocol format (4 ends every frame with CR LF).
class AJ71Driver : public ComplinkDriver
{
    Q_OBJECT

protected:
    struct Variant
    {
        const char *name;
        int headWidth; // 5: BR, BW, WR, WW; 7: JR, JW, QR, QW
        ComplinkFormat format;
    };
    explicit AJ71Driver(const Variant &variant);

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                   const QByteArray &data) override;

private:
    QByteArray readBits(AbstractDeviceInterface *channel, const QString &address, int points);
    QByteArray readWords(AbstractDeviceInterface *channel, const QString &address, int words);
    bool writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data, int points);
    bool writeWords(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);
    QByteArray readBitsFromWordReg(AbstractDeviceInterface *channel, const QString &address, int points);
    bool writeBitsToWordReg(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data,
                            int points);

    // The head device of `address`, or empty with "invalid address" set.
    QByteArray headDeviceOf(const QString &address);
    // Receives a write's acknowledgement; false with the error set.
    bool receiveAck(AbstractDeviceInterface *channel, quint8 station);

    const int m_headWidth;
    // The commands' letters: bit read, bit write, word read, word write.
    const char *const *m_commands;
};

#endif // AJ71DRIVER_H
