// The rule against late replies, on a channel that records how it was asked
// to flush and to stay silent: after a failed exchange on a serial line or
// a datagram socket the next request waits for a quiet line (a flush of the
// station's time-out), once, and its answer counts only once the line stays
// silent after it; otherwise, and on stream sockets, only what waits is
// dropped. DriverBase applies it to every exchange its drivers open.
#include "driverbase.h"
#include "latelinechannel.h"
#include "latereplyguard.h"
#include "testchannel.h"

#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <functional>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

namespace {

constexpr int stationTimeoutMs = 100; // TestChannel's

// Records the value of every flush and every wait for silence; a
// quiet-line flush fails while `lineStaysBusy`, a wait for silence while
// `replyFollows`. Where `quietTakesItsTime`, a quiet-line flush lasts its
// value, as on a quiet line.
class FlushRecordingChannel : public TestChannel
{
public:
    explicit FlushRecordingChannel(device_type type = DEVICE_RS232)
        : TestChannel(DeviceSetting(type, QStringLiteral("COM1"), 9600, 8, 0, 0))
    {
    }

    bool configure(IoCtlCode code, QVariant value) override
    {
        if (code == IOCTL_AWAIT_SILENCE) {
            silences.append(value.toInt());
            return !replyFollows;
        }
        if (code != IOCTL_FLUSH)
            return true;
        flushes.append(value.toInt());
        if (quietTakesItsTime && !lineStaysBusy)
            QThread::msleep(ulong(value.toInt()));
        return value.toInt() == 0 || !lineStaysBusy;
    }
    int read(char *, int) override { return 0; }
    int write(char *, int len) override { return len; }
    int getTimeout() override { return timeoutMs; }
    int getStationId() override { return station; }

    QList<int> flushes;
    QList<int> silences;
    bool lineStaysBusy = false;
    bool replyFollows = false;
    bool quietTakesItsTime = false;
    int timeoutMs = stationTimeoutMs;
    int station = 1;
};

// A DriverBase driver confirms the answer after a failure by asking again,
// so after a failure told at once, or a confirmation that showed nothing,
// its next request waits for a quiet line until the failed request (the
// repeat) is two time-outs old: one time-out and what is left of the
// second. The flushes' values with each such wait shown as
// quietUntilTwoTimeOutsOld.
constexpr int quietUntilTwoTimeOutsOld = -1;

QList<int> driverFlushes(const QList<int> &flushes)
{
    QList<int> shown;
    for (const int ms : flushes)
        shown.append(ms >= stationTimeoutMs && ms <= 2 * stationTimeoutMs + 1 ? quietUntilTwoTimeOutsOld : ms);
    return shown;
}

// Station 2's exchange on `channel` fails, its failure told `told` times,
// and the failed request is let grow three time-outs old: an answer after
// it is confirmed by asking again. False when the exchange could not begin.
bool failStationTwoLongAgo(LateReplyGuard &guard, FlushRecordingChannel &channel, int told = 1)
{
    if (!guard.beginExchangeWith(&channel, 2))
        return false;
    for (int i = 0; i < told; ++i)
        guard.exchangeFailed();
    guard.endExchange();
    QThread::msleep(3 * channel.timeoutMs);
    return true;
}

const DriverIdentity oneExchangeIdentity = {
    "One", "Maker", "1.0.0", DEVICE_RS232, "RS232,9600,NONE,8,1", {DEVICE_RS232, "COM1", 9600, 8, 0, 0},
    {100, 0, 1, 0}, 1, 1, 1,
};

// A driver of one exchange per attempt: it opens the exchange, then fails
// or not as told, its answer read with more bytes behind it where told;
// or refuses before any exchange.
class OneExchangeDriver : public DriverBase
{
public:
    OneExchangeDriver()
        : DriverBase(oneExchangeIdentity)
    {
    }

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &) override
    {
        runAttempts(channel, [&] {
            if (refuseFirst) {
                setCommError(QStringLiteral("refused"));
                stopAttempts();
                return;
            }
            if (!clearLineForRequest(channel))
                return;
            ++exchanges;
            if (failExchange)
                setCommError(QStringLiteral("no response"));
            else if (answerRefusal)
                setAddressRefused(QStringLiteral("address refused"));
            else
                takeAnswer({QByteArray("\1", 1), answerFollowed});
        });
        return hasError() ? QByteArray() : QByteArray("\1", 1);
    }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return false; }
    void takeRepliesOnlyFromTheStationAsked() { takeRepliesOnlyFromTheAskedStation(); }
    void takeRepliesOnlyToTheRequest() { takeRepliesOnlyToTheRequestAsked(); }

    bool failExchange = false;
    bool refuseFirst = false;
    bool answerRefusal = false;
    bool answerFollowed = false;
    int exchanges = 0;
};

// A driver whose request is the address it reads and whose reply is two
// bytes of value, whichever the address: a late reply passes its checks.
class AddressReadingDriver : public DriverBase
{
public:
    AddressReadingDriver()
        : DriverBase(oneExchangeIdentity)
    {
    }

    QByteArray readAddress(AbstractDeviceInterface *channel, QByteArray address)
    {
        QByteArray value;
        runAttempts(channel, [&] {
            if (!clearLineForRequest(channel))
                return;
            channel->write(address.data(), address.size());
            value.resize(2);
            if (channel->read(value.data(), value.size()) != value.size())
                setCommError(QStringLiteral("no response"));
        });
        return hasError() ? QByteArray() : value;
    }
    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &) override { return {}; }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return false; }
};

// Asks station 2 once, then asks it again at once as the guard wants,
// each answered (or not) as `answered` tells in turn: whether the last
// answer may be used.
bool askUntilConfirmed(LateReplyGuard &guard, FlushRecordingChannel &channel, std::initializer_list<bool> answered)
{
    bool used = false;
    for (const bool answers : answered) {
        EXPECT_TRUE(guard.beginExchangeWith(&channel, 2));
        used = guard.finishExchange(answers);
        if (!guard.wantsTheRequestAgain())
            break;
    }
    return used;
}

// A guard that confirms by asking again, on a line of `timeoutMs` whose
// quiet waits take their time.
struct AskingAgainLine
{
    explicit AskingAgainLine(int timeoutMs)
    {
        channel.timeoutMs = timeoutMs;
        channel.quietTakesItsTime = true;
        guard.confirmByAskingAgain();
    }

    FlushRecordingChannel channel;
    LateReplyGuard guard;
};

// After a failure of station 2: a confirmation whose repeat goes
// unanswered and, `apartMs` later, one whose second repeat goes unanswered
// too, so that the station's answers are held. How long that took from
// the end of the first.
qint64 holdStationTwo(LateReplyGuard &guard, FlushRecordingChannel &channel, int apartMs)
{
    EXPECT_FALSE(askUntilConfirmed(guard, channel, {true, false}));
    QElapsedTimer sincePair;
    sincePair.start();
    QThread::msleep(apartMs);
    EXPECT_FALSE(askUntilConfirmed(guard, channel, {true, true, false}));
    return sincePair.elapsed();
}

} // namespace

