// The FB driver through the serial channel against the scripted FB PLC,
// two stations on one socat pty pair: discretes, 16- and 32-bit registers
// and register bits read and written, checked in each station's memory,
// and the PLC's misbehaviour: reads tried again, writes not, values resume
// and nothing wrong comes in between.
#include "devicesetting.h"
#include "driverfenmar.h"
#include "driversetting.h"
#include "fenmartestframes.h"
#include "interface.h"
#include "memorycases.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "serialdevicetest.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The scripted PLC with stations 1 and 2 on a serial link (see
// SerialDeviceLink), station 1 and no retry at first.
class FbLine : public SerialDeviceTest<DriverFenmar>
{
protected:
    static constexpr int TimeoutMs = SerialDeviceLink::TimeoutMs;

    FbLine()
        : SerialDeviceTest(QStringLiteral("fenmar/fbdevice.py"), {QStringLiteral("--stations"), QStringLiteral("1,2")},
                           9600, DriverSetting(TimeoutMs, 0, 1, 0))
    {
    }

    // Reads R0 until it gives `value`.
    bool readsResume(const QByteArray &value)
    {
        return SerialDeviceTest::readsResume(driverCommand("R0", CommunicatorCommand::WordType, 1), value);
    }
};

} // namespace

TEST_F(FbLine, EveryKindOfAddressIsReadFromTheStationsMemory)
{
    waitForEveryAnswer();
    const MemoryRead cases[] = {
        {"1:R", 100, {0x12AB, 0x0001}, "R100", CommunicatorCommand::WordType, 2, "ab120100"},
        {"2:R", 100, {0x4321}, "R100", CommunicatorCommand::WordType, 1, "2143"},
        {"1:D", 9999, {0xFFFE}, "D9999", CommunicatorCommand::WordType, 1, "feff"},
        {"1:RT", 3, {250}, "RT3", CommunicatorCommand::WordType, 1, "fa00"},
        {"2:RC", 12, {7}, "RC12", CommunicatorCommand::WordType, 1, "0700"},
        {"1:F", 20, {0x5678, 0x1234}, "F20", CommunicatorCommand::DWordType, 1, "78563412"},
        {"1:R", 0, {0x2211, 0x0033}, "DR0", CommunicatorCommand::DWordType, 1, "11223300"},
        {"2:D", 10, {1, 2, 3, 4}, "DD10", CommunicatorCommand::DWordType, 2, "0100020003000400"},
        {"1:R", 0, {0x2211, 0x0033}, "DR0", CommunicatorCommand::WordType, 1, "1122"},
        {"1:R", 0, {0x2211, 0x0033}, "R0", CommunicatorCommand::ByteType, 3, "112233"},
        {"1:D", 0, {0x4241, 0x0043}, "D0", CommunicatorCommand::BlockType, 2, "41424300"},
        {"1:M", 16, {1, 0, 1, 1}, "WM16", CommunicatorCommand::WordType, 1, "0d00"},
        {"2:M", 10, {1, 0, 1, 1, 0, 0, 0, 0, 1}, "M10", CommunicatorCommand::BitType, 9, "0d01"},
        {"1:X", 0, {1}, "X0", CommunicatorCommand::BitType, 1, "01"},
        {"1:Y", 250, {0, 1, 1}, "Y250", CommunicatorCommand::BitRunType, 3, "06"},
        {"1:S", 5, {1}, "S5", CommunicatorCommand::BitType, 1, "01"},
        {"1:R", 100, {0x0400}, "R100.A", CommunicatorCommand::BitType, 1, "01"},
        {"2:R", 7, {0x8000, 0x0001}, "R7.F", CommunicatorCommand::BitType, 2, "03"},
        {"1:RT", 3, {0x0002}, "RT3.1", CommunicatorCommand::BitType, 1, "01"},
    };
    for (const MemoryRead &c : cases) {
        useStation(stationOf(c.area));
        ASSERT_NO_FATAL_FAILURE(expectMemoryRead(driver, channel, device, c));
    }
}

