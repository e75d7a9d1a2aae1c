#ifndef DF1FRAME_H
#define DF1FRAME_H

#include <QByteArray>

class AbstractDeviceInterface;

// The DF1 full-duplex frame: DLE STX, the application bytes (DST, SRC, CMD,
// STS, TNS, data) with every 0x10 doubled, DLE ETX and the CRC-16 of the
// single application bytes and ETX, low byte first. Stateless.

enum Df1ControlByte : unsigned char {
    DF1_DLE = 0x10,
    DF1_STX = 0x02,
    DF1_ETX = 0x03,
    DF1_ENQ = 0x05,
    DF1_ACK = 0x06,
    DF1_NAK = 0x15
};

// The two-byte link symbols.
extern const QByteArray DF1_DLE_STX;
extern const QByteArray DF1_DLE_ETX;
extern const QByteArray DF1_DLE_ACK;
extern const QByteArray DF1_DLE_NAK;
extern const QByteArray DF1_DLE_ENQ;

// Doubles every 0x10 in positions [from, to).
void DF1EscapeDLE(QByteArray &frame, int from, int to);
// Folds each 0x10 0x10 pair in [from, to) into one byte. False at a 0x10
// that is not followed by a second one inside the range (the pairs before it
// stay folded).
bool DF1FoldDLE(QByteArray &frame, int from, int to);
// True when every 0x10 of the bytes is doubled.
bool DF1CheckEscapedDLEData(const unsigned char *data, int len);
// Counts the logical bytes from `pos` up to `end`, at most `max`: a pair
// counts once, a 0x10 in the last place (its partner not yet in) not at
// all. Leaves `pos` after the last byte counted.
int DF1CountEscapedDLEData(const unsigned char *data, int max, int end, int &pos);
int DF1CountEscapedDLEData(const unsigned char *data, int end, int &pos);
// CRC-16/ARC, the frame's check; 0 for no bytes.
unsigned short DF1CRC16(const unsigned char *data, int len);
// Makes the frame of the application bytes, in place.
void DF1ToDataLinkLayerPacket(QByteArray &packet);
// The same frame, its CRC from the toolkit's CRC16Calculate.
void DF1ToDataLinkLayerPacket2(QByteArray &packet);

// Silences a controller that goes on sending: acknowledges and discards
// what arrives, at most 100 times, until the line stays quiet for 3 ms.
void DF1StopResponse(AbstractDeviceInterface *channel);

#endif // DF1FRAME_H
