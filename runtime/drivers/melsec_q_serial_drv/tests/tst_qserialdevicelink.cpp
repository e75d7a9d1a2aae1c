// The driver through the serial channel against the scripted Q CPU of
// testing/devices/melsec_q_serial on a socat pty pair: the start-up
// exchange at 9600 baud and the line's rate set back, every device row read
// and written and checked in the CPU's memory, and the CPU's misbehaviour:
// each failure is an error, nothing wrong is delivered in between, and the
// values resume.
#include "devicesetting.h"
#include "drivermelsecqserial.h"
#include "driversetting.h"
#include "interface.h"
#include "linkstation.h"
#include "ptypair.h"
#include "readsresume.h"
#include "scripteddevice.h"
#include "testcommands.h"

#include <QJsonObject>
#include <QList>
#include <QVariant>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the real driver over a real serial channel and checks it from three sides: the bytes and
// errors it returns, the memory and request log of the scripted device, and the baud rate noted at
// each channel write. The fixture is built anew for each test, so each begins with a driver that
// has not yet greeted the CPU. A test calls start() before it uses the device or the channel, then
// seeds memory or arms a fault on the device, and only then makes the access that meets it.
// Timeouts and retries are set through the station, not on the driver.
constexpr int timeoutMs = 300;

// The link's channel, which notes the line's baud rate at every write.
class BaudNotingChannel : public Interface
{
public:
    // One entry for each write call on the channel, in order, so the list shows both how many
    // frames went out and at which rate. It holds -1 where the channel could not tell its rate.
    QList<int> baudAtWrite;

    int baudRate()
    {
        QVariant baud;
        return query(IOCTL_BAUDRATE, baud) ? baud.toInt() : -1;
    }
    int write(char *buf, int len) override
    {
        // Noted before the bytes are passed on, so the entry is the rate the frame is sent at,
        // whatever the driver sets afterwards.
        baudAtWrite.append(baudRate());
        return Interface::write(buf, len);
    }
};

class QSerialDeviceLink : public ::testing::Test
{
protected:
    // An ASSERT that fails in here leaves only this helper, not the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without it a test would go on with no
    // device or an unconnected channel.
    void start(const QStringList &arguments = {})
    {
        device = std::make_unique<ScriptedDevice>(QStringLiteral("melsec_q_serial/qserialdevice.py"), arguments);
        // The pair has to be up first: the device opens its slave side, and the driver's channel
        // the master side.
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(device->startSerial(pair.slaveSide())) << qPrintable(device->lastError());
        // A pty takes no parity: the line runs 8N1 at the driver's 19200 baud.
        line = std::make_unique<DeviceSetting>(DEVICE_RS232, pair.masterSide(), 19200, 8, 0, 0);
        // The channel gets a bare pointer to the line's settings, which the fixture goes on
        // owning. The && keeps connect() from running after a failed init().
        ASSERT_TRUE(channel.init(line.get(), station.setting()) && channel.connect())
            << qPrintable(channel.getLastError());
    }

    void useRetries(int retries) { station.useStation(retries, 1); }

    // Returns the value's bytes as the driver hands them over, low byte first, and an empty array
    // on failure. The defaults ask for a single word.
    QByteArray read(const char *address, int dataType = CommunicatorCommand::WordType, int length = 1)
    {
        return driver.read(&channel, modbusCommand(dataType, length, address));
    }
    bool write(const char *address, const QByteArray &data, int dataType = CommunicatorCommand::WordType,
               int length = 1)
    {
        return driver.write(&channel, modbusCommand(dataType, length, address), data);
    }

    bool readsResume(const QByteArray &value)
    {
        // The leading :: is needed: inside the class the plain name finds this one-argument
        // member, which hides the free function. The word at D100 is the one polled, so a test
        // that uses this must seed D100 with the value it expects.
        return ::readsResume(driver, channel, modbusCommand(CommunicatorCommand::WordType, 1, "D100"), value);
    }

