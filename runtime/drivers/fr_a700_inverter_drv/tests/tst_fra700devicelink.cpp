// The FR-A700 driver through the serial channel against the scripted
// inverters, stations 0 and 1 on one socat pty pair: parameters, alarm
// definitions and named items read and written, checked in each station's
// memory, and the inverter's misbehaviour: refusals tried again, values
// resume and nothing wrong comes in between.
#include "devicesetting.h"
#include "driverfra700.h"
#include "driversetting.h"
#include "fra700testframes.h"
#include "interface.h"
#include "linkstation.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The scripted inverters 0 and 1 on one end of a pty pair, and on the
// other the link's RS-485 channel as link control opens it, with a station
// time-out of `TimeoutMs`. A pty takes no parity, so the line runs 8N1.
class InverterLine : public ::testing::Test
{
protected:
    // Short, because the silent cases wait it out for each attempt. Tests that want every answer
    // call waitForEveryAnswer instead of depending on it.
    static constexpr int TimeoutMs = 300;

    // The pair has to exist before either end can be opened. An ASSERT that fails here also keeps
    // the test's body from running, so the tests can take a connected channel for granted.
    void SetUp() override
    {
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(device.startSerial(m_pair.slaveSide())) << qPrintable(device.lastError());
        // Kept in a member because the channel is given a bare pointer to it.
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS485, m_pair.masterSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), m_station.setting()) && channel.connect())
            << qPrintable(channel.getLastError());
    }

    // The node's setting of the next calls, as link control applies it.
    void useStation(int station, int retries = 0) { m_station.useStation(retries, station); }
    // For calls that all want their answer (see LinkStation).
    void waitForEveryAnswer() { m_station.waitForEveryAnswer(); }

    // Goes to the station of the last useStation call. An empty result means failure, and the
    // driver holds the reason.
    QByteArray read(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::WordType)
    {
        return driver.read(&channel, driverCommand(address, type));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const char *hex)
    {
        return driver.write(&channel, driverCommand(address, type), QByteArray::fromHex(hex));
    }

    // Reads Pr.1 until it gives `value` within 5 s; every value that comes
    // before must be that value too (a failed read gives none).
    bool readsResume(const QByteArray &value)
    {
        QElapsedTimer waited;
        waited.start();
        // A failed read is simply tried again until the time is up. Three time-outs of 300 ms, the
        // most a test here arranges without retries, fit well into the 5 s.
        while (!waited.hasExpired(5000)) {
            const QByteArray got = read("Pr.1");
            if (!got.isEmpty() && got != value) {
                // ADD_FAILURE does not end the function, so the return has to follow. A wrong
                // value is final: a right one later must not hide it.
                ADD_FAILURE() << "a wrong value in between: " << got.toHex().constData();
                return false;
            }
            if (got == value && !driver.hasError())
                return true;
        }
        return false;
    }

    // Google Test builds a new fixture for each test, so each one starts with its own device and
    // does not see what another test stored.
    ScriptedDevice device{QStringLiteral("fr_a700/fra700device.py"), {QStringLiteral("--stations"), QStringLiteral("0,1")}};
    Interface channel;
    DriverFR_A700 driver;

private:
    PtyPair m_pair;
    std::unique_ptr<DeviceSetting> m_line;
    // Takes the channel by name, so it has to be declared after it: members are built in order of
    // declaration and destroyed in reverse.
    LinkStation m_station{channel, DriverSetting(TimeoutMs, 0, 0, 0)};
};

} // namespace

