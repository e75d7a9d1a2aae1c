#ifndef LATEREPLYGUARD_H
#define LATEREPLYGUARD_H

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

class AbstractDeviceInterface;

// Keeps a late reply from passing for the answer to another request.
//
// On a serial line or a datagram socket a reply that comes after its
// request gave up is still on its way, and nothing can be closed to shed
// it. So once an exchange on such a line has failed (no reply in time, a
// damaged, short or foreign one):
// - the next request waits until the line has been quiet for the
//   station's time-out, whatever the device still had to say discarded;
// - the station's first answer after that is taken only once the line
//   stays silent after it for as long as that answer could have been on
//   its way (since the station's first failed request, at most
//   LongestLateTimeouts time-outs) and one time-out more. A device answers
//   in order, so an answer that was in fact a late reply is followed by the
//   reply to the request that got it within that time: anything arriving
//   then fails the exchange, and the line waits for quiet again.
// Where the driver tells the shape of the reply each request awaits (what
// its checks take: command, length), an answer of a shape that none of the
// station's failed requests awaited cannot be one of their late replies,
// which would fail its checks; and since a device answers in order, it
// shows the line in step: it is used at once, and no silence is waited for.
// Another station's answer is not held back, nor does a request to another
// station pay for a failed one's confirmation where the driver takes replies
// only from the station asked (beginExchangeWith; that station's next
// answer is confirmed instead): a late reply of the failed station names
// that station where the frames carry one, and fails the exchange as
// foreign. On such a line the other stations' exchanges show it in step
// instead of a silence: a station asked again LongestLateTimeouts
// time-outs after its failed request, with nothing come on the line since
// but clean answers to their own requests, has no reply left on its way
// (any would have met another exchange or a flush), so its answer is used
// at once; until then the poll leaves it unasked while others are
// (msBeforeAsking), so that its failure costs the line its own time-out
// alone. On a line whose channel does not count what it received
// (IOCTL_BYTES_SEEN) the silence decides. After an
// exchange that went well on a line in step, and on stream sockets (whose
// drivers close the connection after a failure), only what waits unread is
// dropped: a sound line waits for nothing.
//
// A driver holds one guard and tells it where each exchange begins and
// whether it failed; the guard keeps apart the lines it has served.
class LateReplyGuard
{
public:
    // What follows a failure: the quiet wait and the confirmation of the
    // first answer, or the quiet wait alone, for a driver whose replies name
    // their request (a transaction number: a late reply fails its checks) or
    // whose polling cannot hold the silence (see docs/not-done.md).
    enum class AfterFailure { ConfirmTheFirstAnswer, QuietOnly };

    explicit LateReplyGuard(AfterFailure afterFailure = AfterFailure::ConfirmTheFirstAnswer)
        : m_afterFailure(afterFailure)
    {
    }
    void setAfterFailure(AfterFailure afterFailure) { m_afterFailure = afterFailure; }

    // The shape of a reply (see the class comment): any number the driver
    // makes of what its checks take; AnyReply for a request whose reply
    // the driver does not tell apart.
    static constexpr quint32 AnyReply = 0;

    // The lateness, in time-outs, up to which an answer is watched for the
    // reply that would follow it.
    static constexpr int LongestLateTimeouts = 4;

    // Readies `channel` for a request to its station and opens an exchange
    // on it. False when the line did not go quiet, or an answer of the
    // exchange before was followed by another reply: the request must not
    // be sent (and what the exchange before gave must not be used), and the
    // line stays out of step.
    bool beginExchange(AbstractDeviceInterface *channel, quint32 replyShape = AnyReply);
    // The open exchange failed: its line is out of step.
    void exchangeFailed();
    // Ends the open exchange; a failure reported after it is not the line's
    // (a request refused before it was sent).
    void endExchange();
    // Whether the answer of the exchange ended last may be used: true but
    // for the first answer of a station whose exchange failed, which is
    // used once the line stays silent after it (see the class comment).
    bool answersInStep();
    // The answer of the exchange ended last is not used (an error answer):
    // nothing to confirm, its station stays out of step.
    void answerUnused();
    // Ends the open exchange, noting whether it went well; answers whether
    // it did and its answer may be used (answersInStep).
    bool finishExchange(bool wentWell);

