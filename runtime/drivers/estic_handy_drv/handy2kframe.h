#ifndef HANDY2KFRAME_H
#define HANDY2KFRAME_H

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

// Gathers one frame from what the line brings, read by read: a frame ends
// where a read leaves ETX one byte before its end.
class FrameGatherer
{
public:
    enum Step {
        More,   // the frame goes on
        Frame,  // a whole frame, long enough
        Broken, // bytes that make no frame: too short, or too long without an end
        Nothing // silence and no byte
    };

    // Where the next read puts its bytes, and how many fit.
    char *space() { return m_buffer.data() + m_count; }
    int spaceLeft() const { return MaxFrameBytes - m_count; }
    // Takes the `count` bytes a read put at space().
    Step received(int count);
    // The line stayed silent for a whole time-out.
    Step silence() const;

    QByteArray frame() const { return m_buffer.left(m_count); }
    void clear() { m_count = 0; }

private:
    bool endsWithEtx() const { return m_count >= 2 && m_buffer.at(m_count - 2) == Etx; }

    QByteArray m_buffer = QByteArray(MaxFrameBytes, '\0');
    int m_count = 0;
};

// Whether the last byte of a gathered frame is the sum of its text and ETX.
bool hasRightSum(const QByteArray &frame);
// The record text of a gathered frame: from after the lead byte up to ETX,
// or to an earlier 0 byte.
QByteArray recordText(const QByteArray &frame);

} // namespace Handy2k

#endif // HANDY2KFRAME_H
