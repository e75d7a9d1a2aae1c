#include "handy2kframe.h"

#include "checksum.h"

#include <cstring>

namespace Handy2k {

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
    if (hasRightSum(QByteArray::fromRawData(bytes, length)))
        return {Verdict::Frame, length};
    for (int start = 1; length - start >= MinFrameBytes; ++start) {
        if (hasRightSum(QByteArray::fromRawData(bytes + start, length - start)))
            return {Verdict::NoFrame};
    }
    return {Verdict::Damaged, length};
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
