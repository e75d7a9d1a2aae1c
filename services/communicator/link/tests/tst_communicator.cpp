/*
 * Drives a link against a driver that answers from a byte map and logs its accesses, and judges
 * the link by the values it returns, that log, the station status and the signals it emits. Most
 * tests build a TestLink, prepare its driver, call the link directly and then compare. A plain
 * write needs its station reported normal first, so tests of other write rules do that before
 * anything else. Lane tests hand over the block data before the first read. The tests of the
 * reconnect pause step a manual clock instead of waiting.
 */
#include "blockcommandwxndata.h"
#include "communicatorstatus.h"
#include "communicatorthread.h"
#include "driverchanneluser.h"
#include "polltesting.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Keeps the log entries that begin with "read ", so that writes to the same driver do not disturb
// a count of read attempts.
QStringList reads(const QStringList &log)
{
    return log.filter(QRegularExpression(QStringLiteral("^read ")));
}

// A driver with a thread of its own on the channel: it notes the channel
// it was told to let go of, and whether that channel was still there.
class ChannelUsingDriver : public ByteMapDriver, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    QObject *getThisObject() override { return this; }
    void releaseChannel(AbstractDeviceInterface *channel) override
    {
        released = channel;
        // Asks the channel for its setting during the call itself: the link must still own a live
        // channel at this moment, and a release told after the channel's destruction would touch
        // freed memory here.
        stillOpen = channel->getDeviceSetting() != nullptr;
    }

    AbstractDeviceInterface *released = nullptr;
    bool stillOpen = false;
};

} // namespace

TEST(Communicator, ADriverUsingTheChannelOnItsOwnLetsGoOfItBeforeTheLinkGoes)
{
    // Declared outside the inner block so that it outlives the link, whose destruction is what
    // calls releaseChannel().
    ChannelUsingDriver driver;
    AbstractDeviceInterface *channel = nullptr;
    {
        Communicator link;
        auto *setting = new DriverSetting(1000, 0, 1, 0);
        ASSERT_TRUE(link.init(&driver, new DeviceSetting(DEVICE_NONE, QStringLiteral("/dev/ttyO0"), 9600, 8, 0, 0),
                              {{1, setting}}, setting));
        channel = link.getCommunicationInterface();
        // Setting up the link must not trigger the release; it belongs to the end of the link.
        EXPECT_EQ(driver.released, nullptr);
    }
    // The link is gone by now, so the saved pointer is compared as an address and never
    // dereferenced. What the channel looked like at the release was noted in stillOpen.
    EXPECT_EQ(driver.released, channel);
    EXPECT_TRUE(driver.stillOpen);
}

TEST(Communicator, InitConnectsEverythingButTcpAndAlwaysInitialisesTheDriver)
{
    // The two cases differ in when the port is opened. The TCP link reports success though nothing
    // is connected yet, while the serial link tries its port during init() and fails on one that
    // does not exist. The driver must have been initialised exactly once in both, the failed one
    // included.
    const struct
    {
        device_type type;
        QString port;
        bool result;
    } cases[] = {{DEVICE_TCP, QStringLiteral("ETHERNET"), true},
                 {DEVICE_RS232, QStringLiteral("/dev/hmi-no-such-port"), false}};
    for (const auto &c : cases) {
        ByteMapDriver driver;
        Communicator link;
        auto *setting = new DriverSetting(1000, 0, 1, 0);
        EXPECT_EQ(link.init(&driver, new DeviceSetting(c.type, c.port, 9600, 8, 0, 0), {{1, setting}}, setting),
                  c.result)
            << c.port.toStdString();
        EXPECT_EQ(driver.initializeCount(), 1) << c.port.toStdString();
        EXPECT_EQ(link.getDeviceString(), c.port);
        EXPECT_FALSE(link.getCommunicationInterface()->isConnected()) << "TCP connects on first use";
    }
}

// Offline simulation and memory drivers run on links of device type none:
// no transport, but the driver is set up and every station is served.
TEST(Communicator, LinkWithoutADeviceInitialisesItsDriverAndServesEveryStation)
{
    ByteMapDriver driver;
    Communicator link;
    auto *station1 = new DriverSetting(1000, 0, 1, 0);
    auto *station2 = new DriverSetting(500, 0, 2, 0);
    EXPECT_TRUE(link.init(&driver, new DeviceSetting(DEVICE_NONE, QStringLiteral("/dev/ttyO0"), 9600, 8, 0, 0),
                          {{1, station1}, {2, station2}}, station1));
    EXPECT_EQ(driver.initializeCount(), 1);

    // One value under the bare address serves all three spellings below, because the driver is
    // asked for D5 whichever station the prefix names.
    driver.setValue(QStringLiteral("D5"), "\x09\x00");
    for (const QString &address : {QStringLiteral("D5"), QStringLiteral("2-D5"), QStringLiteral("1-D5")})
        EXPECT_EQ(link.readdata(wordCommand(address)), QByteArray("\x09\x00", 2)) << qPrintable(address);
    EXPECT_TRUE(link.writeToDriver(wordCommand(QStringLiteral("2-D6")), QByteArray("\x07\x00", 2)));
    EXPECT_EQ(driver.value(QStringLiteral("D6")), QByteArray("\x07\x00", 2));
    EXPECT_EQ(link.status(2), int(CommunicatorStatus::Normal));
    EXPECT_EQ(link.status(1), int(CommunicatorStatus::Normal));
}

