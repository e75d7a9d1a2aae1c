// The rule against late replies, on a channel that records how it was asked
// to flush and to stay silent: after a failed exchange on a serial line or
// a datagram socket the next request waits for a quiet line (a flush of the
// station's time-out), once, and its answer counts only once the line stays
// silent after it; otherwise, and on stream sockets, only what waits is
// dropped. DriverBase applies it to every exchange its drivers open.
#include "driverbase.h"
#include "latereplyguard.h"
#include "testchannel.h"

#include <QList>
#include <QThread>

#include <utility>

#include <gtest/gtest.h>

namespace {

constexpr int stationTimeoutMs = 100; // TestChannel's

// Records the value of every flush and every wait for silence; a
// quiet-line flush fails while `lineStaysBusy`, a wait for silence while
// `replyFollows`.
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
        bytesSeen += std::exchange(bytesOnTheNextFlush, 0);
        return value.toInt() == 0 || !lineStaysBusy;
    }
    bool query(IoCtlCode code, QVariant &value) override
    {
        if (code != IOCTL_BYTES_SEEN || !countsBytes)
            return false;
        value = bytesSeen;
        return true;
    }
    int read(char *, int) override { return 0; }
    int write(char *, int len) override { return len; }
    int getTimeout() override { return timeoutMs; }
    int getStationId() override { return station; }

    QList<int> flushes;
    QList<int> silences;
    bool lineStaysBusy = false;
    bool replyFollows = false;
    // What it tells of the bytes it received (IOCTL_BYTES_SEEN).
    bool countsBytes = false;
    quint64 bytesSeen = 0;
    quint64 bytesOnTheNextFlush = 0;
    int timeoutMs = stationTimeoutMs;
    int station = 1;
};

const DriverIdentity oneExchangeIdentity = {
    "One", "Maker", "1.0.0", DEVICE_RS232, "RS232,9600,NONE,8,1", {DEVICE_RS232, "COM1", 9600, 8, 0, 0},
    {100, 0, 1, 0}, 1, 1, 1,
};

// A driver of one exchange per attempt: it opens the exchange, then fails
// or not as told; or refuses before any exchange.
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
            if (failExchange)
                setCommError(QStringLiteral("no response"));
            else if (answerRefusal)
                setAddressRefused(QStringLiteral("address refused"));
        });
        return hasError() ? QByteArray() : QByteArray("\1", 1);
    }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return false; }
    void takeRepliesOnlyFromTheStationAsked() { takeRepliesOnlyFromTheAskedStation(); }
    void takeRepliesOnlyToTheRequest() { takeRepliesOnlyToTheRequestAsked(); }

    bool failExchange = false;
    bool refuseFirst = false;
    bool answerRefusal = false;
};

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

TEST(LateReplyGuard, ALineThatDoesNotGoQuietRefusesTheRequestAndStaysUnsettled)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    ASSERT_TRUE(guard.beginExchange(&channel));
    guard.exchangeFailed();
    channel.lineStaysBusy = true;
    EXPECT_FALSE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.isUnsettled(&channel));
    channel.lineStaysBusy = false;
    EXPECT_TRUE(guard.beginExchange(&channel));
    EXPECT_TRUE(guard.finishExchange(true));
    EXPECT_FALSE(guard.isUnsettled(&channel));
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, stationTimeoutMs}));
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
    EXPECT_EQ(channel.flushes, QList<int>({0, 0, stationTimeoutMs, 0}));

    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    channel.lineStaysBusy = true;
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
        {true, {0, 0, 0, stationTimeoutMs}},
        {false, {0, stationTimeoutMs, 0, stationTimeoutMs}},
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
        EXPECT_EQ(channel.flushes, c.flushes) << c.repliesNameTheStation;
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

