// The ZR420 driver through the serial channel against the scripted ZR420
// on a socat pty pair: the measurement and its values, one request per
// read, texts that ask nothing, the SIR unit's commands, and the
// controller's misbehaviour (silence, a short answer, a wrong echo) with
// the node's retries 0 and 3; values resume and nothing wrong comes in
// between.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverzr420.h"
#include "serialdevicetest.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

CommunicatorCommand zr420Command(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::ByteType)
{
    return driverCommand(address, type, 1);
}

// Needs at least 4 bytes, as the length is not checked. The bytes 00 00 70 42 become 0x42700000,
// which is 60.0.
float floatOf(const QByteArray &bytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData());
    float value;
    // Copying the bits is well defined, while reading them through a cast pointer would break the
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Joins the driver to the scripted controller and loads the same measurement before each test, so
// the tests can expect 60.0 and 138.3 without setting them.
class Zr420Line : public SerialDeviceTest<DriverZR420>
{
protected:
    Zr420Line()
        : SerialDeviceTest(QStringLiteral("zr420/zr420device.py"), {}, 9600,
                           DriverSetting(SerialDeviceLink::TimeoutMs, 0, 0, 0))
    {
    }

    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function; the macro makes this
        // one stop as well, before the device is used.
        ASSERT_NO_FATAL_FAILURE(SerialDeviceTest::SetUp());
        // The controller's example measurement: 60.0 and 138.3.
        ASSERT_TRUE(device.set(QStringLiteral("MEASUREMENT"), 0, {0x05, 0x41, 0x02, 0x58, 0x85, 0x67}));
    }

    QByteArray read(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::ByteType)
    {
        return driver.read(&channel, zr420Command(address, type));
    }
    // The controller's own count of measurements, or -1 when it gives no value, so that a failed
    // query cannot pass for a count of 0.
    int measured() { return device.get(QStringLiteral("MEASURED"), 0, 1).value(0, -1); }
};

} // namespace

TEST_F(Zr420Line, TheMeasurementGivesBothValuesOneRequestPerRead)
{
    waitForEveryAnswer();
    EXPECT_EQ(floatOf(read("A1Buf15", CommunicatorCommand::DWordType)), 60.0f);
    // 138.3 has no exact binary form, but 1383 * 0.1 rounds to the same float as the literal, so
    // an exact comparison holds.
    EXPECT_EQ(floatOf(read("A1Buf19", CommunicatorCommand::DWordType)), 138.3f);
    EXPECT_EQ(read("A1Buf4", CommunicatorCommand::WordType).toHex(), QByteArray("5802"));
    EXPECT_EQ(read("A1Buf0").toHex(), QByteArray("05"));
    EXPECT_EQ(measured(), 4);
    EXPECT_EQ(device.requests(), QStringList({"a1", "a1", "a1", "a1"}));

    // A negative first value, three decimal places.
    ASSERT_TRUE(device.set(QStringLiteral("MEASUREMENT"), 0, {0x05, 0xE0, 0x30, 0x39, 0x00, 0x0A}));
    // The format byte E0 has both top bits set for 3 decimal places and 0x20 for the sign: 0x3039
    // = 12345 becomes -12.345. The second value, 0x000A = 10 tenths, is not touched by either.
    EXPECT_FLOAT_EQ(floatOf(read("A1Buf15", CommunicatorCommand::DWordType)), -12.345f);
    EXPECT_FLOAT_EQ(floatOf(read("A1Buf19", CommunicatorCommand::DWordType)), 1.0f);
    EXPECT_FALSE(driver.hasError());
}

