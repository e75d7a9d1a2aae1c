#ifndef LATEREPLYGUARD_H
#define LATEREPLYGUARD_H

#include <QHash>
#include <QSet>
#include <QString>

#include <limits>

class AbstractDeviceInterface;

// Keeps a late reply from passing for the answer to another request.
//
// On a serial line or a datagram socket a reply that comes after its
// request gave up is still on its way, and nothing can be closed to shed
// it. So once an exchange on such a line has failed (no reply in time, a
// damaged, short or foreign one):
// - the next request waits until the line has been quiet for the
//   station's time-out, whatever the device still had to say discarded;
//   where the line does not go quiet within the channel's give-up, the
//   request is sent all the same after a plain flush and its answer
//   confirmed as below (or, where the replies name their request, used as
//   it comes), so a neighbour's chatter fails no sound station;
// - the station's first answer after that is taken only once the line
//   stays silent after it for as long as its first failed request is old,
//   and one time-out more. A device answers in order and about as late
//   each time, whether it works on its requests side by side or one by one
//   (each waiting its turn), so an answer that was in fact the late reply
//   of one of them is followed within that time by the reply to the request
//   after it: anything arriving then fails the exchange, and the line waits
//   for quiet again. The silence has no upper bound in time-outs: a reply
//   of any lateness is caught.
// Where the driver tells the shape of the reply each request awaits (what
// its checks take: command, length), an answer of a shape that none of the
// station's failed requests awaited cannot be one of their late replies,
// which would fail its checks; and since a device answers in order, it
// shows the line in step: it is used at once, and no silence is waited for.
// A driver that can choose the request (another length) asks
// awaitsFailedShape first.
// Another station's answer is not held back, nor does a request to another
// station pay for a failed one's quiet wait where the driver takes replies
// only from the station asked (beginExchangeWith): a late reply of the
// failed station names that station where the frames carry one, and is
// skipped or fails the exchange as foreign.
// A driver that can ask the same request again at once may confirm that
// way instead (confirmByAskingAgain): while the station's failed requests
// were at least two time-outs apart (a failed exchange and the quiet wait
// after it), a late reply is followed by the next one two time-outs later
// at the least (or, from a device that answers one by one, more than the
// time-out its late replies took), so where the second answer came within
// two time-outs of the first exchange's start, the first was answered in
// step. That span is timed from the first exchange's start to the second
// answer's reading, not by the reads' time-outs: a read finds what came
// while its process was stopped or starved however late it came, so a
// stall can only fail the check, never pass a late reply. A second answer
// read later is no value: the next request waits for a quiet line and its
// answer is a first one again; since a stall is the panel's, not the
// station's, that request is asked at once where the driver can (three
// times in a row at most), rather than the exchange failing. The first answer is
// dropped, and the line waits for silence after the second for one
// time-out only: a device working off a backlog at once would send its
// next reply within it. Where something breaks that silence (the backlog,
// or a neighbour's late reply, which the silence cannot tell apart), the
// line is waited quiet and the request asked once more, its answer
// confirmed the same way; a second broken silence fails the exchange.
// An answer read together with more bytes right behind it (the read that
// ended it brought them too, see receiveStationFrame) had its silence
// broken before it could be waited for: where it is to be confirmed, it
// fails as if the line had spoken after it, the request is not asked
// again at once on its strength, and the line waits for quiet again.
// A confirmation that ends with its silence broken, or whose repeat goes
// unanswered, is read too late or gets an error answer (which answers any
// request of its command alike), shows nothing either way: its first
// answer may have been a late reply, and then the request and its repeat,
// sent less than two time-outs apart, have late replies on the way as
// close together, which could pass for a later answer and its repeat's.
// So the station's next request waits until the last of them is two
// time-outs old, and its next first answer is confirmed by asking again
// twice, each answer timed from the start of the exchange before it: a
// pair of late replies cannot answer three requests. Where that
// confirmation ends unshown too, its three requests could answer three: no
// more is asked; the station's answers are no value until their replies
// must have come, as late at the most as the answers before them were
// after the pair's first request, and a time-out more. So a station that
// keeps answering late costs its line one exchange a confirmation more at
// the most, and the line is never held for it: its requests go on as a
// failed station's.
// Where the frames name no station (beginExchange), another station's late
// reply can pass for the asked station's answer at any lateness, its
// failure long confirmed or not: while a station of the line has failures
// to confirm, every other station's answer is taken only once the line
// stays silent after it for the time that station's answers take on a line
// in step (a quarter more), in which its own reply would come behind such a
// late one; where the silence breaks, the request is asked again after a
// quiet wait, as often as the line's failed requests (eight at the most)
// may have a late reply on the way that no broken silence showed yet.
// A line whose exchanges all go well, and a stream socket (whose drivers
// close the connection after a failure), costs a plain flush a request and
// no bookkeeping: only what waits unread is dropped.
//
// A driver holds one guard and tells it where each exchange begins and
// whether it failed; the guard keeps apart the lines it has served.
class LateReplyGuard
{
public:
    // What follows a failure: the quiet wait and the confirmation of the
    // first answer, or the quiet wait and no confirmation, for a driver
    // whose replies name their request (a transaction number: a late reply
    // fails its checks), so that its answer is used as it comes whether or
    // not the line went quiet.
    enum class AfterFailure { ConfirmTheFirstAnswer, ConfirmNoAnswer };

