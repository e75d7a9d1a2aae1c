/*
 * Cuts the octets of a line into checked MS/TP frames. GetNextMessage gathers a frame at the front
 * of m_buffer and leaves it there, so the caller must pass its length to RemoveCurrentMessage
 * before the next frame can be read. After a bad or broken-off frame, Drop and RemoveGarbage
 * search what is buffered for the next preamble.
 */
#include "mstpframereader.h"

#include "mstpline.h"

#include <cstring>

namespace BACnet {

MstpFrameReader::MstpFrameReader(MstpLine *line, const std::atomic<bool> &stopRequest)
    : m_line(line), m_stopRequest(stopRequest)
{
}

MstpFrameReader::Status MstpFrameReader::GetNextMessage(int timeout, unsigned char &frameType,
                                                        unsigned char &destination, unsigned char &source,
                                                        int &length)
{
    frameType = destination = source = 0;
    length = 0;
    m_octetsRead = 0;
    while (m_count < MSTP::HeaderLength) {
        if (m_stopRequest)
            return StopRequested;
        // The caller's time-out applies while nothing is buffered; once a frame has begun, the gap
        // between octets is limited instead.
        const bool empty = m_count == 0;
        if (!ReadMore(MSTP::HeaderLength - m_count, empty ? timeout : T_frame_abort)) {
            Drop();
            return empty ? Silence : FrameTimedOut;
        }
        RemoveGarbage();
    }
    // Only the header is checked so far; bounding the length here keeps the data within the
    // buffer.
    if (MSTP::Decode(m_buffer, 0, m_count, frameType, destination, source, length) < 0
        || length > MSTP::MaxDataLength) {
        Drop();
        return BadFrame;
    }
    if (length > 0) {
        const int frameLength = MSTP::HeaderLength + length + MSTP::DataCrcLength;
        while (m_count < frameLength) {
            if (!ReadMore(frameLength - m_count, T_frame_abort)) {
                Drop();
                return FrameTimedOut;
            }
        }
        // With the whole frame there, this second pass checks the data CRC.
        if (MSTP::Decode(m_buffer, 0, m_count, frameType, destination, source, length) < 0) {
            Drop();
            return BadFrame;
        }
    }
    // True when the same frame is returned again because it was not removed.
    m_repeated = m_frontReturned;
    m_frontReturned = true;
    return GoodFrame;
}

void MstpFrameReader::RemoveCurrentMessage(int length)
{
    m_frontReturned = false;
    const int frameLength = length <= 0 ? MSTP::HeaderLength : MSTP::HeaderLength + length + MSTP::DataCrcLength;
    if (frameLength >= m_count) {
        m_count = 0;
        return;
    }
    std::memmove(m_buffer, m_buffer + frameLength, m_count - frameLength);
    m_count -= frameLength;
}

void MstpFrameReader::RemoveGarbage()
{
    for (int i = 0; i + 1 < m_count; ++i) {
        if (m_buffer[i] == 0x55 && m_buffer[i + 1] == 0xFF) {
            if (i > 0) {
                std::memmove(m_buffer, m_buffer + i, m_count - i);
                m_count -= i;
            }
            return;
        }
    }
    // A last 0x55 may be the first half of a preamble whose 0xFF is still to come.
    if (m_count > 0 && m_buffer[m_count - 1] == 0x55) {
        m_buffer[0] = 0x55;
        m_count = 1;
    } else {
        m_count = 0;
    }
}

void MstpFrameReader::Drop()
{
    m_frontReturned = false;
    // Spoils the preamble at the front, or RemoveGarbage would find the rejected frame again. A
    // later 55 FF among the buffered octets is kept as a new start.
    if (m_count > 0)
        m_buffer[0] = 0xFF;
    RemoveGarbage();
}

bool MstpFrameReader::ReadMore(int wanted, int timeout)
{
    const int room = static_cast<int>(sizeof m_buffer) - m_count;
    const int got = m_line->Read(m_buffer, m_count, wanted < room ? wanted : room, timeout);
    // A time-out (0) and a failed read (-1) end alike.
    if (got <= 0)
        return false;
    m_octetsRead += got;
    m_count += got < wanted ? got : wanted;
    return true;
}

} // namespace BACnet
