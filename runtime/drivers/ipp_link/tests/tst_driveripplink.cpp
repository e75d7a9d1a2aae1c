/*
 * Runs DriverIppLink against a fake device over real TCP and compares request bytes, decoded
 * values, error texts and connection counts. A test sets device points or scripts replies, calls
 * read() or write(), then looks at requests() and the driver's error state. Scripted replies are
 * used up first, after which the device answers from its points. The fixture starts the bench and
 * builds a standard project beforehand; the DriverIppLinkProject tests set up their own bench
 * because they begin with a missing or altered project, or compare several drivers.
 */
#include "driveripplink.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "ipplinkbench.h"
#include "recipemacrosource.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using Type = CommunicatorCommand::DataType;
constexpr Type Bit = CommunicatorCommand::BitType;
constexpr Type Byte = CommunicatorCommand::ByteType;
constexpr Type Word = CommunicatorCommand::WordType;

// Meter 2 on the wire: the values 1.5, -2.25, 3, 4.002, 0 and 7.001, then
// the raw bytes 0A 0B 0C 0D.
const QByteArray meterTwo = QByteArray::fromHex("0001 01F4 FFFE FF06 0003 0000 0004 0002 0000 0000 0007 0001 0A0B0C0D");

// DO bits 0, 1, 2 and 9 and DI bits 0 and 3 of station 1.
const QJsonArray standardTags{"DO1", "DO2", "DO3", "DO10", "DI1", "DI4"};

// GoogleTest makes a new fixture for each test, so project data, recipe commands and errors kept
// in one driver do not reach the next test.
class DriverIppLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device comes first because the project stores its port. A failure here also keeps
        // the test body from running.
        ASSERT_TRUE(bench.start());
        ASSERT_TRUE(bench.buildProject(standardTags));
    }

    Interface &channel() { return *bench.channel; }

    // An address without a station prefix goes to the station the channel is set to, which is 1
    // unless configureChannel() changes it.
    QByteArray read(const QString &address, Type type, int length)
    {
        return driver.read(&channel(), makeCommand(address, type, length));
    }

    bool write(const QString &address, Type type, int length, const QByteArray &data)
    {
        return driver.write(&channel(), makeCommand(address, type, length), data);
    }

    // Frames the device received since the last clearRequests(), as hex text so that a mismatch
    // prints readably.
    QStringList requests() const
    {
        QStringList frames;
        for (const QByteArray &frame : bench.device.requests())
            frames.append(hex(frame));
        return frames;
    }

    // Declared ahead of the driver, so the channel and the project folder outlive it.
    IppLinkBench bench;
    DriverIppLink driver;
};

// Recipe group 3 holds two recipes of two fields: port 2, then "ABC".
class ComPortRecipes : public RecipeMacroSource
{
public:
    // Installed for as long as the object lives; the destructor puts the inert source back, which
    // ComPortCommandWithoutRecipesFails relies on when it runs in the same process.
    ComPortRecipes() { install(this); }
    ~ComPortRecipes() override { install(nullptr); }

    int getRecipeItemNum(int group) override
    {
        // Counted to show whether the driver loads the commands once or at each write.
        ++itemQueries;
        return group == 3 ? 2 : 0;
    }
    int getRecipeFieldNum(int group) override { return group == 3 ? 2 : 0; }
    void getRecipeValue(int group, int firstRecipe, int firstField, QList<QByteArray> &values, int size,
                        int fieldCount, int recipeCount) override
    {
        // Read in sequence, the fields give 02 41 42 43: the port, then three data bytes.
        const QList<QByteArray> recipes[] = {{"\x02", "A"}, {"B", "C"}};
        // A query of another shape leaves `values` alone, so the expected frame would not come
        // out. The accepted one asks for one recipe of two one-byte fields; firstRecipe indexes
        // the table and must be 0 or 1.
        if (group != 3 || firstField != 0 || size != 1 || fieldCount != 2 || recipeCount != 1)
            return;
        values = recipes[firstRecipe];
    }

    int itemQueries = 0;
};

// A channel whose error texts already name what failed.
class LabelledErrorChannel : public Interface
{
public:
    // Holds the "> " that the driver's own access prefixes end in.
    QString getLastError() override { return QStringLiteral("peer> gone"); }
};

} // namespace