    explicit LateReplyGuard(AfterFailure afterFailure = AfterFailure::ConfirmTheFirstAnswer)
        : m_afterFailure(afterFailure)
    {
    }
    void setAfterFailure(AfterFailure afterFailure) { m_afterFailure = afterFailure; }

    // The shape of a reply (see the class comment): any number the driver
    // makes of what its checks take; AnyReply for a request whose reply
    // the driver does not tell apart.
    static constexpr quint32 AnyReply = 0;

    // Readies `channel` for a request to its station and opens an exchange
    // on it. False when an answer of the exchange before, used without
    // asking, was followed by another reply: the request must not be sent
    // (and what the exchange before gave must not be used), and the line
    // stays out of step. A request after a quiet wait that ran out is sent,
    // and its answer is confirmed as after a failure, where the guard
    // confirms answers.
    bool beginExchange(AbstractDeviceInterface *channel, quint32 replyShape = AnyReply);
    // The open exchange failed: its line is out of step.
    void exchangeFailed();
    // The answer of the open exchange came with more bytes right behind it,
    // read along with it: the silence after it is broken already.
    void answerFollowed();
    // Ends the open exchange; a failure reported after it is not the line's
    // (a request refused before it was sent).
    void endExchange();
    // Whether the answer of the exchange ended last may be used: true but
    // for the first answer of a station whose exchange failed, which is
    // used once the line stays silent after it (see the class comment).
    // `mayAskAgain`: false where the driver cannot ask the request again
    // (an answer taken outside its attempts), so that the silence decides.
    bool answersInStep(bool mayAskAgain = true);
    // The answer of the exchange ended last is not used (an error answer):
    // nothing to confirm, its station stays out of step.
    void answerUnused();
    // Ends the open exchange with an error answer that came whole: it
    // leaves nothing on the line, but answers any request of its command
    // alike, so it shows nothing of the line's step (answerUnused).
    void exceptionAnswered()
    {
        endExchange();
        answerUnused();
    }
    // Ends the open exchange, noting whether it went well; answers whether
    // it did and its answer may be used (answersInStep).
    bool finishExchange(bool wentWell);

    // A driver that asks the request again at once, rather than the line
    // waiting for silence, where that confirms the answer after a failure.
    void confirmByAskingAgain() { m_confirmsByAskingAgain = true; }
    // After answersInStep or finishExchange answered false: whether the
    // request should be asked again at once (its answer is then used): once
    // or twice to confirm the answer, once more where the silence after the
    // repeat's answer was broken, and once for each repeat's answer read too
    // late (three at most).
    bool wantsTheRequestAgain() const { return m_askAgain; }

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

