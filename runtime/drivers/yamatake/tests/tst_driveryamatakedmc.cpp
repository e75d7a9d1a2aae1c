// The DMC50 driver with its polling thread on a scripted channel, against
// controllers the test plays (dmc50testing.h), and a compiled project of
// the fixture builder: the address forms and the project's table, the
// session polled in frames of 50, registers fetched for a caller, the
// write queue in frames of 25 and its bound, the low-latency mode, and a
// line that misbehaves.
#include "dmc50address.h"
#include "dmc50rounds.h"
#include "dmc50testing.h"
#include "dmc50writequeue.h"
#include "drivercommand.h"
#include "driveryamatakedmc.h"
#include "fixtureproject.h"
#include "scriptedchannel.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Fault = FakeDmc50::Fault;

// `count` PA-form registers from 0x00101000 on.
QStringList paRun(int count, const QString &prefix = QString())
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(prefix + QStringLiteral("PA001%1").arg(0x1000 + i, 4, 16, QLatin1Char('0')).toUpper());
    return addresses;
}

CommunicatorCommand dwordCommand(const QString &address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::DWordType, length);
}

class DriverYamatakeDmcTest : public ::testing::Test
{
protected:
    DriverYamatakeDmcTest()
    {
        channel.deviceSetting.portName = QStringLiteral("COM2");
        channel.setResponder([this](const QByteArray &request) { return dmc.answer(request); });
    }

    // The default station's node with `retry` retries.
    void build(const QStringList &addresses, int linkPort = 1002, int retry = 0)
    {
        QString error;
        ASSERT_TRUE(FixtureProject::build(dmcProject(addresses, linkPort, retry), app.path(), &error))
            << qPrintable(error);
    }

    QByteArray read(const CommunicatorCommand &command) { return driver->read(&channel, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data)
    {
        return driver->write(&channel, command, data);
    }
    int queueSize()
    {
        const QByteArray bytes = read(wordCommand("WRITE_QUE_SIZE"));
        return bytes.size() == 2 ? quint8(bytes.at(0)) | quint8(bytes.at(1)) << 8 : -1;
    }
    QList<FakeDmc50::Request> requestsOf(const QByteArray &command) const
    {
        QList<FakeDmc50::Request> found;
        for (const FakeDmc50::Request &request : dmc.requests()) {
            if (request.command == command)
                found.append(request);
        }
        return found;
    }
    // Starts the polling thread with the driver's first call.
    void start() { ASSERT_EQ(queueSize(), 0) << qPrintable(driver->getLastError()); }

    TempAppDir app;
    ScaledClock clock{20};
    FakeDmc50 dmc;
    ScriptedChannel channel;
    std::unique_ptr<DriverYamatakeDmc> driver = std::make_unique<DriverYamatakeDmc>();
};

} // namespace