TEST(Communicator, WriteQueueHoldsAtMost1001Entries)
{
    TestLink t;
    // Without this the very first write would be refused for the station's state and the bound
    // never reached. It also comes before the spy, so that the change to normal is not among the
    // counted signals.
    t.reportStationNormal();
    QSignalSpy statusChanges(&t.link, &Communicator::statusChanged);
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));

    // Entries 0 to 1000 are 1001 writes that must fit; the next one is the first to be refused.
    // All carry the same command, so equal writes are queued separately and not merged.
    for (int entry = 0; entry < 1001; ++entry)
        ASSERT_TRUE(t.link.write(command, "\x01\x00")) << entry;
    EXPECT_FALSE(t.link.write(command, "\x01\x00"));
    EXPECT_EQ(t.link.getErrorDescription(1), QStringLiteral("Write (priority) queue full!"));
    // An overflowing queue is reported as an error of the station the write was meant for, with a
    // single status signal whose last argument is false.
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Error));
    ASSERT_EQ(statusChanges.size(), 1);
    EXPECT_EQ(statusChanges.at(0), QVariantList({TestLink::linkId, 1, false}));

    // The station is in error by now, but a write-only entry does not depend on that, so this
    // refusal can come from the full queue alone.
    EXPECT_FALSE(t.link.writeOnly(command, "\x01\x00")) << "write-only entries share the bound";
    WriteQueueCommand entry;
    // Taking one entry out leaves 1000, which makes room for exactly one more.
    ASSERT_TRUE(t.link.pullWriteCommand(entry));
    EXPECT_TRUE(t.link.writeOnly(command, "\x01\x00")) << "room again";
}

TEST(Communicator, WriteWaitsForANormalStationButWriteOnlyDoesNot)
{
    TestLink t;
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    EXPECT_FALSE(t.link.write(command, "\x01\x00")) << "a station never reported counts as in error";
    // A refused write must leave nothing behind in the queue for the poll thread to send later.
    EXPECT_FALSE(t.link.hadWriteCommand());

    EXPECT_TRUE(t.link.writeOnly(command, "\x01\x00"));
    WriteQueueCommand entry;
    ASSERT_TRUE(t.link.pullWriteCommand(entry));
    EXPECT_TRUE(entry.isWriteOnlyCommand());
    // The second pull finds the queue empty: the one entry was the write-only one, and the write
    // refused before it was not kept.
    EXPECT_FALSE(t.link.pullWriteCommand(entry));
}

TEST(Communicator, WriteOfAPairedCommandQueuesItsPair)
{
    TestLink t;
    t.reportStationNormal();
    PairCommandTable pairs;
    // D1 is the command written and D101 its partner, which the queued entry must carry as its
    // write-back command.
    pairs.addPairCommand(wordCommand(QStringLiteral("D1")), wordCommand(QStringLiteral("D101")));
    t.link.setPairCommandTable(pairs);

    ASSERT_TRUE(t.link.write(wordCommand(QStringLiteral("D1")), "\x01\x00"));
    WriteQueueCommand entry;
    ASSERT_TRUE(t.link.pullWriteCommand(entry));
    EXPECT_TRUE(entry.isPairCommand());
    EXPECT_EQ(entry.writebackCommand().address, QStringLiteral("D101"));
}

TEST(Communicator, WritesToADisabledStationAreRefused)
{
    TestLink t;
    t.reportStationNormal();
    t.link.setStationConnect(1, false);
    EXPECT_FALSE(t.link.write(wordCommand(QStringLiteral("D1")), "\x01\x00"));
    EXPECT_FALSE(t.link.writeOnly(wordCommand(QStringLiteral("D1")), "\x01\x00"));
    // Switching off station 1 leaves station 2 alone. This uses a write-only entry because station
    // 2 was never reported normal, and a plain write would be refused for that reason.
    EXPECT_TRUE(t.link.writeOnly(wordCommand(QStringLiteral("2-D1")), "\x01\x00"));
}

TEST(Communicator, RedirectedWriteIsCheckedUnderTheEffectiveStation)
{
    TestLink t;
    t.reportStationNormal(1);
    t.link.setReplaceStationID(1, 2);
    // Station 1 is normal, but the write would go to station 2, whose state is still unknown, so
    // it is refused. The same call passes as soon as station 2 is reported normal.
    EXPECT_FALSE(t.link.write(wordCommand(QStringLiteral("D1")), "\x01\x00"));
    t.reportStationNormal(2);
    EXPECT_TRUE(t.link.write(wordCommand(QStringLiteral("D1")), "\x01\x00"));
}

// The station numbers the operator views show are the redirections as
// they stand, read under the station control's lock; the poll thread's
// accesses never write them into the stored settings.
TEST(Communicator, TheStationInformationShowsTheRedirectionAsItStands)
{
    TestLink t;
    t.reportStationNormal(1);
    t.reportStationNormal(2);
    EXPECT_EQ(t.link.settingsInfo().stationID(1), 1);
    t.link.setReplaceStationID(1, 2);
    EXPECT_EQ(t.link.settingsInfo().stationID(1), 2) << "before any access";
    EXPECT_TRUE(t.link.write(wordCommand(QStringLiteral("D1")), "\x01\x00"));
    EXPECT_EQ(t.link.settingsInfo().stationID(1), 2);
    // A replacement of -1 takes the redirection away and station 1 stands for itself again.
    t.link.setReplaceStationID(1, -1);
    EXPECT_EQ(t.link.settingsInfo().stationID(1), 1) << "undone, before any access";
    EXPECT_EQ(t.link.settingsInfo().stationID(2), 2);
}