TEST(DriverIppLinkValues, WhatTheDriverTellsAboutItself)
{
    DriverIppLink driver;
    // The calls go through the interface, so an override that does not match its virtual would
    // show.
    DriverInterface &base = driver;
    EXPECT_EQ(base.name(), QStringLiteral("ZUD-Oviv"));
    EXPECT_EQ(base.vender(), QStringLiteral("Zevediduv"));
    EXPECT_EQ(base.getVersionNumber(), QStringLiteral("1.0.0"));
    EXPECT_EQ(base.totalSize(), 1000);
    EXPECT_EQ(base.getBlockAccessSize(), 1000);
    EXPECT_EQ(base.getBitBlockAccessSize(), 1000);
    EXPECT_EQ(base.supportedCommunicationFlags(), 256);
    EXPECT_EQ(base.getStringBasedDefaultDriverSetting(), QStringLiteral("5001"));
    EXPECT_FALSE(base.validation(QStringLiteral("DO1")));
    EXPECT_TRUE(base.initialize(nullptr));
    EXPECT_FALSE(base.isSupportSessionCommand());
    EXPECT_EQ(base.getThisObject(), &driver);
    EXPECT_FALSE(base.hasError());

    // The getters hand over ownership, so the test has to delete what they return; the same goes
    // for the station settings below.
    const std::unique_ptr<DeviceSetting> device(base.getDefaultSerialDeviceSetting());
    EXPECT_EQ(device->deviceType, DEVICE_TCP);
    EXPECT_EQ(device->portName, QStringLiteral("COM2"));
    EXPECT_EQ(device->baudRate, 9600);
    EXPECT_EQ(device->dataBits, 8);
    EXPECT_EQ(device->stopBits, 0);
    EXPECT_EQ(device->parity, 2);
    const std::unique_ptr<DriverSetting> station(base.getDefaultDriverSetting());
    EXPECT_EQ(station->timeout, 3000);
    EXPECT_EQ(station->retry, 3);
    EXPECT_EQ(station->stationId, 0);
    EXPECT_EQ(station->delay, 0);

    EXPECT_STREQ(driver.metaObject()->className(), "DriverIppLink");
    // Compared with &base, not &driver: an interface base may sit at another address than the
    // object, and the void pointer hides a missing adjustment from the compiler.
    EXPECT_EQ(driver.qt_metacast("DriverInterface"), static_cast<void *>(&base));
    EXPECT_EQ(driver.qt_metacast(DriverInterface_iid), static_cast<void *>(&base));
}

TEST_F(DriverIppLinkTest, EachAddressKindSendsItsRequestAndReturnsTheDeviceData)
{
    // Device points count from 0 and addresses from 1, so DO5 is point 4. Points 4 and 6 on with 5
    // off read as 101, that is 05.
    bench.device.setDigitalOutput(4, true);
    bench.device.setDigitalOutput(6, true);
    // DI4 starts at point 3, so this input is the second bit of the read: 02.
    bench.device.setDigitalInput(4, true);
    // The arguments are the kind of analogue read, the channel and the value.
    bench.device.setAnalogInput(1, 1, 0x21);
    bench.device.setAnalogInput(1, 2, 0x22);
    bench.device.setAnalogInput(1, 3, 0x23);
    bench.device.setAnalogInput(0, 0, 0x1234);
    bench.device.setAnalogInput(0, 1, 0xABCD);
    bench.device.setAnalogInput(2, 2, 0x0102);
    // Points 1 to 5 get 1, 2, 3, 0, 1, the values CURTAIN2 reads; five of them need a second data
    // byte.
    for (int i = 1; i <= 5; ++i)
        bench.device.setCurtain(i, quint8(i % 4));
    bench.device.setMeter(2, meterTwo);

    struct Case
    {
        const char *address;
        Type type;
        int length;
        const char *request;
        const char *result;
    };
    // Meter items count from 0 and come out as 32-bit little-endian thousandths: 1.5 is 1500 = 5DC
    // hex, -2.25 is -2250 = FFFFF736 hex. Item 5 is 7001 = 1B59 hex, and the raw bytes behind it
    // stay in wire order. DIMMER1 starts at channel 1, as AILOOP2 does, while AIAVG1 starts at 0.
    const Case cases[] = {
        {"DO5", Bit, 3, "01 00 03 01 04 03", "05"},
        {"TOGDO5", Bit, 1, "01 00 03 01 04 01", "01"},
        {"DI4", Bit, 2, "01 00 03 02 03 02", "02"},
        {"AILOOP2", Byte, 3, "01 00 04 05 01 01 03", "21 22 23"},
        {"AIAVG1", Word, 2, "01 00 04 05 00 00 02", "34 12 CD AB"},
        {"AIRAW3", Word, 1, "01 00 04 05 02 02 01", "02 01"},
        {"DIMMER1", Byte, 3, "01 00 04 05 01 01 03", "21 22 23"},
        {"CURTAIN2", Byte, 5, "01 00 03 07 01 05", "01 02 03 00 01"},
        {"METER_CH2_0", Byte, 8, "01 00 04 30 07 02 FF", "DC 05 00 00 36 F7 FF FF"},
        {"METER_CH2_3", Byte, 4, "01 00 04 30 07 02 FF", "A2 0F 00 00"},
        {"METER_CH2_5", Byte, 8, "01 00 04 30 07 02 FF", "59 1B 00 00 0A 0B 0C 0D"},
    };
    for (const Case &c : cases) {
        bench.device.clearRequests();
        const QByteArray result = read(QString::fromLatin1(c.address), c.type, c.length);
        EXPECT_FALSE(driver.hasError()) << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_EQ(requests(), QStringList{QString::fromLatin1(c.request)}) << c.address;
        EXPECT_EQ(hex(result), QString::fromLatin1(c.result)) << c.address;
        // The channel handed in reads as unconnected after an access; driver.isConnected() is the
        // call that tells whether the driver still has its connection.
        EXPECT_FALSE(channel().isConnected()) << c.address;
    }
}