TEST(Dmc50Address, BothFormsNameA32BitRegisterInEitherCase)
{
    const struct
    {
        const char *text;
        bool ok;
        int station;
        quint32 address;
    } cases[] = {
        {"PA0011000", true, -1, 0x00101000},
        {"pa0011000", true, -1, 0x00101000},
        {"PA001FFFFF", true, -1, 0x001FFFFF},
        // L is added: more than 20 bits carry into H's field.
        {"PA0011000000", true, -1, 0x01100000},
        {"NA1A00", true, -1, 0x1A00},
        {"na1a00", true, -1, 0x1A00},
        {"NAFFFFFFFF", true, -1, 0xFFFFFFFF},
        {"3-PA0011000", true, 3, 0x00101000},
        {"2-na10", true, 2, 0x10},
        {"258-NA10", true, 2, 0x10},
        {"PA0011000.5", true, -1, 0x00101000},
        {"PA01", false, 0, 0},
        {"NA", false, 0, 0},
        {"PB0011000", false, 0, 0},
        {"-PA0011000", false, 0, 0},
        {"D100", false, 0, 0},
    };
    for (const auto &c : cases) {
        Dmc50Address::Parsed parsed;
        ASSERT_EQ(Dmc50Address::parse(QLatin1String(c.text), parsed), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(parsed.station, c.station) << c.text;
        EXPECT_EQ(parsed.address, c.address) << c.text;
    }
    quint32 address = 0;
    EXPECT_FALSE(Dmc50Address::parseRegister(QStringLiteral("3-PA0011000"), address));
    quint32 bit = 0;
    ASSERT_TRUE(Dmc50Address::parseBit(QStringLiteral("NA1A00.35"), address, bit));
    EXPECT_EQ(address, 0x1A00u);
    EXPECT_EQ(bit, 35u);
    ASSERT_TRUE(Dmc50Address::parseBit(QStringLiteral("pa0011000.5"), address, bit));
    EXPECT_EQ(address, 0x00101000u);
    EXPECT_EQ(bit, 5u);
    EXPECT_FALSE(Dmc50Address::parseBit(QStringLiteral("NA1A00"), address, bit));
}

TEST(Dmc50AddressTable, RowsFillTheStationsAndMarkTheLowLatencyControllers)
{
    Dmc50AddressTable table;
    ASSERT_TRUE(table.load({"PA0011000", "3-PA0011000", "NA1A00", "LOWLATENCY", "2-LOWLATENCY", "VVT_ENABLE0",
                            "PA0011000.5", "2-NA10", "na0f"},
                           1));
    EXPECT_EQ(table.stations().value(1), (QVector<quint32>{0x0F, 0x1A00, 0x00101000, 0x00101000}));
    EXPECT_EQ(table.stations().value(2), QVector<quint32>{0x10});
    EXPECT_EQ(table.stations().value(3), QVector<quint32>{0x00101000});
    EXPECT_EQ(table.lowLatencyStations(), (std::set<quint8>{1, 2}));
    EXPECT_EQ(table.naAddresses(), (QStringList{"NA1A00", "2-NA10", "na0f"}));
    EXPECT_TRUE(table.contains(3, 0x00101000));
    EXPECT_FALSE(table.contains(2, 0x00101000));

    EXPECT_FALSE(table.load({"PA0011000", "D100"}, 1));
    EXPECT_TRUE(table.stations().isEmpty());
}

TEST(Dmc50WriteQueue, AStationHoldsAtMost4096PairsAndAWriteThatWouldPassQueuesNothing)
{
    Dmc50WriteQueue queue;
    EXPECT_TRUE(queue.enqueue(1, QVector<CplAddrArg>(4000, {1, 2})));
    EXPECT_FALSE(queue.enqueue(1, QVector<CplAddrArg>(97, {1, 2})));
    EXPECT_EQ(queue.size(1), 4000);
    EXPECT_TRUE(queue.enqueue(1, QVector<CplAddrArg>(96, {1, 2})));
    EXPECT_TRUE(queue.enqueue(2, {{7, 8}}));
    EXPECT_EQ(queue.size(1), Dmc50WriteQueue::MaxPairsPerStation);

    Dmc50WriteQueue::Batch batch;
    ASSERT_TRUE(queue.takeBatch(25, [](quint8) { return false; }, batch));
    EXPECT_EQ(batch.station, 1);
    EXPECT_EQ(batch.pairs.size(), 25);
    EXPECT_EQ(queue.size(1), 4071);
    EXPECT_TRUE(queue.enqueue(1, QVector<CplAddrArg>(25, {1, 2})));
}

// A station's failed rounds, each counted once, spend its attempts (1 +
// its own node's retries, else the others'); one that never answered has
// none to spend; a round in which it answered before does not count.
TEST(Dmc50Rounds, AStationIsSpentAfterItsAttemptsInRoundsInARowAtOnceWhenItNeverAnswered)
{
    Dmc50Rounds rounds(Dmc50Retries{{{3, 0}}, 2});
    EXPECT_TRUE(rounds.failed(1, "no response")) << "never answered";
    rounds.answered(2);
    rounds.answered(3);
    EXPECT_FALSE(rounds.failed(3, "no response")) << "it answered in this round: the exchange failed alone";
    EXPECT_TRUE(rounds.failedThisRound(3));
    rounds.nextRound();
    EXPECT_TRUE(rounds.failed(3, "no response")) << "its node has no retries";
    EXPECT_FALSE(rounds.failed(2, "no response"));
    EXPECT_FALSE(rounds.failed(2, "checksum error")) << "a round counts once";
    EXPECT_TRUE(rounds.failedThisRound(2));
    EXPECT_EQ(rounds.failure(2), QStringLiteral("checksum error"));
    rounds.nextRound();
    EXPECT_FALSE(rounds.failedThisRound(2));
    EXPECT_FALSE(rounds.failed(2, "no response"));
    rounds.nextRound();
    EXPECT_TRUE(rounds.failed(2, "no response"));

    // An answer starts the count again.
    rounds.answered(2);
    rounds.nextRound();
    EXPECT_FALSE(rounds.failed(2, "no response"));
}

// A station whose attempts are spent is backed off after each round it
// fails, one second, then two, then four; rounds in which it failed before
// its attempts were spent, or failed alone, back nothing off, and an answer
// ends the back-off: it is asked every round again.
TEST(Dmc50Rounds, AStationWhoseAttemptsAreSpentIsBackedOffAfterEachRoundItFailsUntilItAnswers)
{
    SteppedClock clock;
    Dmc50Rounds rounds(Dmc50Retries{{}, 1});
    rounds.answered(1);
    rounds.nextRound();
    EXPECT_FALSE(rounds.failed(1, "no response"));
    EXPECT_FALSE(rounds.backedOff(1)) << "an attempt is left";
    rounds.nextRound();
    for (const qint64 backOffMs : {1000, 2000, 4000, 4000}) {
        EXPECT_TRUE(rounds.failed(1, "no response"));
        EXPECT_TRUE(rounds.failed(1, "checksum error")) << "a round counts once";
        rounds.nextRound();
        clock.advance(backOffMs - 1);
        EXPECT_TRUE(rounds.backedOff(1)) << backOffMs;
        clock.advance(1);
        EXPECT_FALSE(rounds.backedOff(1)) << backOffMs;
    }
    rounds.answered(1);
    rounds.nextRound();
    EXPECT_FALSE(rounds.failed(1, "no response")) << "its attempts count from its answer on";
    EXPECT_FALSE(rounds.backedOff(1));
    rounds.nextRound();
    EXPECT_TRUE(rounds.failed(1, "no response"));
    clock.advance(999);
    EXPECT_TRUE(rounds.backedOff(1)) << "the back-off starts again at one second";
    clock.advance(1);
    EXPECT_FALSE(rounds.backedOff(1));

    // One that never answered is spent, and backed off, from its first
    // failed round; a failure after an answer in the round backs off nothing.
    EXPECT_TRUE(rounds.failed(2, "no response"));
    EXPECT_TRUE(rounds.backedOff(2));
    rounds.answered(3);
    rounds.nextRound();
    rounds.answered(3);
    EXPECT_FALSE(rounds.failed(3, "no response"));
    EXPECT_FALSE(rounds.backedOff(3));
}

// A frame carries one write's pairs, so that the controller refusing it
// takes no other write with it; a batch put back goes out first.
TEST(Dmc50WriteQueue, ABatchHoldsOneWritesPairsAndABatchPutBackGoesOutFirst)
{
    Dmc50WriteQueue queue;
    ASSERT_TRUE(queue.enqueue(1, {{1, 10}, {2, 20}}));
    ASSERT_TRUE(queue.enqueue(1, {{3, 30}}));
    const auto addressesOf = [](const QVector<CplAddrArg> &batch) {
        QList<quint32> addresses;
        for (const CplAddrArg &pair : batch)
            addresses.append(pair.address);
        return addresses;
    };
    const auto never = [](quint8) { return false; };
    Dmc50WriteQueue::Batch batch;
    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    EXPECT_EQ(addressesOf(batch.pairs), (QList<quint32>{1, 2}));
    queue.putBack(batch);
    EXPECT_EQ(queue.size(1), 3);
    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    EXPECT_EQ(addressesOf(batch.pairs), (QList<quint32>{1, 2}));
    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    EXPECT_EQ(addressesOf(batch.pairs), (QList<quint32>{3}));
    EXPECT_FALSE(queue.takeBatch(25, never, batch));
}

// A followed write is told how its frames ended: written once its last
// frame is, refused with the controller's text (the rest of it not sent),
// not answered when its station is in error; pairs that did not reach the
// controller count as lost.
TEST(Dmc50WriteQueue, AFollowedWriteIsToldItsFramesOutcome)
{
    using Outcome = Dmc50WriteQueue::Outcome;
    Dmc50WriteQueue queue;
    const auto never = [](quint8) { return false; };
    QString text;
    quint64 thirty = 0, refused = 0, waiting = 0;
    ASSERT_TRUE(queue.enqueue(1, QVector<CplAddrArg>(30, {1, 1}), &thirty));
    ASSERT_TRUE(queue.enqueue(1, QVector<CplAddrArg>(30, {2, 2}), &refused));
    ASSERT_TRUE(queue.enqueue(1, {{3, 3}}, &waiting));
    Dmc50WriteQueue::Batch batch;
    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    queue.landed(batch);
    EXPECT_EQ(queue.outcome(thirty, text), Outcome::Pending) << "five pairs wait";
    // Not answered and put back: the same five pairs go out again, with
    // the times they went unanswered.
    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    EXPECT_EQ(batch.unanswered, 0);
    batch.unanswered = 1;
    queue.putBack(batch);
    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    EXPECT_EQ(batch.pairs.size(), 5);
    EXPECT_TRUE(batch.last);
    EXPECT_EQ(batch.unanswered, 1);
    queue.landed(batch);
    EXPECT_EQ(queue.outcome(thirty, text), Outcome::Written);

    ASSERT_TRUE(queue.takeBatch(25, never, batch));
    queue.failed(batch, Outcome::Refused, QStringLiteral("end code 77H"));
    EXPECT_EQ(queue.outcome(refused, text), Outcome::Refused);
    EXPECT_EQ(text, QStringLiteral("end code 77H"));
    EXPECT_EQ(queue.lost(1), 30u);
    EXPECT_EQ(queue.size(1), 1) << "the refused write's rest is not sent";

    queue.failStation(1, QStringLiteral("DMC50 no response"));
    EXPECT_EQ(queue.outcome(waiting, text), Outcome::NotAnswered);
    EXPECT_EQ(text, QStringLiteral("DMC50 no response"));
    EXPECT_EQ(queue.lost(1), 31u);
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(DriverYamatakeDmcTest, TheProjectsTableCannotBeLoadedWithoutItsLinkOrWithAnUnknownRow)
{
    // No project at all.
    EXPECT_TRUE(read(dwordCommand("PA0011000")).isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("can not open database"));

    build({"PA0011000"}, 1003);
    EXPECT_FALSE(write(dwordCommand("PA0011000"), le32({1})));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("failed to get default station id"));

    build({"PA0011000", "D100"});
    EXPECT_TRUE(read(dwordCommand("PA0011000")).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("failed to initialize valid addresses table"));

    // Each call tries again, and the corrected project is taken.
    build({"PA0011000"});
    dmc.set(1, 0x00101000, 42);
    EXPECT_EQ(read(dwordCommand("PA0011000")), le32({42})) << qPrintable(driver->getLastError());
    EXPECT_TRUE(dmc.requests().size() >= 1);
}

TEST_F(DriverYamatakeDmcTest, ASessionOf120RegistersIsPolledInThreeFramesAndReadFromTheCache)
{
    build(paRun(120));
    for (int i = 0; i < 120; ++i)
        dmc.set(1, 0x00101000 + quint32(i), 0x11110000u + quint32(i));
    // Given before the first read: it reaches the thread when it starts.
    driver->setSessionCommand({dwordCommand("PA0011000", 120)});
    start();
    ASSERT_TRUE(waitUntil([this] { return requestsOf("RN").size() >= 6; }));

    const QList<FakeDmc50::Request> polls = requestsOf("RN");
    for (int i = 0; i < 6; ++i) {
        const FakeDmc50::Request &poll = polls.at(i);
        const int first = (i % 3) * 50;
        ASSERT_EQ(poll.fields.size(), i % 3 == 2 ? 20 : 50) << i;
        EXPECT_EQ(poll.fields.first(), 0x00101000u + quint32(first)) << i;
        EXPECT_EQ(poll.fields.last(), 0x00101000u + quint32(first + poll.fields.size() - 1)) << i;
        // No frame sooner than 10 ms after the one before.
        if (i > 0) {
            EXPECT_GE(poll.atMs - polls.at(i - 1).atMs, 10) << i;
        }
    }

    // A 16-bit tag is the low half of its register; texts pack four
    // characters a register.
    dmc.set(1, 0x00101001, 0xDEADBEEF);
    ASSERT_TRUE(waitUntil([this] { return read(wordCommand("PA0011001")) == QByteArray("\xEF\xBE", 2); }));
    CommunicatorCommand text = dwordCommand("PA0011000");
    text.dataType = CommunicatorCommand::BlockType;
    text.length = 6;
    EXPECT_EQ(read(text), QByteArray("\x00\x00\x11\x11\xEF\xBE", 6));
    // Nothing but the polls went out: the reads were served from the cache.
    for (const FakeDmc50::Request &request : dmc.requests())
        EXPECT_TRUE(request.fields.size() == 50 || request.fields.size() == 20);
}

TEST_F(DriverYamatakeDmcTest, RegistersOutsideTheSessionAreFetchedForTheCallerEachTime)
{
    build({"PA0011000", "NA1A00", "NA1A01"});
    dmc.set(1, 0x1A00, 7);
    dmc.set(1, 0x1A01, 8);
    EXPECT_EQ(read(dwordCommand("NA1A00", 2)), le32({7, 8})) << qPrintable(driver->getLastError());
    EXPECT_EQ(read(dwordCommand("NA1A00")), le32({7}));
    const QList<FakeDmc50::Request> reads = requestsOf("RN");
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads.at(0).fields, (QList<quint32>{0x1A00, 0x1A01}));
    EXPECT_EQ(reads.at(1).fields, QList<quint32>{0x1A00});
}

