// A driver call that failed before anything went to the device is the
// driver's refusal of its address, whatever kind of error the driver set:
// the link fails that command alone. A failure that touched the channel,
// or one of a driver whose own thread or transport carries its exchanges,
// stays the device's.
#include "abstractdeviceinterface.h"
#include "communicatorstatus.h"
#include "driverbase.h"
#include "driverchanneluser.h"
#include "polltesting.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const DriverIdentity parsingIdentity = {
    "Parsing PLC", "Maker", "1.0.0", DEVICE_TCP, "5000",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 0},
    {500, 0, 1, 0},
    64, 512, 1024,
};

// D addresses read and write with no device; X is no area it knows, Q
// fails without a text; SENT writes its request before it fails, OPEN
// fails to open the line; E is refused by the device's answer.
class ParsingDriver : public DriverBase
{
    Q_OBJECT

public:
    ParsingDriver() : DriverBase(parsingIdentity) {}

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override
    {
        if (!access(channel, command))
            return QByteArray();
        goodReads.fetchAndAddRelaxed(1);
        return QByteArray("\x05\x00", 2);
    }
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &) override
    {
        const bool written = access(channel, command);
        if (written)
            ++writes;
        return written;
    }

    int writes = 0;
    QAtomicInteger<int> goodReads = 0;
    QAtomicInteger<int> calls = 0;

private:
    bool access(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
    {
        calls.fetchAndAddRelaxed(1);
        clearError();
        const QString &address = command.address;
        if (address.startsWith(QLatin1Char('D')))
            return true;
        if (address.startsWith(QLatin1Char('X')))
            setCommError(QStringLiteral("no such area"));
        else if (address.startsWith(QLatin1Char('Q')))
            setCommError(QString());
        else if (address == QLatin1String("SENT")) {
            char request[] = "?";
            channel->write(request, 1);
            setCommError(QStringLiteral("no answer"));
        } else if (address == QLatin1String("OPEN")) {
            ensureConnected(channel);
        } else if (address.startsWith(QLatin1Char('E'))) {
            char request[] = "?";
            channel->write(request, 1);
            setAddressRefused(QStringLiteral("end code 05"));
        }
        return false;
    }
};

// The same, its own thread on the channel beside the poll thread's calls.
class ListeningDriver : public ParsingDriver, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    void releaseChannel(AbstractDeviceInterface *) override {}
};

struct FailedAccess
{
    const char *address;
    bool refused;
    const char *reason;
};

void PrintTo(const FailedAccess &access, std::ostream *out)
{
    *out << access.address;
}

class LinkFailure : public ::testing::TestWithParam<FailedAccess>
{
};

} // namespace

TEST_P(LinkFailure, AFailureThatSentNothingFailsItsCommandAlone)
{
    ParsingDriver driver;
    TestLink t(&driver);
    ASSERT_TRUE(t.initResult);
    QSignalSpy refusals(&t.link, &Communicator::addressRefused);
    const FailedAccess &access = GetParam();
    const CommunicatorCommand failing = wordCommand(QLatin1String(access.address));
    const CommunicatorCommand good = wordCommand(QStringLiteral("D100"));

    ASSERT_EQ(t.link.readdata(good), QByteArray("\x05\x00", 2));
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_TRUE(t.link.readdata(failing).isEmpty());

    if (access.refused) {
        EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));
        EXPECT_EQ(t.link.refusedAddresses(1), QLatin1String(access.address) + ": " + access.reason);
        ASSERT_EQ(refusals.size(), 1) << "told once";
        EXPECT_EQ(refusals.at(0).at(3).toString(), QLatin1String(access.reason));
        // The good tag's write goes out as if the refused command were not there.
        EXPECT_TRUE(t.link.writeToDriver(good, QByteArray("\x06\x00", 2)));
        EXPECT_EQ(driver.writes, 1);
    } else {
        EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Error));
        EXPECT_EQ(t.link.getErrorDescription(1), QLatin1String(access.reason));
        EXPECT_TRUE(refusals.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accesses, LinkFailure,
    ::testing::Values(FailedAccess{"X5", true, "no such area"},
                      FailedAccess{"Q5", true, "refused by the driver, not sent"},
                      FailedAccess{"SENT", false, "no answer"},
                      FailedAccess{"OPEN", false, "Connection refused(111)"}),
    [](const ::testing::TestParamInfo<FailedAccess> &info) { return std::string(info.param.address); });

