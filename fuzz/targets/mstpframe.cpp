// Octets off an RS-485 line through the receiving side of the MS/TP node,
// in the pieces a serial port hands them over, with silences between.
// Input: pieces of one length octet (0: a read that times out) and then
// that many line octets.
#include "fuzzinput.h"
#include "manualresetevent.h"
#include "mstpframereader.h"
#include "mstpline.h"

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace BACnet;

namespace {

class FuzzLine : public MstpLine
{
public:
    explicit FuzzLine(FuzzInput &input) : m_input(input) {}

    bool Open() override { return true; }
    int Read(unsigned char *buffer, int offset, int count, int) override
    {
        if (m_piece.isEmpty()) {
            if (m_input.atEnd())
                return 0;
            m_piece = m_input.take(m_input.takeByte());
            if (m_piece.isEmpty())
                return 0;
        }
        const int take = std::min(count, m_piece.size());
        std::memcpy(buffer + offset, m_piece.constData(), static_cast<size_t>(take));
        m_piece.remove(0, take);
        return take;
    }
    void Write(const unsigned char *, int, int) override {}
    bool Wait(ManualResetEvent &event, unsigned long) override { return event.IsSet(); }

    bool drained() const { return m_piece.isEmpty() && m_input.atEnd(); }

private:
    FuzzInput &m_input;
    QByteArray m_piece;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    FuzzLine line(input);
    std::atomic<bool> stop{false};
    MstpFrameReader reader(&line, stop);
    // Every call reads at least one octet or reports a silence.
    for (int calls = 0; calls <= static_cast<int>(size) + 1 && !(line.drained() && reader.count() == 0); ++calls) {
        unsigned char frameType, destination, source;
        int length;
        const auto status = reader.GetNextMessage(100, frameType, destination, source, length);
        if (reader.count() > MSTP::MaxFrameLength)
            __builtin_trap();
        if (status != MstpFrameReader::GoodFrame) {
            if (line.drained() && status == MstpFrameReader::Silence)
                break;
            continue;
        }
        // A good frame is whole at the front of the buffer, its CRCs right.
        unsigned char type, to, from;
        int announced;
        const int frameLength = MSTP::Decode(reader.buffer(), 0, reader.count(), type, to, from, announced);
        if (length > MSTP::MaxDataLength || announced != length || frameLength < 0 || frameLength > reader.count()
            || type != frameType || to != destination || from != source)
            __builtin_trap();
        reader.RemoveCurrentMessage(length);
    }
    return 0;
}