// Puts a value into one station's memory and reads it through the driver, so the code, page,
// station and byte order must all match for the result to be right. The parameters include ones
// from each exception range of the code table, such as Pr.160, Pr.299, Pr.577, Pr.592 and Pr.905.
TEST_F(InverterLine, ParametersAndItemsAreReadFromTheStationsMemory)
{
    waitForEveryAnswer();
    const struct
    {
        int station;
        const char *area;
        // For parameters this is the parameter's own number, for alarms the word that holds the
        // pair: ALARM_DEF7 and ALARM_DEF8 are both in element (7 - 1) / 2 = 3.
        int element;
        int value;
        const char *address;
        CommunicatorCommand::DataType type;
        // The value's bytes, low first: 3000 is 0x0BB8 and reads as b8 0b.
        const char *result;
    } cases[] = {
        {0, "Pr@0", 1, 3000, "Pr.1", CommunicatorCommand::WordType, "b80b"},
        {1, "Pr@1", 1, 1200, "pr.1", CommunicatorCommand::WordType, "b004"},
        {0, "Pr@0", 302, 7, "Pr.302", CommunicatorCommand::WordType, "0700"},
        {0, "Pr@0", 160, 9999, "Pr.160", CommunicatorCommand::WordType, "0f27"},
        {0, "Pr@0", 299, 1, "Pr.299", CommunicatorCommand::DWordType, "01000000"},
        {1, "Pr@1", 577, 0xFFFF, "Pr.577", CommunicatorCommand::WordType, "ffff"},
        {0, "Pr@0", 592, 12, "Pr.592", CommunicatorCommand::WordType, "0c00"},
        {0, "Pr@0", 905, 33, "Pr.905", CommunicatorCommand::WordType, "2100"},
        {0, "Pr@0", 917, 100, "Pr.917", CommunicatorCommand::WordType, "6400"},
        {0, "Pr@0", 918, 101, "Pr.918", CommunicatorCommand::WordType, "6500"},
        {0, "Pr@0", 930, 102, "Pr.930", CommunicatorCommand::WordType, "6600"},
        {1, "Pr@1", 931, 103, "Pr.931", CommunicatorCommand::WordType, "6700"},
        {0, "OUT_FREQ@0", 0, 0x1770, "OUT_FREQ0", CommunicatorCommand::WordType, "7017"},
        {1, "OUT_I@1", 0, 123, "OUT_I0", CommunicatorCommand::WordType, "7b00"},
        {0, "OUT_V@0", 0, 2000, "OUT_V0", CommunicatorCommand::WordType, "d007"},
        {0, "OP_MODE@0", 0, 2, "OP_MODE0", CommunicatorCommand::WordType, "0200"},
        {1, "FREQ_EEPROM@1", 0, 5000, "FREQ_EEPROM0", CommunicatorCommand::WordType, "8813"},
        {0, "ISM@0", 0, 0xA1, "ISM0", CommunicatorCommand::WordType, "a100"},
        {0, "SPECIAL_MON_SEL@0", 0, 5, "SPECIAL_MON_SEL0", CommunicatorCommand::ByteType, "05"},
        {1, "SECOND@1", 0, 3, "2ND_PARAM0", CommunicatorCommand::ByteType, "03"},
        {0, "ALARM@0", 0, 0x2A05, "ALARM_DEF1", CommunicatorCommand::WordType, "052a"},
        {0, "ALARM@0", 0, 0x2A05, "ALARM_DEF2", CommunicatorCommand::ByteType, "2a"},
        {1, "ALARM@1", 3, 0xB0C1, "ALARM_DEF7", CommunicatorCommand::WordType, "c1b0"},
        {1, "ALARM@1", 3, 0xB0C1, "ALARM_DEF8", CommunicatorCommand::WordType, "b000"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.element, {c.value})) << c.address;
        // Alternating stations on one driver and channel also shows that nothing of the previous
        // station is kept for the next request.
        useStation(c.station);
        EXPECT_EQ(read(c.address, c.type).toHex(), QByteArray(c.result))
            << c.station << "-" << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
    // Each parameter access selected its page first: station 0 last read
    // Pr.930, station 1 the second parameter setting.
    EXPECT_EQ(device.get("EXT@0", 0, 1), QList<int>({9}));
    // Pr.931 had left page 9 here, so the 1 can only come from the access to 2ND_PARAM0 after it.
    EXPECT_EQ(device.get("EXT@1", 0, 1), QList<int>({1}));
}

