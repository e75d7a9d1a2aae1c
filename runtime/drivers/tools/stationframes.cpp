#include "stationframes.h"

#include "abstractdeviceinterface.h"

namespace {

// The last start byte of `held` at or before `from` (its end where -1), or -1.
int lastStart(const QByteArray &held, const QByteArray &starts, int from = -1)
{
    for (int i = from < 0 ? held.size() - 1 : from; i >= 0; --i) {
        if (starts.contains(held.at(i)))
            return i;
    }
    return -1;
}

// Where the frame whose end byte is at `endByte` of `held` ends, -1 while
// its trailer is still to come. A start among the trailer's bytes begins
// the next frame: the one before was cut there.
int frameEnd(const QByteArray &held, int endByte, const StationFrameBounds &bounds)
{
    for (int i = endByte + 1; i <= endByte + bounds.trailer && i < held.size(); ++i) {
        if (bounds.starts.contains(held.at(i)))
            return i - 1;
    }
    return endByte + bounds.trailer < held.size() ? endByte + bounds.trailer : -1;
}

} // namespace

StationFrame receiveStationFrame(AbstractDeviceInterface *channel, int room, char start, char end,
                                 const std::function<bool(const QByteArray &frame)> &isAnswer)
{
    return receiveStationFrame(channel, room, StationFrameBounds{QByteArray(1, start), end}, isAnswer);
}

StationFrame receiveStationFrame(AbstractDeviceInterface *channel, int room, const StationFrameBounds &bounds,
                                 const std::function<bool(const QByteArray &frame)> &isAnswer)
{
    const auto locate = [&bounds](const QByteArray &held) -> FrameSpan {
        const int endByte = held.indexOf(bounds.end);
        const int last = endByte < 0 ? -1 : frameEnd(held, endByte, bounds);
        // A start inside a frame begins another: what came before it was
        // cut off (a collision, a device that broke off). Nothing held
        // ending a frame, only its last start may begin one.
        if (last >= 0)
            return {lastStart(held, bounds.starts, endByte), last + 1};
        return {lastStart(held, bounds.starts), -1};
    };
    return receiveStationFrame(channel, room, locate, isAnswer);
}

StationFrame receiveStationFrame(AbstractDeviceInterface *channel, int room,
                                 const std::function<FrameSpan(const QByteArray &held)> &locate,
                                 const std::function<bool(const QByteArray &frame)> &isAnswer)
{
    QByteArray held;
    QByteArray passedOver;
    for (;;) {
        const FrameSpan span = locate(held);
        if (span.end >= 0) {
            if (span.start != 0)
                passedOver = held.left(span.start < 0 ? span.end : span.start);
            if (span.start >= 0) {
                const QByteArray frame = held.mid(span.start, span.end - span.start);
                if (isAnswer(frame))
                    return {frame, held.size() > span.end};
                passedOver = frame;
            }
            held.remove(0, span.end);
            continue;
        }
        if (span.start != 0 && !held.isEmpty()) {
            const int dropped = span.start < 0 ? held.size() : span.start;
            passedOver = held.left(dropped);
            held.remove(0, dropped);
        }
        if (held.size() >= room) {
            if (isAnswer(held))
                return {held.left(room)};
            // Another station's frame longer than the room: its rest, up to
            // its end, comes without a start and is passed over too.
            passedOver = held.left(room);
            held.clear();
        }
        QByteArray chunk(room - held.size(), '\0');
        const int count = channel->readSome(chunk.data(), chunk.size());
        if (count <= 0)
            return {held.isEmpty() ? passedOver : held};
        held.append(chunk.constData(), count);
    }
}
