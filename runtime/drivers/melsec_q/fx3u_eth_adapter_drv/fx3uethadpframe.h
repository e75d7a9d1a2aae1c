#ifndef FX3UETHADPFRAME_H
#define FX3UETHADPFRAME_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A-compatible 1E frames in binary, as the FX3U Ethernet adapter speaks
// them: batch reads and writes in bit or word units. Numbers go low byte
// first; bit points travel two a byte, the first in the high nibble.

enum Fx3uEthAdpSubheader : unsigned char {
    Fx3uEthAdpReadBits = 0x00,
    Fx3uEthAdpReadWords = 0x01,
    Fx3uEthAdpWriteBits = 0x02,
    Fx3uEthAdpWriteWords = 0x03,
};

// Subheader and end code ahead of a reply's data.
const int Fx3uEthAdpRspHeadLength = 2;
// The end code that an abnormal code and a 00 byte follow.
const unsigned char Fx3uEthAdpAbnormalEndCode = 0x5B;

// The device a command addresses: its two code bytes as sent, its number,
// and whether it is a 32-bit counter (C200 up in word units), two word
// points each.
struct Fx3uEthAdpDevice
{
    char code[2] = {0, 0};
    quint32 number = 0;
    bool is32bitsCounter = false;
};

// The device code of the command's address (its first letter, either case;
// a counter by the data type); false for a device the adapter does not
// serve through this driver (W, L, a T without N or a digit ...).
bool Fx3uEthAdpGetDeviceCode(const CommunicatorCommand &command, char code[2]);
// The number behind the device letters: octal for X and Y, else decimal;
// 0 when the text is not a number.
quint32 Fx3uEthAdpGetHeadDeviceNum(const QString &address);
// Whether the text from that number's first digit on is a number in its
// base ("X18" and "D" are not).
bool Fx3uEthAdpHasDeviceNumber(const QString &address);
// Both of the above, and the counter's width; false for a refused device.
bool Fx3uEthAdpParseDevice(const CommunicatorCommand &command, Fx3uEthAdpDevice &device);

// A request with `data` behind the head (writes only); `points` fills the
// one-byte points field, so callers keep it within 1..255.
QByteArray Fx3uEthAdpPackRequest(Fx3uEthAdpSubheader subheader, const Fx3uEthAdpDevice &device, int points,
                                 const QByteArray &data = QByteArray());
// Whether the reply's first byte answers the request's subheader: the
// subheader with bit 7 set.
bool Fx3uEthAdpRspAnswers(unsigned char replySubheader, Fx3uEthAdpSubheader subheader);

#endif // FX3UETHADPFRAME_H