TEST_F(DriverIppLinkTest, EachWriteKindSendsItsRequest)
{
    struct Case
    {
        const char *address;
        Type type;
        int length;
        const char *data;
        const char *request;
    };
    // The rows build on one another: the toggle acts on an output the first row wrote. Three bytes
    // of dimmer data are padded to two 16-bit channels. An event goes out last byte first in four
    // bytes: 11 22 becomes 00 00 22 11, and of five bytes the fifth is dropped.
    const Case cases[] = {
        {"DO3", Bit, 3, "05", "01 00 05 03 02 03 01 02"},
        {"TOGDO5", Bit, 2, "01", "01 00 03 04 04 02"},
        {"DIMMERVALUE3", Byte, 3, "112233", "01 00 08 06 02 02 04 11 22 33 00"},
        {"LOOPCTRLOUT1", Byte, 3, "050607", "01 00 07 06 00 03 03 05 06 07"},
        {"CURTAIN1", Byte, 5, "0102030002", "01 00 06 08 00 05 02 39 02"},
        {"BROADCASTEVENT1", Byte, 2, "1122", "01 00 05 09 00 00 22 11"},
        {"BROADCASTEVENT1", Byte, 5, "1122334455", "01 00 05 09 44 33 22 11"},
        {"SLAVERESET1", Bit, 1, "01", "01 00 02 21 01"},
        {"SLAVERESETTODEFAULT1", Bit, 1, "01", "01 00 02 21 02"},
    };
    for (const Case &c : cases) {
        bench.device.clearRequests();
        EXPECT_TRUE(write(QString::fromLatin1(c.address), c.type, c.length, fromHex(c.data)))
            << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_EQ(requests(), QStringList{QString::fromLatin1(c.request)}) << c.address;
        EXPECT_FALSE(channel().isConnected()) << c.address;
    }
    // The DO write and the toggle reached the device's outputs: 2 and 4 set by
    // the write, then 4 and 5 toggled.
    const bool expected[] = {false, false, true, false, false, true, false};
    for (int point = 0; point < 7; ++point)
        EXPECT_EQ(bench.device.digitalOutput(point), expected[point]) << point;
    // The bytes 39 02 carry 1, 2, 3, 0, 2: point 1 checks the first byte, point 4 the second.
    EXPECT_EQ(bench.device.curtain(1), 2);
    EXPECT_EQ(bench.device.curtain(4), 2);
}