// Only a station switched on whose last access went well is sound for a
// write; the station is the one the write goes to, after any replacement.
TEST(Communicator, AWriteStationIsSoundOnlyWhileNormalAndSwitchedOn)
{
    TestLink t;
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    EXPECT_FALSE(t.link.writeStationSound(command)) << "never reported";
    t.reportStationNormal();
    EXPECT_TRUE(t.link.writeStationSound(command)) << "normal";
    EXPECT_FALSE(t.link.writeStationSound(wordCommand(QStringLiteral("2-D1")))) << "another station, never reported";
    t.link.setErrorMessage(1, QStringLiteral("no answer"));
    EXPECT_FALSE(t.link.writeStationSound(command)) << "in error";
    // Clears the error set above, so that switching the station off is the only thing left that
    // can make the next check fail.
    t.reportStationNormal();
    t.link.setStationConnect(1, false);
    EXPECT_FALSE(t.link.writeStationSound(command)) << "switched off";
    t.link.setStationConnect(1, true);
    // Switching off and on keeps the last known state: the station counts as normal again without
    // a new report.
    EXPECT_TRUE(t.link.writeStationSound(command)) << "switched on again";
    t.link.setReplaceStationID(1, 2);
    EXPECT_FALSE(t.link.writeStationSound(command)) << "replaced by a station never reported";
    t.reportStationNormal(2);
    EXPECT_TRUE(t.link.writeStationSound(command)) << "replaced by a normal station";
}

TEST(Communicator, ReadAnswersFromTheCacheUnlessDirect)
{
    TestLink t;
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setValue(QStringLiteral("D1"), "\x07\x00");
    // The cache is given 5 and the device 7, so the value returned shows where a read was answered
    // from.
    t.link.writeToBuffer(command, QByteArray("\x05\x00", 2));

    EXPECT_EQ(t.link.read(command, false), QByteArray("\x05\x00", 2));
    EXPECT_TRUE(reads(t.ownDriver.log()).isEmpty());

    // A direct read goes to the device and returns 7, yet the cached 5 stays: read() does not
    // store what it fetched.
    EXPECT_EQ(t.link.read(command, true), QByteArray("\x07\x00", 2));
    EXPECT_EQ(reads(t.ownDriver.log()), QStringList({QStringLiteral("read D1")}));
    EXPECT_EQ(t.link.readFromBuffer(command), QByteArray("\x05\x00", 2)) << "reads leave the cache alone";
}

TEST(Communicator, SuspendedLinkNeitherReadsNorWrites)
{
    TestLink t;
    // With the station normal and a value in the cache, the empty results and refusals below can
    // only come from the suspension.
    t.reportStationNormal();
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.link.writeToBuffer(command, QByteArray("\x05\x00", 2));
    t.link.suspend();

    EXPECT_TRUE(t.link.isSuspended());
    EXPECT_TRUE(t.link.readCache(command).isEmpty());
    EXPECT_TRUE(t.link.read(command, true).isEmpty());
    EXPECT_TRUE(t.link.readdata(command).isEmpty());
    EXPECT_FALSE(t.link.write(command, "\x01\x00"));
    EXPECT_FALSE(t.link.writeToDriver(command, "\x01\x00"));
    EXPECT_TRUE(t.ownDriver.log().isEmpty());

    t.link.resume();
    // The suspension hides the cached value but does not discard it, so it is there again after
    // the resume without any driver access.
    EXPECT_EQ(t.link.readCache(command), QByteArray("\x05\x00", 2));
}

TEST(Communicator, DriverSeesTheAddressWithoutItsStation)
{
    TestLink t;
    t.ownDriver.setValue(QStringLiteral("D5"), "\x09\x00");
    EXPECT_EQ(t.link.readdata(wordCommand(QStringLiteral("2-D5"))), QByteArray("\x09\x00", 2));
    EXPECT_EQ(t.ownDriver.log(), QStringList({QStringLiteral("read D5")}));
    EXPECT_EQ(t.link.status(2), int(CommunicatorStatus::Normal));
    // The read counted for station 2 alone; station 1, which an address without prefix would mean,
    // has still not been heard of.
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Unknown));
}

TEST(Communicator, ChainedCommandIsReadPieceByPiece)
{
    TestLink t;
    BlockCommandWXNData data;
    CommunicatorCommand block = blockCommand(QStringLiteral("W0"), 4);
    // Adding the lane with its pieces must also mark `block` itself as chained, which the
    // assertion after it checks. The read below passes this same command, and the mark belongs to
    // it.
    ASSERT_TRUE(data.blockMap.addLane(block, {wordCommand(QStringLiteral("D0")), wordCommand(QStringLiteral("D1"))},
                                      0));
    ASSERT_TRUE(block.chained);
    t.link.setBlockCommandDatas(data);
    t.ownDriver.setValue(QStringLiteral("D0"), "\x01\x02");
    t.ownDriver.setValue(QStringLiteral("D1"), "\x03\x04");

    // Two pieces of two bytes are joined in the order they were given to the lane, which makes the
    // four bytes of W0. W0 itself is never asked.
    EXPECT_EQ(t.link.readdata(block), QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(t.ownDriver.log(), QStringList({QStringLiteral("read D0"), QStringLiteral("read D1")}));

    // A bit read never takes a chain.
    t.ownDriver.clearLog();
    t.link.readbit(block);
    EXPECT_EQ(t.ownDriver.log(), QStringList({QStringLiteral("read W0")}));
}

// The first failed piece ends the chain: a piece after it would reach a
// device that just failed (and open a connection of its own), and the
// pieces read so far are no value.
TEST(Communicator, AChainedReadEndsAtItsFirstFailedPiece)
{
    TestLink t;
    BlockCommandWXNData data;
    CommunicatorCommand block = blockCommand(QStringLiteral("W0"), 6);
    ASSERT_TRUE(data.blockMap.addLane(
        block, {wordCommand(QStringLiteral("D0")), wordCommand(QStringLiteral("D1")), wordCommand(QStringLiteral("D2"))},
        0));
    ASSERT_TRUE(block.chained);
    t.link.setBlockCommandDatas(data);
    for (const char *address : {"D0", "D1", "D2"})
        t.ownDriver.setValue(QLatin1String(address), "\x01\x02");
    // The middle piece fails, so D0 has already delivered two bytes. The read must return nothing
    // instead of those two, and the log must end at D1 without reaching D2.
    t.ownDriver.setReadFailing(QStringLiteral("D1"), true);

    EXPECT_TRUE(t.link.readdata(block).isEmpty());
    EXPECT_EQ(t.ownDriver.log(), QStringList({QStringLiteral("read D0"), QStringLiteral("read D1")}));
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Error));
}