    std::string error() { return driver.getLastError().toStdString(); }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // driver, the station and the channel go before the line settings, the device and the pty pair
    // they work on. The station is also built from the channel and must come after it.
    PtyPair pair;
    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<DeviceSetting> line;
    BaudNotingChannel channel;
    LinkStation station{channel, DriverSetting(timeoutMs, 0, 1, 0)};
    DriverMelsecQSerial driver;
};

} // namespace

TEST_F(QSerialDeviceLink, TheFirstAccessGreetsTheCpuAt9600AndTheLineGoesBackToItsRate)
{
    ASSERT_NO_FATAL_FAILURE(start());
    station.waitForEveryAnswer();
    ASSERT_TRUE(device->set("D", 100, {0x1234}));
    // The CPU's word 0x1234 arrives as the bytes 34 12.
    EXPECT_EQ(read("D100").toHex(), QByteArray("3412")) << error();
    EXPECT_EQ(driver.cpuKind(), 2);
    // The start-up request at 9600, the read at the line's own 19200.
    EXPECT_EQ(channel.baudAtWrite, (QList<int>{9600, 19200}));
    EXPECT_EQ(channel.baudRate(), 19200);
    const QStringList requests = device->requests();
    // A fatal check, because indexing the list below would be out of range if nothing had been
    // logged.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0], QStringLiteral("001002fffffc021003"));
}

