// Segment blocks from DCP controllers' block-read replies and rows from
// program files on a USB stick. Input: a choice byte (bit 0: a reply, else
// a row), the program and segment, the SP1 limits and event types, then
// the reply bytes or the row's text, its cells split at tabs. Whatever a
// row converts to must be a whole block of its segment.
#include "dcpfilecommands.h"
#include "dcpsegmentblock.h"
#include "fuzzinput.h"

#include <cstdlib>

namespace {

void checkEncoding(const DcpRanges &ranges, int segment, const QStringList &cells)
{
    QString block;
    QStringList errors;
    if (DcpRowEncoder(ranges).encode(segment, cells, block, errors)) {
        if (block.size() != DcpSegmentBlock::blockCharacters(segment) || !errors.isEmpty())
            std::abort();
    } else if (errors.isEmpty() || !block.isEmpty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool isReply = input.takeByte() & 1;
    const int program = 1 + input.takeByte() % 19;
    const int segment = 1 + input.takeByte() % 30;
    DcpRanges ranges;
    ranges.sp1Lower = qint16(input.takeWord());
    ranges.sp1Upper = qint16(input.takeWord());
    for (int &type : ranges.eventTypes)
        type = input.takeByte() % 64;
    const QByteArray bytes = input.rest();

    if (isReply) {
        // The reply is taken up to its first zero byte, as the receive buffer holds it.
        const int zero = bytes.indexOf('\0');
        const QByteArray reply = zero < 0 ? bytes : bytes.left(zero);
        if (!DcpFileCommands::isFromStation(reply, 1) || !DcpFileCommands::isNormalEnd(DcpFileCommands::endCode(reply)))
            return 0;
        const QByteArray blockData = reply.mid(DcpFileCommands::blockDataOffset(program, segment));
        const QStringList row =
            DcpSegmentBlock::row(segment, QString::fromLatin1(blockData.left(DcpSegmentBlock::blockCharacters(segment))));
        if (row.size() != DcpSegmentBlock::headerRow().size())
            std::abort();
        checkEncoding(ranges, segment, row);
    } else {
        checkEncoding(ranges, segment, QString::fromUtf8(bytes).split(QLatin1Char('\t')));
    }
    return 0;
}
