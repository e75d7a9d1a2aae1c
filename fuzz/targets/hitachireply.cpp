// Hitachi answers through the serial and the TCP driver on a scripted
// channel: the handshake, acknowledgements, answer lengths and data, reads
// split by the count byte. Input: the driver and command (bit 0 a write,
// bit 1 the TCP driver, the rest an index into the addresses), the length
// (a word), the chunk size, the retries, then the PLC's bytes. On the
// serial line each request and each poll takes what is left up to and with
// the next CR; over TCP each request takes as many bytes as the word
// before them says.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverhitachiplc.h"
#include "driverhitachiplceth.h"
#include "fuzzinput.h"

#include <memory>

namespace {

const LineRequest accesses[] = {
    {"WR0010", CommunicatorCommand::WordType, false}, {"WX10", CommunicatorCommand::DWordType, false},
    {"X100", CommunicatorCommand::WordType, false},   {"TC5", CommunicatorCommand::ByteType, false},
    {"M5", CommunicatorCommand::BitType, false},      {"T12", CommunicatorCommand::BitRunType, false},
    {"WM3", CommunicatorCommand::BlockType, false},   {"WR0", CommunicatorCommand::WordType, true},
    {"WL2", CommunicatorCommand::DWordType, true},    {"Y7", CommunicatorCommand::BitType, true},
};

// A TCP peer: each request is answered with the next piece, its size a
// word in front of it.
class PiecesChannel : public ScriptedChannel
{
public:
    PiecesChannel(int chunk, const QByteArray &pieces)
        : m_chunk(chunk)
        , m_pieces(pieces)
    {
        setResponder([this](const QByteArray &) {
            if (m_pieces.size() < 2)
                return QByteArray();
            const int size = quint8(m_pieces.at(0)) << 8 | quint8(m_pieces.at(1));
            const QByteArray piece = m_pieces.mid(2, size);
            m_pieces.remove(0, 2 + size);
            return piece;
        });
    }
    int read(char *buf, int len) override { return ScriptedChannel::read(buf, qMin(len, m_chunk)); }

private:
    int m_chunk;
    QByteArray m_pieces;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const bool tcp = choice & 2;
    LineRequest request = accesses[(choice >> 2) % (sizeof accesses / sizeof *accesses)];
    request.write = request.write || (choice & 1);
    const CommunicatorCommand command = commandOf(request, input.takeWord() % 300);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    if (tcp) {
        PiecesChannel channel(chunk, input.rest());
        channel.setRetryTimes(retries);
        DriverHitachiPlc_ETH driver;
        runCheckedCall(driver, channel, command, request.write, bytePerBitValueSize(command));
        return 0;
    }
    ChunkingChannel channel(chunk, input.rest(), '\r');
    channel.setRetryTimes(retries);
    DriverHitachiPlc driver;
    runCheckedCall(driver, channel, command, request.write, bytePerBitValueSize(command));
    return 0;
}
