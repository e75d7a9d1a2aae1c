// The MES link driver through the serial channel against the scripted MES
// host on a socat pty pair: the host's asks and control records answered,
// the run state sent, and a host that spoils its frames or goes away.
#include "driversirubameslink.h"
#include "serialdevicelink.h"
#include "sirubadevicetesting.h"
#include "sirubatesting.h"

#include <gtest/gtest.h>

namespace {

// Runs DriverSirubaMesLink on a live serial channel and judges it from both ends: by what its
// addresses read back and by what the scripted host recorded. A test fills the outgoing data
// through write(), makes the host act with tellPeer(), then waits in frames() for the host's JSON
// records. SetUp() must start the link before the driver gets the channel, and TearDown() gives
// the channel back while both members still exist. The host's log grows through a test, so a
// frames() count includes the earlier records until clear_log is sent.
class MesDeviceLink : public ::testing::Test
{
protected:
    MesDeviceLink()
        : link(QStringLiteral("siruba/meshost.py"), {QStringLiteral("--answer-ms"), QStringLiteral("800")}, 9600,
               DriverSetting(200, 0, 0, 0))
    {
    }
    void SetUp() override
    {
        // A fatal assertion inside start() would only leave start(); the macro stops SetUp() too,
        // so the driver is not initialised on a link that never came up.
        ASSERT_NO_FATAL_FAILURE(link.start());
        ASSERT_TRUE(driver.initialize(&link.channel));
    }
    // GoogleTest calls this even after a fatal failure in SetUp(), so the release can come without
    // a successful initialize().
    void TearDown() override { driver.releaseChannel(&link.channel); }

    bool write(const QString &address, const QByteArray &data)
    {
        return driver.write(&link.channel, sirubaCommand(address, CommunicatorCommand::BlockType, data.size()), data);
    }
    QByteArray read(const QString &address, int length)
    {
        return driver.read(&link.channel, sirubaCommand(address, CommunicatorCommand::BlockType, length));
    }
    // The host's records once `count` are in.
    QJsonArray frames(int count)
    {
        // The wait is satisfied by more than `count` records too, so the callers assert the exact
        // size before they index the array.
        return peerRecordsWhen(link.device, "frames", [count](const QJsonArray &r) { return r.size() >= count; });
    }
    // A record without "problems" also gives an empty list, so the tests check the record's kind
    // beside it.
    static QStringList problemsOf(const QJsonValue &record)
    {
        return record.toObject().value(QStringLiteral("problems")).toVariant().toStringList();
    }

    // Declared before the driver and so destroyed after it, since the driver is handed a pointer
    // to link.channel.
    SerialDeviceLink link;
    DriverSirubaMesLink driver;
};

} // namespace

TEST_F(MesDeviceLink, TheHostsAskGetsTheRegistrationReport)
{
    ASSERT_TRUE(write(QStringLiteral("RegRep0"), QByteArray(1, '\x81')));
    ASSERT_TRUE(write(QStringLiteral("RegRep4"), QByteArray("AB")));
    ASSERT_TRUE(write(QStringLiteral("RegRep49"), QByteArray(1, '\x7E')));
    ASSERT_TRUE(tellPeer(link.device, "ask"));
    const QJsonArray got = frames(1);
    ASSERT_EQ(got.size(), 1);
    const QJsonObject report = got[0].toObject();
    EXPECT_EQ(report.value("kind").toString(), "registration_report");
    EXPECT_EQ(report.value("answers").toString(), "registration_ask");
    EXPECT_TRUE(problemsOf(report).isEmpty()) << qPrintable(problemsOf(report).join(','));
    // The written 41 42 and 30 stars for the bytes left at zero fill the 32-byte text field, which
    // starts at offset 4.
    EXPECT_EQ(report.value("text").toString(), "4142" + QString("2a").repeated(30));
    EXPECT_GE(report.value("after_ms").toInt(), 130);
    EXPECT_EQ(link.device.get("REGISTRATION", 0, 1), QList<int>{0x81});
    // Offsets 0 and 49 lie outside the text field (4 to 35), so their bytes must arrive unchanged.
    EXPECT_EQ(link.device.get("REGISTRATION", 49, 1), QList<int>{0x7E});
}