TEST_F(DriverYamatakeDmcTest, AValueFetchedForACallerThatGaveUpIsNotServedLater)
{
    build({"PA0011000", "NA1A00"});
    dmc.set(1, 0x1A00, 1);
    start();
    dmc.holdNext();
    // The fetch is held past the caller's budget.
    EXPECT_TRUE(read(dwordCommand("NA1A00")).isEmpty());
    EXPECT_FALSE(driver->getLastError().isEmpty());
    ASSERT_TRUE(dmc.waitHeld());
    dmc.release();
    QThread::msleep(100);
    dmc.set(1, 0x1A00, 2);
    EXPECT_EQ(read(dwordCommand("NA1A00")), le32({2}));
}

TEST_F(DriverYamatakeDmcTest, AStationPrefixedRowMakesTheRegisterValidForThatStationOnly)
{
    build({"3-PA0011000", "NA1A00"});
    dmc.set(1, 0x00101000, 11);
    dmc.set(3, 0x00101000, 33);
    // Station 1's table holds other registers: the register reads as zero.
    EXPECT_EQ(read(dwordCommand("PA0011000")), le32({0}));
    EXPECT_FALSE(write(dwordCommand("PA0011000"), le32({5})));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("write station id#1 address 00101000 is not in the project"));
    channel.setStation(3);
    EXPECT_EQ(read(dwordCommand("PA0011000")), le32({33}));
    for (const FakeDmc50::Request &request : dmc.requests())
        EXPECT_EQ(request.station, 3);
    // A station with no registers in the project at all.
    channel.setStation(9);
    EXPECT_TRUE(read(dwordCommand("PA0011000")).isEmpty());
    EXPECT_TRUE(driver->hasError());
}