    // For a driver that confirms by asking again and takes replies only
    // from the station asked: how many milliseconds `station` on `channel`
    // still rests, so that its next answer can be confirmed that way rather
    // than by a silence as long as its failures have lasted: until its last
    // failed request is two time-outs old, and until its hold ends where its
    // answers are held (see the class comment); 0 where it has no failure
    // to confirm. Its driver asks the other stations meanwhile. Where no
    // other station was asked since its failure, the quiet wait before its
    // request lasts until that request is two time-outs old.
    qint64 restMs(AbstractDeviceInterface *channel, int station) const;

    // Whether a reply of `replyShape` could be a late reply of a failed
    // request to `station` on `channel` (AnyReply: whether any failed
    // request is unconfirmed). A driver that can ask the same in another
    // shape does, and pays no silence.
    bool awaitsFailedShape(const AbstractDeviceInterface *channel, int station, quint32 replyShape) const;

private:
    // A station whose next answer waits to be shown in step: when its first
    // and its last failed request went out, the shortest time between two
    // of its requests in a row since the first, and the reply shapes the
    // failed ones awaited. Where an answer's confirmation showed nothing
    // (see the class comment): when the first of the oldest such pair of
    // requests went out, and until when a longer run holds the station's
    // answers.
    struct FailedStation
    {
        explicit FailedStation(qint64 sinceMs = 0)
            : firstFailedMs(sinceMs)
            , lastFailedMs(sinceMs)
        {
        }
        qint64 firstFailedMs;
        qint64 lastFailedMs;
        qint64 shortestGapMs = std::numeric_limits<qint64>::max();
        qint64 pairSinceMs = -1;
        qint64 heldUntilMs = 0;
        QSet<quint32> shapes;
    };
    // What a line still has to show after failures.
    struct OutOfStep
    {
        bool quietPending = false;
        // The failed requests whose late replies may still come, as far as
        // no broken silence has shown one of them yet.
        int lateRepliesOwed = 0;
        QHash<int, FailedStation> failedStations;
    };

    // Milliseconds on a clock that never goes back.
    static qint64 nowMs();
    bool begin(AbstractDeviceInterface *channel, int station, quint32 replyShape, bool quietForTheSameStationOnly);
    bool readyLine(AbstractDeviceInterface *channel, bool quiet, int quietMs);
    // The answer of the exchange opened on `line`, sent to `station` though
    // the line did not go quiet, waits to be confirmed.
    void awaitConfirmation(OutOfStep &line, int station, bool anyStationsReplyMayPass);
    // How long the line must stay quiet before `station` is asked after a
    // failure on `line`: its time-out `quietMs` at the least.
    int quietAfterFailureMs(const OutOfStep &line, int station, int quietMs) const;
    // How long until the station's last failed request is two time-outs
    // old, which confirming its answer by asking again takes; negative once
    // it is.
    static qint64 untilTwoTimeOutsOldMs(const FailedStation &failed, int timeoutMs);
    // Whether the request before this one on `channel` went to `station`
    // too (or none did); `station` is the last one from now on.
    bool askedLastOn(const AbstractDeviceInterface *channel, int station);
    // Confirms the answer that waits for it, if any (see answersInStep),
    // where `mayAskAgain` by asking its request again.
    bool confirmPending(bool mayAskAgain);
    // Whether `channel` stays silent for as long as the answer that waits
    // needs, bytes read along with it breaking that at once.
    bool silenceFollowsTheAnswer(AbstractDeviceInterface *channel) const;
    // Whether the answer to the request asked again, ending now, shows the
    // answer before it in step (see endExchange).
    bool repeatAnsweredInStep() const;
    // The answer ending now is the repeat's: asked again once more where
    // the station's requests may have left a pair of late replies, or
    // waiting for the silence after it.
    void takeTheRepeatsAnswer(const FailedStation &failed);
    // The answer ending now is the failed station's first one: it waits for
    // its confirmation.
    void holdTheFirstAnswer(const FailedStation &failed);
    // Holds the answer ending now until it is confirmed, by asking again or
    // by the silence after it.
    void holdTheAnswer(const FailedStation &failed);
    // The answer ending now waits for `silenceMs` of silence after it, and
    // for nothing else unless its caller says so.
    void holdTheOpenAnswer(qint64 silenceMs);
    // The answer ending now, on a line whose frames name no station, is of
    // a station beside a failed one: it waits for the silence after it.
    void holdBesideAFailedStation();
    bool confirmBesideAFailedStation(AbstractDeviceInterface *channel, OutOfStep &line, bool mayAskAgain);
    // The answer ending now, on a line in step whose frames name no
    // station, took as long as the station's answers may.
    void noteTheAnswerTime();
    // The request opened now is one more of the answer's confirmation.
    void joinTheConfirmation(int timeoutMs);
    // The confirmation ended without showing its answer in step: each of
    // its requests may still have a reply on the way.
    void noteTheConfirmationsRequests(FailedStation &failed, int timeoutMs);
    void askAgain(const AbstractDeviceInterface *channel, int station);
    void forgetIfInStep(QHash<const AbstractDeviceInterface *, OutOfStep>::iterator line);