// A station nothing has read yet answers with the device's refusal: it is
// Normal and takes writes. The driver's own refusal proves nothing of the
// device, so the station stays as it was.
TEST(RefusalOfANewStation, IsAnAnswerOnlyWhenTheDeviceGaveIt)
{
    struct Case
    {
        const char *address;
        CommunicatorStatus::Status status;
    };
    for (const Case &c : {Case{"E5", CommunicatorStatus::Normal}, Case{"X5", CommunicatorStatus::Unknown}}) {
        SCOPED_TRACE(c.address);
        ParsingDriver driver;
        TestLink t(&driver);
        ASSERT_TRUE(t.initResult);
        QSignalSpy refusals(&t.link, &Communicator::addressRefused);
        EXPECT_TRUE(t.link.readdata(wordCommand(QLatin1String(c.address))).isEmpty());
        EXPECT_EQ(refusals.size(), 1);
        EXPECT_EQ(t.link.status(1), int(c.status));
        EXPECT_EQ(t.link.write(wordCommand(QStringLiteral("D100")), QByteArray("\x06\x00", 2)),
                  c.status == CommunicatorStatus::Normal);
    }
}

namespace {

constexpr int pauseMs = 30;

// How long the poll thread of a link of `commands` takes for `reads` good
// reads, once the first came.
qint64 msForGoodReads(const QList<CommunicatorCommand> &commands, int reads)
{
    ParsingDriver driver;
    TestLink t(&driver);
    EXPECT_TRUE(t.initResult);
    t.link.setReadingThreadSleepTime(pauseMs);
    RecordingObserver observer(commands);
    t.link.attachObserverAndCommand(&observer);
    t.link.startSession();
    EXPECT_TRUE(waitUntil([&] { return driver.goodReads.loadRelaxed() > 0; }, 10000));
    const int first = driver.goodReads.loadRelaxed();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitUntil([&] { return driver.goodReads.loadRelaxed() >= first + reads; }, 60000));
    const qint64 ms = clock.elapsed();
    t.link.closeCommunicator();
    return ms;
}

} // namespace

// A command the driver refuses before sending takes no time of the device:
// the poll owes no pause for it, and the good command beside it keeps its
// rate, measured beside a run without it.
TEST(UnsentRefusalInThePoll, TakesNoPauseOfTheRound)
{
    const CommunicatorCommand good = wordCommand(QStringLiteral("D100"));
    const CommunicatorCommand refused = wordCommand(QStringLiteral("X5"));
    constexpr int reads = 20;
    const qint64 alone = msForGoodReads({good}, reads);
    const qint64 beside = msForGoodReads({good, refused}, reads);
    EXPECT_GE(double(alone) / double(beside), 0.9) << alone << " ms alone, " << beside << " ms beside the refusal";
}

// A link whose every command is refused unsent still pauses once a round:
// it never spins.
TEST(UnsentRefusalInThePoll, ALinkOfRefusalsAloneDoesNotSpin)
{
    ParsingDriver driver;
    TestLink t(&driver);
    ASSERT_TRUE(t.initResult);
    t.link.setReadingThreadSleepTime(pauseMs);
    RecordingObserver observer({wordCommand(QStringLiteral("X5")), wordCommand(QStringLiteral("X6"))});
    t.link.attachObserverAndCommand(&observer);
    QElapsedTimer clock;
    clock.start();
    t.link.startSession();
    ASSERT_TRUE(waitUntil([&] { return driver.calls.loadRelaxed() >= 4; }, 10000));
    waitUntil([] { return false; }, 600);
    const int calls = driver.calls.loadRelaxed();
    t.link.closeCommunicator();
    // Two refusals a round, a round at most every pause.
    EXPECT_LE(calls, 2 * (clock.elapsed() / pauseMs + 2)) << calls << " calls in " << clock.elapsed() << " ms";
}

TEST(UnsentRefusalOfAChannelUser, IsLeftToTheDriver)
{
    ListeningDriver driver;
    TestLink t(&driver);
    ASSERT_TRUE(t.initResult);
    EXPECT_TRUE(t.link.readdata(wordCommand(QStringLiteral("X5"))).isEmpty());
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Error));
    EXPECT_EQ(t.link.getErrorDescription(1), QStringLiteral("no such area"));
    EXPECT_TRUE(t.link.refusedAddresses(1).isEmpty());
}

TEST(UnsentRefusalOfAFailure, WithoutATextGetsOne)
{
    ListeningDriver driver;
    TestLink t(&driver);
    ASSERT_TRUE(t.initResult);
    EXPECT_TRUE(t.link.readdata(wordCommand(QStringLiteral("Q5"))).isEmpty());
    EXPECT_EQ(t.link.getErrorDescription(1), QStringLiteral("failed, the driver gave no reason"));
}

#include "tst_unsentrefusal.moc"