TEST(Communicator, FailedAccessReportsTheDriversErrorAndMayTakeTheStationOut)
{
    TestLink t;
    QSignalSpy statusChanges(&t.link, &Communicator::statusChanged);
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setReadFailing(QStringLiteral("D1"), true);
    // Auto-disconnect takes a station out only when an access fails while the driver is not
    // connected. The first failure below happens on a standing connection, so it leaves the
    // station in error but still asked.
    t.link.setAutoDisconnect(1, true);

    EXPECT_TRUE(t.link.readdata(command).isEmpty());
    EXPECT_EQ(t.link.getErrorDescription(1), QStringLiteral("no answer from D1"));
    EXPECT_TRUE(t.link.hasError());

    t.ownDriver.setConnected(false);
    t.link.readdata(command);
    // The failure just before took the station out. The log is cleared so that it shows the next
    // read alone. An empty log by itself could also come from the reconnect pause, so the status
    // after it is what proves the disconnect.
    t.ownDriver.clearLog();
    t.link.readdata(command);
    EXPECT_TRUE(t.ownDriver.log().isEmpty()) << "taken out after failing while not connected";
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Disconnect));
    EXPECT_FALSE(t.link.hasError()) << "a disconnected station is no error of the link";

    t.link.reconnect(1);
    t.ownDriver.setReadFailing(QStringLiteral("D1"), false);
    EXPECT_FALSE(t.link.readdata(command).isEmpty());
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));

    QList<bool> kinds;
    for (const QVariantList &change : qAsConst(statusChanges))
        kinds.append(change.at(2).toBool());
    // The signal's last argument tells sound from failing: the first failure and the disconnect
    // each give false, the answer after the reconnect gives true.
    EXPECT_EQ(kinds, QList<bool>({false, false, true}));
}

// A refusal of one address is that address's alone: the station stays
// Normal and takes writes, the refusal is told once and kept with its reason
// until the address answers.
TEST(Communicator, ARefusedAddressFailsAloneAndTheStationStaysSound)
{
    TestLink t;
    QSignalSpy refusals(&t.link, &Communicator::addressRefused);
    QSignalSpy statusChanges(&t.link, &Communicator::statusChanged);
    const CommunicatorCommand good = wordCommand(QStringLiteral("D2"));
    const CommunicatorCommand refused = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setValue(QStringLiteral("D2"), "\x05\x00");
    t.ownDriver.setRefused(QStringLiteral("D1"), true);

    EXPECT_EQ(t.link.readdata(good), QByteArray("\x05\x00", 2));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(t.link.readdata(refused).isEmpty());
    // Three refused reads leave the station normal and without an error text; the refusal is kept
    // apart, under the address, with the driver's reason.
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));
    EXPECT_TRUE(t.link.getErrorDescription(1).isEmpty());
    EXPECT_EQ(t.link.refusedAddresses(1), QStringLiteral("D1: no such address D1"));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0).at(2).toString(), QStringLiteral("D1"));
    // The single status change is the one from unknown to normal at the first good read; the
    // refusals add none.
    EXPECT_EQ(statusChanges.size(), 1) << "the first report only";
    EXPECT_TRUE(t.link.write(good, QByteArray("\x06\x00", 2)));
    EXPECT_FALSE(t.link.writeToDriver(refused, QByteArray("\x01\x00", 2)));
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));

    t.ownDriver.setRefused(QStringLiteral("D1"), false);
    EXPECT_FALSE(t.link.readdata(refused).isEmpty());
    EXPECT_TRUE(t.link.refusedAddresses(1).isEmpty());
}

