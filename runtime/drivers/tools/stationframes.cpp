#include "stationframes.h"

#include "abstractdeviceinterface.h"

namespace {

constexpr char Dle = 0x10;

// Whether the byte at `i` of `held` may be a start or an end byte: any
// byte, or with DLE pairs one behind an odd run of DLE (an even run is
// doubled data).
bool isControlByte(const QByteArray &held, int i, const StationFrameBounds &bounds)
{
    if (!bounds.dlePairs)
        return true;
    int run = 0;
    while (i - 1 - run >= 0 && held.at(i - 1 - run) == Dle)
        ++run;
    return run % 2 == 1;
}

// Where the frame begins whose start byte is at `i`.
int frameBegin(int i, const StationFrameBounds &bounds)
{
    return bounds.dlePairs ? i - 1 : i;
}

// Where the last frame of `held` that begins at or before `from` (its end
// where -1) begins, or -1.
int lastStart(const QByteArray &held, const StationFrameBounds &bounds, int from = -1)
{
    for (int i = from < 0 ? held.size() - 1 : from; i >= 0; --i) {
        if (bounds.starts.contains(held.at(i)) && isControlByte(held, i, bounds))
            return frameBegin(i, bounds);
    }
    return -1;
}

// The first end byte of `held`, or -1.
int firstEnd(const QByteArray &held, const StationFrameBounds &bounds)
{
    for (int i = held.indexOf(bounds.end); i >= 0; i = held.indexOf(bounds.end, i + 1)) {
        if (isControlByte(held, i, bounds))
            return i;
    }
    return -1;
}

// Whether a frame begins at `i` of a trailer (whose bytes are no data).
bool beginsFrame(const QByteArray &held, int i, const StationFrameBounds &bounds)
{
    if (!bounds.dlePairs)
        return bounds.starts.contains(held.at(i));
    return held.at(i) == Dle && i + 1 < held.size() && bounds.starts.contains(held.at(i + 1));
}

// Where the frame whose end byte is at `endByte` of `held` ends, -1 while
// its trailer is still to come. A start among the trailer's bytes begins
// the next frame: the one before was cut there.
int frameEnd(const QByteArray &held, int endByte, const StationFrameBounds &bounds)
{
    for (int i = endByte + 1; i <= endByte + bounds.trailer && i < held.size(); ++i) {
        if (beginsFrame(held, i, bounds))
            return i - 1;
    }
    return endByte + bounds.trailer < held.size() ? endByte + bounds.trailer : -1;
}

// Where, in `held` that ends no frame, one may begin: its last start, or
// with DLE pairs a DLE it ends on, whose start byte is still to come;
// its size where none may.
int openFrameBegin(const QByteArray &held, const StationFrameBounds &bounds)
{
    const int at = lastStart(held, bounds);
    if (at >= 0)
        return at;
    return bounds.dlePairs && held.endsWith(Dle) ? held.size() - 1 : held.size();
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
        const int endByte = firstEnd(held, bounds);
        const int last = endByte < 0 ? -1 : frameEnd(held, endByte, bounds);
        // A start inside a frame begins another: what came before it was
        // cut off (a collision, a device that broke off).
        if (last >= 0)
            return {lastStart(held, bounds, endByte), last + 1};
        // Nothing held ends a frame: only its last start may begin one.
        const int at = openFrameBegin(held, bounds);
        return {at < held.size() ? at : -1, -1};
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
