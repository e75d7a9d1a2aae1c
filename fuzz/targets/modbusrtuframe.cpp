// The Modbus RTU slave's frame reader on a serial line. Input: one choice
// byte (bit 0: read as replies, bits 1-3: bytes a read gives, less one),
// then the bytes on the line, read frame after frame until it falls silent.
#include "fuzzinput.h"
#include "modbusframes.h"
#include "rtuframereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const auto kind = choice & 1 ? RtuFrameReader::Kind::Response : RtuFrameReader::Kind::Request;
    const int chunk = ((choice >> 1) & 7) + 1;
    QByteArray line = input.rest();
    const auto source = [&line, chunk](char *into, int count) {
        const int taken = qMin(qMin(count, chunk), line.size());
        memcpy(into, line.constData(), size_t(taken));
        line.remove(0, taken);
        return taken;
    };
    while (!line.isEmpty()) {
        const int before = line.size();
        QByteArray frame;
        const RtuFrameReader::Outcome outcome = RtuFrameReader::read(kind, source, frame);
        // Never more than a frame holds, never a byte the line did not give.
        if (frame.size() > RtuFrameReader::MaxFrameSize || before - line.size() != frame.size())
            __builtin_trap();
        if (outcome == RtuFrameReader::Outcome::Complete) {
            if (frame.size() < 4)
                __builtin_trap();
            ModbusRequestFrame parsed;
            if (ModbusFrames::parseRtuFrame(frame, parsed) && parsed.pdu.size() != frame.size() - 3)
                __builtin_trap();
        }
    }
    return 0;
}