// A device that is gone is asked again once a second, not at every read;
// writes still go to it, and an answer or a reconnect ends the pause.
TEST(Communicator, ReadsOfAGoneDeviceWaitASecondBeforeTheNextAttempt)
{
    ManualClock clock;
    TestLink t;
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setValue(QStringLiteral("D1"), "\x07\x00");
    t.ownDriver.setReadFailing(QStringLiteral("D1"), true);
    t.ownDriver.setConnected(false);
    const auto attempts = [&t] { return reads(t.ownDriver.log()).size(); };

    EXPECT_TRUE(t.link.readdata(command).isEmpty());
    EXPECT_EQ(attempts(), 1);
    // The reads fall at 0, 19, 38 and so on up to 931 ms, all inside the pause, and the clock
    // stands at 950 when the loop ends. Advancing 50 more reaches 1000, the first moment at which
    // a read may go out again.
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(t.link.readdata(command).isEmpty());
        clock.advance(19);
    }
    EXPECT_EQ(attempts(), 1) << "950 ms later";
    EXPECT_EQ(t.link.getErrorDescription(1), QStringLiteral("no answer from D1")) << "the failure stands";
    clock.advance(50);
    EXPECT_TRUE(t.link.readdata(command).isEmpty());
    EXPECT_EQ(attempts(), 2) << "after a second";

    t.ownDriver.setWriteFailing(QStringLiteral("D1"), true);
    EXPECT_FALSE(t.link.writeToDriver(command, QByteArray("\x01\x00", 2)));
    EXPECT_EQ(t.ownDriver.log().filter(QRegularExpression(QStringLiteral("^write "))).size(), 1)
        << "a write is always tried";

    // The reads at 1000 ms and the write after it both failed unconnected, so a pause is running.
    // The reconnect must end it without the clock moving.
    t.link.reconnect(1);
    t.link.readdata(command);
    EXPECT_EQ(attempts(), 3) << "a reconnect tries at once";

    // The device answers again: from its answer on, every read goes out.
    clock.advance(1000);
    t.ownDriver.setReadFailing(QStringLiteral("D1"), false);
    t.ownDriver.setConnected(true);
    EXPECT_EQ(t.link.readdata(command), QByteArray("\x07\x00", 2));
    EXPECT_EQ(t.link.readdata(command), QByteArray("\x07\x00", 2));
    // Three attempts came before; the read after the pause is the fourth. Its answer ends the
    // pause, so the next read at the same clock time goes out as the fifth.
    EXPECT_EQ(attempts(), 5);
}

// A device that stays gone is asked less often: a second after each of its
// first ten failures in a row, then every two seconds; an answer starts the
// count again.
TEST(Communicator, AGoneDeviceIsAskedEverySecondThenEveryTwoUntilItAnswers)
{
    ManualClock clock;
    TestLink t;
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setValue(QStringLiteral("D1"), "\x07\x00");
    const auto setGone = [&t](bool gone) {
        t.ownDriver.setReadFailing(QStringLiteral("D1"), gone);
        t.ownDriver.setConnected(!gone);
    };
    // Reads every 10 ms for `ms`; the times at which the driver was asked.
    qint64 now = 0;
    // `now` is kept outside and captured by reference, so it runs on from one call to the next in
    // step with the manual clock. An attempt is noted when the driver's log grew during the read,
    // whether or not the read succeeded.
    const auto pollFor = [&](qint64 ms) {
        QList<qint64> attempts;
        for (const qint64 end = now + ms; now < end; now += 10, clock.advance(10)) {
            const int before = reads(t.ownDriver.log()).size();
            t.link.readdata(command);
            if (reads(t.ownDriver.log()).size() > before)
                attempts.append(now);
        }
        return attempts;
    };

    setGone(true);
    // The failures at 0 to 9000 are the first ten and each costs a second. The one at 10000 is the
    // eleventh and costs two, which gives 12000 and 14000. The pause from 14000 runs to 16000,
    // beyond this stretch of 15000.
    EXPECT_EQ(pollFor(15000),
              QList<qint64>({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000, 14000}));
    setGone(false);
    const QList<qint64> answered = pollFor(1500);
    // The device is back from 15000 on, but nobody notices until the pause ends at 16000. From
    // there a read goes out every 10 ms up to 16490, which makes 50.
    ASSERT_EQ(answered.size(), 50) << "from the attempt after the pause on, every read";
    EXPECT_EQ(answered.constFirst(), 16000);
    setGone(true);
    EXPECT_EQ(pollFor(4000), QList<qint64>({16500, 17500, 18500, 19500})) << "after an answer, every second again";
}

// A link polled more slowly than once a second waits its own interval.
TEST(Communicator, ASlowLinkWaitsItsPollIntervalBeforeTheNextAttempt)
{
    ManualClock clock;
    TestLink t;
    // The pause is the longer of one second and the poll interval, here 3000 ms: a read at 2999 is
    // still held back and one at 3000 goes out.
    t.link.setReadingThreadSleepTime(3000);
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setReadFailing(QStringLiteral("D1"), true);
    t.ownDriver.setConnected(false);
    t.link.readdata(command);
    clock.advance(2999);
    t.link.readdata(command);
    EXPECT_EQ(reads(t.ownDriver.log()).size(), 1);
    clock.advance(1);
    t.link.readdata(command);
    EXPECT_EQ(reads(t.ownDriver.log()).size(), 2);
}

TEST(Communicator, DirectReadForgetsTheValueWhenTheDeviceIsGone)
{
    TestLink t;
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.link.writeToBuffer(command, QByteArray("\x05\x00", 2));
    t.ownDriver.setReadFailing(QStringLiteral("D1"), true);

    // The same failed read has two effects on the cache, decided by the connection: while the
    // driver is connected the old value 5 is kept, and once it is not connected the value is
    // dropped.
    EXPECT_TRUE(t.link.directRead(command).isEmpty());
    EXPECT_TRUE(t.link.doseBufferHaveData(command)) << "still connected: the value stays";

    t.ownDriver.setConnected(false);
    EXPECT_TRUE(t.link.directRead(command).isEmpty());
    EXPECT_FALSE(t.link.doseBufferHaveData(command));
}