TEST_F(MesDeviceLink, TheControlRecordIsKeptAndAnsweredWithTheReport)
{
    ASSERT_TRUE(write(QStringLiteral("EquipControlRep0"), QByteArray::fromHex("030102030405")));
    // Only bytes 1 and 2 are set here; the 03 that leads the read at the end is not written by the
    // test.
    ASSERT_TRUE(link.device.set("CONTROL", 1, {0x11, 0x22}));
    ASSERT_TRUE(tellPeer(link.device, "control"));
    const QJsonArray got = frames(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toObject().value("kind").toString(), "control_report");
    EXPECT_EQ(got[0].toObject().value("answers").toString(), "equipment_control");
    EXPECT_TRUE(problemsOf(got[0]).isEmpty());
    // The parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(link.device.get("CONTROL_REPORT", 0, 6), (QList<int>{3, 1, 2, 3, 4, 5}));
    EXPECT_EQ(read(QStringLiteral("EquipControl0"), 3), QByteArray::fromHex("031122"));
}

TEST_F(MesDeviceLink, RunStateOneSendsTheRecord)
{
    ASSERT_TRUE(write(QStringLiteral("RunStateData0"), QByteArray(1, '\x05')));
    ASSERT_TRUE(write(QStringLiteral("RunStateData4"), QByteArray("CD")));
    ASSERT_TRUE(write(QStringLiteral("RunStateData85"), QByteArray(1, '\x55')));
    // This write triggers the sending, so it has to follow the three that fill the record.
    ASSERT_TRUE(write(QStringLiteral("SET_RUN_STATE"), QByteArray(1, '\x01')));
    const QJsonArray got = frames(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toObject().value("kind").toString(), "run_state");
    EXPECT_TRUE(problemsOf(got[0]).isEmpty());
    EXPECT_EQ(got[0].toObject().value("text").toString(), "4344" + QString("2a").repeated(30));
    EXPECT_EQ(link.device.get("RUN_STATE", 0, 1), QList<int>{5});
    EXPECT_EQ(link.device.get("RUN_STATE", 85, 1), QList<int>{0x55});
}

TEST_F(MesDeviceLink, SpoiledFramesAreNotAnsweredAndAnAskBehindStrayBytesIs)
{
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        const char *kind; // what stands for the ask in the host's record
    } faults[] = {
        {"no_magic", {}, "missing"},
        {"bad_crc", {{"index", 2}}, "missing"},
        {"cut", {}, "missing"},
        {"junk", {{"hex", "5A5A5A"}}, "registration_report"},
        {"split", {{"at", 5}, {"pause_ms", 30}}, "registration_report"},
    };
    // Nothing clears the log between faults, so the expected size rises by one a round and last()
    // is the current ask.
    int asks = 0;
    for (const auto &fault : faults) {
        ASSERT_TRUE(link.device.fault(QLatin1String(fault.mode), 1, fault.parameters));
        ASSERT_TRUE(tellPeer(link.device, "ask"));
        ++asks;
        // A spoiled ask waits its time and stands as missing.
        const QJsonArray got = frames(asks);
        ASSERT_EQ(got.size(), asks) << fault.mode;
        EXPECT_EQ(got.last().toObject().value("kind").toString(), QLatin1String(fault.kind)) << fault.mode;
    }
    // An ask without a fault shows that nothing left over from the spoiled frames disturbs the
    // next one.
    ASSERT_TRUE(tellPeer(link.device, "ask"));
    const QJsonArray got = frames(asks + 1);
    ASSERT_EQ(got.size(), asks + 1);
    EXPECT_EQ(got.last().toObject().value("kind").toString(), "registration_report");
    EXPECT_TRUE(problemsOf(got.last()).isEmpty());
}

TEST_F(MesDeviceLink, AHostGoneDuringASendIsHeardAgainOnceBack)
{
    ASSERT_TRUE(link.device.fault("away", 1, {{"after", 10}, {"ms", 400}}));
    const bool sent = write(QStringLiteral("SET_RUN_STATE"), QByteArray(1, '\x01'));
    // Whether the send still succeeds depends on when the host goes, so only the agreement of the
    // result with hasError() is checked.
    EXPECT_EQ(sent, !driver.hasError());
    ASSERT_TRUE(peerLineBack(link.device));
    // Drops a run state record that may have got through, so that the single record expected below
    // is the answer to the ask.
    ASSERT_TRUE(tellPeer(link.device, "clear_log"));
    ASSERT_TRUE(tellPeer(link.device, "ask"));
    const QJsonArray got = frames(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toObject().value("kind").toString(), "registration_report");
    EXPECT_TRUE(problemsOf(got[0]).isEmpty()) << qPrintable(problemsOf(got[0]).join(','));
}
