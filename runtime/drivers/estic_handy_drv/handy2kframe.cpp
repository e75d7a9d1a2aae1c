#include "handy2kframe.h"

#include "checksum.h"

namespace Handy2k {

FrameGatherer::Step FrameGatherer::received(int count)
{
    m_count += qBound(0, count, spaceLeft());
    if (m_count < 2)
        return More;
    if (endsWithEtx())
        return m_count >= MinFrameBytes ? Frame : Broken;
    return m_count == MaxFrameBytes ? Broken : More;
}

FrameGatherer::Step FrameGatherer::silence() const
{
    if (m_count >= MinFrameBytes && endsWithEtx())
        return Frame;
    return m_count > 0 ? Broken : Nothing;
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
