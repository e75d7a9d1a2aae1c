/*
 * Builds and checks MS/TP frames in place in the caller's buffer, and queues frames for sending.
 * Encode and Decode rest on the same two CRC routines, so a frame that one writes passes the
 * checks of the other. The queue guards its list with a mutex that every method takes for its
 * whole body, so threads may call them at the same time.
 */
#include "mstp.h"

#include "checksum.h"

#include <QMutexLocker>

namespace BACnet {

namespace {

// Both CRCs run over the octets from a start value and are sent complemented.
template <typename Crc>
Crc complementedCrc(const unsigned char *buffer, int offset, int count, Crc start, Crc (*step)(unsigned char, Crc))
{
    // Encode and Decode return before asking for the data CRC of an empty frame, so this 0 never
    // goes out as one.
    if (count <= 0)
        return 0;
    Crc crc = start;
    for (int i = 0; i < count; ++i)
        crc = step(buffer[offset + i], crc);
    return static_cast<Crc>(~crc);
}

} // namespace

int MSTP::Encode(unsigned char *buffer, int offset, unsigned char frameType, unsigned char destination,
                 unsigned char source, int length)
{
    unsigned char *frame = buffer + offset;
    frame[0] = 0x55;
    frame[1] = 0xFF;
    frame[2] = frameType;
    frame[3] = destination;
    frame[4] = source;
    // A length of 300 (0x012C) is sent as 01 2C.
    frame[5] = static_cast<unsigned char>(length >> 8);
    frame[6] = static_cast<unsigned char>(length);
    // Covers the five octets from type to length, so it must come after them; the preamble is left
    // out.
    frame[7] = CRC_Calc_Header(frame, 2, 5);
    if (length <= 0)
        return HeaderLength;
    const unsigned short crc = CRC_Calc_Data(frame, HeaderLength, length);
    // Low octet first, unlike the length. The buffer needs two octets of room behind the data.
    frame[HeaderLength + length] = static_cast<unsigned char>(crc);
    frame[HeaderLength + length + 1] = static_cast<unsigned char>(crc >> 8);
    return HeaderLength + length + DataCrcLength;
}

int MSTP::Decode(const unsigned char *buffer, int offset, int available, unsigned char &frameType,
                 unsigned char &destination, unsigned char &source, int &length)
{
    // The outputs stay untouched here, while a failed check further down leaves them filled.
    if (available < HeaderLength)
        return -1;
    const unsigned char *frame = buffer + offset;
    frameType = frame[2];
    destination = frame[3];
    source = frame[4];
    length = (frame[5] << 8) | frame[6];
    if (frame[0] != 0x55 || frame[1] != 0xFF || frame[7] != CRC_Calc_Header(frame, 2, 5))
        return -1;
    if (length == 0)
        return HeaderLength;
    const int frameLength = HeaderLength + length + DataCrcLength;
    // A result above `available` tells the caller to read on: 20 data octets with 12 octets there
    // give 30.
    if (available < frameLength)
        return frameLength;
    const unsigned short received = frame[HeaderLength + length] | (frame[HeaderLength + length + 1] << 8);
    return received == CRC_Calc_Data(frame, HeaderLength, length) ? frameLength : -1;
}

unsigned char MSTP::CRC_Calc_Header(unsigned char octet, unsigned char crc)
{
    // x^8 + x^7 + 1, least significant bit first.
    unsigned short value = crc ^ octet;
    // Handles all eight bits without a loop; bit 8 of the result wraps round into bit 0. From
    // 0xFF, octet 0x00 gives 0x55.
    value = value ^ (value << 1) ^ (value << 2) ^ (value << 3) ^ (value << 4) ^ (value << 5) ^ (value << 6)
            ^ (value << 7);
    return static_cast<unsigned char>((value & 0xFE) ^ ((value >> 8) & 1));
}

unsigned char MSTP::CRC_Calc_Header(const unsigned char *buffer, int offset, int count)
{
    return complementedCrc<unsigned char>(buffer, offset, count, 0xFF, &MSTP::CRC_Calc_Header);
}

unsigned short MSTP::CRC_Calc_Data(unsigned char octet, unsigned short crc)
{
    // x^16 + x^12 + x^5 + 1, least significant bit first: the toolkit's
    // reflected CCITT step.
    return update_crc_kermit(crc, static_cast<char>(octet));
}

unsigned short MSTP::CRC_Calc_Data(const unsigned char *buffer, int offset, int count)
{
    return complementedCrc<unsigned short>(buffer, offset, count, 0xFFFF, &MSTP::CRC_Calc_Data);
}

// The length counts data octets only, and `data` starts empty: whoever creates a data frame must
// size and fill it.
MessageFrame::MessageFrame(unsigned char frameType, unsigned char destination, int length)
    : frameType(frameType), destination(destination), length(length)
{
}

void MessageFrameQueue::enqueue(QSharedPointer<MessageFrame> frame)
{
    QMutexLocker locker(&m_mutex);
    m_frames.append(std::move(frame));
}

QSharedPointer<MessageFrame> MessageFrameQueue::dequeue()
{
    QMutexLocker locker(&m_mutex);
    // Test and removal share one lock, so no other thread can take the last frame in between.
    return m_frames.isEmpty() ? QSharedPointer<MessageFrame>() : m_frames.takeFirst();
}

int MessageFrameQueue::count() const
{
    QMutexLocker locker(&m_mutex);
    return m_frames.count();
}

bool MessageFrameQueue::removeOne(const QSharedPointer<MessageFrame> &frame)
{
    QMutexLocker locker(&m_mutex);
    // Compares the pointers, not the contents: only this very frame is taken out, and false means
    // that it was no longer queued.
    return m_frames.removeOne(frame);
}

int MessageFrameQueue::removeAll(const QSharedPointer<MessageFrame> &frame)
{
    QMutexLocker locker(&m_mutex);
    return m_frames.removeAll(frame);
}

} // namespace BACnet
