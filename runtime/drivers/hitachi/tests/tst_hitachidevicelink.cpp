// The Hitachi drivers through the real channels against the scripted
// Hitachi PLC (testing/devices/hitachi): the serial driver on a socat pty
// pair, the TCP driver on loopback. Every area is read and written and
// checked in the PLC's memory; the PLC's misbehaviours deliver nothing
// wrong, and the values resume.
#include "driverhitachiplc.h"
#include "driverhitachiplceth.h"
#include "hitachitestframes.h"
#include "memorycases.h"
#include "readsresume.h"
#include "serialdevicelink.h"

#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "linkstation.h"
#include "scripteddevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString script = QStringLiteral("hitachi/hitachidevice.py");
constexpr int timeoutMs = 300;

// Word areas and bit areas as the PLC's memory holds them and tags name them.
const MemoryRoundTrip areaCases[] = {
    {"WX10", CommunicatorCommand::WordType, 1, "WX", 0x10, {0x1234}, "3412"},
    {"WY0", CommunicatorCommand::WordType, 2, "WY", 0, {0xBEEF, 0x0102}, "efbe0201"},
    {"WR0010", CommunicatorCommand::WordType, 1, "WR", 0x10, {0x12AB}, "ab12"},
    {"WL1F", CommunicatorCommand::DWordType, 1, "WL", 0x1F, {0x5678, 0x1234}, "78563412"},
    {"WM3", CommunicatorCommand::WordType, 1, "WM", 3, {0xFFFF}, "ffff"},
    {"TC25", CommunicatorCommand::WordType, 1, "TC", 25, {999}, "e703"},
    {"X100", CommunicatorCommand::BitType, 1, "X", 0x100, {1}, "01"},
    {"Y7", CommunicatorCommand::BitType, 1, "Y", 7, {1}, "01"},
    {"R1F", CommunicatorCommand::BitType, 1, "R", 0x1F, {1}, "01"},
    {"L2", CommunicatorCommand::BitType, 1, "L", 2, {1}, "01"},
    {"M5", CommunicatorCommand::BitType, 1, "M", 5, {1}, "01"},
    {"T100", CommunicatorCommand::BitType, 1, "T", 100, {1}, "01"},
};

