#include "handy2kframe.h"

#include "checksum.h"

#include <cstring>

namespace Handy2k {

namespace {

// The fixed head of a record: fields 1 to 3 and the date-time text, 24
// digits, then the judgement letter.
constexpr int RecordHeadDigits = 24;

bool startsLikeRecord(const char *text, int size)
{
    if (size <= RecordHeadDigits)
        return false;
    for (int i = 0; i < RecordHeadDigits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return std::memchr("ONCA", text[RecordHeadDigits], 4) != nullptr;
}

} // namespace

FrameFinder::Scan scanFrame(const char *bytes, int size)
{
    using Verdict = FrameFinder::Verdict;
    const int searched = qMin(size, MaxFrameBytes - 1);
    const void *etx = searched > 1 ? std::memchr(bytes + 1, Etx, size_t(searched - 1)) : nullptr;
    if (!etx)
        return {size >= MaxFrameBytes ? Verdict::NoFrame : Verdict::NeedMore};
    const int length = int(static_cast<const char *>(etx) - bytes) + 2;
    if (length < MinFrameBytes)
        return {Verdict::NoFrame};
    if (size < length)
        return {Verdict::NeedMore};
    // Every start that leaves 54 bytes or more up to the sum frames a
    // candidate that ends here. The lead is the first whose sum is right and whose text starts
    // like a record, else the first whose sum is right: noise before a frame
    // may lead one whose sum fits by chance, but hardly with a record's head.
    const auto *unsignedBytes = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char sum = unsignedBytes[length - 1];
    // The sum of text and ETX behind the start, one byte less at each step.
    unsigned char behind = UInt8CheckSum(unsignedBytes + 1, length - 2);
    int firstRightSum = -1;
    for (int start = 0; length - start >= MinFrameBytes; ++start) {
        if (start > 0)
            behind = static_cast<unsigned char>(behind - unsignedBytes[start]);
        if (behind != sum)
            continue;
        if (startsLikeRecord(bytes + start + 1, length - start - 3))
            return {start == 0 ? Verdict::Frame : Verdict::NoFrame, length};
        if (firstRightSum < 0)
            firstRightSum = start;
    }
    if (firstRightSum == 0)
        return {Verdict::Frame, length};
    return {firstRightSum > 0 ? Verdict::NoFrame : Verdict::Damaged, length};
}

bool hasRightSum(const QByteArray &frame)
{
    if (frame.size() < 3)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(frame.constData());
    return UInt8CheckSum(bytes + 1, frame.size() - 2) == bytes[frame.size() - 1];
}

QByteArray recordText(const QByteArray &frame)
{
    if (frame.size() < 3)
        return QByteArray();
    const QByteArray text = frame.mid(1, frame.size() - 3);
    const int end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

} // namespace Handy2k