TEST_F(QSerialDeviceLink, EveryRowIsReadFromTheCpusMemory)
{
    ASSERT_NO_FATAL_FAILURE(start());
    station.waitForEveryAnswer();
    // Each row seeds the device's memory from `start` and reads it back through the driver by its
    // text address. Bits are packed lowest first: M0 as a word has bits 0, 7 and 8 set, which is
    // 0x0181 and reads as 81 01. Double words take the low word first: 0x5678, 0x1234 gives 78 56
    // 34 12.
    const struct
    {
        const char *area;
        int start;
        QList<int> values;
        // The digits are hexadecimal for some areas and decimal for others, and `start` must name
        // the same point: W1A is 0x1A, but D100 is 100.
        const char *address;
        // The length counts units of the data type: 2 with type 2 is two words, 3 with type 5 is
        // three bytes (41 42 43, the second word's high byte left out), and 3 with type 6 is three
        // bits (1, 0, 1 gives 05).
        int dataType, length;
        const char *result;
    } cases[] = {
        {"D", 100, {0x1234, 0x1010}, "D100", 2, 2, "34121010"},
        {"D", 65535, {0xABCD}, "D65535", 2, 1, "cdab"},
        {"D", 10, {0x5678, 0x1234}, "D10", 3, 1, "78563412"},
        {"D", 20, {0x4241, 0x0043}, "D20", 5, 3, "414243"},
        {"D", 30, {0x0102}, "D30", 1, 1, "02"},
        {"D", 40, {0x0001}, "D40", 0, 1, "01"},
        {"SD", 12, {7}, "SD12", 2, 1, "0700"},
        {"W", 0x1A, {0xBEEF}, "W1A", 2, 1, "efbe"},
        {"TN", 5, {300}, "TN5", 2, 1, "2c01"},
        {"SN", 3, {4}, "SN3", 2, 1, "0400"},
        {"CN", 9, {0x10}, "CN9", 2, 1, "1000"},
        {"SW", 0x7FF, {0x1111}, "SW7FF", 2, 1, "1111"},
        {"Z", 15, {0xFFFF}, "Z15", 2, 1, "ffff"},
        {"R", 32767, {0x0203}, "R32767", 2, 1, "0302"},
        {"ZR", 0x10, {0x1010}, "ZR10", 2, 1, "1010"},
        {"ZR", 0xFFFF, {0x0A0B}, "ZRffff", 2, 1, "0b0a"},
        {"SM", 400, {1}, "SM400", 0, 1, "01"},
        {"X", 0x1F, {1}, "X1F", 0, 1, "01"},
        {"Y", 0x10, {1, 0, 1}, "Y10", 6, 3, "05"},
        {"M", 0, {1, 0, 0, 0, 0, 0, 0, 1, 1}, "M0", 2, 1, "8101"},
        {"L", 7, {1}, "L7", 0, 1, "01"},
        {"F", 3, {1, 1}, "F3", 6, 2, "03"},
        {"V", 2, {1}, "V2", 0, 1, "01"},
        {"B", 0x1FF, {1}, "B1FF", 0, 1, "01"},
        {"TS", 5, {1}, "TS5", 0, 1, "01"},
        {"TC", 5, {0, 1}, "TC5", 6, 2, "02"},
        {"SS", 2, {1}, "SS2", 0, 1, "01"},
        {"SC", 2, {1}, "SC2", 0, 1, "01"},
        {"CS", 2, {1}, "CS2", 0, 1, "01"},
        {"CC", 2, {1}, "CC2", 0, 1, "01"},
        {"SB", 0x7FF, {1}, "SB7FF", 0, 1, "01"},
        {"S", 8, {0, 0, 0, 0, 1}, "S8", 1, 1, "10"},
        {"DX", 0x10, {1, 1, 1, 1, 0, 0, 0, 0, 1}, "DX10", 3, 1, "0f010000"},
        {"DY", 2, {1}, "DY2", 0, 1, "01"},
    };
    for (const auto &c : cases) {
        // Failing to seed ends the test, since the read would then be compared with unknown
        // memory. A wrong read only marks its row and the loop goes on.
        ASSERT_TRUE(device->set(QLatin1String(c.area), c.start, c.values)) << c.address;
        EXPECT_EQ(read(c.address, c.dataType, c.length).toHex(), QByteArray(c.result)) << c.address << ": " << error();
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
}

TEST_F(QSerialDeviceLink, EveryRowIsWrittenToTheCpusMemory)
{
    ASSERT_NO_FATAL_FAILURE(start());
    station.waitForEveryAnswer();
    // The rows share one device and run in order: the last one switches off the X1F that an
    // earlier row switched on. A new row must not touch points that a later row expects to be 0,
    // such as D22 after the block at D20.
    const struct
    {
        const char *address;
        int dataType, length;
        QByteArray data;
        const char *area;
        int start;
        // The points expected from `start` on, sometimes more than the row writes. Three bytes at
        // D20 fill two words, 0x4241 and the padded 0x0043, and the third word stays 0. One byte
        // at D30 takes a whole word, 0x007F, so the word's high byte is overwritten with 0.
        QList<int> after;
    } cases[] = {
        {"D100", 2, 2, QByteArray::fromHex("34121010"), "D", 100, {0x1234, 0x1010}},
        {"D16", 3, 1, QByteArray::fromHex("78563412"), "D", 16, {0x5678, 0x1234}},
        {"D20", 5, 3, QByteArray::fromHex("414243"), "D", 20, {0x4241, 0x0043, 0}},
        {"SD12", 2, 1, QByteArray::fromHex("0700"), "SD", 12, {7}},
        {"W1A", 2, 1, QByteArray::fromHex("efbe"), "W", 0x1A, {0xBEEF}},
        {"TN5", 2, 1, QByteArray::fromHex("2c01"), "TN", 5, {300}},
        {"SN3", 2, 1, QByteArray::fromHex("0400"), "SN", 3, {4}},
        {"CN9", 2, 1, QByteArray::fromHex("1000"), "CN", 9, {0x10}},
        {"SW10", 2, 1, QByteArray::fromHex("1111"), "SW", 0x10, {0x1111}},
        {"Z15", 2, 1, QByteArray::fromHex("ffff"), "Z", 15, {0xFFFF}},
        {"R200", 2, 1, QByteArray::fromHex("0302"), "R", 200, {0x0203}},
        {"ZR10", 2, 1, QByteArray::fromHex("1010"), "ZR", 0x10, {0x1010}},
        {"SM400", 0, 1, QByteArray::fromHex("01"), "SM", 400, {1}},
        {"X1F", 0, 1, QByteArray::fromHex("01"), "X", 0x1F, {1}},
        {"Y10", 6, 3, QByteArray::fromHex("05"), "Y", 0x10, {1, 0, 1}},
        {"M0", 2, 1, QByteArray::fromHex("8101"), "M", 0, {1, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {"L7", 0, 1, QByteArray::fromHex("01"), "L", 7, {1}},
        {"F3", 6, 2, QByteArray::fromHex("03"), "F", 3, {1, 1}},
        {"V2", 0, 1, QByteArray::fromHex("01"), "V", 2, {1}},
        {"B1FF", 0, 1, QByteArray::fromHex("01"), "B", 0x1FF, {1}},
        {"TS5", 0, 1, QByteArray::fromHex("01"), "TS", 5, {1}},
        {"TC5", 6, 2, QByteArray::fromHex("02"), "TC", 5, {0, 1}},
        {"SS2", 0, 1, QByteArray::fromHex("01"), "SS", 2, {1}},
        {"SC2", 0, 1, QByteArray::fromHex("01"), "SC", 2, {1}},
        {"CS2", 0, 1, QByteArray::fromHex("01"), "CS", 2, {1}},
        {"CC2", 0, 1, QByteArray::fromHex("01"), "CC", 2, {1}},
        {"SB7FF", 0, 1, QByteArray::fromHex("01"), "SB", 0x7FF, {1}},
        {"S8", 1, 1, QByteArray::fromHex("10"), "S", 8, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"D30", 1, 1, QByteArray::fromHex("7f"), "D", 30, {0x007F, 0}},
        {"B20", 5, 3, QByteArray::fromHex("0180ff"), "B", 0x20, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"DX10", 0, 1, QByteArray::fromHex("01"), "DX", 0x10, {1}},
        {"DY2", 0, 1, QByteArray::fromHex("01"), "DY", 2, {1}},
        // A bit written off again.
        {"X1F", 0, 1, QByteArray::fromHex("00"), "X", 0x1F, {0}},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.address, c.data, c.dataType, c.length)) << c.address << ": " << error();
        EXPECT_FALSE(driver.hasError()) << c.address;
        // Memory is fetched from the device itself, not through the driver's read, so an error
        // made alike in reading and writing cannot cancel out.
        EXPECT_EQ(device->get(QLatin1String(c.area), c.start, c.after.size()), c.after) << c.address;
    }
}

TEST_F(QSerialDeviceLink, ACpuThatNamesNoKnownKindIsRefusedTenTimesAndTheRateRestored)
{
    ASSERT_NO_FATAL_FAILURE(start({"--ident", "52"}));
    station.useTimeout(100);
    EXPECT_TRUE(read("D100").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("SerialIOError: (failed to initialize PLC)"));
    // The log holds nothing but start-up requests: the read of D100 itself is not sent to a CPU of
    // unknown kind.
    EXPECT_EQ(device->requests(), QVector<QString>(10, QStringLiteral("001002fffffc021003")).toList());
    EXPECT_EQ(channel.baudAtWrite, QVector<int>(10, 9600).toList());
    EXPECT_EQ(channel.baudRate(), 19200);
    // -1 stands for a CPU not yet recognised, so the next access begins with the start-up exchange
    // again.
    EXPECT_EQ(driver.cpuKind(), -1);
}

TEST_F(QSerialDeviceLink, TenSilentStartUpTriesReadNothingThenTheCpuIsGreeted)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // All ten tries happen inside one read, so the shorter timeout counts tenfold.
    station.useTimeout(100);
    ASSERT_TRUE(device->set("D", 100, {42}));
    // The count matches the driver's ten tries. With 9 the last try would be answered and the read
    // would succeed.
    ASSERT_TRUE(device->fault("startup_silence", 10));
    EXPECT_TRUE(read("D100").isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("SerialIOError: (failed to initialize PLC)"));
    EXPECT_EQ(channel.baudRate(), 19200);
    // No reply shows that the tenth request has reached the device, so the log is asked for by the
    // count expected in it.
    EXPECT_EQ(device->requestsOnceHeard(10).size(), 10);
    // The next access greets it again, and it answers now.
    EXPECT_EQ(read("D100").toHex(), QByteArray("2a00")) << error();
    EXPECT_EQ(driver.cpuKind(), 2);
}

