#ifndef MESFRAMES_H
#define MESFRAMES_H

#include "framefinder.h"

#include <QByteArray>

// The frames of the MES link: magic 21 76 FE CB, a 16-bit little-endian
// length (the bytes after the magic: itself, the data and the CRC), the
// data led by the message type, and the CRC-32 of all before it, low byte
// first. Receivers use only the low length byte.
namespace MesFrames {

constexpr int HeaderSize = 6;
constexpr int CrcSize = 4;
// A header and the longest rest its length byte can give.
constexpr int LongestFrame = HeaderSize + 255;
// Data bytes 4-35 of the reports the panel sends: text the MES reads
// reversed, each 00 as '*'.
constexpr int TextFieldOffset = 4;
constexpr int TextFieldSize = 32;

enum MessageType : quint8 { RegistrationAsk = 0x01, EquipmentControl = 0x03 };

QByteArray magic();
// The CRC-32 of `bytes`, low byte first.
QByteArray checkSum(const QByteArray &bytes);
// magic, length, `data` and the CRC.
QByteArray frame(const QByteArray &data);
// `frame` with its text field turned as the MES reads it and the CRC
// computed again; a frame too short for the field is returned as it is.
QByteArray withTextField(const QByteArray &frame);
// The bytes that follow a 6-byte header: its low length byte less the
// length field, modulo 256 (01 gives 255); 0 when `header` is not 6 bytes
// led by the magic.
int restLength(const QByteArray &header);
// Whether `rest` (data and CRC) after a header with `lengthByte` carries
// the CRC of magic, lengthByte, 00 and its data. A rest too short to hold a
// type byte and a CRC has none.
bool hasRightCrc(quint8 lengthByte, const QByteArray &rest);
// Where a frame starts in what the line brought: the magic, a rest that
// holds a type byte and a CRC, and the CRC that makes the frame sound.
FrameFinder::Scan scanFrame(const char *bytes, int size);

} // namespace MesFrames

#endif // MESFRAMES_H