    AfterFailure m_afterFailure;
    // The line of the open exchange, when it is one that keeps late replies.
    AbstractDeviceInterface *m_open = nullptr;
    int m_openStation = 0;
    quint32 m_openShape = AnyReply;
    // The open exchange's reply will not name its station (beginExchange).
    bool m_openNamesNoStation = false;
    // When the open exchange began (nowMs), on a line that keeps late
    // replies.
    qint64 m_openSinceMs = 0;
    bool m_openFailed = false;
    bool m_openFollowed = false;
    // The line and station whose answer waits to be confirmed, and the
    // silence that confirms it; none when its shape is one no failed
    // request awaited.
    AbstractDeviceInterface *m_unconfirmed = nullptr;
    int m_unconfirmedStation = 0;
    qint64 m_unconfirmedSilenceMs = 0;
    bool m_unconfirmedByAskingAgain = false;
    bool m_unconfirmedFollowed = false;
    // The answer that waits is of a station beside a failed one, on a line
    // whose frames name no station.
    bool m_unconfirmedBesideAFailedStation = false;
    // The answer that waits is the repeat's; and whether, its silence
    // broken, the request was asked once more already.
    bool m_unconfirmedIsTheRepeat = false;
    // When the exchange of the answer that the request asked again is to
    // confirm began; -1 once an answer to it showed that one in step.
    qint64 m_stepSinceMs = -1;
    // How many more answers of the request, asked again, the confirmation
    // takes (two where a pair of late replies may be on the way); the
    // requests less than two time-outs apart it has asked so far, when the
    // first and the last of them went out.
    int m_repeatsLeft = 0;
    int m_confirmationRun = 0;
    qint64 m_confirmationRunSinceMs = 0;
    qint64 m_confirmationLastMs = 0;
    // The answer that waits comes while a run of the station's requests may
    // still have replies on the way: it is no value.
    bool m_unconfirmedHeld = false;
    // The answer that waits is the repeat's, read too late to show that;
    // how many repeats in a row were read so, and whether the request asked
    // again after one is confirmed as a first answer.
    bool m_unconfirmedReadTooLate = false;
    int m_repeatsReadTooLate = 0;
    static constexpr int MostRepeatsReadTooLate = 3;
    bool m_confirmsAfresh = false;
    bool m_askedOnceMore = false;
    bool m_confirmsByAskingAgain = false;
    // The request is to be asked again, at once, to that line and station;
    // the open exchange is that repeat.
    bool m_askAgain = false;
    const AbstractDeviceInterface *m_askAgainChannel = nullptr;
    int m_askAgainStation = 0;
    bool m_openAsksAgain = false;
    QHash<const AbstractDeviceInterface *, OutOfStep> m_outOfStep;
    static constexpr int MostLateRepliesOwed = 8;
    // The longest time each station's answers took on a line in step, where
    // the frames name no station.
    QHash<const AbstractDeviceInterface *, QHash<int, int>> m_answerMs;
    // The station asked last on each line: the line asked last, and the
    // others'.
    const AbstractDeviceInterface *m_lastChannel = nullptr;
    int m_lastStation = 0;
    QHash<const AbstractDeviceInterface *, int> m_lastStations;
};

#endif // LATEREPLYGUARD_H