    // The error of a request that was not sent, or an answer not used,
    // because the line did not go quiet.
    static QString notQuietText();

    // Whether `channel` is out of step: its next request waits for a quiet
    // line, or a station's answer for silence.
    bool isUnsettled(const AbstractDeviceInterface *channel) const;
    // beginExchange for a driver that takes a reply only from the station it
    // asked: a request to another station than the last one on `channel`
    // goes out after a plain flush, whatever that one's exchange came to (a
    // late reply of that station then fails the exchange, it is never a
    // value), so a silent station costs the next one no quiet time.
    bool beginExchangeWith(AbstractDeviceInterface *channel, int station, quint32 replyShape = AnyReply);

    // Whether a failed exchange on `channel` can leave a reply on its way
    // that no connection close would shed: serial lines and datagrams.
    static bool keepsLateReplies(AbstractDeviceInterface *channel);

    // For a driver that takes replies only from the station asked: how long
    // the channel's station should stay unasked, on a line the guard has
    // seen other stations on, until a late reply of its failed request
    // would have shown itself in their exchanges; 0 to ask it now.
    qint64 msBeforeAsking(AbstractDeviceInterface *channel) const;

private:
    // A station whose answers wait to be shown in step: the time since the
    // first and the last request of its failures went out, the line's
    // disturbances when the last failed, and the reply shapes those requests
    // awaited.
    struct FailedStation
    {
        QElapsedTimer since;
        QElapsedTimer lastFailed;
        quint64 disturbances = 0;
        QSet<quint32> shapes;
    };
    // What a line showed of itself: the stations asked on it, and the count
    // of times something came on it that was no clean answer to its own
    // request (bytes in a failed exchange, or flushed unread).
    struct LineWatch
    {
        QSet<int> stations;
        quint64 disturbances = 0;
        quint64 seenAtBegin = 0;
    };
    // What a line still has to show after failures.
    struct OutOfStep
    {
        bool quietPending = false;
        QHash<int, FailedStation> failedStations;
    };

    bool begin(AbstractDeviceInterface *channel, int station, quint32 replyShape, bool quietForTheSameStationOnly);
    bool readyLine(AbstractDeviceInterface *channel, bool quiet, int quietMs);
    // The bytes `channel` received (IOCTL_BYTES_SEEN), UncountedBytes when
    // it cannot tell.
    static quint64 bytesSeen(AbstractDeviceInterface *channel);
    static constexpr quint64 UncountedBytes = ~quint64(0);
    // Counts a disturbance of `watch`, `channel`'s, when the channel
    // received bytes since `seen`, or cannot tell; the bytes seen now.
    static quint64 noteBytesSince(AbstractDeviceInterface *channel, LineWatch &watch, quint64 seen);
    // Whether a request of `failed`'s station that went out when `asked`
    // began can have no late reply on its way (see the class comment).
    bool shownInStepByTheLine(AbstractDeviceInterface *channel, const FailedStation &failed,
                              const QElapsedTimer &asked) const;
    // Confirms the answer that waits for it, if any (see answersInStep).
    bool confirmPending();
    void forgetIfInStep(QHash<const AbstractDeviceInterface *, OutOfStep>::iterator line);

    AfterFailure m_afterFailure;
    // The line of the open exchange, when it is one that keeps late replies.
    AbstractDeviceInterface *m_open = nullptr;
    int m_openStation = 0;
    quint32 m_openShape = AnyReply;
    QElapsedTimer m_openSince;
    bool m_openFailed = false;
    // The line and station whose answer waits to be confirmed.
    AbstractDeviceInterface *m_unconfirmed = nullptr;
    int m_unconfirmedStation = 0;
    // Its shape is none its station's failed requests awaited, or the line
    // showed no reply can be left on its way: it is in step without a
    // silence.
    bool m_unconfirmedNeedsNoSilence = false;
    QHash<const AbstractDeviceInterface *, OutOfStep> m_outOfStep;
    QHash<const AbstractDeviceInterface *, int> m_lastStations;
    QHash<const AbstractDeviceInterface *, LineWatch> m_watches;
};

#endif // LATEREPLYGUARD_H