TEST(LateReplyGuard, AfterAFailedExchangeTheNextRequestWaitsOnceForAQuietLine)
{
    const struct
    {
        device_type type;
        bool keepsLateReplies;
    } lines[] = {{DEVICE_RS232, true}, {DEVICE_RS422, true}, {DEVICE_RS485, true}, {DEVICE_UDP, true},
                 {DEVICE_TCP, false}};
    for (const auto &line : lines) {
        FlushRecordingChannel channel(line.type);
        LateReplyGuard guard;
        ASSERT_TRUE(guard.beginExchange(&channel));
        guard.exchangeFailed();
        guard.endExchange();
        EXPECT_EQ(guard.isUnsettled(&channel), line.keepsLateReplies) << line.type;
        ASSERT_TRUE(guard.beginExchange(&channel));
        guard.endExchange();
        ASSERT_TRUE(guard.beginExchange(&channel));
        const QList<int> drained{0, stationTimeoutMs, 0};
        EXPECT_EQ(channel.flushes, line.keepsLateReplies ? drained : QList<int>({0, 0, 0})) << line.type;
        // Only the answer after the failure waits for silence.
        EXPECT_EQ(channel.silences.size(), line.keepsLateReplies ? 1 : 0) << line.type;
    }
}

TEST(LateReplyGuard, AFailureOutsideAnExchangeLeavesTheLineAlone)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    guard.exchangeFailed();
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
    guard.exchangeFailed();
    EXPECT_FALSE(guard.isUnsettled(&channel));
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_FALSE(guard.finishExchange(false));
    EXPECT_TRUE(guard.isUnsettled(&channel));
}

// A quiet wait that runs out (a neighbour's late replies coming closer
// together than the channel's give-up) holds no request back: it goes out
// after a plain flush and its answer is confirmed as the first one after a
// failure. What may pass for it: the asked station's own late replies, of
// the shapes its failed requests awaited, and where the frames name no
// station any reply at all. Station 2's read of shape 7 failed; then
// station `asked` is asked for a reply of shape `shape` while the line
// stays busy.
TEST(LateReplyGuard, ARequestAfterAQuietWaitThatRanOutIsSentAndItsAnswerConfirmed)
{
    constexpr quint32 failedShape = 7;
    constexpr quint32 otherShape = 8;
    const struct
    {
        const char *what;
        bool repliesNameTheStation;
        int asked;
        quint32 shape;
        bool confirmed;
    } cases[] = {
        {"the failed station, the failed read's shape", true, 2, failedShape, true},
        {"the failed station, a shape of its own", true, 2, otherShape, false},
        {"the failed station, any shape", true, 2, LateReplyGuard::AnyReply, true},
        {"frames without a station: a shape of its own", false, 2, otherShape, true},
        {"frames without a station: another station", false, 1, otherShape, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FlushRecordingChannel channel;
        LateReplyGuard guard;
        channel.station = 2;
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2, failedShape));
        guard.exchangeFailed();
        guard.endExchange();
        channel.lineStaysBusy = true;
        channel.station = c.asked;
        EXPECT_TRUE(c.repliesNameTheStation ? guard.beginExchangeWith(&channel, c.asked, c.shape)
                                            : guard.beginExchange(&channel, c.shape));
        EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, 0})) << "the quiet wait, then a plain flush";
        EXPECT_TRUE(guard.finishExchange(true));
        EXPECT_EQ(channel.silences.size(), c.confirmed ? 1 : 0);
        EXPECT_EQ(guard.isUnsettled(&channel), c.asked != 2) << "station 2 has not answered since";
    }
}

// A line that never goes quiet (a neighbour chattering closer together
// than the quiet wait) holds no request back, whatever the guard: it goes
// out after a plain flush. A guard that confirms answers finds the silence
// after it broken too: the answer is no value and the line stays out of
// step. One that confirms none uses it, and the line is in step again.
TEST(LateReplyGuard, ARequestGoesOutOnALineThatNeverGoesQuiet)
{
    const struct
    {
        LateReplyGuard::AfterFailure afterFailure;
        bool answerUsed;
        int silences;
        int nextFlush;
    } cases[] = {
        {LateReplyGuard::AfterFailure::ConfirmTheFirstAnswer, false, 1, stationTimeoutMs},
        {LateReplyGuard::AfterFailure::ConfirmNoAnswer, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answerUsed);
        FlushRecordingChannel channel;
        LateReplyGuard guard(c.afterFailure);
        ASSERT_TRUE(guard.beginExchange(&channel));
        guard.exchangeFailed();
        guard.endExchange();
        channel.lineStaysBusy = true;
        channel.replyFollows = true;
        EXPECT_TRUE(guard.beginExchange(&channel)) << "the request goes out";
        EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, 0})) << "the quiet wait, then a plain flush";
        EXPECT_EQ(guard.finishExchange(true), c.answerUsed);
        EXPECT_EQ(channel.silences.size(), c.silences);
        EXPECT_EQ(guard.isUnsettled(&channel), !c.answerUsed);
        channel.lineStaysBusy = false;
        channel.replyFollows = false;
        EXPECT_TRUE(guard.beginExchange(&channel));
        EXPECT_TRUE(guard.finishExchange(true));
        EXPECT_FALSE(guard.isUnsettled(&channel));
        EXPECT_EQ(channel.flushes.last(), c.nextFlush);
    }
}

TEST(LateReplyGuard, EachLineIsSettledOnItsOwn)
{
    FlushRecordingChannel first;
    FlushRecordingChannel second;
    LateReplyGuard guard;
    ASSERT_TRUE(guard.beginExchange(&first));
    guard.exchangeFailed();
    ASSERT_TRUE(guard.beginExchange(&second));
    EXPECT_TRUE(guard.isUnsettled(&first));
    EXPECT_FALSE(guard.isUnsettled(&second));
    ASSERT_TRUE(guard.beginExchange(&first));
    EXPECT_EQ(first.flushes, QList<int>({0, stationTimeoutMs}));
    EXPECT_EQ(second.flushes, QList<int>({0}));
}

TEST(LateReplyGuard, ADriverThatTakesRepliesOnlyFromTheStationAskedDrainsOnlyBeforeAskingItAgain)
{
    // Station 2 fails: asking it again waits for a quiet line, asking
    // station 1 next does not, and station 1 failing then makes station 2
    // wait no more than any other.
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    const auto exchange = [&](int station, bool wentWell) {
        EXPECT_TRUE(guard.beginExchangeWith(&channel, station));
        guard.finishExchange(wentWell);
    };
    exchange(2, false);
    exchange(2, false);
    exchange(1, false);
    exchange(2, true);
    exchange(2, true);
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, 0, 0, 0}));
}