TEST(Communicator, ListReadsStopAtTheFirstMissingValue)
{
    TestLink t;
    const QList<CommunicatorCommand> commands{wordCommand(QStringLiteral("D1")), wordCommand(QStringLiteral("D2"))};
    t.ownDriver.setValue(QStringLiteral("D1"), "\x01\x00");
    t.ownDriver.setValue(QStringLiteral("D2"), "\x02\x00");

    QList<QByteArray> values;
    EXPECT_TRUE(t.link.directRead(commands, values, true));
    EXPECT_EQ(values, QList<QByteArray>({QByteArray("\x01\x00", 2), QByteArray("\x02\x00", 2)}));
    EXPECT_EQ(t.link.readFromBuffer(commands.at(1)), QByteArray("\x02\x00", 2));
    // The values are joined without separators in the order of the commands: 01 00 from D1 and 02
    // 00 from D2.
    EXPECT_EQ(t.link.fastRead(commands), QByteArray("\x01\x00\x02\x00", 4));

    t.ownDriver.setReadFailing(QStringLiteral("D2"), true);
    values.clear();
    EXPECT_FALSE(t.link.directRead(commands, values, false));
    // D1 was still readable, yet its value is not handed out: a list with a missing value delivers
    // nothing, so a caller cannot take a shorter list for a full one.
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(t.link.directRead(commands).isEmpty());
}

TEST(Communicator, StationSettingsOnlyForKnownStations)
{
    TestLink t;
    // A time-out below 100 is raised to 100 and still accepted, so the caller gets true although
    // 50 was not stored. A negative retry count becomes 0 in the same way.
    EXPECT_TRUE(t.link.setTimeOut(1, 50));
    EXPECT_EQ(t.link.getTimeOut(1), 100);
    EXPECT_TRUE(t.link.setTimeOut(2, 2500));
    EXPECT_EQ(t.link.getTimeOut(2), 2500);
    EXPECT_FALSE(t.link.setTimeOut(9, 500));
    EXPECT_EQ(t.link.getTimeOut(9), 0);

    EXPECT_TRUE(t.link.setRetryTimes(1, -3));
    EXPECT_EQ(t.link.getRetryTimes(1), 0);
    // Reading an unknown station's retries gives 0, which is also a proper count, so the setter's
    // false is what tells the two apart.
    EXPECT_FALSE(t.link.setRetryTimes(9, 2));
    EXPECT_EQ(t.link.getRetryTimes(9), 0);
}

TEST(Communicator, SleepTimeBelowTenIsIgnored)
{
    TestLink t;
    t.link.setReadingThreadSleepTime(20);
    // Unlike a time-out, a value that is too small is dropped and not raised: 9 leaves 20
    // standing. 10 is the smallest one taken.
    t.link.setReadingThreadSleepTime(9);
    EXPECT_EQ(t.link.readingThread()->sleepTime(), 20);
    t.link.setReadingThreadSleepTime(10);
    EXPECT_EQ(t.link.readingThread()->sleepTime(), 10);
}

TEST(Communicator, SystemTagWritesBypassTheDriver)
{
    // The fake is not passed to the link; it takes effect by existing, so it must be there before
    // the write and stay until the checks are done.
    FakeSystemTags systemTags;
    TestLink t;
    EXPECT_TRUE(t.link.writeToDriver(wordCommand(QStringLiteral("S>Backlight")), QByteArray("\x01\x00", 2)));
    EXPECT_EQ(systemTags.writes, QStringList({QStringLiteral("S>Backlight=0100")}));
    EXPECT_TRUE(t.ownDriver.log().isEmpty());
    EXPECT_EQ(t.link.getIOStatus(), 0);
}

TEST(Communicator, BlockDataGivesItsCommandsButNoSystemTagsToThePool)
{
    FakeSystemTags systemTags;
    TestLink t;
    BlockCommandWXNData data;
    data.commands = {wordCommand(QStringLiteral("D1")), wordCommand(QStringLiteral("S>Clock")),
                     wordCommand(QStringLiteral("D2"))};
    t.link.setBlockCommandDatas(data);
    // The system tag between the two device tags is dropped and the others keep their order.
    EXPECT_EQ(t.link.allCommands(),
              QList<CommunicatorCommand>({wordCommand(QStringLiteral("D1")), wordCommand(QStringLiteral("D2"))}));
}

namespace {

// Link data with one lane, W0 (four bytes), holding D0 and D1 as zones.
BlockCommandWXNData laneOfD0AndD1()
{
    BlockCommandWXNData data;
    // The zones D0 and D1 lie at byte offsets 0 and 2 of the four-byte lane and are attached
    // through its key, so the lane has to be added first. Tests that build W0 again with the same
    // address and size get an equal command and so reach this lane.
    const CommunicatorCommand lane = blockCommand(QStringLiteral("W0"), 4);
    data.blockMap.addLane(lane, 0);
    data.blockMap.addHotZoneToLane(lane.stringKey(), wordCommand(QStringLiteral("D0")), 0);
    data.blockMap.addHotZoneToLane(lane.stringKey(), wordCommand(QStringLiteral("D1")), 2);
    return data;
}

} // namespace

TEST(Communicator, AScreenTagInALaneIsPolledWithTheLane)
{
    TestLink t;
    t.link.setBlockCommandDatas(laneOfD0AndD1());
    RecordingObserver first({wordCommand(QStringLiteral("D1")), wordCommand(QStringLiteral("D7"))});
    RecordingObserver second({wordCommand(QStringLiteral("D0"))});
    t.link.attachObserverAndCommand(&first);
    t.link.attachObserverAndCommand(&second);
    // D1 is replaced by its lane W0 while D7, which lies in no lane, is polled as itself. The
    // second observer's D0 falls in the same lane and adds no further command.
    EXPECT_EQ(t.link.allCommands(),
              QList<CommunicatorCommand>({blockCommand(QStringLiteral("W0"), 4), wordCommand(QStringLiteral("D7"))}));

    t.link.detachObserverAndCommand(&first);
    EXPECT_TRUE(t.link.allCommands().isEmpty()) << "a detach takes the lane out with the tag, as it takes a tag";
}