// Each write is checked in the device's memory, since an acknowledgement alone does not show where
// the value went. The data bytes are low first: 01 for the high and 02 for the low byte in
// RUN_CMD_EXT0 arrive as 0x0102.
TEST_F(InverterLine, WritesReachTheStationsMemoryAndNoOther)
{
    waitForEveryAnswer();
    const struct
    {
        int station;
        const char *address;
        CommunicatorCommand::DataType type;
        const char *data;
        const char *area;
        int element;
        // The elements from `element` on. The reset and alarm clear areas are compared over two of
        // them, a 1 and then the word sent, so that the command is seen to arrive once and with
        // its data.
        QList<int> values;
    } cases[] = {
        {0, "Pr.1", CommunicatorCommand::WordType, "b80b", "Pr@0", 1, {3000}},
        {1, "Pr.302", CommunicatorCommand::WordType, "0100", "Pr@1", 302, {1}},
        {0, "Pr.240", CommunicatorCommand::DWordType, "0a000000", "Pr@0", 240, {10}},
        {0, "Pr.7", CommunicatorCommand::DWordType, "ffffffff", "Pr@0", 7, {0xFFFF}},
        {1, "Pr.900", CommunicatorCommand::WordType, "3412", "Pr@1", 900, {0x1234}},
        {0, "FREQ_RAM0", CommunicatorCommand::WordType, "7017", "FREQ_RAM@0", 0, {6000}},
        {0, "FREQ_EEPROM0", CommunicatorCommand::WordType, "8813", "FREQ_EEPROM@0", 0, {5000}},
        {1, "OP_MODE0", CommunicatorCommand::WordType, "0100", "OP_MODE@1", 0, {1}},
        {0, "SPECIAL_MON_SEL0", CommunicatorCommand::WordType, "0500", "SPECIAL_MON_SEL@0", 0, {5}},
        {0, "RUN_CMD0", CommunicatorCommand::ByteType, "02", "RUN_CMD@0", 0, {2}},
        {1, "RUN_CMD_EXT0", CommunicatorCommand::WordType, "0201", "RUN_CMD_EXT@1", 0, {0x0102}},
        {0, "2ND_PARAM0", CommunicatorCommand::ByteType, "01", "SECOND@0", 0, {1}},
        {0, "INVERTER_RST0", CommunicatorCommand::WordType, "9696", "RESET@0", 0, {1, 0x9696}},
        {1, "ALARM_DEF_CLR0", CommunicatorCommand::WordType, "9696", "ALARM_CLR@1", 0, {1, 0x9696}},
    };
    for (const auto &c : cases) {
        useStation(c.station);
        EXPECT_TRUE(write(c.address, c.type, c.data))
            << c.station << "-" << c.address << ": " << qPrintable(driver.getLastError());
        // Asks for as many elements as the case lists, one for most items and two for the
        // commands.
        EXPECT_EQ(device.get(QLatin1String(c.area), c.element, c.values.size()), c.values) << c.address;
    }
    // The other station and the neighbours kept their memory.
    EXPECT_EQ(device.get("Pr@1", 1, 1), QList<int>({0}));
    // Station 1 was the one that got Pr.302, and station 0 got Pr.1 but not its neighbour Pr.2, so
    // a wrong station or code would leave a value in one of these places.
    EXPECT_EQ(device.get("Pr@0", 302, 1), QList<int>({0}));
    EXPECT_EQ(device.get("Pr@0", 2, 1), QList<int>({0}));
    EXPECT_EQ(device.get("RESET@1", 0, 1), QList<int>({0}));
    EXPECT_EQ(device.get("FREQ_RAM@1", 0, 1), QList<int>({0}));
}

