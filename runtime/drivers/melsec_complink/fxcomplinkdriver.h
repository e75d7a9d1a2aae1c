#ifndef FXCOMPLINKDRIVER_H
#define FXCOMPLINKDRIVER_H

#include "complinkdriver.h"
#include "fxcomplinkaddress.h"

// MELSEC FX PLCs through a 232BD or 485BD board's computer link, protocol
// format 1, 9600 baud 7E1 by default. Bits go through BR and BW, words
// through WR and WW with 5-character head devices (FX, FX2N) or QR and QW
// with 7 (FX3U); the counters C200 and up are read and written as 32-bit
// values of eight digits. One exchange an attempt; a reply from another
// station, with a wrong sum or data not of its form is refused, and so are,
// before anything is sent, a command that one request or reply cannot
// carry, an address without a head device and a station above 255.
class FxComplinkDriver : public ComplinkDriver
{
    Q_OBJECT

protected:
    struct Variant
    {
        const char *name;
        bool longWordHeads; // QR, QW with 7 characters instead of WR, WW with 5
    };
    explicit FxComplinkDriver(const Variant &variant);

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                   const QByteArray &data) override;

private:
    // The word commands' head devices and units of an address.
    struct Words
    {
        QByteArray head;
        int unitChars; // 4 a word, 8 a 32-bit counter
        int unitBytes;
    };

    QByteArray readBits(AbstractDeviceInterface *channel, const FxComplinkAddress &address, int points);
    QByteArray readBytes(AbstractDeviceInterface *channel, const FxComplinkAddress &address, int bytes);
    bool writeBits(AbstractDeviceInterface *channel, const FxComplinkAddress &address, const QByteArray &data,
                   int points);
    bool writeUnits(AbstractDeviceInterface *channel, const FxComplinkAddress &address, const QByteArray &data);

    // The head device in `form`, or empty with "invalid address" set.
    QByteArray headDeviceOf(const FxComplinkAddress &address, FxComplinkAddress::HeadForm form);
    bool wordsOf(const FxComplinkAddress &address, Words &words);
    int headWidth(FxComplinkAddress::HeadForm form) const;
    // Receives a write's acknowledgement; false with the error set.
    bool receiveAck(AbstractDeviceInterface *channel, quint8 station);

    const FxComplinkAddress::HeadForm m_wordForm;
    const char *m_wordRead;
    const char *m_wordWrite;
};

#endif // FXCOMPLINKDRIVER_H
