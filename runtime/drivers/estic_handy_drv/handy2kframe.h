#ifndef HANDY2KFRAME_H
#define HANDY2KFRAME_H

#include "framefinder.h"

#include <QByteArray>

// The frames a Handy2000 nutrunner controller pushes, one result record
// each: a lead byte (not examined), the record text, ETX and the 8-bit sum
// of text and ETX. The panel answers ACK to a valid record and NAK to a
// wrong sum.
namespace Handy2k {

constexpr char Etx = '\x03';
constexpr char Ack = '\x06';
constexpr char Nak = '\x15';
constexpr int MinFrameBytes = 54;
constexpr int MaxFrameBytes = 300;

// Where a frame starts in what the line brought. The lead byte is no mark
// of its own: a frame runs from any byte to the first ETX behind it and the
// sum after that, 54 to 300 bytes in all. Bytes before the lead (a stray
// byte, the tail of a cut frame, noise) are none, since a later start ends
// there with the right sum and a record's head; with no start whose sum is
// right, the frame is damaged.
FrameFinder::Scan scanFrame(const char *bytes, int size);

// Whether the last byte of a frame is the sum of its text and ETX.
bool hasRightSum(const QByteArray &frame);
// The record text of a frame: from after the lead byte up to ETX,
// or to an earlier 0 byte.
QByteArray recordText(const QByteArray &frame);

} // namespace Handy2k

#endif // HANDY2KFRAME_H
