// Bytes a Handy2000 nutrunner controller pushes, found as frames as the
// listener reads them and parsed into result records. Input: a byte
// that sets the largest read (1 to 64 bytes), then the line's bytes; a
// read of 0 stands for a time-out's silence.
#include "fuzzinput.h"
#include "handy2kframe.h"
#include "handy2krecord.h"

using namespace Handy2k;

namespace {

void checkFrame(const QByteArray &frame, RecordParser &parser)
{
    if (frame.size() < MinFrameBytes || frame.size() > MaxFrameBytes || frame.at(frame.size() - 2) != Etx)
        __builtin_trap();
    hasRightSum(frame);
    const QByteArray record = parser.parse(recordText(frame));
    if (record.isEmpty())
        return;
    if (record.size() != RecordBytes || record.at(Offset::NewResult) != 1
        || quint8(record.at(Offset::JudgementCode)) > 3
        || !QByteArray("ONCA").contains(record.at(Offset::JudgementLetter)))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int largestRead = 1 + input.takeByte() % 64;
    RecordParser parser;
    FrameFinder frames(2 * MaxFrameBytes, scanFrame);
    while (!input.atEnd()) {
        const int wanted = 1 + input.takeByte() % largestRead;
        const QByteArray bytes = input.take(wanted);
        if (bytes.size() == 1 && bytes.at(0) == '\0') {
            frames.lineFellSilent();
            continue;
        }
        frames.append(bytes);
        QByteArray frame;
        while (frames.takeFrame(frame)) {
            if (!hasRightSum(frame))
                __builtin_trap();
            checkFrame(frame, parser);
        }
        if (frames.heldSize() >= 2 * MaxFrameBytes)
            __builtin_trap();
    }
    return 0;
}