// The same refusals as on the scripted channel, here seen from the inverter's side: its log has to
// stay empty and its memory unchanged.
TEST_F(InverterLine, WhatIsRefusedBeforeSendingLeavesTheLineQuiet)
{
    ASSERT_TRUE(device.clearLog());
    // Three retries, so that a refusal wrongly taken for a failed exchange would have every chance
    // to send something.
    useStation(0, 3);
    EXPECT_TRUE(read("Pr.24").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address: Pr.24"));
    EXPECT_FALSE(write("Pr.24", CommunicatorCommand::WordType, "0100"));
    EXPECT_FALSE(write("OUT_FREQ0", CommunicatorCommand::WordType, "0100"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("OUT_FREQ0 : no support writing command"));
    EXPECT_FALSE(write("Pr.1", CommunicatorCommand::BitType, "01"));
    EXPECT_FALSE(write("Pr.1", CommunicatorCommand::DWordType, "00000100"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Pr.1 : value does not fit 16 bits"));
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_EQ(device.get("Pr@0", 1, 1), QList<int>({0}));
}

// The device refuses one request and then works normally. With a retry available, a driver that
// asked again would get its value, so an empty read and a single logged request together show that
// it did not.
TEST_F(InverterLine, ARefusalOfAnyCodeIsNotAskedAgain)
{
    ASSERT_TRUE(device.set("Pr@0", 1, {3000}));
    for (const char *code : {"0", "2", "3", "4", "7", "A", "B", "C"}) {
        useStation(0, 1);
        ASSERT_TRUE(device.clearLog());
        ASSERT_TRUE(device.fault("nak", 1, {{"code", code}}));
        EXPECT_TRUE(read("Pr.1").isEmpty()) << code;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: H%1").arg(QLatin1String(code))) << code;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << code;
        // The refused request is the page selection. One entry means that it was not repeated and
        // that the parameter's own read was not sent after it.
        EXPECT_EQ(device.requests().size(), 1) << code;
        // The next call succeeds at once: a refusal must not leave the driver or the line in a
        // state that spoils later requests.
        EXPECT_EQ(read("Pr.1").toHex(), QByteArray("b80b")) << code;

        // A refused write is not sent again and changes nothing.
        ASSERT_TRUE(device.clearLog());
        ASSERT_TRUE(device.fault("nak", 1, {{"code", code}}));
        // FREQ_RAM0 needs no page, so here the refusal meets the write itself.
        EXPECT_FALSE(write("FREQ_RAM0", CommunicatorCommand::WordType, "0a00")) << code;
        EXPECT_EQ(device.requests().size(), 1) << code;
        EXPECT_EQ(device.get("FREQ_RAM@0", 0, 1), QList<int>({0})) << code;
    }
    // The inverter's own refusal: a parameter write with a value it does not take.
    useStation(0, 0);
    // No fault is set for this one: the device judges the value 9 by itself and answers with code
    // C.
    EXPECT_FALSE(write("OP_MODE0", CommunicatorCommand::WordType, "0900"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: HC"));
}

// Each case runs twice. First all attempts of one read are spoiled and the text is checked; then
// the faults run out while Pr.1 is read over and over, and what is handed back must be either
// nothing or the stored value.
TEST_F(InverterLine, AMisbehavingReplyIsNeverAValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"other_station", {}, "invalid response"},
        {"other_station", {{"station", 1}}, "invalid response"},
        {"bad_sum", {}, "checksum error"},
        {"ack_for_read", {}, "packet loss"},
        {"cut", {}, "packet loss"},
        {"cut", {{"keep", 7}}, "packet loss"},
        {"garble", {{"index", 3}}, "checksum error"},
        {"replace", {{"hex", "060030300d"}}, "invalid response"},
        {"silence", {}, "Inverter no response"},
    };
    ASSERT_TRUE(device.set("OUT_FREQ@0", 0, {0x1770}));
    // 0x0A0B differs from OUT_FREQ's 0x1770, so a late reply to the earlier read would be seen as
    // a wrong value.
    ASSERT_TRUE(device.set("Pr@0", 1, {0x0A0B}));
    for (const auto &c : cases) {
        // Every attempt misbehaves: no value and the failure's text.
        useStation(0, 1);
        // Two faults for one attempt and one retry: with fewer the read would succeed, with more a
        // fault would be left over for the next step.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(read("OUT_FREQ0").isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        // A few more misbehave, extension writes among them, then the
        // parameter's value comes back, nothing else before it.
        useStation(0, 0);
        // Without retries each failed read spends a single fault, as a page selection that fails
        // ends the read. The later reads therefore meet the remaining faults one after the other.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 3, c.parameters));
        // The stored 0x0A0B, low byte first.
        EXPECT_TRUE(readsResume(QByteArray::fromHex("0b0a"))) << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

// Bytes that are not the asked station's answer come directly before it in the same exchange. The
// driver has to skip them and go on reading, instead of failing and sending the request again.
TEST_F(InverterLine, AnotherStationsWholeReplyOrStrayBytesBeforeTheInvertersArePassedOver)
{
    ASSERT_TRUE(device.set("OUT_FREQ@0", 0, {0x1770}));
    // No retries, so a value can only come from the first exchange.
    useStation(0);
    // Station 1's replies (a neighbour's late ones) of every kind.
    const QByteArray before[] = {fraData("01" "0BB8"), fraNak("01", '4'), fraAck("01"), "00"};
    for (const QByteArray &bytes : before) {
        SCOPED_TRACE(bytes.toHex().constData());
        const QJsonObject junk{{"hex", QString::fromLatin1(bytes.toHex())}};
        ASSERT_TRUE(device.clearLog());
        // Used up by the read. The fault is set again below, where it meets the write's page
        // selection.
        ASSERT_TRUE(device.fault("junk", 1, junk));
        EXPECT_EQ(read("OUT_FREQ0").toHex(), QByteArray("7017")) << qPrintable(driver.getLastError());
        ASSERT_TRUE(device.fault("junk", 1, junk));
        EXPECT_TRUE(write("Pr.1", CommunicatorCommand::WordType, "0b0a")) << qPrintable(driver.getLastError());
        EXPECT_EQ(device.get("Pr@0", 1, 1), QList<int>{0x0A0B});
        // The read, the page's extension write and the parameter's: none
        // sent again.
        EXPECT_EQ(device.requests().size(), 3);
    }
}

TEST_F(InverterLine, LowerCaseSumsAndSlowOrSplitRepliesAreTaken)
{
    // A second late, well within the time-out however busy the machine.
    waitForEveryAnswer();
    // All three replies are correct in content. They differ in the case of the sum's digits, in a
    // pause after the third character, which makes the driver collect the reply in pieces, or in
    // coming after 1000 ms, which is longer than the fixture's 300 ms.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
    } cases[] = {
        {"lower_sum", {}},
        {"split", {{"at", 3}, {"pause_ms", 100}}},
        {"slow", {{"ms", 1000}}},
    };
    // The sum of the reply with 0AE5 is 4B, so a lower-case sum really differs from the upper-case
    // one.
    ASSERT_TRUE(device.set("OUT_FREQ@0", 0, {0x0AE5}));
    for (const auto &c : cases) {
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, c.parameters));
        EXPECT_EQ(read("OUT_FREQ0").toHex(), QByteArray("e50a")) << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

// With no station 2 on the line nothing answers, and nothing refuses either, so each retry is used
// before the call fails.
TEST_F(InverterLine, AStationThatIsNotOnTheLineIsSilenceTriedWithEveryRetry)
{
    // Two retries after the first attempt make the three requests expected at the end.
    useStation(2, 2);
    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(read("OUT_FREQ0").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Inverter no response"));
    const QString request = QString::fromLatin1(fraRequest("026F1").toHex());
    // The device hears requests for any station, even those it does not answer, and logs them as
    // hexadecimal text. All three must be the same whole frame, addressed to station 02.
    EXPECT_EQ(device.requestsOnceHeard(3), QStringList({request, request, request}));
}
