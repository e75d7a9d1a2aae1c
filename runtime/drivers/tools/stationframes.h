#ifndef STATIONFRAMES_H
#define STATIONFRAMES_H

#include <QByteArray>

#include <functional>

class AbstractDeviceInterface;

// A reply, and whether more bytes came right behind the answer in the read
// that ended it (the next reply of a backlog, another late reply): those
// are gone with the reply, though a silence after the answer would have
// met them (see LateReplyGuard::answerFollowed).
struct StationFrame
{
    QByteArray bytes;
    bool followed = false;
};

// The reply to a request on a line several stations share, in a protocol
// whose frames run from a start byte to an end byte and name their station.
// What comes before a start byte is no frame, and a whole frame that
// `isAnswer` does not take (another station's: a neighbour's late reply) is
// no answer: both are passed over and the read goes on, within the time the
// channel gives the reply, so a neighbour's fault costs the asked station
// nothing. Where nothing else came, what was passed over last is returned,
// for the reply's checks to tell what it was. A frame not ended within
// `room` bytes is returned cut to them where `isAnswer` takes that much of
// it, and passed over to its end where not.
// Nothing is read past the read that ends the answer, but that read may
// bring more bytes right behind it: `followed` tells.
StationFrame receiveStationFrame(AbstractDeviceInterface *channel, int room, char start, char end,
                                 const std::function<bool(const QByteArray &frame)> &isAnswer);

// Frames that any of `starts` begins (a data reply, an acknowledgement and
// a refusal each their own) and whose `end` is followed by `trailer`
// bytes more (a check sum), which belong to the frame whatever they hold.
// With `dlePairs`, a start or end byte counts only as the second byte of a
// control pair, behind a DLE (0x10) that no other doubles: every 0x10
// inside the frame travels doubled, and the frame runs from its DLE.
struct StationFrameBounds
{
    QByteArray starts;
    char end;
    int trailer = 0;
    bool dlePairs = false;
};

StationFrame receiveStationFrame(AbstractDeviceInterface *channel, int room, const StationFrameBounds &bounds,
                                 const std::function<bool(const QByteArray &frame)> &isAnswer);

// Where the first frame of the bytes held lies: `start` its first byte (-1
// where none begins), `end` one past its last byte once it is whole (-1
// while it is not). What comes before `start`, or up to `end` where no
// frame began there, is no frame.
struct FrameSpan
{
    int start;
    int end;
};

// The same for frames that no start and end bytes bound (a station byte
// ahead of the start, a check byte that may hold any value, a short reply
// without an end): `locate` tells where the first one lies.
StationFrame receiveStationFrame(AbstractDeviceInterface *channel, int room,
                                 const std::function<FrameSpan(const QByteArray &held)> &locate,
                                 const std::function<bool(const QByteArray &frame)> &isAnswer);

#endif // STATIONFRAMES_H
