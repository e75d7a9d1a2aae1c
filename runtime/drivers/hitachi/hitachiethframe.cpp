/*
 * Builds the binary TCP requests and checks that an answer's head belongs to its request. The
 * sequence counter is the only state, shared by all callers.
 */
#include "hitachiethframe.h"

#include "drivertools.h"

#include <atomic>

namespace {

std::atomic<unsigned int> sequenceCounter{0};

} // namespace

unsigned char nextHitachiSequence()
{
    // The cast keeps the low eight bits, so 256 becomes 0. Relaxed order is enough because the
    // counter guards no other data.
    return static_cast<unsigned char>(sequenceCounter.fetch_add(1, std::memory_order_relaxed));
}

unsigned char hitachiEthAreaCode(const HitachiArea &area)
{
    return static_cast<unsigned char>(qMax(0, hexDigitValue(area.code)));
}

// Reading 16 words from WR field 000100 gives 00, the sequence byte, FF FF 00 00 A0 0A 00 01 00
// 10. `count` is cut to one byte, so callers keep it within MaxCount.
QByteArray hitachiEthRequest(unsigned char sequence, unsigned char command, const HitachiArea &area, int count,
                             const QByteArray &data)
{
    QByteArray frame;
    frame.reserve(12 + data.size());
    frame += char(0x00);
    frame += char(sequence);
    frame += "\xFF\xFF";
    frame += QByteArray(2, '\0');
    frame += char(command);
    frame += char(hitachiEthAreaCode(area));
    frame += QByteArray::fromHex(area.field);
    frame += char(count);
    frame += data;
    return frame;
}

bool hitachiEthHeadAnswers(const QByteArray &head, const QByteArray &request)
{
    constexpr int sequenceOffset = 1;
    if (head.size() < HitachiEth::AnswerHeadSize || request.size() < HitachiEth::StatusOffset)
        return false;
    for (int at = 0; at < HitachiEth::StatusOffset; ++at) {
        if (at != sequenceOffset && head.at(at) != request.at(at))
            return false;
    }
    return true;
}