TEST(LateReplyGuard, ADriversFailedExchangeDrainsTheLineBeforeItsNextRequestButARefusalDoesNot)
{
    FlushRecordingChannel channel;
    OneExchangeDriver driver;
    CommunicatorCommand command;

    driver.refuseFirst = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    driver.refuseFirst = false;
    EXPECT_FALSE(driver.read(&channel, command).isEmpty());
    EXPECT_EQ(channel.flushes, QList<int>({0})) << "a refused command sent nothing";

    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    driver.failExchange = false;
    EXPECT_FALSE(driver.read(&channel, command).isEmpty());
    EXPECT_FALSE(driver.read(&channel, command).isEmpty());
    EXPECT_EQ(driverFlushes(channel.flushes), QList<int>({0, 0, quietUntilTwoTimeOutsOld, 0}));

    // A line that never goes quiet: the request goes out, and its answer,
    // followed by more, is no value.
    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    channel.lineStaysBusy = true;
    channel.replyFollows = true;
    driver.failExchange = false;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    EXPECT_EQ(driver.getLastError(), LateReplyGuard::notQuietText());
}

// Station 2 fails, then station 1 answers, fails and is asked again: a
// driver whose replies name their station asks station 1 after station 2
// without a quiet wait, and station 1 after itself with one; any other
// waits for a quiet line after every failure.
TEST(LateReplyGuard, ADriverWhoseRepliesNameTheirStationWaitsOnlyBeforeAskingTheFailedOneAgain)
{
    const struct
    {
        bool repliesNameTheStation;
        QList<int> flushes;
    } cases[] = {
        {true, {0, 0, 0, quietUntilTwoTimeOutsOld}},
        {false, {0, quietUntilTwoTimeOutsOld, 0, quietUntilTwoTimeOutsOld}},
    };
    for (const auto &c : cases) {
        FlushRecordingChannel channel;
        OneExchangeDriver driver;
        if (c.repliesNameTheStation)
            driver.takeRepliesOnlyFromTheStationAsked();
        CommunicatorCommand command;
        const auto read = [&](int station, bool fails) {
            channel.station = station;
            driver.failExchange = fails;
            EXPECT_EQ(driver.read(&channel, command).isEmpty(), fails) << station;
        };
        read(2, true);
        read(1, false);
        read(1, true);
        read(1, false);
        EXPECT_EQ(driverFlushes(channel.flushes), c.flushes) << c.repliesNameTheStation;
    }
}

TEST(LateReplyGuard, TheFirstAnswerAfterAFailureCountsOnlyOnceTheLineStaysSilentAfterIt)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    ASSERT_TRUE(guard.beginExchange(&channel));
    guard.exchangeFailed();
    guard.endExchange();

    // Something follows the answer: it may have been a late reply, the
    // line stays out of step and the next request waits for quiet again.
    channel.replyFollows = true;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_FALSE(guard.finishExchange(true));
    EXPECT_TRUE(guard.isUnsettled(&channel));
    channel.replyFollows = false;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_FALSE(guard.isUnsettled(&channel));
    // In step: the answers that follow wait for nothing.
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, stationTimeoutMs, 0}));
    ASSERT_EQ(channel.silences.size(), 2);
    for (const int silence : channel.silences)
        EXPECT_GE(silence, stationTimeoutMs);
}

// Were the answer the late reply of a request sent since the station's
// first failure, the next reply would follow it within as long as that
// request is old, whether the device works on its requests side by side
// or one by one: the silence lasts that long, and a time-out more, however
// many time-outs that is (a reply of any lateness is caught). Two failures
// apart, the answer right after the second: a device working one by one
// spaces its replies by its whole lateness, more than the requests' gap.
TEST(LateReplyGuard, TheSilenceAfterAnAnswerLastsAsLongAsTheFirstFailedRequestIsOldAndATimeOutMore)
{
    constexpr int timeoutMs = 10;
    constexpr int apartMs = 150;
    // Room for a loaded machine between the guard's clock readings.
    constexpr int roomMs = 200;
    for (const int failures : {1, 2}) {
        FlushRecordingChannel channel;
        channel.timeoutMs = timeoutMs;
        LateReplyGuard guard;
        for (int failure = 0; failure < failures; ++failure) {
            if (failure)
                QThread::msleep(apartMs);
            ASSERT_TRUE(guard.beginExchange(&channel));
            guard.exchangeFailed();
            guard.endExchange();
        }
        QThread::msleep(apartMs);
        ASSERT_TRUE(guard.beginExchange(&channel));
        EXPECT_TRUE(guard.finishExchange(true));
        ASSERT_EQ(channel.silences.size(), 1);
        // Fifteen time-outs and more: no cap in time-outs.
        EXPECT_GE(channel.silences.first(), failures * apartMs + timeoutMs) << failures;
        EXPECT_LE(channel.silences.first(), failures * apartMs + 2 * timeoutMs + roomMs) << failures;
    }
}

TEST(LateReplyGuard, ADriversAnswerThatAReplyFollowsIsNoValueAndTheNextAnswerIs)
{
    FlushRecordingChannel channel;
    OneExchangeDriver driver;
    CommunicatorCommand command;
    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    driver.failExchange = false;
    channel.replyFollows = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), LateReplyGuard::notQuietText());
    channel.replyFollows = false;
    EXPECT_FALSE(driver.read(&channel, command).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driverFlushes(channel.flushes), QList<int>({0, quietUntilTwoTimeOutsOld, quietUntilTwoTimeOutsOld}));
}

// Where the frames name no station, another station's late reply can pass
// for an answer however long ago its failure was: while station 2 has
// failures to confirm, station 1's answers are taken once the line stays
// silent after them for the time its answers take (its own reply would
// come within it behind such a late one), or for its time-out where it has
// not answered on a line in step yet; station 2's first answer after its
// failure waits for the silence that confirms it. Once station 2 is shown
// in step, nobody waits.
TEST(LateReplyGuard, WhereTheFramesNameNoStationEveryAnswerBesideAFailedStationWaitsForTheSilenceAfterIt)
{
    for (const bool answeredInStepBefore : {true, false}) {
        SCOPED_TRACE(answeredInStepBefore);
        FlushRecordingChannel channel;
        LateReplyGuard guard;
        const auto exchange = [&](int station, bool wentWell, int answerMs = 0) {
            channel.station = station;
            EXPECT_TRUE(guard.beginExchange(&channel));
            QThread::msleep(ulong(answerMs));
            return guard.finishExchange(wentWell);
        };
        constexpr int answerMs = 20;
        if (answeredInStepBefore) {
            EXPECT_TRUE(exchange(1, true, answerMs));
            EXPECT_TRUE(channel.silences.isEmpty());
        }
        EXPECT_FALSE(exchange(2, false));
        EXPECT_TRUE(exchange(1, true));
        ASSERT_EQ(channel.silences.size(), 1);
        if (answeredInStepBefore) {
            EXPECT_GE(channel.silences.last(), answerMs);
            EXPECT_LT(channel.silences.last(), stationTimeoutMs) << "as long as its answers take";
        } else {
            EXPECT_EQ(channel.silences.last(), stationTimeoutMs);
        }
        EXPECT_TRUE(guard.isUnsettled(&channel)) << "station 2 has not answered since";
        EXPECT_TRUE(exchange(1, true));
        EXPECT_EQ(channel.silences.size(), 2);
        EXPECT_TRUE(exchange(2, true));
        EXPECT_EQ(channel.silences.size(), 3);
        EXPECT_FALSE(guard.isUnsettled(&channel));
        EXPECT_TRUE(exchange(2, true));
        EXPECT_TRUE(exchange(1, true));
        EXPECT_EQ(channel.silences.size(), 3);
        EXPECT_EQ(channel.flushes.mid(answeredInStepBefore ? 1 : 0), QList<int>({0, stationTimeoutMs, 0, 0, 0, 0}));
    }
}