// The other keywords read nothing without an error; a text of no keyword
// is refused.
TEST_F(Zr420Line, OtherTextsSendNothing)
{
    for (const char *address : {"A2Buf7", "A3Buf0", "SIR_PARAM0"}) {
        EXPECT_TRUE(read(address).isEmpty()) << address;
        EXPECT_FALSE(driver.hasError()) << address;
    }
    EXPECT_TRUE(read("X").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address X"));
    // Asked once after all the reads, so it covers the keywords and the refused text alike.
    EXPECT_TRUE(device.requests().isEmpty());
}

TEST_F(Zr420Line, TheSirCommandsReachTheController)
{
    waitForEveryAnswer();
    EXPECT_TRUE(driver.write(&channel, zr420Command("SIR_PARAM0", CommunicatorCommand::WordType),
                             QByteArray::fromHex("0a0b")));
    EXPECT_TRUE(driver.write(&channel, zr420Command("SET_PARAM"), QByteArray(1, 1)))
        << qPrintable(driver.getLastError());
    // The two bytes arrive in the order written; the third was never set and goes out as 0.
    EXPECT_EQ(device.get(QStringLiteral("PARAM"), 0, 3), (QList<int>{0x0A, 0x0B, 0}));
    EXPECT_TRUE(driver.write(&channel, zr420Command("START_SIR"), QByteArray(1, 1)))
        << qPrintable(driver.getLastError());
    // The state is read back from the controller, so an acknowledgement alone does not pass the
    // test.
    EXPECT_EQ(device.get(QStringLiteral("RUN"), 0, 1), QList<int>{1});
    EXPECT_TRUE(driver.write(&channel, zr420Command("STOP_SIR"), QByteArray(1, 1)))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("RUN"), 0, 1), QList<int>{0});
}

TEST_F(Zr420Line, FaultsFailWithoutRetriesAndAreMendedWithThem)
{
    const struct
    {
        const char *mode;
        QJsonObject parameters;
    } faults[] = {
        {"silence", {}},
        {"cut", {}},
        {"echo", {}},
        {"echo", {{"byte", 0x00}}},
    };
    // The example's first value, 60.0, as the little-endian float at offset 15.
    const QByteArray value = QByteArray::fromHex("00007042");
    for (const auto &fault : faults) {
        useStation(0, 0);
        // One fault with no retries has to reach the caller as an error; the reads after it must
        // then recover without a new driver.
        ASSERT_TRUE(device.fault(QLatin1String(fault.mode), 1, fault.parameters)) << fault.mode;
        EXPECT_TRUE(read("A1Buf15", CommunicatorCommand::DWordType).isEmpty()) << fault.mode;
        EXPECT_TRUE(driver.hasError()) << fault.mode;
        EXPECT_TRUE(readsResume(zr420Command("A1Buf15", CommunicatorCommand::DWordType), value))
            << fault.mode;

        useStation(0, 3);
        // Two faults against 3 retries: the third attempt brings the value, and the caller sees no
        // error.
        ASSERT_TRUE(device.fault(QLatin1String(fault.mode), 2, fault.parameters)) << fault.mode;
        EXPECT_EQ(read("A1Buf15", CommunicatorCommand::DWordType), value) << fault.mode;
        EXPECT_FALSE(driver.hasError()) << fault.mode;
    }
}

TEST_F(Zr420Line, AControllerThatNeverAnswersCostsOneAttemptPerRetryAndOneMore)
{
    useStation(0, 3);
    // The absence is ended below by setting it to 0 ms, not waited out.
    ASSERT_TRUE(device.control({{"op", "away"}, {"ms", 10000}}).value("ok").toBool());
    EXPECT_TRUE(read("A1Buf0").isEmpty());
    EXPECT_TRUE(driver.hasError());
    // One first attempt and 3 retries make the 4 requests.
    EXPECT_EQ(device.requestsOnceHeard(4), QStringList({"a1", "a1", "a1", "a1"}));
    ASSERT_TRUE(device.control({{"op", "away"}, {"ms", 0}}).value("ok").toBool());
    // QByteArray(1, 5) is a single byte of value 5, the low nibble of the example's byte 1.
    EXPECT_TRUE(readsResume(zr420Command("A1Buf0"), QByteArray(1, 5)));
}