TEST_F(DriverYamatakeDmcTest, BitsRunOnIntoTheFollowingRegisterAndAreWrittenBackInTheirRegisters)
{
    build({"NA1A00", "NA1A01", "PA0011000"});
    dmc.set(1, 0x1A01, 0x00F0000F);
    // Bit 35 is bit 3 of the next register.
    EXPECT_EQ(read(bitCommand("NA1A00.35")), QByteArray("\x01", 1));
    EXPECT_EQ(read(bitCommand("NA1A00.36")), QByteArray("\x00", 1));
    EXPECT_EQ(read(bitCommand("NA1A00.34", 4)), QByteArray("\x03", 1));

    ASSERT_TRUE(write(bitCommand("NA1A00.36"), QByteArray("\x01", 1))) << qPrintable(driver->getLastError());
    ASSERT_TRUE(waitUntil([this] { return dmc.value(1, 0x1A01) == 0x00F0001Fu; }));
    ASSERT_TRUE(write(bitCommand("NA1A00.32", 2), QByteArray("\x02", 1)));
    ASSERT_TRUE(waitUntil([this] { return dmc.value(1, 0x1A01) == 0x00F0001Eu; }));
    // The write of bits is a write of the whole registers they touch.
    EXPECT_EQ(requestsOf("WN").last().fields, (QList<quint32>{0x1A00, 0, 0x1A01, 0x00F0001E}));

    // A 16-bit write writes the whole register, its upper half zero.
    dmc.set(1, 0x00101000, 0xFFFFFFFF);
    ASSERT_TRUE(write(wordCommand("PA0011000"), QByteArray("\xEF\xBE", 2)));
    ASSERT_TRUE(waitUntil([this] { return dmc.value(1, 0x00101000) == 0xBEEFu; }));
}

TEST_F(DriverYamatakeDmcTest, AWriteThatTouchesARegisterOutsideTheTableFailsNamingItAndQueuesNothing)
{
    build({"NA1A00", "PA0011000"});
    // NA1A00.35 lies in 0x1A01, which the project does not define.
    EXPECT_EQ(read(bitCommand("NA1A00.35")), QByteArray("\x00", 1));
    EXPECT_FALSE(write(bitCommand("NA1A00.35"), QByteArray("\x01", 1)));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("write station id#1 address 00001A01 is not in the project"));
    EXPECT_FALSE(write(dwordCommand("NA1A00", 2), le32({1, 2})));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("write station id#1 address 00001A01 is not in the project"));
    EXPECT_EQ(queueSize(), 0);
    EXPECT_TRUE(requestsOf("WN").isEmpty());
}