// Beside a failed station on such a line, what breaks the silence after an
// answer may be the asked station's own reply behind a late one: the answer
// is no value, and the request is asked again after a quiet wait, as often
// as the failed station's requests may have late replies on the way (each
// broken silence may be one of them): after three failed attempts, three
// times; a fourth broken silence fails it.
TEST(LateReplyGuard, WhereTheFramesNameNoStationAnAnswerWhoseSilenceBreaksBesideAFailedStationIsAskedAgain)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    guard.confirmByAskingAgain();
    channel.station = 2;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(guard.beginExchange(&channel));
        EXPECT_FALSE(guard.finishExchange(false));
    }
    channel.station = 1;
    channel.replyFollows = true;
    for (int asked = 0; asked < 4; ++asked) {
        channel.flushes.clear();
        ASSERT_TRUE(guard.beginExchange(&channel));
        EXPECT_EQ(channel.flushes, QList<int>({stationTimeoutMs})) << asked;
        EXPECT_FALSE(guard.finishExchange(true)) << asked;
        EXPECT_EQ(guard.wantsTheRequestAgain(), asked < 3) << asked;
    }
    // The next request, its silence kept, is used; after one more failed
    // attempt of station 2, a broken silence is asked into once.
    channel.replyFollows = false;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
    channel.station = 2;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_FALSE(guard.finishExchange(false));
    channel.station = 1;
    channel.replyFollows = true;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_FALSE(guard.finishExchange(true));
    ASSERT_TRUE(guard.wantsTheRequestAgain());
    channel.replyFollows = false;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
}

TEST(LateReplyGuard, ADriversErrorAnswerAfterAFailureIsNotConfirmedButItsNextValueIs)
{
    FlushRecordingChannel channel;
    OneExchangeDriver driver;
    CommunicatorCommand command;
    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    driver.failExchange = false;
    driver.answerRefusal = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_TRUE(channel.silences.isEmpty());
    driver.answerRefusal = false;
    EXPECT_FALSE(driver.read(&channel, command).isEmpty());
    EXPECT_EQ(channel.silences.size(), 1);
}

TEST(LateReplyGuard, AGuardThatConfirmsNoAnswerWaitsForAQuietLineButForNoSilence)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard(LateReplyGuard::AfterFailure::ConfirmNoAnswer);
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_FALSE(guard.finishExchange(false));
    channel.replyFollows = true;
    ASSERT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_FALSE(guard.isUnsettled(&channel));
    EXPECT_TRUE(channel.silences.isEmpty());
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs}));
}

// An answer of a shape that no failed request of its station awaited
// cannot be one of their late replies, which would fail its checks: it is
// used without a silence and shows the line in step. An answer of a shape
// that one awaited, or of a request whose shape the driver does not tell,
// waits for silence.
TEST(LateReplyGuard, AnAnswerOfAShapeNoFailedRequestAwaitedWaitsForNoSilence)
{
    constexpr quint32 word = 0x0302;
    constexpr quint32 fourWords = 0x0308;
    const struct
    {
        const char *name;
        QList<quint32> failed;
        quint32 answered;
        bool waitsForSilence;
    } cases[] = {
        {"another shape", {word}, fourWords, false},
        {"the failed one's shape", {word}, word, true},
        {"one of the failed ones' shapes", {fourWords, word}, word, true},
        {"a failed request of any shape", {LateReplyGuard::AnyReply}, fourWords, true},
        {"an answer of any shape", {word}, LateReplyGuard::AnyReply, true},
    };
    for (const auto &c : cases) {
        FlushRecordingChannel channel;
        LateReplyGuard guard;
        for (const quint32 shape : c.failed) {
            ASSERT_TRUE(guard.beginExchange(&channel, shape));
            EXPECT_FALSE(guard.finishExchange(false));
        }
        // A reply follows: an answer that waits for silence is not used.
        channel.replyFollows = true;
        ASSERT_TRUE(guard.beginExchange(&channel, c.answered));
        EXPECT_EQ(guard.finishExchange(true), !c.waitsForSilence) << c.name;
        EXPECT_EQ(channel.silences.size(), c.waitsForSilence ? 1 : 0) << c.name;
        EXPECT_EQ(guard.isUnsettled(&channel), c.waitsForSilence) << c.name;
    }
}

// A request to another station than the one whose answer its driver used
// without asking does not wait for that answer's silence: the failed
// station's next answer does.
TEST(LateReplyGuard, ARequestToAnotherStationDoesNotPayTheFailedOnesConfirmation)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    guard.exchangeFailed();
    guard.endExchange();
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    guard.endExchange(); // its answer used without asking
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 1));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_TRUE(channel.silences.isEmpty());
    EXPECT_TRUE(guard.isUnsettled(&channel)) << "station 2 is not shown in step";
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_EQ(channel.silences.size(), 1);
    EXPECT_FALSE(guard.isUnsettled(&channel));
}

// A driver whose replies name their request confirms no answer: after a
// failure its next request waits for a quiet line, where the line goes
// quiet, and goes out after a plain flush where it does not (a neighbour
// chattering closer together than the wait); its answer is the value
// either way.
TEST(LateReplyGuard, ADriverWhoseRepliesNameTheirRequestWaitsForAQuietLineAndConfirmsNoAnswer)
{
    for (const bool lineStaysBusy : {false, true}) {
        SCOPED_TRACE(lineStaysBusy);
        FlushRecordingChannel channel;
        OneExchangeDriver driver;
        driver.takeRepliesOnlyToTheRequest();
        CommunicatorCommand command;
        driver.failExchange = true;
        EXPECT_TRUE(driver.read(&channel, command).isEmpty());
        driver.failExchange = false;
        channel.lineStaysBusy = lineStaysBusy;
        channel.replyFollows = true;
        EXPECT_FALSE(driver.read(&channel, command).isEmpty()) << qPrintable(driver.getLastError());
        EXPECT_TRUE(channel.silences.isEmpty());
        EXPECT_EQ(channel.flushes, lineStaysBusy ? QList<int>({0, stationTimeoutMs, 0}) : QList<int>({0, stationTimeoutMs}));
        EXPECT_FALSE(driver.read(&channel, command).isEmpty());
        EXPECT_EQ(channel.flushes.last(), 0) << "in step again";
    }
}

// On a line whose replies name their station, the other stations' clean
// exchanges do not stand for the failed station's silence: however long
// after its failure it is asked again, and whatever the others answered,
// its first answer waits for the silence.
TEST(LateReplyGuard, TheOtherStationsCleanExchangesNeverStandForTheFailedStationsSilence)
{
    constexpr int timeoutMs = 10;
    FlushRecordingChannel channel;
    channel.timeoutMs = timeoutMs;
    LateReplyGuard guard;
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    guard.exchangeFailed();
    guard.endExchange();
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 6 * timeoutMs) {
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 1));
        EXPECT_TRUE(guard.finishExchange(true));
    }
    EXPECT_TRUE(channel.silences.isEmpty()) << "the sound station waits for nothing";
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    EXPECT_TRUE(guard.finishExchange(true));
    ASSERT_EQ(channel.silences.size(), 1);
    EXPECT_GE(channel.silences.first(), 6 * timeoutMs + timeoutMs);
}