TEST_F(FbLine, EveryKindOfWriteReachesTheStationsMemoryAndNoOther)
{
    waitForEveryAnswer();
    const MemoryWrite cases[] = {
        {"R100", CommunicatorCommand::WordType, 2, "34120100", "1:R", 100, {0x1234, 0x0001}},
        {"R100", CommunicatorCommand::WordType, 1, "cdab", "2:R", 100, {0xABCD}},
        {"D5", CommunicatorCommand::DWordType, 1, "78563412", "1:D", 5, {0x5678, 0x1234}},
        {"DR2", CommunicatorCommand::DWordType, 1, "feffffff", "2:R", 2, {0xFFFE, 0xFFFF}},
        {"DD0", CommunicatorCommand::WordType, 3, "010002000300", "1:D", 0, {1, 2, 3, 0}},
        {"R10", CommunicatorCommand::ByteType, 3, "112233", "1:R", 10, {0x2211, 0x0033}},
        {"F0", CommunicatorCommand::BlockType, 3, "414243", "1:F", 0, {0x4241, 0x0043}},
        {"RT5", CommunicatorCommand::WordType, 1, "f401", "1:RT", 5, {500}},
        {"M10", CommunicatorCommand::BitType, 1, "01", "1:M", 10, {1}},
        {"Y7", CommunicatorCommand::BitType, 1, "01", "2:Y", 7, {1}},
        {"X3", CommunicatorCommand::BitRunType, 10, "0d02", "1:X", 3, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {"WS16", CommunicatorCommand::WordType, 1, "0300", "1:S", 16, {1, 1, 0}},
        {"R200.3", CommunicatorCommand::BitType, 1, "01", "1:R", 200, {0x0108}},
        {"R200.8", CommunicatorCommand::BitType, 1, "00", "1:R", 200, {0x0008}},
        {"RC1.F", CommunicatorCommand::BitType, 1, "01", "2:RC", 1, {0x8000}},
    };
    ASSERT_TRUE(device.set("1:R", 200, {0x0100}));
    for (const MemoryWrite &c : cases) {
        useStation(stationOf(c.area));
        expectMemoryWrite(driver, channel, device, c);
    }
    // The other station kept its memory, the neighbours theirs.
    EXPECT_EQ(device.get("2:R", 100, 2), QList<int>({0xABCD, 0}));
    EXPECT_EQ(device.get("1:R", 100, 3), QList<int>({0x1234, 0x0001, 0}));
    EXPECT_EQ(device.get("2:M", 10, 1), QList<int>({0}));
    EXPECT_EQ(device.get("1:Y", 7, 1), QList<int>({0}));
    EXPECT_EQ(device.get("1:X", 2, 1), QList<int>({0}));
    EXPECT_EQ(device.get("1:X", 13, 1), QList<int>({0}));
}

TEST_F(FbLine, EachErrorCharacterFailsAReadTriedAgainAndAWriteOnce)
{
    const struct
    {
        const char *code;
        const char *text;
    } cases[] = {
        {"2", "Invalid value."},      {"4", "Invalid command format, or command cant execute."},
        {"5", "Checksum error"},      {"6", "PLC ID != Ladder ID"},
        {"7", "Syntax error."},       {"9", "Ladder program error."},
        {"a", "Invalid Address."},    {"A", "UnKnow Error"},
        {"3", "UnKnow Error"},        {"8", "UnKnow Error"},
    };
    ASSERT_TRUE(device.set("1:R", 0, {0x0102}));
    useStation(1, 1);
    for (const auto &c : cases) {
        // The PLC's answer is not asked again; a checksum it found wrong is
        // the line's, and the second attempt's answer, the first after a
        // failure, is confirmed by asking the read once more: that answer
        // gives the value.
        const bool lineFault = QByteArray(c.code) == "5";
        // The PLC's answer carries its code; the line fault is told bare.
        const QString text = lineFault ? QLatin1String(c.text)
                                       : QStringLiteral("%1 (code %2)").arg(QLatin1String(c.text), QLatin1String(c.code));
        ASSERT_TRUE(device.clearLog());
        ASSERT_TRUE(device.fault("error", 1, {{"char", c.code}}));
        const QByteArray value = read("R0", CommunicatorCommand::WordType).toHex();
        EXPECT_EQ(value, lineFault ? QByteArray("0201") : QByteArray()) << c.code;
        EXPECT_EQ(device.requests().size(), lineFault ? 3 : 1) << c.code;
        if (!lineFault) {
            EXPECT_EQ(driver.getLastError(), text) << c.code;
            EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.code;
        }

        // More errors than attempts: no value, the error's text.
        ASSERT_TRUE(device.fault("error", 2, {{"char", c.code}}));
        EXPECT_TRUE(read("R0", CommunicatorCommand::WordType).isEmpty()) << c.code;
        EXPECT_EQ(driver.getLastError(), text) << c.code;
        if (!lineFault)
            ASSERT_TRUE(device.clearFaults());

        // A write is sent once and changes nothing.
        ASSERT_TRUE(device.clearLog());
        ASSERT_TRUE(device.fault("error", 1, {{"char", c.code}}));
        EXPECT_FALSE(
            driver.write(&channel, driverCommand("R0", CommunicatorCommand::WordType), QByteArray("\x09\x09")));
        EXPECT_EQ(driver.getLastError(), text) << c.code;
        EXPECT_EQ(device.requests().size(), 1) << c.code;
        EXPECT_EQ(device.get("1:R", 0, 1), QList<int>({0x0102})) << c.code;
    }
}

TEST_F(FbLine, AMisbehavingReplyIsNeverAValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"bad_sum", {}, "Checksum error"},
        {"other_station", {}, "invalid response"},
        {"other_station", {{"station", 0}}, "invalid response"},
        {"other_command", {}, "invalid response"},
        {"other_command", {{"command", "44"}}, "invalid response"},
        {"short_data", {}, "packet loss"},
        {"short_data", {{"missing", 4}}, "packet loss"},
        {"cut", {}, "packet loss"},
        {"cut", {{"keep", 5}}, "packet loss"},
        {"garble", {}, "invalid response"},
        {"garble", {{"index", 6}}, "Checksum error"},
        {"silence", {}, "PLC no response &&"},
    };
    ASSERT_TRUE(device.set("1:R", 0, {0x0A0B}));
    for (const auto &c : cases) {
        // Every attempt misbehaves: no value and the failure's text.
        useStation(1, 1);
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(read("R0", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        // A few more misbehave, then the value comes back, nothing else before it.
        useStation(1, 0);
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(readsResume(QByteArray::fromHex("0b0a"))) << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(FbLine, ASlowOrSplitReplyIsGatheredFromItsStxUpToItsEtx)
{
    // A second late, well within the time-out however busy the machine.
    waitForEveryAnswer();
    ASSERT_TRUE(device.set("1:R", 0, {0x0A0B, 0x0C0D}));
    ASSERT_TRUE(device.fault("split", 1, {{"at", 4}, {"pause_ms", 100}}));
    EXPECT_EQ(read("R0", CommunicatorCommand::WordType, 2).toHex(), QByteArray("0b0a0d0c"))
        << qPrintable(driver.getLastError());
    ASSERT_TRUE(device.fault("slow", 1, {{"ms", 1000}}));
    EXPECT_EQ(read("R0", CommunicatorCommand::WordType, 2).toHex(), QByteArray("0b0a0d0c"))
        << qPrintable(driver.getLastError());
    // Noise before the STX is no part of the reply.
    ASSERT_TRUE(device.fault("junk", 1, {{"hex", "3030"}}));
    EXPECT_EQ(read("R0", CommunicatorCommand::WordType, 2).toHex(), QByteArray("0b0a0d0c"))
        << qPrintable(driver.getLastError());
}

TEST_F(FbLine, SilenceIsTriedWithEveryRetryOnReadsAndOnceOnWrites)
{
    ASSERT_TRUE(device.set("1:M", 10, {1}));
    useStation(1, 2);
    ASSERT_TRUE(device.fault("silence", 3));
    EXPECT_TRUE(read("M10", CommunicatorCommand::BitType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response &&"));

    ASSERT_TRUE(device.fault("silence", 1));
    EXPECT_FALSE(driver.write(&channel, driverCommand("M11", CommunicatorCommand::BitType), QByteArray("\1")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response &&"));

    // The station answers again.
    EXPECT_EQ(read("M10", CommunicatorCommand::BitType).toHex(), QByteArray("01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("No error!"));

    // An unanswered request may still be on the line when its call gives
    // up; an answer comes after every request before it was heard. A slow
    // answer may have cost the last read a retry.
    const QString readM10 = QString::fromLatin1(fbFrame("014401M0010").toHex());
    const QString writeM11 = QString::fromLatin1(fbFrame("01423M0011").toHex());
    QStringList heard = device.requests();
    EXPECT_EQ(heard.mid(0, 4), QStringList({readM10, readM10, readM10, writeM11}));
    heard = heard.mid(4);
    EXPECT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.count(readM10), heard.size()) << qPrintable(heard.join(' '));
}

TEST_F(FbLine, AStationThatIsNotOnTheLineIsSilenceAndAnOutOfRangeOneIsNeverSent)
{
    useStation(3);
    EXPECT_TRUE(read("R0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response &&"));

    ASSERT_TRUE(device.clearLog());
    useStation(256, 3);
    EXPECT_TRUE(read("R0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Station number error (setting no is 256)"));
    EXPECT_FALSE(driver.write(&channel, driverCommand("M0", CommunicatorCommand::BitType), QByteArray("\1")));
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_EQ(device.get("1:M", 0, 1), QList<int>({0}));
}