TEST_F(DriverYamatakeDmcTest, QueuedPairsGoOutInBatchesOf25StationByStation)
{
    build(paRun(30) + paRun(3, QStringLiteral("2-")));
    driver->setSessionCommand({dwordCommand("PA0011000")});
    dmc.holdNext();
    start();
    ASSERT_TRUE(dmc.waitHeld());

    QByteArray thirty;
    for (quint32 i = 0; i < 30; ++i)
        thirty += le32({100 + i});
    // Queued as the transfer queues them: the line is held.
    QString why;
    ASSERT_TRUE(driver->writeDwords(1, 0x00101000, thirty, &why)) << qPrintable(why);
    ASSERT_TRUE(driver->writeDwords(2, 0x00101000, le32({1, 2, 3}), &why)) << qPrintable(why);
    channel.setStation(2);
    EXPECT_EQ(read(driverCommand("WRITE_QUE_SIZE", CommunicatorCommand::DWordType)), QByteArray("\x03\0\0\0", 4));
    channel.setStation(1);
    EXPECT_EQ(queueSize(), 30);
    dmc.release();

    ASSERT_TRUE(waitUntil([this] { return requestsOf("WN").size() == 3; }));
    const QList<FakeDmc50::Request> writes = requestsOf("WN");
    EXPECT_EQ(writes.at(0).station, 1);
    EXPECT_EQ(writes.at(0).fields.size(), 50);
    EXPECT_EQ(writes.at(0).fields.mid(0, 4), (QList<quint32>{0x00101000, 100, 0x00101001, 101}));
    EXPECT_EQ(writes.at(1).station, 1);
    EXPECT_EQ(writes.at(1).fields.size(), 10);
    EXPECT_EQ(writes.at(1).fields.last(), 129u);
    EXPECT_EQ(writes.at(2).station, 2);
    EXPECT_EQ(writes.at(2).fields, (QList<quint32>{0x00101000, 1, 0x00101001, 2, 0x00101002, 3}));
    ASSERT_TRUE(waitUntil([this] { return queueSize() == 0; }));
    EXPECT_EQ(dmc.value(1, 0x0010101D), 129u);
    EXPECT_EQ(dmc.value(2, 0x00101002), 3u);
}

TEST_F(DriverYamatakeDmcTest, AFullQueueRefusesTheWriteThatWouldPassItsBound)
{
    QStringList addresses;
    for (int i = 0; i < 256; ++i)
        addresses.append(QStringLiteral("NA%1").arg(0x1000 + i, 0, 16));
    build(addresses);
    driver->setSessionCommand({dwordCommand("NA1000")});
    dmc.holdNext();
    start();
    ASSERT_TRUE(dmc.waitHeld());

    // A whole program write is 768 pairs; the bound is 4096.
    for (int round = 0; round < 16; ++round) {
        QByteArray values;
        for (int i = 0; i < 256; ++i)
            values += le32({quint32(round * 1000 + i)});
        QString why;
        ASSERT_TRUE(driver->writeDwords(1, 0x1000, values, &why)) << round << qPrintable(why);
    }
    EXPECT_EQ(queueSize(), 4096);
    // The link's write to the full queue.
    EXPECT_FALSE(write(dwordCommand("NA1000"), le32({1})));
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(),
              QStringLiteral("write station id#1 address 00001000:write queue full (4096 pairs waiting, at most 4096)"));
    EXPECT_EQ(queueSize(), 4096);

    dmc.release();
    // The size counts what waits, not the batch on its way.
    ASSERT_TRUE(waitUntil([this] { return queueSize() == 0; }, 20000));
    ASSERT_TRUE(waitUntil([this] { return dmc.value(1, 0x10FF) == 15255u; }));
    // Each write's pairs go in frames of their own.
    EXPECT_EQ(requestsOf("WN").size(), 16 * (256 / 25 + 1));
    EXPECT_TRUE(write(dwordCommand("NA1000"), le32({1})));
}

TEST_F(DriverYamatakeDmcTest, WhileTheStationFailsAWriteIsRefusedWithTheThreadsText)
{
    build({"PA0011000", "NA1A00"});
    dmc.setFault(Fault::Silent);
    driver->setSessionCommand({dwordCommand("PA0011000")});
    start();
    const QString silence = QStringLiteral("read station id#1 start address 00101000:DMC50 no response");
    ASSERT_TRUE(waitUntil([&] { return read(dwordCommand("PA0011000")).isEmpty() && driver->getLastError() == silence; }));
    EXPECT_FALSE(write(dwordCommand("NA1A00"), le32({5})));
    EXPECT_EQ(driver->getLastError(), silence);
    EXPECT_EQ(queueSize(), 0);

    dmc.setFault(Fault::None);
    ASSERT_TRUE(waitUntil([this] { return !read(dwordCommand("PA0011000")).isEmpty(); }));
    EXPECT_TRUE(write(dwordCommand("NA1A00"), le32({5})));
    ASSERT_TRUE(waitUntil([this] { return dmc.value(1, 0x1A00) == 5; }));
}