// A driver that can ask in another shape asks whether its reply could be a
// late one: only while its station has a failed request of that shape.
TEST(LateReplyGuard, TellsWhetherAReplyCouldBeALateOneOfAFailedRequest)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    EXPECT_FALSE(guard.awaitsFailedShape(&channel, 2, 7));
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2, 7));
    guard.exchangeFailed();
    guard.endExchange();
    EXPECT_TRUE(guard.awaitsFailedShape(&channel, 2, 7));
    EXPECT_TRUE(guard.awaitsFailedShape(&channel, 2, LateReplyGuard::AnyReply));
    EXPECT_FALSE(guard.awaitsFailedShape(&channel, 2, 8));
    EXPECT_FALSE(guard.awaitsFailedShape(&channel, 1, 7)) << "another station";
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2, 8));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_TRUE(channel.silences.isEmpty()) << "of its own shape, it shows the line in step";
    EXPECT_FALSE(guard.awaitsFailedShape(&channel, 2, 7));
}

// A driver that asks again at once: where the station's requests since its
// failure were two time-outs apart at the least, its first answer is not
// used, the same request is asked again at once, and its answer is used
// after a silence of one time-out; where they were closer, the silence of
// the first answer decides.
TEST(LateReplyGuard, AnAnswerAfterAFailureIsConfirmedByAskingAgainWhereTheRequestsWereApart)
{
    constexpr int timeoutMs = stationTimeoutMs;
    for (const bool apart : {true, false}) {
        FlushRecordingChannel channel;
        channel.timeoutMs = timeoutMs;
        LateReplyGuard guard;
        guard.confirmByAskingAgain();
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        guard.exchangeFailed();
        guard.endExchange();
        if (apart)
            QThread::msleep(3 * timeoutMs);
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_NE(guard.finishExchange(true), apart) << apart;
        EXPECT_EQ(guard.wantsTheRequestAgain(), apart);
        EXPECT_EQ(channel.silences.isEmpty(), apart);
        if (!apart)
            continue;
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_TRUE(guard.finishExchange(true));
        EXPECT_EQ(channel.silences, QList<int>({timeoutMs}));
        EXPECT_FALSE(guard.isUnsettled(&channel));
    }
}

// A device that works off a backlog of late replies at once answers the
// request asked again with one of them, and the next follows at once; so
// may a neighbour's late reply, which the silence cannot tell apart. Either
// way that answer is no value: the line waits for quiet until the repeat is
// two time-outs old (were the first answer a late reply, the request and
// its repeat have theirs on the way), and the request is asked once more,
// its answer used once the line stays silent after it. A reply after that
// one too fails the exchange, and the next request waits for quiet again.
TEST(LateReplyGuard, AnAnswerToTheRequestAskedAgainThatAReplyFollowsIsNoValueAndTheRequestIsAskedOnceMore)
{
    constexpr int timeoutMs = stationTimeoutMs;
    for (const bool followedAgain : {false, true}) {
        FlushRecordingChannel channel;
        channel.timeoutMs = timeoutMs;
        LateReplyGuard guard;
        guard.confirmByAskingAgain();
        ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        ASSERT_FALSE(guard.finishExchange(true));
        ASSERT_TRUE(guard.wantsTheRequestAgain());
        channel.replyFollows = true;
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_FALSE(guard.finishExchange(true));
        EXPECT_TRUE(guard.wantsTheRequestAgain());
        channel.replyFollows = followedAgain;
        channel.flushes.clear();
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_EQ(driverFlushes(channel.flushes), QList<int>({quietUntilTwoTimeOutsOld}))
            << "asked once more after a quiet line";
        EXPECT_EQ(guard.finishExchange(true), !followedAgain) << followedAgain;
        EXPECT_FALSE(guard.wantsTheRequestAgain()) << followedAgain;
        EXPECT_EQ(channel.silences, QList<int>({timeoutMs, timeoutMs}));
        EXPECT_EQ(guard.isUnsettled(&channel), followedAgain);
        channel.replyFollows = false;
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_EQ(driverFlushes(channel.flushes).last(), followedAgain ? quietUntilTwoTimeOutsOld : 0) << followedAgain;
    }
}

// The answer to the request asked again shows the first one in step only
// where it came within two time-outs of the first one's request: a read
// takes whatever came while its process was stopped, however late, so
// that is timed on the guard's clock. Read later (the process stopped in
// between), it may be the late reply of the failed request after the one
// the first answer was late for: it is no value, the next request waits
// for a quiet line, and its answer is confirmed from the start, asked again
// twice, as the first request and its repeat may have late replies on the
// way too.
TEST(LateReplyGuard, AnAnswerToTheRequestAskedAgainReadTwoTimeOutsAfterTheFirstAnswersRequestIsNoValue)
{
    constexpr int timeoutMs = stationTimeoutMs;
    // How many repeats in a row are read too late: after each, the request
    // is asked at once after a quiet wait, its answer a first one again;
    // the first repeat read in time confirms (with a second one after a
    // repeat read too late), the fourth read too late gives up.
    for (const int readLate : {0, 1, 3, 4}) {
        FlushRecordingChannel channel;
        LateReplyGuard guard;
        guard.confirmByAskingAgain();
        ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
        const bool givesUp = readLate > 3;
        for (int first = 0; first <= qMin(readLate, 3); ++first) {
            channel.flushes.clear();
            ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
            EXPECT_EQ(channel.flushes, QList<int>({timeoutMs})) << readLate << " " << first;
            ASSERT_FALSE(guard.finishExchange(true));
            ASSERT_TRUE(guard.wantsTheRequestAgain());
            ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
            const bool tooLate = first < readLate;
            if (tooLate)
                QThread::msleep(2 * timeoutMs); // stopped before its answer is read
            const bool askedTwice = first > 0 && !tooLate;
            EXPECT_EQ(guard.finishExchange(true), !tooLate && !askedTwice) << readLate << " " << first;
            EXPECT_EQ(guard.wantsTheRequestAgain(), askedTwice || (tooLate && !(givesUp && first == 3)))
                << readLate << " " << first;
            if (askedTwice) {
                ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
                EXPECT_TRUE(guard.finishExchange(true)) << readLate;
            }
        }
        EXPECT_EQ(channel.silences, QList<int>(givesUp ? QList<int>() : QList<int>({timeoutMs}))) << readLate;
        EXPECT_EQ(guard.isUnsettled(&channel), givesUp) << readLate;
    }
}