TEST_F(DriverIppLinkTest, AddressesWithoutDeviceDataReadAsZerosWithoutIo)
{
    struct Case
    {
        const char *address;
        Type type;
        int length;
        const char *result;
    };
    // The result still has the size asked for: one word gives 2 bytes, 10 bits give 2 and 8 bits
    // give 1. AILOOP1 has device data, but not for a bit read.
    const Case cases[] = {
        {"DIMMERVALUE1", Byte, 3, "00 00 00"},
        {"LOOPCTRLOUT1", Word, 1, "00 00"},
        {"BROADCASTEVENT1", Byte, 4, "00 00 00 00"},
        {"SLAVERESET1", Byte, 1, "00"},
        {"COMPORTCMD1", Byte, 2, "00 00"},
        {"X5", Bit, 10, "00 00"},
        {"AILOOP1", Bit, 8, "00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hex(read(QString::fromLatin1(c.address), c.type, c.length)), QString::fromLatin1(c.result))
            << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
    EXPECT_TRUE(requests().isEmpty());
    // An empty request list could still hide a connection opened for nothing; the count rules that
    // out.
    EXPECT_EQ(bench.device.connectionCount(), 0);
}

TEST_F(DriverIppLinkTest, TriggersFireOnOneAndDoNothingOnZero)
{
    // Has to be installed before the COM port trigger is written with 1; without it that write
    // fails.
    ComPortRecipes recipes;
    const char *triggers[] = {"SLAVERESET1", "COMPORTCMD3", "TOGDO5"};
    for (const char *address : triggers) {
        // A zero counts as a successful write, so resetting a trigger tag raises no error.
        EXPECT_TRUE(write(QString::fromLatin1(address), Bit, 1, fromHex("00"))) << address;
        EXPECT_FALSE(driver.hasError()) << address;
    }
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(bench.device.connectionCount(), 0);

    for (const char *address : triggers)
        EXPECT_TRUE(write(QString::fromLatin1(address), Bit, 1, fromHex("01"))) << address;
    // The zero writes left nothing pending: these are the frames of the second loop alone, in its
    // order.
    EXPECT_EQ(requests(), (QStringList{"01 00 02 21 01", "01 00 06 0C 02 03 41 42 43", "01 00 03 04 04 01"}));
}

TEST_F(DriverIppLinkTest, ComPortCommandsComeFromTheRecipeGroupOnce)
{
    ComPortRecipes recipes;
    EXPECT_TRUE(write(QStringLiteral("COMPORTCMD3"), Bit, 1, fromHex("01")));
    EXPECT_TRUE(write(QStringLiteral("COMPORTCMD3"), Bit, 1, fromHex("01")));
    EXPECT_EQ(requests(), (QStringList{"01 00 06 0C 02 03 41 42 43", "01 00 06 0C 02 03 41 42 43"}));
    // The second frame came from what the first write loaded; the recipe source was not asked
    // again.
    EXPECT_EQ(recipes.itemQueries, 1);
}

TEST_F(DriverIppLinkTest, ComPortCommandWithoutRecipesFails)
{
    // No recipe runtime installed: no group has fields.
    EXPECT_FALSE(write(QStringLiteral("COMPORTCMD3"), Bit, 1, fromHex("01")));
    // The prefix names the access, its length and type, the station and the address; the cause
    // follows the "> ".
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1 bit(s) to 1-COMPORTCMD3> invalid COM port command"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DriverIppLinkTest, ByteReadOfOutputsAsksOnlyForUsedBits)
{
    // Two bytes from DO1 cover outputs 0 to 15, of which the project uses 0, 1, 2 and 9.
    // Neighbouring used bits share a request, so two requests are expected, and output 9 lands on
    // bit 1 of the second byte.
    for (int point : {0, 2, 3, 4, 9})
        bench.device.setDigitalOutput(point, true);
    const QByteArray result = read(QStringLiteral("DO1"), Byte, 2);
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    EXPECT_EQ(requests(), (QStringList{"01 00 03 01 00 03", "01 00 03 01 09 01"}));
    // Bits 3 and 4 are set on the device but no tag uses them.
    EXPECT_EQ(hex(result), QStringLiteral("05 02"));
}

TEST_F(DriverIppLinkTest, ByteReadOfInputsStartsAtTheAddress)
{
    // One byte from DI2 covers inputs 1 to 8. Of these the project uses just input 3, which lands
    // on bit 3 - 1 = 2 of the result: 04.
    bench.device.setDigitalInput(3, true);
    const QByteArray result = read(QStringLiteral("DI2"), Byte, 1);
    EXPECT_EQ(requests(), QStringList{"01 00 03 02 03 01"});
    EXPECT_EQ(hex(result), QStringLiteral("04"));
}

TEST_F(DriverIppLinkTest, DimmerTagsCountAsInputsOfTheDefaultStation)
{
    // DIMMER3 marks input 2 as used. Input 1 lies unused between it and DI1, so the read splits in
    // two.
    ASSERT_TRUE(bench.buildProject(QJsonArray{"DI1", "DIMMER3"}));
    read(QStringLiteral("DI1"), Byte, 1);
    EXPECT_EQ(requests(), (QStringList{"01 00 03 02 00 01", "01 00 03 02 02 01"}));
}

TEST_F(DriverIppLinkTest, EveryDefaultStationKeepsItsBits)
{
    const QJsonArray nodes{
        QJsonObject{{"id", 1}, {"link", IppLinkBench::LinkId}, {"station", 1}, {"default", 1}},
        QJsonObject{{"id", 2}, {"link", IppLinkBench::LinkId}, {"station", 2}, {"default", 1}},
        QJsonObject{{"id", 3}, {"link", IppLinkBench::LinkId}, {"station", 4}, {"default", 0}},
    };
    // DO1 names no station and so counts for both default stations; 2-DO5 adds output 4 to station
    // 2, and 4-DI2 gives station 4 its one input.
    ASSERT_TRUE(bench.buildProject(QJsonArray{"DO1", "2-DO5", "4-DI2"}, nodes));

    for (int station : {1, 2}) {
        // The station comes from the channel here, so the same read yields one request for station
        // 1 and two for station 2.
        bench.configureChannel(station);
        read(QStringLiteral("DO1"), Byte, 1);
        EXPECT_FALSE(driver.hasError()) << station << " " << qPrintable(driver.getLastError());
    }
    // Station 4 is no default station but a tag names it.
    bench.configureChannel(4);
    read(QStringLiteral("DI1"), Byte, 1);
    EXPECT_EQ(requests(), (QStringList{"01 00 03 01 00 01", "02 00 03 01 00 01", "02 00 03 01 04 01",
                                       "04 00 03 02 01 01"}));
}

TEST_F(DriverIppLinkTest, ByteReadForAStationWithoutBitsFails)
{
    // Station 3 is neither a default station nor named by a tag, so it has no used bits. The empty
    // result with an error sets this apart from a read of zeros.
    bench.configureChannel(3);
    EXPECT_TRUE(read(QStringLiteral("DI1"), Byte, 1).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 byte(s) from 3-DI1> invalid address 3-DI"));
    // Outputs fail in the same way with their own text, which gives the kind of address without a
    // number.
    read(QStringLiteral("DO1"), Byte, 1);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 byte(s) from 3-DO1> invalid address 3-DO"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DriverIppLinkTest, BadRepliesFailWithTheirTexts)
{
    struct Case
    {
        const char *name;
        ZudOvivDevice::Reply reply;
        const char *error;  // null: the channel's own text
    };
    // The request goes to station 1 with code 01. Code 82 is an exception to code 02 and so
    // answers something else. The reply of length 3FE hex does carry its 1022 body bytes, so the
    // length alone gets it rejected. The reply cut short announces 10 body bytes and brings 2.
    const Case cases[] = {
        {"exception", ZudOvivDevice::Reply::exception(0x02), "exception code = 02H"},
        {"exception of another code", ZudOvivDevice::Reply::raw(fromHex("01 00 02 82 02")), "invalid response"},
        {"another code", ZudOvivDevice::Reply::raw(fromHex("01 00 03 02 01 FF")), "invalid response"},
        {"another station", ZudOvivDevice::Reply::raw(fromHex("02 00 03 01 01 FF")), "invalid response"},
        {"empty body", ZudOvivDevice::Reply::raw(fromHex("01 00 00")), "invalid response"},
        {"length 1022", ZudOvivDevice::Reply::raw(fromHex("01 03 FE 01 01 FF") + QByteArray(1019, '\0')),
         "invalid response"},
        // The body must hold the bits asked for: a missing byte would read
        // as outputs that are on, a missing count as outputs that are off.
        {"no data byte", ZudOvivDevice::Reply::raw(fromHex("01 00 02 01 01")), "invalid response"},
        {"only the code", ZudOvivDevice::Reply::raw(fromHex("01 00 01 01")), "invalid response"},
        {"count beyond the body", ZudOvivDevice::Reply::raw(fromHex("01 00 03 01 02 FF")), "invalid response"},
        {"a byte too many", ZudOvivDevice::Reply::raw(fromHex("01 00 04 01 01 FF FF")), "invalid response"},
        {"body cut short", ZudOvivDevice::Reply::raw(fromHex("01 00 0A 01 01"), true), nullptr},
        {"connection closed", ZudOvivDevice::Reply::close(), nullptr},
    };
    for (const Case &c : cases) {
        bench.device.clearRequests();
        bench.device.script({c.reply});
        EXPECT_TRUE(read(QStringLiteral("DO1"), Bit, 8).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        // A reply that arrives whole is judged by the driver; for a broken transfer it passes on
        // the channel's text.
        const QString failure = c.error ? QString::fromLatin1(c.error) : channel().getLastError();
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read 8 bit(s) from 1-DO1> ") + failure) << c.name;
        // The bench allows no retries unless told to, so one request per case is expected.
        EXPECT_EQ(requests().size(), 1) << c.name;
    }
    // The device answers again once the script is used up.
    bench.device.setDigitalOutput(0, true);
    EXPECT_EQ(hex(read(QStringLiteral("DO1"), Bit, 8)), QStringLiteral("01"));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(DriverIppLinkTest, TheLongestResponseIsAccepted)
{
    // 1021 body bytes fill the receive buffer exactly; of a write's
    // response only the code counts.
    QByteArray reply = fromHex("01 03 FD 03");
    // One code byte and 1020 filler bytes make 1021, and the three header bytes bring the frame to
    // 1024. One body byte more is the length that BadRepliesFailWithTheirTexts expects to be
    // refused.
    reply.append(1021 - 1, '\xFF');
    bench.device.script({ZudOvivDevice::Reply::raw(reply)});
    EXPECT_TRUE(write(QStringLiteral("DO1"), Bit, 8, fromHex("01")));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

TEST_F(DriverIppLinkTest, EveryReadKindChecksTheLengthOfItsResponse)
{
    // In the analogue rows the count byte promises more than the body holds: 4 bytes against 3,
    // and 5 against 4. In the meter row the record ends at byte 11 + 28 = 39 of the frame, so the
    // body needs 36 bytes and the reply has 35.
    const struct
    {
        const char *address;
        Type type;
        int length;
        QByteArray reply;
    } cases[] = {
        {"DI1", Bit, 16, fromHex("01 00 03 02 02 FF")},                 // one byte short
        {"CURTAIN1", Byte, 5, fromHex("01 00 03 07 02 FF")},            // five values need two bytes
        {"AIAVG1", Byte, 4, fromHex("01 00 06 05 00 04 00 01 00")},     // two words need four bytes
        {"AILOOP1", Byte, 4, fromHex("01 00 07 05 01 05 AA BB CC DD")}, // the count promises more
        {"METER_CH2_0", Byte, 4, fromHex("01 00 23 30") + QByteArray(34, '\0')},   // one byte short
    };
    for (const auto &c : cases) {
        bench.device.script({ZudOvivDevice::Reply::raw(c.reply)});
        EXPECT_TRUE(read(QString::fromLatin1(c.address), c.type, c.length).isEmpty()) << c.address;
        // The part before the cause differs from row to row, so only the end is compared.
        EXPECT_TRUE(driver.getLastError().endsWith(QStringLiteral("> invalid response")))
            << c.address << ": " << qPrintable(driver.getLastError());
    }
    // Each of them reads when the device answers in full.
    for (const auto &c : cases)
        EXPECT_FALSE(read(QString::fromLatin1(c.address), c.type, c.length).isEmpty()) << c.address;
}

TEST_F(DriverIppLinkTest, AResponseSentTwiceDoesNotShiftTheNextRead)
{
    // A byte read of DO1 asks for outputs 0 to 2, then for output 9 alone;
    // the device answers the first request twice.
    bench.device.setDigitalOutput(0, true);
    bench.device.setDigitalOutput(2, true);
    const QByteArray firstRun = fromHex("01 00 03 01 01 02");   // 0 and 2 on, 1 off
    // Both copies carry station 1 and code 01, so the header cannot tell the stale one from the
    // answer to the second request. Taken for that answer, its lowest bit, 0 on the wire, would
    // read as output 9 on and give 05 02.
    bench.device.script({ZudOvivDevice::Reply::raw(firstRun + firstRun), ZudOvivDevice::Reply::answer()});
    EXPECT_EQ(hex(read(QStringLiteral("DO1"), Byte, 2)), QStringLiteral("05 00"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

// An exception, whatever its code, is the device's answer: asked once
// whatever the retries, and the connection stays open to the access's end.
TEST_F(DriverIppLinkTest, AnExceptionIsAskedOnceAndKeepsTheConnection)
{
    // Two retries are allowed, so a repeated request would show in the count below.
    bench.configureChannel(1, 2, 0);
    bench.device.setDigitalOutput(1, true);
    bench.device.script({ZudOvivDevice::Reply::exception(4)});
    EXPECT_TRUE(read(QStringLiteral("DO1"), Bit, 8).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 8 bit(s) from 1-DO1> exception code = 04H"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(requests().size(), 1);
    EXPECT_TRUE(driver.isConnected(&channel()));

    // The script is used up, so the device answers from its points: output 1 is the second bit,
    // hence 02.
    EXPECT_EQ(hex(read(QStringLiteral("DO1"), Bit, 2)), QStringLiteral("02"));
    EXPECT_FALSE(driver.hasError());
}

// A device that hangs up is not connected again within the access,
// whatever its retries: the next access connects.
TEST_F(DriverIppLinkTest, ADeviceThatClosesTheConnectionIsNotConnectedAgainWithinTheAccess)
{
    // Three retries are allowed, and none of them may connect or send again.
    bench.configureChannel(1, 3, 0);
    bench.device.setDigitalOutput(1, true);
    bench.device.script({ZudOvivDevice::Reply::close()});
    EXPECT_TRUE(read(QStringLiteral("DO1"), Bit, 2).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(bench.device.connectionCount(), 1);
    EXPECT_EQ(requests().size(), 1);
    // The link paces the next connection.
    EXPECT_FALSE(driver.isConnected(&channel()));

    EXPECT_EQ(hex(read(QStringLiteral("DO1"), Bit, 2)), QStringLiteral("02"));
    // The count runs on from the first access, so 2 means that the second one opened exactly one
    // connection.
    EXPECT_EQ(bench.device.connectionCount(), 2);
    EXPECT_TRUE(driver.isConnected(&channel()));
}

TEST_F(DriverIppLinkTest, AWriteAnsweredWithAnExceptionIsSentOnce)
{
    // One retry is allowed; a refusal must not use it, or the device would get the write twice.
    bench.configureChannel(1, 1, 0);
    bench.device.script({ZudOvivDevice::Reply::exception(2)});
    EXPECT_FALSE(write(QStringLiteral("DO3"), Bit, 1, fromHex("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1 bit(s) to 1-DO3> exception code = 02H"));
    EXPECT_EQ(requests().size(), 1);
}

// A time-out leaves the stream in doubt: the connection closes, and the
// retry opens no other.
TEST_F(DriverIppLinkTest, ASilentDeviceTimesOutOnceAnAccess)
{
    bench.configureChannel(1, 1, 0);
    // The second silence is there for a retry: were one sent, it would wait out another time-out
    // and show in both the elapsed time and the request count.
    bench.device.script({ZudOvivDevice::Reply::silence(), ZudOvivDevice::Reply::silence()});
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(read(QStringLiteral("DI1"), Bit, 1).isEmpty());
    // The reply has the station's time-out (1000 ms), not the socket's
    // default of 3000 ms.
    EXPECT_GE(timer.elapsed(), 950);
    // Stays below two time-outs of 1000 ms and below the 3000 ms default; the lower bound above
    // leaves 50 ms for timer tolerance.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(requests().size(), 1);
    EXPECT_FALSE(driver.isConnected(&channel()));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 bit(s) from 1-DI1> ") + channel().getLastError());
}

TEST_F(DriverIppLinkTest, AnUnreachableDeviceFailsWithTheConnectError)
{
    // Changed after the channel was initialised, so the test depends on the port being read when
    // the connection is made.
    bench.deviceSetting->setPort(1);
    EXPECT_TRUE(read(QStringLiteral("DO1"), Bit, 1).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 bit(s) from 1-DO1> ") + channel().getLastError());
    // On Linux 111 is ECONNREFUSED, so the connect failed at once because nothing listens on that
    // port, not through a time-out.
    EXPECT_TRUE(driver.getLastError().contains(QStringLiteral("(111)")));
    EXPECT_FALSE(driver.isConnected(&channel()));
}

TEST_F(DriverIppLinkTest, ReplyCopiesStopAtTheReceivedBody)
{
    // A text tag of 2000 bytes on loop inputs: the device answers 208 channels
    // (the count is 8 bits wide); the rest of the value is zero, not whatever
    // lies behind the receive buffer.
    for (int i = 0; i < 208; ++i)
        bench.device.setAnalogInput(1, i, quint16(0x80 + i % 64));
    // 2000 cut to 8 bits is 208, since 7 * 256 = 1792. The channel values start at 80 hex, so none
    // of them is zero and the zero tail stands out.
    const QByteArray text = read(QStringLiteral("AILOOP1"), CommunicatorCommand::BlockType, 2000);
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    ASSERT_EQ(text.size(), 2000);
    EXPECT_EQ(quint8(text.at(207)), 0x80 + 207 % 64);
    EXPECT_EQ(text.mid(208), QByteArray(2000 - 208, '\0'));

    // Meter items past the record.
    bench.device.setMeter(2, meterTwo);
    // The record has 28 bytes, 4 to an item: item 6 starts at 24 and has 4 bytes left, while item
    // 9 would start at 36 and has none.
    EXPECT_EQ(hex(read(QStringLiteral("METER_CH2_6"), Byte, 8)), QStringLiteral("0A 0B 0C 0D 00 00 00 00"));
    EXPECT_EQ(hex(read(QStringLiteral("METER_CH2_9"), Byte, 4)), QStringLiteral("00 00 00 00"));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(DriverIppLinkTest, MeterAddressNeedsMeterAndItem)
{
    // The address names the meter but no item, so it fails before anything is sent.
    EXPECT_TRUE(read(QStringLiteral("METER_CH2"), Byte, 4).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 4 byte(s) from 1-METER_CH2> invalid address"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DriverIppLinkTest, WritesToAddressesWithoutThatKindFail)
{
    struct Case
    {
        const char *address;
        Type type;
        const char *error;
    };
    // The addresses themselves are known; it is the pairing with a write of that type that has no
    // request. Outputs, for one, are written as bits and not as bytes.
    const Case cases[] = {
        {"DO1", Byte, "write 1 byte(s) to 1-DO1> invalid address"},
        {"DI1", Bit, "write 1 bit(s) to 1-DI1> invalid address"},
        {"CURTAIN1", Bit, "write 1 bit(s) to 1-CURTAIN1> invalid address"},
        {"AILOOP1", Word, "write 1 word(s) to 1-AILOOP1> invalid address"},
        {"METER_CH1_1", CommunicatorCommand::DWordType, "write 1 dword(s) to 1-METER_CH1_1> invalid address"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(write(QString::fromLatin1(c.address), c.type, 1, fromHex("01"))) << c.address;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
    }
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DriverIppLinkTest, OtherDataTypesFailAndLeaveTheChannelDisconnected)
{
    // Connected by hand first; otherwise the check for a disconnected channel would hold without
    // the driver doing anything.
    ASSERT_TRUE(channel().connect());
    EXPECT_TRUE(read(QStringLiteral("DO1"), CommunicatorCommand::TextType, 1).isEmpty());
    // Here the prefix gives station and address without a length or type.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1-DO1> invalid data type"));
    EXPECT_FALSE(channel().isConnected());

    EXPECT_FALSE(write(QStringLiteral("DO1"), CommunicatorCommand::UnixTimeType, 1, fromHex("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1-DO1> invalid data type"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DriverIppLinkTest, ErrorTextThatNamesItsCommandGetsNoPrefix)
{
    // Uses the bench's settings and device, so just the error text differs from the bench's own
    // channel.
    LabelledErrorChannel labelled;
    labelled.init(bench.deviceSetting.get(), bench.driverSetting.get());
    bench.device.script({ZudOvivDevice::Reply::close()});
    EXPECT_TRUE(driver.read(&labelled, makeCommand(QStringLiteral("DO1"), Bit, 8)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("peer> gone"));
}

TEST_F(DriverIppLinkTest, ClearErrorKeepsTheText)
{
    bench.device.script({ZudOvivDevice::Reply::exception(9)});
    read(QStringLiteral("DO1"), Bit, 1);
    ASSERT_TRUE(driver.hasError());
    // Resets what hasError() reports and nothing else that the test can see.
    driver.clearError();
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 bit(s) from 1-DO1> exception code = 09H"));
}

TEST(DriverIppLinkProject, ProjectFailuresEndTheAccessWithoutPrefix)
{
    IppLinkBench bench;
    ASSERT_TRUE(bench.start());
    DriverIppLink driver;
    const CommunicatorCommand command = makeCommand(QStringLiteral("DO1"), Bit, 1);

    // The bench has started but no project was built, so there is no database to open. The
    // expected text begins with the cause.
    EXPECT_TRUE(driver.read(bench.channel.get(), command).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can not open database"));

    // A link without a default station.
    ASSERT_TRUE(bench.buildProject(standardTags, QJsonArray{QJsonObject{
                                                     {"id", 1}, {"link", IppLinkBench::LinkId}, {"station", 1}}}));
    // A new driver, so that the failure before has no part in this one. The node above has no
    // "default" entry, and since a node was given the bench adds none of its own.
    DriverIppLink withoutDefault;
    EXPECT_FALSE(withoutDefault.write(bench.channel.get(), command, fromHex("01")));
    EXPECT_EQ(withoutDefault.getLastError(), QStringLiteral("failed to get default station id"));

    // A project without a tag table.
    ASSERT_TRUE(bench.buildProject(standardTags));
    {
        // The block ends the life of `db` before removeDatabase() runs; Qt warns when a connection
        // is removed while something still uses it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(bench.appDir.filePath(QStringLiteral("compile/database/database")));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE custom_tag_table RENAME TO other_table")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    DriverIppLink fresh;
    EXPECT_TRUE(fresh.read(bench.channel.get(), command).isEmpty());
    EXPECT_EQ(fresh.getLastError(), QStringLiteral("failed to initialize valid bit addresses table"));
    // The three failures came before any connection to the device.
    EXPECT_EQ(bench.device.connectionCount(), 0);
}

TEST(DriverIppLinkProject, AFailedLoadIsRetriedFromAnotherThreadOnItsOwnConnection)
{
    IppLinkBench bench;
    ASSERT_TRUE(bench.start());
    ASSERT_TRUE(bench.buildProject(standardTags, QJsonArray{QJsonObject{
                                                     {"id", 1}, {"link", IppLinkBench::LinkId}, {"station", 1}}}));
    // One driver makes both accesses, so a failed load that it remembered would fail the second
    // one too.
    DriverIppLink driver;
    const CommunicatorCommand command = makeCommand(QStringLiteral("DO1"), Byte, 1);
    EXPECT_TRUE(driver.read(bench.channel.get(), command).isEmpty());
    ASSERT_EQ(driver.getLastError(), QStringLiteral("failed to get default station id"));

    // The station becomes the default; the next access runs in a worker thread.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(bench.appDir.filePath(QStringLiteral("compile/database/database")));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE NODE SET ISDEFAULT = 1")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    bench.device.setDigitalOutput(0, true);
    QByteArray result;
    // Qt ties a database connection to the thread that created it, so the worker's load cannot
    // reuse one from the first access. join() has to come before `result` is read.
    std::thread worker([&] { result = driver.read(bench.channel.get(), command); });
    worker.join();
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    // The byte read needs the table of used bits, so 01 shows that the load went through to the
    // end.
    EXPECT_EQ(hex(result), QStringLiteral("01"));
}

TEST(DriverIppLinkProject, DriversLeaveNoConnectionsBehind)
{
    IppLinkBench bench;
    ASSERT_TRUE(bench.start());
    ASSERT_TRUE(bench.buildProject(standardTags));
    // Taken after the project is built, so connections the builder may leave behind do not count
    // against the drivers.
    const QStringList before = QSqlDatabase::connectionNames();
    {
        DriverIppLink first;
        DriverIppLink second;
        // X1 has no device data, so the reads stay off the network.
        const CommunicatorCommand command = makeCommand(QStringLiteral("X1"), Bit, 1);
        first.read(bench.channel.get(), command);
        second.read(bench.channel.get(), command);
        EXPECT_FALSE(first.hasError());
        EXPECT_FALSE(second.hasError());
        // Checked while both drivers still live and again after: a connection kept open between
        // accesses would fail here, not just one that outlives its driver.
        EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}