// Reads every area after setting its memory, then writes zeros and the
// values back and checks the memory. Wrap in ASSERT_NO_FATAL_FAILURE.
void checkEveryArea(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device)
{
    for (const MemoryRoundTrip &c : areaCases)
        ASSERT_NO_FATAL_FAILURE(expectMemoryRoundTrip(driver, channel, device, c));
    // A bit area as words: X100 to X10F, the first in bit 0.
    const CommunicatorCommand inputWord = driverCommand("X10", CommunicatorCommand::WordType);
    ASSERT_TRUE(device.set(QStringLiteral("X"), 0x100, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(driver.read(&channel, inputWord).toHex(), QByteArray("0180")) << qPrintable(driver.getLastError());
}

// A word of a bit area is written where it is read, in the same bit order.
void checkBitAreaWordWrite(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device)
{
    const CommunicatorCommand word = driverCommand("R20", CommunicatorCommand::WordType);
    ASSERT_TRUE(driver.write(&channel, word, QByteArray::fromHex("0300"))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("R"), 0x200, 16), QList<int>({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(driver.read(&channel, word).toHex(), QByteArray("0300"));
}

class HitachiSerialLink : public ::testing::Test
{
protected:
    HitachiSerialLink()
        : link(script, {}, 9600, DriverSetting(timeoutMs, 0, 0, 0))
    {
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    SerialDeviceLink link;
    DriverHitachiPlc driver;
};

// The TCP driver's link to the PLC on loopback, connected by the driver.
class HitachiTcpLink : public ::testing::Test
{
protected:
    HitachiTcpLink()
        : device(script)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        line = std::make_unique<DeviceSetting>(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
        line->setSocketData({{QStringLiteral("127.0.0.1"), QString::number(device.tcpPort())}});
        ASSERT_TRUE(channel.init(line.get(), station.setting()));
    }

    ScriptedDevice device;
    std::unique_ptr<DeviceSetting> line;
    Interface channel;
    LinkStation station{channel, DriverSetting(timeoutMs, 0, 0, 0)};
    DriverHitachiPlc_ETH driver;
};

} // namespace

TEST_F(HitachiSerialLink, EveryAreaIsReadAndWrittenAfterTheHandshake)
{
    link.waitForEveryAnswer();
    ASSERT_NO_FATAL_FAILURE(checkEveryArea(driver, link.channel, link.device));
    ASSERT_NO_FATAL_FAILURE(checkBitAreaWordWrite(driver, link.channel, link.device));
    EXPECT_TRUE(driver.handshakeDone());
    // The handshake came first, once.
    const QStringList requests = link.device.requests();
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(QByteArray::fromHex(requests.at(0).toLatin1()), hitachiHandshake().at(0));
    EXPECT_EQ(QByteArray::fromHex(requests.at(2).toLatin1()), hitachiHandshake().at(2));
    EXPECT_EQ(requests.filter(QStringLiteral("30464646463030303031303032")).size(), 1);
}

TEST_F(HitachiSerialLink, MisbehavingAnswersGiveNoWrongValueAndReadsResume)
{
    link.useStation(1, 0);
    ASSERT_TRUE(link.device.set(QStringLiteral("WR"), 0x10, {0x4321}));
    const CommunicatorCommand command = driverCommand("WR10", CommunicatorCommand::WordType);
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        bool failsTheRead;  // both tries of the next read
    } faults[] = {
        // The read's requests, not the handshake's.
        {"no_ack", {{"command", "40"}}, true},
        {"no_ack", {{"keep", 1}, {"command", "40"}}, true},
        {"cut", {{"keep", 17}, {"command", "16"}}, false},  // a short handshake answer
        {"error", {{"command", "40"}}, true},
        {"cut", {{"keep", 15}, {"command", "40"}}, true},
        {"garble", {{"index", 13}, {"command", "40"}}, true},
        {"silence", {{"command", "40"}}, true},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(link.device.fault(QLatin1String(f.mode), 2, f.parameters)) << f.mode;
        if (f.failsTheRead) {
            EXPECT_EQ(driver.read(&link.channel, command), QByteArray()) << f.mode;
            EXPECT_TRUE(driver.hasError()) << f.mode;
        }
        EXPECT_TRUE(link.readsResume(driver, command, QByteArray::fromHex("2143"))) << f.mode;
        ASSERT_TRUE(link.device.clearFaults());
    }
}

TEST_F(HitachiSerialLink, AFailedWriteIsAnErrorAndTheNextOneLands)
{
    const CommunicatorCommand command = driverCommand("WM7", CommunicatorCommand::WordType);
    ASSERT_TRUE(link.device.fault(QStringLiteral("cut"), 1, {{"keep", 10}, {"command", "42"}}));
    EXPECT_FALSE(driver.write(&link.channel, command, QByteArray::fromHex("0500")));
    EXPECT_TRUE(driver.hasError());
    // The PLC carried the write out; only its answer was lost.
    EXPECT_EQ(link.device.get(QStringLiteral("WM"), 7, 1), QList<int>({5}));
    EXPECT_TRUE(driver.write(&link.channel, command, QByteArray::fromHex("0600"))) << qPrintable(driver.getLastError());
    EXPECT_EQ(link.device.get(QStringLiteral("WM"), 7, 1), QList<int>({6}));
}

TEST_F(HitachiTcpLink, EveryAreaIsReadAndWritten)
{
    station.waitForEveryAnswer();
    ASSERT_NO_FATAL_FAILURE(checkEveryArea(driver, channel, device));
    // 300 words go out as 255 and 45.
    QList<int> words;
    for (int i = 0; i < 300; ++i)
        words << i;
    ASSERT_TRUE(device.set(QStringLiteral("WR"), 0x100, words));
    const QByteArray read = driver.read(&channel, driverCommand("WR100", CommunicatorCommand::WordType, 300));
    ASSERT_EQ(read.size(), 600) << qPrintable(driver.getLastError());
    EXPECT_EQ(read.mid(2 * 299, 2).toHex(), QByteArray("2b01"));
    EXPECT_EQ(read.mid(2 * 255, 2).toHex(), QByteArray("ff00"));
}

TEST_F(HitachiTcpLink, MisbehavingAnswersGiveNoWrongValueAndReadsResume)
{
    station.useStation(1);
    ASSERT_TRUE(device.set(QStringLiteral("WR"), 0x10, {0x4321}));
    const CommunicatorCommand command = driverCommand("WR10", CommunicatorCommand::WordType);
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        bool failsTheRead;  // both tries of the next read
    } faults[] = {
        {"silence", {}, true}, {"no_ack", {}, true}, {"cut", {{"keep", 9}}, true}, {"error", {}, true},
        {"drop", {}, true},    {"split", {{"at", 5}, {"pause_ms", 50}}, false},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 2, f.parameters)) << f.mode;
        if (f.failsTheRead) {
            EXPECT_EQ(driver.read(&channel, command), QByteArray()) << f.mode;
            EXPECT_TRUE(driver.hasError()) << f.mode;
        }
        EXPECT_TRUE(readsResume(driver, channel, command, QByteArray::fromHex("2143"))) << f.mode;
        ASSERT_TRUE(device.clearFaults());
    }
    // A dropped connection is opened again.
    ASSERT_TRUE(device.dropConnections());
    EXPECT_TRUE(readsResume(driver, channel, command, QByteArray::fromHex("2143")));
    EXPECT_GE(device.acceptedConnections(), 2);
}