// A station whose confirmations keep failing, each at its last request:
// an answer, then its repeats, each within two time-outs of the one before,
// the last one unanswered (an answer no value and not asked again ends its
// confirmation too). Every such confirmation may leave its requests' late
// replies on the way, close together. No answer is used as it comes: the
// one used is the last of its request asked again once where no
// confirmation failed, twice after one (a pair of late replies cannot
// answer three requests); after a longer run the answers are no value, not
// asked again, until those replies must have come (the third failed
// confirmation may end after that). The line is never waited silent for
// longer than one time-out, however long the failures lasted.
TEST(LateReplyGuard, AfterAFailedConfirmationTheNextAnswerIsAskedAgainTwiceAtMostAndTheLineNeverHeld)
{
    constexpr int timeoutMs = stationTimeoutMs;
    enum class Held { No, Yes, Either };
    const struct
    {
        int failedConfirmations;
        int repeats;
        Held held;
    } cases[] = {{0, 1, Held::No}, {1, 2, Held::No}, {2, 2, Held::Yes}, {3, 2, Held::Either}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failedConfirmations);
        FlushRecordingChannel channel;
        channel.quietTakesItsTime = true;
        LateReplyGuard guard;
        guard.confirmByAskingAgain();
        ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
        for (int failed = 0; failed < c.failedConfirmations; ++failed) {
            for (int answered = 0; answered <= failed; ++answered) {
                ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
                ASSERT_FALSE(guard.finishExchange(true));
                if (!guard.wantsTheRequestAgain())
                    break;
            }
            ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
        }
        channel.silences.clear();
        QElapsedTimer holding;
        holding.start();
        int heldAnswers = 0;
        int asked = 0;
        for (bool used = false; !used;) {
            ASSERT_LT(holding.elapsed(), 4 * (c.failedConfirmations + 2) * timeoutMs) << "held too long";
            asked = 0;
            do {
                ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
                used = guard.finishExchange(true);
                ++asked;
            } while (!used && guard.wantsTheRequestAgain());
            if (!used) {
                EXPECT_EQ(asked, 1) << "a held answer is not asked again";
                ++heldAnswers;
            }
        }
        EXPECT_EQ(asked, c.repeats + 1) << "the answer used is its request's last";
        if (c.held != Held::Either) {
            EXPECT_EQ(heldAnswers > 0, c.held == Held::Yes);
        }
        EXPECT_FALSE(channel.silences.isEmpty());
        for (const int silence : channel.silences)
            EXPECT_EQ(silence, timeoutMs) << "the line is never held longer";
        EXPECT_FALSE(guard.isUnsettled(&channel));
    }
}

// A confirmation whose repeat goes unanswered, or is answered with an
// error (which answers any request of its command alike), shows nothing:
// its first answer may have been a late reply, and then the request and
// its repeat, sent moments apart, have late replies on the way as close
// together, which can come as the next request's answer and its repeat's.
// So that request waits until the repeat is two time-outs old, and its
// answer is used only once the request, asked again twice, is answered
// each time within two time-outs of the exchange before. Where the second
// repeat goes unanswered too, nothing more is asked: the station's next
// answer is no value, and the line is never held for it.
TEST(LateReplyGuard, AfterARepeatWentUnansweredTheNextAnswerIsConfirmedByAskingAgainTwice)
{
    constexpr int timeoutMs = stationTimeoutMs;
    for (const auto &[repeatErrorAnswered, secondRepeatAnswered] :
         {std::pair{false, true}, std::pair{false, false}, std::pair{true, true}, std::pair{true, false}}) {
        SCOPED_TRACE(repeatErrorAnswered ? "the repeat answered with an error" : "the repeat unanswered");
        SCOPED_TRACE(secondRepeatAnswered);
        FlushRecordingChannel channel;
        channel.quietTakesItsTime = true;
        LateReplyGuard guard;
        guard.confirmByAskingAgain();
        ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
        if (repeatErrorAnswered) {
            ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
            EXPECT_FALSE(guard.finishExchange(true));
            ASSERT_TRUE(guard.wantsTheRequestAgain());
            ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
            guard.exceptionAnswered();
        } else {
            EXPECT_FALSE(askUntilConfirmed(guard, channel, {true, false})) << "its repeat unanswered";
        }
        EXPECT_FALSE(guard.wantsTheRequestAgain());
        channel.flushes.clear();
        // The two late replies come as the answer and the repeat's answer.
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_EQ(driverFlushes(channel.flushes), QList<int>({quietUntilTwoTimeOutsOld}));
        EXPECT_FALSE(guard.finishExchange(true));
        EXPECT_TRUE(guard.wantsTheRequestAgain());
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_FALSE(guard.finishExchange(true)) << "two answers may be the pair of late replies";
        EXPECT_TRUE(guard.wantsTheRequestAgain());
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_EQ(guard.finishExchange(secondRepeatAnswered), secondRepeatAnswered);
        EXPECT_FALSE(guard.wantsTheRequestAgain());
        EXPECT_EQ(channel.silences, secondRepeatAnswered ? QList<int>({timeoutMs}) : QList<int>());
        EXPECT_EQ(guard.isUnsettled(&channel), !secondRepeatAnswered);
        if (secondRepeatAnswered)
            continue;
        EXPECT_FALSE(askUntilConfirmed(guard, channel, {true, true, true}));
        EXPECT_FALSE(guard.wantsTheRequestAgain()) << "not asked again";
        EXPECT_TRUE(channel.silences.isEmpty());
    }
}

// After a second repeat went unanswered the station's answers are no value
// only until the replies of those three requests must have come: as late at
// the most as the answers before them were after the pair's first request,
// and a time-out more; not for as long as the station's failures have
// lasted. Then the request is asked again twice, and the line waited
// silent for one time-out only.
TEST(LateReplyGuard, AfterASecondRepeatWentUnansweredTheStationsAnswersAreNoValueOnlyUntilThoseRepliesMustHaveCome)
{
    constexpr int timeoutMs = 50;
    constexpr int failingMs = 60 * timeoutMs;
    constexpr int apartMs = 6 * timeoutMs;
    // Room for a loaded machine between the guard's clock readings.
    constexpr int roomMs = 400;
    AskingAgainLine line(timeoutMs);
    FlushRecordingChannel &channel = line.channel;
    LateReplyGuard &guard = line.guard;
    QElapsedTimer failing;
    failing.start();
    while (failing.elapsed() < failingMs)
        ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
    const qint64 runMs = holdStationTwo(guard, channel, apartMs);
    QElapsedTimer held;
    held.start();
    int noValues = 0;
    // Each request after the first waits for a quiet line two time-outs
    // long: the held answer's reply may be on its way too.
    while (!askUntilConfirmed(guard, channel, {true, true, true})) {
        ++noValues;
        ASSERT_LT(held.elapsed(), failingMs) << "held as long as the failures lasted";
    }
    EXPECT_GE(held.elapsed(), runMs) << "the replies may come as late as the run's answers did";
    EXPECT_LE(held.elapsed(), runMs + 4 * timeoutMs + roomMs);
    EXPECT_GE(noValues, 1);
    for (const int silence : channel.silences)
        EXPECT_EQ(silence, timeoutMs) << "the line is never held longer";
}