TEST_F(DriverYamatakeDmcTest, AMisbehavingLineFailsTheReadsWithItsTextAndValuesResumeWhenItAnswers)
{
    build({"PA0011000"});
    dmc.set(1, 0x00101000, 0x01020304);
    driver->setSessionCommand({dwordCommand("PA0011000")});
    start();
    const struct
    {
        Fault fault;
        const char *text;
    } cases[] = {
        {Fault::Silent, "DMC50 no response"},
        {Fault::Short, "read: packet loss"},
        {Fault::BadChecksum, "checksum error"},
        {Fault::EndCode05, "end code 05H"},
        {Fault::OtherStation, "invalid station id from DMC50"},
        {Fault::TooFewValues, "read: packet loss"},
    };
    for (const auto &c : cases) {
        dmc.setFault(c.fault);
        // A new session empties the cache: nothing is served from before.
        driver->setSessionCommand({dwordCommand("PA0011000")});
        const QString text = QStringLiteral("read station id#1 start address 00101000:") + QLatin1String(c.text);
        ASSERT_TRUE(waitUntil([&] { return read(dwordCommand("PA0011000")).isEmpty() && driver->getLastError() == text; }))
            << c.text << ": " << qPrintable(driver->getLastError());
        EXPECT_TRUE(driver->hasError()) << c.text;
        // An end code refuses the register; the station answered.
        EXPECT_EQ(driver->lastErrorKind() == DriverInterface::ErrorKind::AddressRefused, c.fault == Fault::EndCode05)
            << c.text;

        dmc.setFault(Fault::None);
        ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({0x01020304}); })) << c.text;
        EXPECT_FALSE(driver->hasError()) << c.text;
    }
}

// Retries are for a station that has answered: one that never did is
// asked once a poll, so that a controller switched off costs the others
// one time-out a poll.
TEST_F(DriverYamatakeDmcTest, WithTwoRetriesASilentLineIsAskedOnceAStationAPollAndThenACallerFailsAtOnce)
{
    build({"PA0011000", "2-PA0011000"}, 1002, 2);
    dmc.setFault(Fault::Silent);
    driver->setSessionCommand({dwordCommand("PA0011000"), dwordCommand("2-PA0011000")});
    start();
    ASSERT_TRUE(waitUntil([this] { return dmc.requests().size() >= 6; }));
    QList<int> stations;
    for (const FakeDmc50::Request &request : dmc.requests().mid(0, 6))
        stations.append(request.station);
    EXPECT_EQ(stations, (QList<int>{1, 2, 1, 2, 1, 2}));

    // The station is in error: its reads wait for nothing.
    const qint64 start = clock.monotonicMs();
    EXPECT_TRUE(read(dwordCommand("PA0011000")).isEmpty());
    EXPECT_LT(clock.monotonicMs() - start, 1000);
    EXPECT_TRUE(driver->getLastError().endsWith(QLatin1String("DMC50 no response")));
}

// A station that has answered gets its node's retries before it is put in
// error, whatever the call that started the thread had (the link's poll
// reads on a shared line have none); until then its reads are served from
// the cache.
TEST_F(DriverYamatakeDmcTest, WithTwoRetriesAStationThatAnsweredIsAskedThreeTimesBeforeItIsInError)
{
    channel.setRetryTimes(0);
    build({"PA0011000"}, 1002, 2);
    dmc.set(1, 0x00101000, 7);
    driver->setSessionCommand({dwordCommand("PA0011000")});
    start();
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({7}); }));
    const int answered = dmc.requests().size();
    dmc.setFault(Fault::Silent);
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")).isEmpty(); }));
    EXPECT_GE(dmc.requests().size() - answered, 3);
    EXPECT_TRUE(driver->getLastError().endsWith(QLatin1String("DMC50 no response")));
}

namespace {

// The stations `requests` went to, in order.
QList<int> stationsOf(const QList<FakeDmc50::Request> &requests)
{
    QList<int> stations;
    for (const FakeDmc50::Request &request : requests)
        stations.append(request.station);
    return stations;
}

} // namespace

// A station that answered and falls silent is asked once a round, its
// neighbour's poll and writes between: its retries are the next rounds'.
TEST_F(DriverYamatakeDmcTest, WithTwoRetriesAStationFallingSilentIsAskedOnceARoundWithItsNeighbourBetween)
{
    build({"PA0011000", "2-PA0011000", "2-NA1A00"}, 1002, 2);
    dmc.set(1, 0x00101000, 7);
    dmc.set(2, 0x00101000, 8);
    driver->setSessionCommand({dwordCommand("PA0011000"), dwordCommand("2-PA0011000")});
    start();
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({7}); }));
    channel.setStation(2);
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({8}); }));

    const int before = dmc.requests().size();
    dmc.setSilence(1, -1);
    ASSERT_TRUE(write(dwordCommand("NA1A00"), le32({6})));
    channel.setStation(1);
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")).isEmpty(); }));
    EXPECT_TRUE(driver->getLastError().endsWith(QLatin1String("DMC50 no response")));
    const QList<FakeDmc50::Request> requests = dmc.requests().mid(before);
    const QList<int> stations = stationsOf(requests);
    EXPECT_GE(stations.count(1), 3) << "it is in error once its three attempts are spent";
    for (int i = 0; i + 1 < stations.size(); ++i)
        EXPECT_FALSE(stations.at(i) == 1 && stations.at(i + 1) == 1) << "request " << i;
    // The neighbour's write waited for one of its requests at most.
    int silentBeforeWrite = 0;
    for (const FakeDmc50::Request &request : requests) {
        if (request.command == "WN")
            break;
        silentBeforeWrite += request.station == 1;
    }
    EXPECT_LE(silentBeforeWrite, 1);
    EXPECT_EQ(dmc.value(2, 0x1A00), 6u);
}

