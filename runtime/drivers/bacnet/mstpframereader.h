#ifndef BACNET_MSTPFRAMEREADER_H
#define BACNET_MSTPFRAMEREADER_H

#include "mstp.h"

#include <atomic>

namespace BACnet {

class MstpLine;

// The receiving half of an MS/TP node: gathers octets from the line into
// one buffer until they form a frame, skipping what lies before a preamble
// and dropping frames that are bad or stop half-way. A whole frame of the
// longest data fits, and nothing is ever read past the buffer's end.
class MstpFrameReader
{
public:
    // What GetNextMessage found.
    enum Status {
        GoodFrame = 0,
        Silence = 1,        // nothing at all within the time-out
        FrameTimedOut = 2,  // a frame that stopped half-way, dropped
        StopRequested = 3,
        BadFrame = 5,       // a bad preamble, CRC or length, dropped
    };

    // Time-out of each further read inside a frame.
    static constexpr int T_frame_abort = 80;

    MstpFrameReader(MstpLine *line, const std::atomic<bool> &stopRequest);

    // Waits up to `timeout` for the start of a frame and reads it whole. A
    // good frame stays at the front of the buffer (data at offset 8) until
    // RemoveCurrentMessage.
    Status GetNextMessage(int timeout, unsigned char &frameType, unsigned char &destination,
                          unsigned char &source, int &length);
    // Removes the frame at the front, of `length` data octets.
    void RemoveCurrentMessage(int length);
    // The octets the last GetNextMessage took from the line, garbage and
    // dropped frames included.
    int octetsRead() const { return m_octetsRead; }
    // Whether the last good frame was one an earlier call returned already
    // (left at the front for the next state to read).
    bool repeated() const { return m_repeated; }

    unsigned char *buffer() { return m_buffer; }
    int count() const { return m_count; }

private:
    // Discards octets up to the first preamble; a lone 0x55 at the end is
    // kept, since its 0xFF may still come.
    void RemoveGarbage();
    // Discards the frame at the front up to the next preamble behind it.
    void Drop();
    // Reads up to `wanted` octets behind those held; false when none came.
    bool ReadMore(int wanted, int timeout);

    MstpLine *m_line;
    const std::atomic<bool> &m_stopRequest;
    unsigned char m_buffer[MSTP::MaxFrameLength] = {};
    int m_count = 0;
    int m_octetsRead = 0;
    bool m_frontReturned = false;
    bool m_repeated = false;
};

} // namespace BACnet

#endif // BACNET_MSTPFRAMEREADER_H