namespace {

// A request the PLC refuses: error 3 names the address, which fails alone
// and is not tried again; error 2 (the request's form) is a failed exchange.
struct Refusal
{
    const char *serialCode;
    const char *tcpCode;
    DriverInterface::ErrorKind kind;
    const char *text;
};

const Refusal refusals[] = {
    {"3", "03", DriverInterface::ErrorKind::AddressRefused, "PLC refused the address (error 3)"},
    {"2", "02", DriverInterface::ErrorKind::AddressRefused, "PLC refused the request (error 2)"},
};

// Reads WR10 with the next read request (`readCommand`) refused by `code`;
// the read after it gets the word. Both want their answer: the station waits
// for every one. Wrap in ASSERT_NO_FATAL_FAILURE.
void expectRefusal(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &device,
                   const Refusal &refusal, const char *code, const char *readCommand)
{
    ASSERT_TRUE(device.set(QStringLiteral("WR"), 0x10, {0x4321}));
    const CommunicatorCommand command = driverCommand("WR10", CommunicatorCommand::WordType);
    // Every try of the read (the station's two retries) refused.
    ASSERT_TRUE(device.fault(QStringLiteral("error"), 3, {{"code", code}, {"command", readCommand}}));
    EXPECT_EQ(driver.read(&channel, command), QByteArray()) << code;
    EXPECT_TRUE(driver.hasError()) << code;
    EXPECT_EQ(driver.lastErrorKind(), refusal.kind) << code;
    EXPECT_EQ(driver.getLastError(), QLatin1String(refusal.text));
    ASSERT_TRUE(device.clearFaults());
    EXPECT_EQ(driver.read(&channel, command).toHex(), QByteArray("2143")) << qPrintable(driver.getLastError());
}

// WRFFFF is the area's last word: two words run past its end.
const CommunicatorCommand pastTheArea = driverCommand("WRFFFF", CommunicatorCommand::WordType, 2);

} // namespace

TEST_F(HitachiSerialLink, ARefusedRequestFailsAsItsErrorCodeSays)
{
    link.useStation(2, 0);
    link.waitForEveryAnswer();
    for (const Refusal &refusal : refusals)
        ASSERT_NO_FATAL_FAILURE(expectRefusal(driver, link.channel, link.device, refusal, refusal.serialCode, "40"));
}

TEST_F(HitachiSerialLink, ARunPastTheAreaIsARefusedAddressTriedOnceInTheSameSession)
{
    link.waitForEveryAnswer();
    link.useStation(2, 0);
    ASSERT_TRUE(driver.write(&link.channel, driverCommand("WR0", CommunicatorCommand::WordType), QByteArray(2, '\0')));
    const int before = link.device.requests().size();
    EXPECT_EQ(driver.read(&link.channel, pastTheArea), QByteArray());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.write(&link.channel, pastTheArea, QByteArray(4, '\0')));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(driver.getLastError());
    // One request each, no poll and no new handshake.
    EXPECT_EQ(link.device.requests().size() - before, 2) << qPrintable(link.device.requests().join('\n'));
    EXPECT_TRUE(driver.handshakeDone());
}

TEST_F(HitachiTcpLink, ARefusedRequestFailsAsItsErrorCodeSays)
{
    station.useStation(2);
    station.waitForEveryAnswer();
    for (const Refusal &refusal : refusals)
        ASSERT_NO_FATAL_FAILURE(expectRefusal(driver, channel, device, refusal, refusal.tcpCode, "A0"));
}

TEST_F(HitachiTcpLink, ARunPastTheAreaIsARefusedAddressTriedOnceOnTheSameConnection)
{
    station.useStation(2);
    EXPECT_EQ(driver.read(&channel, pastTheArea), QByteArray());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.write(&channel, pastTheArea, QByteArray(4, '\0')));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.requests().size(), 2);
    EXPECT_EQ(device.acceptedConnections(), 1);
}