TEST_F(QSerialDeviceLink, MisbehavingRepliesFailTheirReadAndTheValuesResume)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device->set("D", 100, {0x0102}));
    // This good read gets the greeting over with, so that each fault below hits the reply to a
    // read and not the start-up exchange.
    ASSERT_FALSE(read("D100").isEmpty()) << error();
    const ExpectedFault cases[] = {
        {"bad_sum", {}, "SerialIOError: (CRC)"},
        {"no_stx", {}, "Read command error. "},
        {"oversize", {}, "SerialIOError: (CRC)"},
        // The CPU's refusal of the request, with its end code.
        {"end_code", {{"code", 0x4031}}, "end code: 4031"},
        {"cut", {{"keep", 30}}, "SerialIOError: (CRC)"},
        {"garble", {{"index", 29}}, "SerialIOError: (CRC)"},
        {"silence", {}, "Device not connect.."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // One faulty reply is enough to fail the read, as no retry is set here. The fault must be
        // armed before the read and is used up by it, which lets the values resume.
        ASSERT_TRUE(device->fault(QLatin1String(c.mode), 1, c.parameters));
        EXPECT_TRUE(read("D100").isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(readsResume(QByteArray::fromHex("0201")));
    }
}

TEST_F(QSerialDeviceLink, WithARetryAFailedAttemptLeavesNoErrorBehind)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // One retry makes two attempts: a single fault spoils the first and the second brings the
    // value.
    useRetries(1);
    ASSERT_TRUE(device->set("D", 100, {0x0304}));
    ASSERT_FALSE(read("D100").isEmpty()) << error();
    for (const char *mode : {"bad_sum", "no_stx", "silence"}) {
        ASSERT_TRUE(device->fault(QLatin1String(mode)));
        EXPECT_EQ(read("D100").toHex(), QByteArray("0403")) << mode;
        EXPECT_FALSE(driver.hasError()) << mode << ": " << error();
    }
    // A write whose every reply fails its checks is an error, not a silent false.
    ASSERT_TRUE(device->fault("bad_sum", 2));
    // Two bad replies cover both attempts, so no good one is left to hide the error.
    EXPECT_FALSE(write("D100", QByteArray::fromHex("0500")));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("SerialIOError: (CRC)"));
    // The CPU's end code is its answer: the write is not sent again.
    ASSERT_TRUE(device->fault("end_code", 1, {{"code", 0x4031}}));
    EXPECT_FALSE(write("D100", QByteArray::fromHex("0600")));
    // The error kind tells a refusal by the CPU from a damaged or absent reply, which the false
    // result alone does not.
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    // The 5 comes from the write that reported failure: the CPU had stored it and only the replies
    // were spoiled, so a false result does not prove the memory unchanged. That it is not 6 shows
    // the refused write was not repeated, for the single fault was spent and a second attempt
    // would have been stored.
    EXPECT_EQ(device->get("D", 100, 1), QList<int>{5});
    EXPECT_TRUE(write("D100", QByteArray::fromHex("0600"))) << error();
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(device->get("D", 100, 1), QList<int>{6});
}