// A write the station did not take goes out again in the next round, after
// its neighbour's poll, not at once; being the station's first answer
// after the failure, its answer is confirmed by sending it once more at
// once.
TEST_F(DriverYamatakeDmcTest, AWriteTheStationDidNotTakeGoesOutAgainInTheNextRound)
{
    build({"PA0011000", "NA1A00", "2-PA0011000"}, 1002, 1);
    dmc.set(1, 0x00101000, 7);
    driver->setSessionCommand({dwordCommand("PA0011000"), dwordCommand("2-PA0011000")});
    start();
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({7}); }));

    const int before = dmc.requests().size();
    dmc.setSilence(1, 1, "WN");
    ASSERT_TRUE(write(dwordCommand("NA1A00"), le32({5})));
    ASSERT_TRUE(waitUntil([this] { return dmc.value(1, 0x1A00) == 5; }));
    const QList<FakeDmc50::Request> requests = dmc.requests().mid(before);
    QList<int> writes;
    for (int i = 0; i < requests.size(); ++i) {
        if (requests.at(i).command == "WN")
            writes.append(i);
    }
    ASSERT_EQ(writes.size(), 3);
    EXPECT_TRUE(stationsOf(requests.mid(writes.at(0), writes.at(1) - writes.at(0))).contains(2));
    EXPECT_EQ(writes.at(2), writes.at(1) + 1);
    EXPECT_EQ(requests.at(writes.at(2)).fields, requests.at(writes.at(1)).fields);
    EXPECT_EQ(read(dwordCommand("PA0011000")), le32({7})) << qPrintable(driver->getLastError());
}

// A register the controller leaves unanswered among others is found by
// asking its run in halves, one half a round after the others: it then
// fails alone, asked alone once a round, while its neighbours, read in the
// request that asked it at first, have their values every round, the
// station answering and taking its writes. Its node has no retries: a
// station that counted those rounds as its own failures would be in error.
TEST_F(DriverYamatakeDmcTest, ARegisterLeftUnansweredFailsAloneWhileItsNeighboursAreRead)
{
    const QStringList registers = paRun(6);
    build(registers + QStringList{"NA1A00"});
    QList<CommunicatorCommand> session;
    for (int i = 0; i < registers.size(); ++i) {
        dmc.set(1, 0x00101000 + quint32(i), 100 + quint32(i));
        session.append(dwordCommand(registers.at(i)));
    }
    dmc.leaveUnanswered(1, 0x00101002);
    driver->setSessionCommand(session);
    start();
    const auto neighboursRead = [&] {
        for (int i = 0; i < registers.size(); ++i) {
            if (i != 2 && read(dwordCommand(registers.at(i))) != le32({100 + quint32(i)}))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(neighboursRead, 20000)) << qPrintable(driver->getLastError());
    EXPECT_TRUE(read(dwordCommand(registers.at(2))).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("read station id#1 start address 00101002:DMC50 no response"));
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);

    // The halves part it from its neighbours over some rounds, which a slow
    // machine may still be in when they all have values; the link's read
    // of it above may even have asked it alone meanwhile. Once its five
    // neighbours are asked together again, every round asks them so and the
    // register alone, once.
    const auto neighboursTogether = [this] {
        const QList<FakeDmc50::Request> polls = requestsOf("RN");
        return std::any_of(polls.begin(), polls.end(), [](const FakeDmc50::Request &poll) {
            return poll.fields.size() == 5 && !poll.fields.contains(0x00101002);
        });
    };
    ASSERT_TRUE(waitUntil(neighboursTogether, 20000));
    dmc.clearRequests();
    dmc.set(1, 0x00101005, 205);
    ASSERT_TRUE(waitUntil([&] { return read(dwordCommand(registers.at(5))) == le32({205}); }));
    ASSERT_TRUE(waitUntil([this] { return requestsOf("RN").size() >= 8; }));
    EXPECT_TRUE(write(dwordCommand("NA1A00"), le32({9}))) << qPrintable(driver->getLastError());
    const QList<FakeDmc50::Request> polls = requestsOf("RN");
    int lone = 0;
    for (int i = 0; i < polls.size(); ++i) {
        const bool unanswered = polls.at(i).fields.contains(0x00101002);
        if (unanswered) {
            EXPECT_EQ(polls.at(i).fields.size(), 1) << "request " << i;
            ++lone;
        } else {
            EXPECT_EQ(polls.at(i).fields.size(), 5) << "request " << i;
        }
        if (i > 0) {
            EXPECT_FALSE(unanswered && polls.at(i - 1).fields.contains(0x00101002)) << "twice in a row at " << i;
        }
    }
    EXPECT_GE(lone, 3);
    EXPECT_EQ(dmc.value(1, 0x1A00), 9u);
}

// The link's write is the controller's answer to its frame: made when it
// took it, refused with its end code (sent once), not made when the
// station leaves it unanswered through its node's retries; a write that
// did not land counts among the lost ones.
TEST_F(DriverYamatakeDmcTest, AWriteIsMadeRefusedOrNotAnsweredAsTheControllerAnswersItsFrame)
{
    build({"PA0011000", "NA1A00"}, 1002, 1);
    dmc.set(1, 0x00101000, 7);
    driver->setSessionCommand({dwordCommand("PA0011000")});
    start();
    ASSERT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({7}); }));
    ASSERT_TRUE(write(dwordCommand("NA1A00"), le32({5}))) << qPrintable(driver->getLastError());
    EXPECT_EQ(dmc.value(1, 0x1A00), 5u) << "made when the call returns";

    dmc.setFault(Fault::EndCode05);
    const int before = requestsOf("WN").size();
    EXPECT_FALSE(write(dwordCommand("NA1A00"), le32({6})));
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(driver->getLastError(), QStringLiteral("write station id#1 address 00001A00end code 05H"))
        << qPrintable(driver->getLastError());
    EXPECT_EQ(requestsOf("WN").size(), before + 1) << "a refused write is sent once";
    EXPECT_EQ(driver->lostWrites(1), 1u);
    dmc.setFault(Fault::None);

    dmc.setSilence(1, -1, "WN");
    EXPECT_FALSE(write(dwordCommand("NA1A00"), le32({8})));
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    EXPECT_EQ(driver->getLastError(), QStringLiteral("write station id#1 address 00001A00DMC50 no response"))
        << qPrintable(driver->getLastError());
    EXPECT_EQ(requestsOf("WN").size(), before + 3) << "asked in two rounds, its node's retry";
    EXPECT_EQ(driver->lostWrites(1), 2u);
    EXPECT_NE(dmc.value(1, 0x1A00), 8u);
    // Its reads are answered as before.
    EXPECT_TRUE(waitUntil([this] { return read(dwordCommand("PA0011000")) == le32({7}); }))
        << qPrintable(driver->getLastError());
}