// A device answering every request four time-outs late, its replies naming
// no address: a read of A fails; the next read, of B, takes A's late reply
// for its answer, and the request asked again to confirm it goes
// unanswered; the late replies of B's request and of its repeat then come
// as the answer to the next read of A and its repeat's. B's value must not
// be taken for A's.
TEST(LateReplyGuard, TheLateRepliesOfARequestAndItsUnansweredRepeatAreNotTheNextReadsValue)
{
    constexpr int timeoutMs = 200;
    LateLineChannel channel([](const QByteArray &address) { return address == "A" ? QByteArray("a1") : QByteArray("b2"); },
                            4 * timeoutMs, timeoutMs);
    AddressReadingDriver driver;
    EXPECT_TRUE(driver.readAddress(&channel, "A").isEmpty());
    QThread::msleep(3 * timeoutMs / 2);
    EXPECT_TRUE(driver.readAddress(&channel, "B").isEmpty());
    EXPECT_EQ(channel.requests(), 3) << "B's request and its repeat";
    QThread::msleep(timeoutMs);
    const QByteArray value = driver.readAddress(&channel, "A");
    EXPECT_TRUE(value.isEmpty() || value == "a1") << value.constData() << ", the reply to request "
                                                  << channel.lastReplyRead() << " of " << channel.requests();
    EXPECT_EQ(channel.lastReplyRead(), 3) << "the pair came as the answer and the repeat's";
}

// The request asked again may come as several exchanges with the station
// (a selection, then the read), the first of them never ended: the last
// one's answer is used without asking a third time.
TEST(LateReplyGuard, ARequestAskedAgainInSeveralExchangesIsConfirmedByTheLast)
{
    constexpr int timeoutMs = stationTimeoutMs;
    FlushRecordingChannel channel;
    channel.timeoutMs = timeoutMs;
    LateReplyGuard guard;
    guard.confirmByAskingAgain();
    ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    ASSERT_FALSE(guard.finishExchange(true));
    ASSERT_TRUE(guard.wantsTheRequestAgain());
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2)); // the selection
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2)); // the read
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_FALSE(guard.wantsTheRequestAgain());
    EXPECT_EQ(channel.silences, QList<int>({timeoutMs}));
}

// On a line whose replies name their station, a station that failed rests
// until its failed request is two time-outs old: asked then, after another
// station, its answer is confirmed by asking again. Asked before (its
// time-out long beside what the test takes), the silence after its answer
// decides. A station without a failure has no rest, nor has one whose
// guard confirms by silence alone.
TEST(LateReplyGuard, AFailedStationRestsWhileOthersAreAskedUntilItsFailedRequestIsTwoTimeOutsOld)
{
    for (const bool rested : {true, false}) {
        SCOPED_TRACE(rested);
        FlushRecordingChannel channel;
        channel.timeoutMs = rested ? 20 : 10000;
        LateReplyGuard guard;
        guard.confirmByAskingAgain();
        LateReplyGuard bySilence;
        for (LateReplyGuard *each : {&guard, &bySilence}) {
            ASSERT_TRUE(each->beginExchangeWith(&channel, 2));
            each->exchangeFailed();
            each->endExchange();
        }
        for (LateReplyGuard *each : {&guard, &bySilence}) {
            ASSERT_TRUE(each->beginExchangeWith(&channel, 1));
            EXPECT_TRUE(each->finishExchange(true));
        }
        EXPECT_EQ(guard.restMs(&channel, 1), 0);
        EXPECT_EQ(bySilence.restMs(&channel, 2), 0);
        const qint64 rest = guard.restMs(&channel, 2);
        EXPECT_GT(rest, 0);
        EXPECT_LE(rest, 2 * channel.timeoutMs + 1);
        if (rested) {
            QElapsedTimer waited;
            waited.start();
            while (guard.restMs(&channel, 2) > 0 && waited.elapsed() < 1000)
                QThread::msleep(1);
            EXPECT_EQ(guard.restMs(&channel, 2), 0);
        }
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_EQ(guard.finishExchange(true), !rested);
        EXPECT_EQ(guard.wantsTheRequestAgain(), rested);
        EXPECT_EQ(channel.silences.size(), rested ? 0 : 1);
    }
}

// A station whose answers are held (a confirmation that showed nothing
// after one that showed nothing) rests until its hold ends, not only until
// its last failed request is two time-outs old: asked once its rest is
// over, its answer is confirmed by asking again and used.
TEST(LateReplyGuard, AHeldStationRestsUntilItsHoldEnds)
{
    constexpr int timeoutMs = 50;
    constexpr int apartMs = 10 * timeoutMs;
    // Room for a loaded machine between the guard's clock readings.
    constexpr int roomMs = 400;
    AskingAgainLine line(timeoutMs);
    FlushRecordingChannel &channel = line.channel;
    LateReplyGuard &guard = line.guard;
    ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
    holdStationTwo(guard, channel, apartMs);
    EXPECT_GT(guard.restMs(&channel, 2), 2 * timeoutMs + 1) << "its replies may come as late as its answers did";
    QElapsedTimer rested;
    rested.start();
    while (guard.restMs(&channel, 2) > 0) {
        ASSERT_LT(rested.elapsed(), apartMs + 2 * timeoutMs + roomMs) << "rested longer than its hold";
        QThread::msleep(1);
    }
    EXPECT_TRUE(askUntilConfirmed(guard, channel, {true, true, true})) << "its hold is over";
}

// A failure told at once (a damaged reply) leaves the next request to the
// station closer to the failed one than a silence: where the answer is
// confirmed by asking again, the line must stay quiet until the failed
// request is two time-outs old; where a silence confirms it, one time-out.
// Nothing waits on this channel, so the time-out is long beside whatever
// the test takes.
TEST(LateReplyGuard, AfterAFailureToldAtOnceAGuardThatAsksAgainWaitsUntilTheFailedRequestIsTwoTimeOutsOld)
{
    constexpr int timeoutMs = 10000;
    for (const bool asksAgain : {true, false}) {
        FlushRecordingChannel channel;
        channel.timeoutMs = timeoutMs;
        LateReplyGuard guard;
        if (asksAgain)
            guard.confirmByAskingAgain();
        ASSERT_TRUE(guard.beginExchange(&channel));
        guard.exchangeFailed();
        guard.endExchange();
        ASSERT_TRUE(guard.beginExchange(&channel));
        ASSERT_EQ(channel.flushes.size(), 2);
        if (asksAgain) {
            EXPECT_GT(channel.flushes.last(), timeoutMs + timeoutMs / 2);
            EXPECT_LE(channel.flushes.last(), 2 * timeoutMs + 1);
        } else {
            EXPECT_EQ(channel.flushes.last(), timeoutMs);
        }
    }
}

// A driver may tell one failed exchange twice (its own check, then its
// attempt loop): that is one failed request, not two asked at once, and
// the answer after it is still confirmed by asking again.
TEST(LateReplyGuard, AFailureToldTwiceIsOneFailedRequest)
{
    constexpr int timeoutMs = 10;
    FlushRecordingChannel channel;
    channel.timeoutMs = timeoutMs;
    LateReplyGuard guard;
    guard.confirmByAskingAgain();
    ASSERT_TRUE(failStationTwoLongAgo(guard, channel));
    ASSERT_TRUE(failStationTwoLongAgo(guard, channel, 2));
    ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
    EXPECT_FALSE(guard.finishExchange(true));
    EXPECT_TRUE(guard.wantsTheRequestAgain());
    EXPECT_TRUE(channel.silences.isEmpty());
}