TEST(Communicator, ALaneTheDeviceRefusesIsReadZoneByZone)
{
    TestLink t;
    t.link.setBlockCommandDatas(laneOfD0AndD1());
    const CommunicatorCommand lane = blockCommand(QStringLiteral("W0"), 4);
    t.ownDriver.setValue(QStringLiteral("D0"), QByteArray("\x11\x00", 2));
    t.ownDriver.setValue(QStringLiteral("D1"), QByteArray("\x22\x00", 2));
    t.ownDriver.setRefused(QStringLiteral("W0"), true);

    // The refusal is itself an answer, so the zones are read within the same call, and their bytes
    // are put together at their offsets as if the lane had answered.
    EXPECT_EQ(t.link.readdata(lane), QByteArray("\x11\x00\x22\x00", 4));
    EXPECT_EQ(reads(t.ownDriver.log()), QStringList({"read W0", "read D0", "read D1"}));
    t.ownDriver.clearLog();
    EXPECT_EQ(t.link.readdata(lane), QByteArray("\x11\x00\x22\x00", 4));
    EXPECT_EQ(reads(t.ownDriver.log()), QStringList({"read D0", "read D1"})) << "the refused lane is not asked again";

    // Zones that fail before any answers mean a silent device: no value.
    t.link.endSession();
    t.link.setBlockCommandDatas(laneOfD0AndD1());
    t.ownDriver.setReadFailing(QStringLiteral("D0"), true);
    t.ownDriver.setReadFailing(QStringLiteral("D1"), true);
    EXPECT_TRUE(t.link.readdata(lane).isEmpty());
}

// A station that answered nothing yet costs one time-out a read: the lane it
// leaves unanswered gives way to its zones the next time, not at once.
TEST(Communicator, ALaneLeftUnansweredIsReadZoneByZoneTheNextTime)
{
    TestLink t;
    t.link.setBlockCommandDatas(laneOfD0AndD1());
    const CommunicatorCommand lane = blockCommand(QStringLiteral("W0"), 4);
    t.ownDriver.setValue(QStringLiteral("D0"), QByteArray("\x11\x00", 2));
    t.ownDriver.setValue(QStringLiteral("D1"), QByteArray("\x22\x00", 2));
    t.ownDriver.setReadFailing(QStringLiteral("W0"), true);

    // Silence is treated differently from a refusal: this read ends after one access and gives
    // nothing, because asking the zones now could cost another time-out for each of them.
    EXPECT_TRUE(t.link.readdata(lane).isEmpty());
    EXPECT_EQ(reads(t.ownDriver.log()), QStringList({"read W0"}));
    t.ownDriver.clearLog();
    EXPECT_EQ(t.link.readdata(lane), QByteArray("\x11\x00\x22\x00", 4));
    EXPECT_EQ(reads(t.ownDriver.log()), QStringList({"read D0", "read D1"}));
    t.ownDriver.clearLog();
    EXPECT_EQ(t.link.readdata(lane), QByteArray("\x11\x00\x22\x00", 4));
    EXPECT_EQ(reads(t.ownDriver.log()), QStringList({"read D0", "read D1"})) << "the lane is not asked again";
}

namespace {

// A link polled once through its lane W0, which the device refuses, so
// that its zones are read alone: D0 answers 11 00, D1 is refused.
struct LaneWithARefusedZone : TestLink
{
    // The base has already set up link and driver, and `lane` is initialised before this body runs
    // although it is declared last, so poll() can be called here.
    LaneWithARefusedZone()
    {
        link.setBlockCommandDatas(laneOfD0AndD1());
        ownDriver.setValue(QStringLiteral("D0"), QByteArray("\x11\x00", 2));
        ownDriver.setRefused(QStringLiteral("W0"), true);
        ownDriver.setRefused(QStringLiteral("D1"), true);
        poll();
    }

    // Reads the lane and passes the result on to the cache, which is what gives the zones their
    // own cached values; readdata() alone would not let readCache() find them.
    void poll() { link.readdataUpdateCachedValue(lane, false, link.readdata(lane)); }

    // The device answers D1 with `value` from now on; the lane is polled.
    void answerD1(const QByteArray &value)
    {
        ownDriver.setRefused(QStringLiteral("D1"), false);
        ownDriver.setValue(QStringLiteral("D1"), value);
        poll();
    }

    const CommunicatorCommand lane = blockCommand(QStringLiteral("W0"), 4);
};

} // namespace

TEST(Communicator, AZoneRefusedInALaneReadZoneByZoneGetsNoValue)
{
    LaneWithARefusedZone t;
    EXPECT_EQ(t.link.readCache(wordCommand(QStringLiteral("D0"))), QByteArray("\x11\x00", 2));
    EXPECT_TRUE(t.link.readCache(wordCommand(QStringLiteral("D1"))).isEmpty())
        << "the lane's filler is no value of the refused tag";

    // Once the device answers it, it has its value.
    t.answerD1(QByteArray("\x22\x00", 2));
    EXPECT_EQ(t.link.readCache(wordCommand(QStringLiteral("D1"))), QByteArray("\x22\x00", 2));
}