TEST_F(DriverYamatakeDmcTest, TheDriversOwnNamesAreAnsweredWithoutTheLine)
{
    build({"PA0011000", "INITDRV0", "WRITE_QUE_SIZE", "VVT_ENABLE0"});
    EXPECT_EQ(read(dwordCommand("INITDRV0")), QByteArray(4, '\0'));
    EXPECT_TRUE(write(dwordCommand("INITDRV0"), le32({1})));
    EXPECT_EQ(read(wordCommand("LOWLATENCY")), QByteArray(2, '\0'));
    EXPECT_TRUE(write(wordCommand("write_que_size"), QByteArray(2, '\0')));
    EXPECT_EQ(queueSize(), 0);

    // While a program is read from the controller, ordinary reads fail but
    // the queue's size still answers.
    driver->setTransferBusy(true);
    EXPECT_TRUE(read(dwordCommand("PA0011000")).isEmpty());
    EXPECT_EQ(queueSize(), 0);
    driver->setTransferBusy(false);
    EXPECT_TRUE(dmc.requests().isEmpty());
}

TEST_F(DriverYamatakeDmcTest, ReleasingTheChannelStopsTheThreadAndTheNextCallStartsItAgain)
{
    build({"PA0011000"});
    dmc.set(1, 0x00101000, 9);
    driver->setSessionCommand({dwordCommand("PA0011000")});
    start();
    ASSERT_TRUE(waitUntil([this] { return !dmc.requests().isEmpty(); }));
    auto *user = qobject_cast<DriverChannelUser *>(driver->getThisObject());
    ASSERT_NE(user, nullptr);
    user->releaseChannel(&channel);
    const int sent = dmc.requests().size();
    QThread::msleep(50);
    EXPECT_EQ(dmc.requests().size(), sent);

    EXPECT_EQ(read(dwordCommand("PA0011000")), le32({9})) << qPrintable(driver->getLastError());
    EXPECT_GT(dmc.requests().size(), sent);
}

class DriverYamatakeDmcLowLatencyTest : public DriverYamatakeDmcTest
{
protected:
    // Time moves only as the polling thread sleeps: long periods pass at
    // once, and measured in the thread's own steps.
    SteppedClock steppedClock;

    QList<qint64> blockTimes(quint8 station) const
    {
        QList<qint64> times;
        for (const FakeDmc50::Request &request : requestsOf("WN")) {
            if (request.station == station)
                times.append(request.atMs);
        }
        return times;
    }
};

TEST_F(DriverYamatakeDmcLowLatencyTest, TheBlockIsSentAtStartCheckedAfter30sAndRenewedEvery540s)
{
    build({"PA0011000", "LOWLATENCY", "2-LOWLATENCY", "2-NA10"});
    dmc.set(1, 0x2016, 199);
    dmc.set(2, 0x2016, 200);
    driver->setSessionCommand({dwordCommand("PA0011000")});
    start();

    // Both blocks go out before the first poll.
    ASSERT_TRUE(waitUntil([this] { return dmc.requests().size() >= 3; }));
    const QList<FakeDmc50::Request> first = dmc.requests();
    const QList<quint32> block = {0x2012, 1, 0x2013, 5, 0x2014, 200, 0x2015, 5};
    EXPECT_EQ(first.at(0).command, QByteArray("WN"));
    EXPECT_EQ(first.at(0).station, 1);
    EXPECT_EQ(first.at(0).fields, block);
    EXPECT_EQ(first.at(1).command, QByteArray("WN"));
    EXPECT_EQ(first.at(1).station, 2);
    EXPECT_EQ(first.at(1).fields, block);
    EXPECT_EQ(first.at(2).command, QByteArray("RN"));

    // 199 at station 1: the block again every 30 s.
    ASSERT_TRUE(waitUntil([this] { return blockTimes(1).size() >= 3; }));
    QList<qint64> times = blockTimes(1);
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(times.at(i) - times.at(i - 1), 30000) << i;
        EXPECT_LT(times.at(i) - times.at(i - 1), 31000) << i;
    }
    bool checked = false;
    for (const FakeDmc50::Request &request : requestsOf("RN"))
        checked = checked || (request.fields == QList<quint32>{0x2016} && request.atMs > times.at(0));
    EXPECT_TRUE(checked);

    // 200: confirmed, then renewed 540 s after the last sending.
    dmc.set(1, 0x2016, 200);
    const int sent = blockTimes(1).size();
    ASSERT_TRUE(waitUntil([&] { return blockTimes(1).size() >= sent + 2; }, 15000));
    times = blockTimes(1);
    const qint64 renewal = times.at(sent + 1) - times.at(sent);
    EXPECT_GE(renewal, 540000);
    EXPECT_LT(renewal, 541000);
    EXPECT_TRUE(waitUntil([this] { return blockTimes(2).size() == blockTimes(1).size(); }));
    EXPECT_FALSE(driver->hasError()) << qPrintable(driver->getLastError());
}
