#include "stationframes.h"

#include "abstractdeviceinterface.h"

QByteArray receiveStationFrame(AbstractDeviceInterface *channel, int room, char start, char end,
                               const std::function<bool(const QByteArray &frame)> &isAnswer)
{
    QByteArray held;
    QByteArray passedOver;
    for (;;) {
        const int last = held.indexOf(end);
        if (last >= 0) {
            // A start inside a frame begins another: what came before it was
            // cut off (a collision, a device that broke off).
            const int at = held.lastIndexOf(start, last);
            if (at != 0)
                passedOver = held.left(at < 0 ? last + 1 : at);
            if (at >= 0) {
                const QByteArray frame = held.mid(at, last + 1 - at);
                if (isAnswer(frame))
                    return frame;
                passedOver = frame;
            }
            held.remove(0, last + 1);
            continue;
        }
        // Nothing held ends a frame: only its last start may begin one.
        const int at = held.lastIndexOf(start);
        if (at != 0 && !held.isEmpty()) {
            passedOver = held.left(at < 0 ? held.size() : at);
            held.remove(0, at < 0 ? held.size() : at);
        }
        if (held.size() >= room) {
            if (isAnswer(held))
                return held.left(room);
            // Another station's frame longer than the room: its rest, up to
            // its end, comes without a start and is passed over too.
            passedOver = held.left(room);
            held.clear();
        }
        QByteArray chunk(room - held.size(), '\0');
        const int count = channel->readSome(chunk.data(), chunk.size());
        if (count <= 0)
            return held.isEmpty() ? passedOver : held;
        held.append(chunk.constData(), count);
    }
}