// The lane's bytes where a refused zone lies are filler: a tag answering at
// last with a value equal to them (or to what the memory held before) still
// gets it.
TEST(Communicator, AZoneAnsweringAtLastWithTheFillersBytesGetsItsValue)
{
    // Each run builds a new link, which may be given memory that the one before it used. Repeating
    // it makes a result that depends on leftover bytes more likely to show.
    for (int run = 0; run < 4; ++run) {
        LaneWithARefusedZone t;
        EXPECT_EQ(t.link.readCache(t.lane), QByteArray("\x11\x00\x00\x00", 4)) << "zeros where no zone answered";

        // The lane's bytes are 11 00 00 00 before and after this answer, so comparing them alone
        // would show no change. D1 must still go from having no value to having the value 00 00.
        t.answerD1(QByteArray("\x00\x00", 2));
        EXPECT_EQ(t.link.readCache(wordCommand(QStringLiteral("D1"))), QByteArray("\x00\x00", 2)) << run;
    }
}

// Zones read alone in a lane's place and refused are told as the tags'
// own; when the lane answers whole again, so have they: their refusals end.
TEST(Communicator, ZonesRefusedInALanesPlaceAnswerAgainWithTheLane)
{
    TestLink t;
    t.link.setBlockCommandDatas(laneOfD0AndD1());
    QSignalSpy refusals(&t.link, &Communicator::addressRefused);
    QSignalSpy answers(&t.link, &Communicator::commandAnswersAgain);
    const CommunicatorCommand lane = blockCommand(QStringLiteral("W0"), 4);
    t.ownDriver.setReadFailing(QStringLiteral("W0"), true);
    t.ownDriver.setRefused(QStringLiteral("D0"), true);
    t.ownDriver.setRefused(QStringLiteral("D1"), true);
    EXPECT_TRUE(t.link.readdata(lane).isEmpty());
    // With both zones refused there is no value at all. Filler is used only beside a zone that did
    // answer, as when D0 answers and D1 does not.
    EXPECT_TRUE(t.link.readdata(lane).isEmpty()) << "its zones in its place, both refused";
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(t.link.refusalOf(wordCommand(QStringLiteral("D1"))), QStringLiteral("no such address D1"));

    t.ownDriver.setReadFailing(QStringLiteral("W0"), false);
    t.ownDriver.setRefused(QStringLiteral("D0"), false);
    t.ownDriver.setRefused(QStringLiteral("D1"), false);
    EXPECT_EQ(t.link.readdata(lane).size(), 4);
    ASSERT_EQ(answers.size(), 2);
    // Argument 3 of this signal is the command's key, which also tells apart two commands on one
    // address. The ends are told in the order of the zones in the lane.
    EXPECT_EQ(answers.at(0).at(3).toString(), wordCommand(QStringLiteral("D0")).stringKey());
    EXPECT_EQ(answers.at(1).at(3).toString(), wordCommand(QStringLiteral("D1")).stringKey());
    EXPECT_TRUE(t.link.refusalOf(wordCommand(QStringLiteral("D1"))).isEmpty());
    EXPECT_EQ(t.link.readdata(lane).size(), 4);
    EXPECT_EQ(answers.size(), 2) << "told once";
}

TEST(Communicator, SessionCommandsGoToADriverThatTakesThem)
{
    ByteMapDriver driver;
    driver.setSessionSupport(true);
    TestLink t(&driver);
    BlockCommandWXNData data;
    CommunicatorCommand block = blockCommand(QStringLiteral("W0"), 4);
    data.blockMap.addLane(block, {wordCommand(QStringLiteral("D0")), wordCommand(QStringLiteral("D1"))}, 0);
    data.commands = {wordCommand(QStringLiteral("D9")), block};
    t.link.setBlockCommandDatas(data);

    t.link.startSession();
    // The driver is given what it will really be asked for: the lane W0 is replaced by its pieces
    // D0 and D1, in place and in order, and does not appear itself.
    EXPECT_EQ(driver.sessionCommands(),
              QList<CommunicatorCommand>({wordCommand(QStringLiteral("D9")), wordCommand(QStringLiteral("D0")),
                                          wordCommand(QStringLiteral("D1"))}));
    t.link.endSession();
    EXPECT_TRUE(driver.sessionCommands().isEmpty());
    EXPECT_EQ(driver.sessionClears(), 1);
}

TEST(Communicator, ReadAndWriteCanBeInvokedByName)
{
    TestLink t;
    t.reportStationNormal();
    const CommunicatorCommand command = wordCommand(QStringLiteral("D1"));
    t.ownDriver.setValue(QStringLiteral("D1"), QByteArray("\x03\x00", 2));

    QByteArray value;
    // The method and its argument types are looked up by name at run time, so renaming either
    // still compiles and fails only here. The direct connection runs the call at once in this
    // thread, which is why the return value can be read on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(&t.link, "read", Qt::DirectConnection, Q_RETURN_ARG(QByteArray, value),
                                          Q_ARG(CommunicatorCommand, command), Q_ARG(bool, true)));
    EXPECT_EQ(value, QByteArray("\x03\x00", 2));

    bool queued = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(&t.link, "write", Qt::DirectConnection, Q_RETURN_ARG(bool, queued),
                                          Q_ARG(CommunicatorCommand, command), Q_ARG(QByteArray, "\x04")));
    EXPECT_TRUE(queued);
    EXPECT_TRUE(t.link.hadWriteCommand());
}

TEST(Communicator, IdentifiesItself)
{
    TestLink t;
    t.link.setLinkName(QStringLiteral("PLC1"));
    EXPECT_EQ(t.link.hello(), QStringLiteral("communicator"));
    EXPECT_EQ(t.link.getLinkName(), QStringLiteral("PLC1"));
    EXPECT_TRUE(t.initResult);
}

#include "tst_communicator.moc"