TEST_F(QSerialDeviceLink, SilenceThenRecoveryGreetsTheCpuAgainAndNothingWrongComesBetween)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device->set("D", 100, {0x0708}));
    ASSERT_FALSE(read("D100").isEmpty()) << error();
    // Drops the first greeting from the log, so that the count at the end takes in only the later
    // ones.
    ASSERT_TRUE(device->clearLog());
    ASSERT_TRUE(device->fault("silence", 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(read("D100").isEmpty());
        // This error also shows that the greeting was answered and only the read met silence; an
        // unanswered start-up would report "failed to initialize PLC".
        EXPECT_EQ(driver.getLastError(), QStringLiteral("Device not connect.."));
    }
    // The value changes while the CPU is silent, so a late reply with the old 0x0708 could not
    // pass for the resumed value.
    ASSERT_TRUE(device->set("D", 100, {0x0909}));
    EXPECT_TRUE(readsResume(QByteArray::fromHex("0909")));
    // Each silent read greeted the CPU again before its request.
    const QStringList requests = device->requests();
    // A silent read makes the next access greet again: before the second read, the third, and the
    // first one after the silence, which is 3. More are accepted, since resuming may take further
    // reads.
    EXPECT_GE(requests.count(QStringLiteral("001002fffffc021003")), 3);
    EXPECT_EQ(channel.baudRate(), 19200);
}