TEST(LateReplyGuard, TheSilenceAfterAnAnswerLastsAsLongAsItCouldHaveBeenOnItsWayAtMostFourTimeOutsAndOneMore)
{
    const struct
    {
        int timeoutMs;
        int failingForMs;
        int leastSilenceMs;
        int mostSilenceMs;
    } cases[] = {
        // 150 ms since the failed request, and the time-out.
        {100, 150, 250, 250 + 150},
        // Failing for longer than four time-outs.
        {10, 150, 50, 50},
    };
    for (const auto &line : cases) {
        FlushRecordingChannel channel;
        channel.timeoutMs = line.timeoutMs;
        LateReplyGuard guard;
        ASSERT_TRUE(guard.beginExchange(&channel));
        guard.exchangeFailed();
        guard.endExchange();
        QThread::msleep(static_cast<unsigned long>(line.failingForMs));
        ASSERT_TRUE(guard.beginExchange(&channel));
        // A second failure keeps the time of the first.
        guard.exchangeFailed();
        guard.endExchange();
        ASSERT_TRUE(guard.beginExchange(&channel));
        EXPECT_TRUE(guard.finishExchange(true));
        ASSERT_EQ(channel.silences.size(), 1);
        EXPECT_GE(channel.silences.first(), line.leastSilenceMs) << line.timeoutMs;
        EXPECT_LE(channel.silences.first(), line.mostSilenceMs) << line.timeoutMs;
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
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, stationTimeoutMs}));
}

TEST(LateReplyGuard, OnlyTheFailedStationsFirstAnswerWaitsForSilence)
{
    // Station 2 fails: station 1's request waits for a quiet line, its
    // answer for nothing; station 2's first answer after that waits for
    // silence, its second for nothing.
    FlushRecordingChannel channel;
    LateReplyGuard guard;
    const auto exchange = [&](int station, bool wentWell) {
        channel.station = station;
        EXPECT_TRUE(guard.beginExchange(&channel));
        return guard.finishExchange(wentWell);
    };
    EXPECT_FALSE(exchange(2, false));
    EXPECT_TRUE(exchange(1, true));
    EXPECT_TRUE(channel.silences.isEmpty());
    EXPECT_TRUE(guard.isUnsettled(&channel)) << "station 2 has not answered since";
    EXPECT_TRUE(exchange(1, true));
    EXPECT_TRUE(exchange(2, true));
    EXPECT_EQ(channel.silences.size(), 1);
    EXPECT_FALSE(guard.isUnsettled(&channel));
    EXPECT_TRUE(exchange(2, true));
    EXPECT_EQ(channel.silences.size(), 1);
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs, 0, 0, 0}));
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

TEST(LateReplyGuard, AGuardOfTheQuietWaitAloneConfirmsNoAnswer)
{
    FlushRecordingChannel channel;
    LateReplyGuard guard(LateReplyGuard::AfterFailure::QuietOnly);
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
// failure its next request waits for a quiet line only.
TEST(LateReplyGuard, ADriverWhoseRepliesNameTheirRequestWaitsForQuietOnly)
{
    FlushRecordingChannel channel;
    OneExchangeDriver driver;
    driver.takeRepliesOnlyToTheRequest();
    CommunicatorCommand command;
    driver.failExchange = true;
    EXPECT_TRUE(driver.read(&channel, command).isEmpty());
    driver.failExchange = false;
    channel.replyFollows = true;
    EXPECT_FALSE(driver.read(&channel, command).isEmpty());
    EXPECT_TRUE(channel.silences.isEmpty());
    EXPECT_EQ(channel.flushes, QList<int>({0, stationTimeoutMs}));
}

namespace {

// How a line of two stations went after station 2's failed exchange, on a
// channel that counts what it received.
enum class SinceTheFailure { Clean, BytesFlushedUnread, AFailedExchangeWithBytes, Uncounted };

} // namespace

// On a line whose driver takes replies only from the station asked, the
// other station's clean exchanges show it in step: once a late reply of the
// failed request would have come (four time-outs after it went out), and
// nothing but clean answers came since, the failed station's answer is used
// without a silence after it. Bytes nobody asked for, or a channel that
// cannot tell, leave the silence to decide.
TEST(LateReplyGuard, TheOtherStationsCleanExchangesShowTheLineInStepOnceALateReplyWouldHaveCome)
{
    constexpr int timeoutMs = 20;
    const struct
    {
        SinceTheFailure since;
        int askedAfterMs;
        bool silenceWaited;
    } cases[] = {
        {SinceTheFailure::Clean, LateReplyGuard::LongestLateTimeouts * timeoutMs + 10, false},
        {SinceTheFailure::Clean, 0, true},
        {SinceTheFailure::BytesFlushedUnread, LateReplyGuard::LongestLateTimeouts * timeoutMs + 10, true},
        {SinceTheFailure::AFailedExchangeWithBytes, LateReplyGuard::LongestLateTimeouts * timeoutMs + 10, true},
        {SinceTheFailure::Uncounted, LateReplyGuard::LongestLateTimeouts * timeoutMs + 10, true},
    };
    for (const auto &c : cases) {
        FlushRecordingChannel channel;
        channel.timeoutMs = timeoutMs;
        channel.countsBytes = c.since != SinceTheFailure::Uncounted;
        LateReplyGuard guard;
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        guard.exchangeFailed();
        guard.endExchange();
        if (c.since == SinceTheFailure::BytesFlushedUnread)
            channel.bytesOnTheNextFlush = 5;
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 1));
        if (c.since == SinceTheFailure::AFailedExchangeWithBytes) {
            channel.bytesSeen += 3;
            EXPECT_FALSE(guard.finishExchange(false));
        } else {
            EXPECT_TRUE(guard.finishExchange(true));
        }
        QThread::msleep(static_cast<unsigned long>(c.askedAfterMs));
        ASSERT_TRUE(guard.beginExchangeWith(&channel, 2));
        EXPECT_TRUE(guard.finishExchange(true));
        EXPECT_EQ(!channel.silences.isEmpty(), c.silenceWaited) << int(c.since) << " " << c.askedAfterMs;
    }
}

