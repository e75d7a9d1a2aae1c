// The slave's setting: its defaults, its stream form and the service's
// check of the station.
#include "kdatastream.h"
#include "mbrtuslaveservice.h"
#include "mbrtuslavesetting.h"
#include "messagecapture.h"

#include <gtest/gtest.h>

namespace {

// Gives the raw bytes, so that tests can compare the stream itself and not just what is read back
// from it.
QByteArray streamed(const MbRTUSlaveSetting &setting)
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << setting;
    return bytes;
}

} // namespace

TEST(MbRTUSlaveSettingTest, ANewSettingStreamsItsDefaults)
{
    // Version head, enabled, the device setting's own bytes (type 16,
    // "COM1", 4800 baud, 7 data bits, stop code 0, parity 0, station 1,
    // link -1, IP index 0, no pairs), read cache, time-out 3000, prevent.
    const QByteArray expected = QByteArray::fromHex("0000005f"
                                                    "00"
                                                    "00000030"
                                                    "00000010"
                                                    "00000008" "0043004f004d0031"
                                                    "000012c0" "00000007" "00000000" "00000000" "00000001"
                                                    "ffffffff" "00000000" "00000000"
                                                    "00"
                                                    "00000bb8"
                                                    "00");
    // Fixes the layout. If fields changed places in both writing and reading, the round trip in
    // the next test would still pass, but this would not.
    EXPECT_EQ(streamed(MbRTUSlaveSetting()).toHex(), expected.toHex());
}

TEST(MbRTUSlaveSettingTest, EveryFieldComesBackFromItsStream)
{
    MbRTUSlaveSetting setting;
    // Each value differs from the default, so a field left out of the stream comes back as its
    // default and is noticed.
    setting.setEnabled(true);
    setting.setDevType(DEVICE_RS485);
    setting.setDevStr(QStringLiteral("COM7"));
    setting.setBaudrate(38400);
    setting.setDataBits(8);
    setting.setStopBits(2);
    setting.setParity(2);
    setting.setStationNo(17);
    setting.setForceUsingReadCache(true);
    setting.setTagsRwTimeout(750);
    setting.setPreventTimeout(true);
    for (const MbRTUSlaveSetting &original : {MbRTUSlaveSetting(), setting}) {
        QByteArray bytes = streamed(original);
        MbRTUSlaveSetting back;
        // Neither original has this station. Without it, a read that changed nothing would pass
        // for the default setting.
        back.setStationNo(99);
        KDataStream in(&bytes, KDataStream::Read);
        in >> back;
        // After a failed read the comparisons below would say little, so the test ends here.
        ASSERT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(back.isEnabled(), original.isEnabled());
        EXPECT_EQ(back.getDevType(), original.getDevType());
        EXPECT_EQ(back.getDevStr(), original.getDevStr());
        EXPECT_EQ(back.getBaudrate(), original.getBaudrate());
        EXPECT_EQ(back.getDataBits(), original.getDataBits());
        EXPECT_EQ(back.getStopBits(), original.getStopBits());
        EXPECT_EQ(back.getParity(), original.getParity());
        EXPECT_EQ(back.getStationNo(), original.getStationNo());
        EXPECT_EQ(back.forceUsingReadCache(), original.forceUsingReadCache());
        EXPECT_EQ(back.tagsRwTimeout(), original.tagsRwTimeout());
        EXPECT_EQ(back.preventTimeout(), original.preventTimeout());
        // Covers the streamed fields that have no check of their own above, such as the link and
        // the IP index.
        EXPECT_EQ(streamed(back), bytes);
    }
}

TEST(MbRTUSlaveSettingTest, CopiesCarryTheWholeDeviceSetting)
{
    MbRTUSlaveSetting setting;
    setting.setDevStr(QStringLiteral("COM3"));
    setting.setStationNo(9);
    const MbRTUSlaveSetting copy = setting;
    // Starts out empty and with zeros, so the values found below must have come from the copy.
    // Port and station were set by the test; type, 4800 baud and 7 data bits are the defaults,
    // which have to be carried over as well.
    DeviceSetting device(DEVICE_NONE, QString(), 0, 0, 0, 0);
    copy.getDeviceSetting(device);
    EXPECT_EQ(device.deviceType, DEVICE_RS232);
    EXPECT_EQ(device.portName, QStringLiteral("COM3"));
    EXPECT_EQ(device.baudRate, 4800);
    EXPECT_EQ(device.dataBits, 7);
    EXPECT_EQ(device.hmiStationId, 9);
    EXPECT_TRUE(device.driverName.isEmpty());
    EXPECT_TRUE(device.socketList().isEmpty());
}

TEST(MbRTUSlaveServiceTest, AStationNoSlaveMayHaveIsRefused)
{
    // One service takes all the settings in turn, so a refusal must not keep it from accepting the
    // next one.
    MbRTUSlaveService service;
    struct Case
    {
        int station;
        bool taken;
    };
    // Both ends of the range and their neighbours. 0 is the broadcast address, which no slave can
    // have as its own; 248 is the first number above the range.
    for (const Case &c : {Case{0, false}, Case{1, true}, Case{247, true}, Case{248, false}, Case{-1, false}}) {
        MbRTUSlaveSetting setting;
        setting.setStationNo(c.station);
        // New for each station, so that the message of one case is not found in the next.
        MessageCapture messages;
        EXPECT_EQ(service.config(setting), c.taken) << c.station;
        // The message has to come with a refusal and must stay away when the station is taken.
        EXPECT_EQ(messages.contains(QStringLiteral("station %1 is outside 1..247").arg(c.station)), !c.taken)
            << c.station;
    }
}