namespace {

// How the answer after a failure is to be shown in step.
enum class Confirmation { BySilence, ByAskingAgain, TheRequestAskedAgain };

struct FollowedAnswerCase
{
    const char *what;
    Confirmation confirmation;
};

// Exchanges with station 2 until one is used or fails without the request
// asked again; whether its answer was used. Every answer is read alone.
bool exchangeUntilUsed(LateReplyGuard &guard, FlushRecordingChannel &channel)
{
    for (int asked = 0; asked < 3; ++asked) {
        if (!guard.beginExchangeWith(&channel, 2))
            return false;
        if (guard.finishExchange(true))
            return true;
        if (!guard.wantsTheRequestAgain())
            return false;
    }
    return false;
}

} // namespace

// An answer read together with more bytes behind it had its silence broken
// before it could be waited for (receiveStationFrame read those bytes with
// it): where it waits to be shown in step after a failure, it is no value,
// the request is not asked again on its strength (the one asked again, once
// more after a quiet line, as for a broken silence), and the next request
// waits for a quiet line (where the guard asks again, until the request
// of that answer is two time-outs old, as its own reply may be on the way);
// the answer after that, read alone, is used.
TEST(LateReplyGuard, AnAnswerAfterAFailureReadWithMoreBehindItIsNoValueAndTheLineWaitsForQuietAgain)
{
    const QList<FollowedAnswerCase> cases{
        {"the first answer, where a silence confirms it", Confirmation::BySilence},
        {"the first answer, where asking again confirms it", Confirmation::ByAskingAgain},
        {"the answer to the request asked again", Confirmation::TheRequestAskedAgain},
    };
    for (const FollowedAnswerCase &c : cases) {
        FlushRecordingChannel channel;
        LateReplyGuard guard;
        if (c.confirmation != Confirmation::BySilence)
            guard.confirmByAskingAgain();
        ASSERT_TRUE(failStationTwoLongAgo(guard, channel)) << c.what;
        if (c.confirmation == Confirmation::TheRequestAskedAgain) {
            ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
            ASSERT_FALSE(guard.finishExchange(true));
            ASSERT_TRUE(guard.wantsTheRequestAgain());
        }
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2)) << c.what;
        guard.answerFollowed();
        EXPECT_FALSE(guard.finishExchange(true)) << c.what;
        EXPECT_EQ(guard.wantsTheRequestAgain(), c.confirmation == Confirmation::TheRequestAskedAgain) << c.what;
        EXPECT_TRUE(channel.silences.isEmpty()) << c.what << ": broken already, it is not waited for";
        EXPECT_TRUE(guard.isUnsettled(&channel)) << c.what;
        channel.flushes.clear();
        EXPECT_TRUE(exchangeUntilUsed(guard, channel)) << c.what;
        ASSERT_FALSE(channel.flushes.isEmpty()) << c.what;
        if (c.confirmation == Confirmation::BySilence) {
            EXPECT_EQ(channel.flushes.first(), stationTimeoutMs) << c.what << ": after a quiet line";
        } else {
            EXPECT_EQ(driverFlushes(channel.flushes).first(), quietUntilTwoTimeOutsOld) << c.what;
        }
        EXPECT_EQ(channel.silences.size(), 1) << c.what;
        EXPECT_FALSE(guard.isUnsettled(&channel)) << c.what;
    }
}

namespace {

struct InStepCase
{
    const char *what;
    // What the guard went through before station 2's or 1's answer.
    std::function<void(LateReplyGuard &, FlushRecordingChannel &)> before;
    int station;
    quint32 shape;
    LateReplyGuard::AfterFailure afterFailure;
};

} // namespace

// Bytes behind an answer that has nothing to be shown in step break no
// silence it needs: it is used, and what follows it is flushed before the
// next request as anything left unread.
TEST(LateReplyGuard, AnAnswerReadWithMoreBehindItIsUsedWhereNoSilenceWouldConfirmIt)
{
    const auto nothing = [](LateReplyGuard &, FlushRecordingChannel &) {};
    const auto failShapeSeven = [](LateReplyGuard &guard, FlushRecordingChannel &channel) {
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2, 7));
        guard.exchangeFailed();
        guard.endExchange();
    };
    const QList<InStepCase> cases{
        {"on a line in step", nothing, 2, LateReplyGuard::AnyReply,
         LateReplyGuard::AfterFailure::ConfirmTheFirstAnswer},
        {"another station's, beside the failed one", failShapeSeven, 1, LateReplyGuard::AnyReply,
         LateReplyGuard::AfterFailure::ConfirmTheFirstAnswer},
        {"of a shape no failed request awaited", failShapeSeven, 2, 8,
         LateReplyGuard::AfterFailure::ConfirmTheFirstAnswer},
        {"from a guard that confirms no answer", failShapeSeven, 2, 7,
         LateReplyGuard::AfterFailure::ConfirmNoAnswer},
    };
    for (const InStepCase &c : cases) {
        FlushRecordingChannel channel;
        LateReplyGuard guard(c.afterFailure);
        guard.confirmByAskingAgain();
        c.before(guard, channel);
        ASSERT_TRUE(guard.beginExchangeWith(&channel, c.station, c.shape)) << c.what;
        guard.answerFollowed();
        EXPECT_TRUE(guard.finishExchange(true)) << c.what;
        EXPECT_FALSE(guard.wantsTheRequestAgain()) << c.what;
        EXPECT_TRUE(channel.silences.isEmpty()) << c.what;
    }
}

// DriverBase::takeAnswer tells the guard: the read fails at once, without
// the request asked again, and the next read, after a quiet line, gives
// the value.
TEST(LateReplyGuard, ADriversFirstAnswerAfterAFailureReadWithMoreBehindItIsNoValueAndNotAskedAgain)
{
    FlushRecordingChannel channel;
    channel.quietTakesItsTime = true;
    OneExchangeDriver driver;
    CommunicatorCommand command;
    driver.answerFollowed = true;
    EXPECT_FALSE(driver.read(&channel, command).isEmpty()) << "in step, what follows is flushed";
    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    driver.failExchange = false;
    // Requests two time-outs apart: the answer would be confirmed by asking again.
    QThread::msleep(3 * stationTimeoutMs);
    driver.exchanges = 0;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    EXPECT_EQ(driver.getLastError(), LateReplyGuard::notQuietText());
    EXPECT_EQ(driver.exchanges, 1) << "not asked again";
    EXPECT_TRUE(channel.silences.isEmpty());
    driver.answerFollowed = false;
    channel.flushes.clear();
    EXPECT_FALSE(driver.read(&channel, command).isEmpty()) << qPrintable(driver.getLastError());
    EXPECT_EQ(driverFlushes(channel.flushes), QList<int>({quietUntilTwoTimeOutsOld, 0}));
}