namespace {

// A line whose station 2 just failed, its channel counting what it
// received; station 1 asked before it or not.
struct FailedStationTwo
{
    explicit FailedStationTwo(bool stationOneAsked,
                              LateReplyGuard::AfterFailure afterFailure = LateReplyGuard::AfterFailure::ConfirmTheFirstAnswer)
        : guard(afterFailure)
    {
        channel.timeoutMs = timeoutMs;
        channel.countsBytes = true;
        if (stationOneAsked) {
            EXPECT_TRUE(guard.beginExchangeWith(&channel, 1));
            EXPECT_TRUE(guard.finishExchange(true));
        }
        EXPECT_TRUE(guard.beginExchangeWith(&channel, 2));
        guard.exchangeFailed();
        guard.endExchange();
    }
    qint64 unaskedMs(int station)
    {
        channel.station = station;
        return guard.msBeforeAsking(&channel);
    }

    static constexpr int timeoutMs = 20;
    FlushRecordingChannel channel;
    LateReplyGuard guard;
};

} // namespace

// Until then the poll is told to leave the failed station unasked, where the
// line has another station to ask: a failure costs that one only its own
// time-out. A line of one station, a disturbed line and a guard of the quiet
// wait alone ask it at once.
TEST(LateReplyGuard, TheFailedStationIsLeftUnaskedOnlyWhileALateReplyWouldShowInTheOthersExchanges)
{
    constexpr qint64 lateMs = LateReplyGuard::LongestLateTimeouts * FailedStationTwo::timeoutMs;
    {
        FailedStationTwo line(true);
        const qint64 unasked = line.unaskedMs(2);
        EXPECT_GT(unasked, 0);
        EXPECT_LE(unasked, lateMs);
        EXPECT_EQ(line.unaskedMs(1), 0) << "the sound station is asked";
        QThread::msleep(static_cast<unsigned long>(lateMs + 5));
        EXPECT_EQ(line.unaskedMs(2), 0) << "a late reply would have come";
    }
    EXPECT_EQ(FailedStationTwo(false).unaskedMs(2), 0) << "a line of one station";
    {
        FailedStationTwo line(true);
        line.channel.bytesOnTheNextFlush = 4;
        ASSERT_TRUE(line.guard.beginExchangeWith(&line.channel, 1));
        EXPECT_TRUE(line.guard.finishExchange(true));
        EXPECT_EQ(line.unaskedMs(2), 0) << "bytes nobody asked for";
    }
    EXPECT_EQ(FailedStationTwo(true, LateReplyGuard::AfterFailure::QuietOnly).unaskedMs(2), 0)
        << "nothing to confirm";
}

// DriverBase tells the poll so only for a driver that takes replies only
// from the station asked.
TEST(LateReplyGuard, ADriverTellsThePollToLeaveAStationUnaskedOnlyWhereRepliesNameTheirStation)
{
    for (const bool repliesNameTheStation : {false, true}) {
        FlushRecordingChannel channel;
        channel.countsBytes = true;
        OneExchangeDriver driver;
        if (repliesNameTheStation)
            driver.takeRepliesOnlyFromTheStationAsked();
        CommunicatorCommand command;
        channel.station = 1;
        EXPECT_FALSE(driver.read(&channel, command).isEmpty());
        channel.station = 2;
        driver.failExchange = true;
        EXPECT_TRUE(driver.read(&channel, command).isEmpty());
        EXPECT_EQ(driver.msBeforeAsking(&channel) > 0, repliesNameTheStation);
    }
}
