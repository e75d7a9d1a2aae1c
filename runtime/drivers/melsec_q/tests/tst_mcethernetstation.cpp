// The FX3U Ethernet adapter (1E) and FX5U built-in Ethernet (SLMP) drivers
// against the scripted MELSEC station of testing/devices/melsec_q on
// loopback TCP, through the real channel: every device kind written and
// read back and checked in the station's memory; the station's
// misbehaviours fail single reads, deliver nothing, and the values resume.
#include "devicesetting.h"
#include "driverfx3uethadapter.h"
#include "driverfx5ubuiltineth.h"
#include "driversetting.h"
#include "interface.h"
#include "melsecqtesting.h"
#include "scripteddevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Chooses both ends of the link at once: the --frame argument of the scripted station and the
// driver class. The two have to speak the same protocol, so a new value needs a branch in both
// places of the Station constructor.
enum class Frame { Mc1E, Slmp };

// The station, the link's channel to it and the driver of the frame.
class Station
{
public:
    // The frame argument is a two-way choice in the initialiser list and again in the body, where
    // whatever is not Mc1E counts as Slmp. Nothing is started here, so a failure to launch can be
    // reported by start() as text.
    explicit Station(Frame frame)
        : m_device(QStringLiteral("melsec_q/mcdevice.py"),
                   {QStringLiteral("--frame"), frame == Frame::Mc1E ? QStringLiteral("1e") : QStringLiteral("slmp")})
        , m_setting(500, 0, 0, 0)
    {
        if (frame == Frame::Mc1E)
            m_driver = std::make_unique<DriverFX3U_ETH_ADAPTER>();
        else
            m_driver = std::make_unique<DriverFx5uBuiltinEth>();
    }

    // An empty text when the station runs and the channel is set up.
    QString start()
    {
        // The station has to be listening first, because its port is known only then and goes into
        // the socket data below.
        if (!m_device.startTcp())
            return m_device.lastError();
        // The line settings live on the heap because they are made only after the station has
        // started. The channel gets a raw pointer to them, so Station keeps ownership for as long
        // as the channel exists.
        m_line = std::make_unique<DeviceSetting>(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
        m_line->setSocketData({{QStringLiteral("127.0.0.1"), QString::number(m_device.tcpPort())}});
        // Link control leaves a TCP channel for the driver to connect.
        return m_channel.init(m_line.get(), &m_setting) ? QString() : QStringLiteral("cannot set up the channel");
    }

    ScriptedDevice &device() { return m_device; }
    DriverBase &driver() { return *m_driver; }
    QString error() { return m_driver->getLastError(); }

    // Goes through the driver's public read with the real channel, so address parsing, framing and
    // connecting are all exercised. A failed read shows as an empty array, with the reason left in
    // error(). The address must be zero-terminated text; a QByteArray converts to it implicitly.
    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return m_driver->read(&m_channel, driverCommand(QLatin1String(address), type, length));
    }
    // The length counts units of the given type, not bytes: three bits travel in one byte of data,
    // two words in four.
    bool write(const char *address, CommunicatorCommand::DataType type, int length, const QByteArray &data)
    {
        return m_driver->write(&m_channel, driverCommand(QLatin1String(address), type, length), data);
    }

private:
    // Members are destroyed in reverse order, so the driver goes first, then the channel, then the
    // line and the setting the channel was given pointers to, and the station last. Keep the
    // channel below both settings.
    ScriptedDevice m_device;
    DriverSetting m_setting;
    std::unique_ptr<DeviceSetting> m_line;
    Interface m_channel;
    std::unique_ptr<DriverBase> m_driver;
};

// Holds one Station per test. GoogleTest builds a new fixture for each test, so memory, faults and
// the connection count start afresh, and a test may expect exactly one accepted connection.
class StationTest : public ::testing::Test
{
protected:
    void start(Frame frame)
    {
        // The station is stored before it is started, so the fixture owns it and cleans it up even
        // when the start fails. The assertion needs a void function and leaves only this one,
        // which is why the callers check for fatal failures themselves.
        station = std::make_unique<Station>(frame);
        const QString error = station->start();
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }

    std::unique_ptr<Station> station;
};

class FX3UEthAdapterStation : public StationTest
{
protected:
    // Passes a fatal failure of start() on to SetUp. GoogleTest then skips the test body, which
    // would otherwise run against a station that is not there.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(Frame::Mc1E)); }
};

class Fx5uBuiltinEthStation : public StationTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(Frame::Slmp)); }
};

// A device kind: the address prefix the driver takes, the station's area
// and whether its numbers are octal or hexadecimal.
struct Kind
{
    // Prefix and area differ where the driver chooses the area from the data type: the 1E driver
    // takes C10 in words as the current value CN, but C5 as a single bit as the contact CS.
    const char *prefix;
    const char *area;
    int base;
};

// Renders a plain number in the device's own base, while the station is addressed by the number
// itself. Number 10 becomes M10 in decimal, X12 in octal and BA for device B in hexadecimal; 11
// for B becomes BB. Only the digits are put in upper case.
QByteArray addressOf(const Kind &kind, int number)
{
    return QByteArray(kind.prefix) + QByteArray::number(number, kind.base).toUpper();
}

// Writes and reads back bits at number 10 of each kind.
void checkBitKinds(Station &station, const QList<Kind> &kinds)
{
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.prefix);
        const QByteArray address = addressOf(kind, 10);
        // Five points are cleared although three are written, so the check can see whether the
        // write spilled over into the two points behind.
        ASSERT_TRUE(station.device().set(kind.area, 10, {0, 0, 0, 0, 0}));
        // Bits are packed with the head device in bit 0: 0x05 is binary 101, which sets points 10
        // and 12 and leaves 11 at 0.
        ASSERT_TRUE(station.write(address, CommunicatorCommand::BitRunType, 3, hex("05")))
            << qPrintable(station.error());
        EXPECT_EQ(station.device().get(kind.area, 10, 5), QList<int>({1, 0, 1, 0, 0}));
        // A pattern unlike the one just written, placed directly in the station, so the read
        // cannot pass on old data. Points 0, 1, 1, 0, 1 from bit 0 upwards make binary 10110,
        // which is 0x16.
        ASSERT_TRUE(station.device().set(kind.area, 10, {0, 1, 1, 0, 1}));
        EXPECT_EQ(station.read(address, CommunicatorCommand::BitRunType, 5), hex("16")) << qPrintable(station.error());
        // Point 11 holds 1 from the pattern above. It is read alone and then written to 0, a
        // change of value that proves the single-bit write arrived.
        const QByteArray next = addressOf(kind, 11);
        EXPECT_EQ(station.read(next, CommunicatorCommand::BitType), hex("01"));
        EXPECT_TRUE(station.write(next, CommunicatorCommand::BitType, 1, hex("00")));
        EXPECT_EQ(station.device().get(kind.area, 11, 1), QList<int>({0}));
        EXPECT_FALSE(station.driver().hasError()) << qPrintable(station.error());
    }
}

// Writes and reads back two words at number 10 of each kind.
void checkWordKinds(Station &station, const QList<Kind> &kinds)
{
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.prefix);
        const QByteArray address = addressOf(kind, 10);
        // Words travel low byte first, so the bytes 34 12 cd ab are 0x1234 at number 10 and 0xABCD
        // at number 11. The four bytes differ, so a swap of bytes or of words would show.
        ASSERT_TRUE(station.write(address, CommunicatorCommand::WordType, 2, hex("3412cdab")))
            << qPrintable(station.error());
        EXPECT_EQ(station.device().get(kind.area, 10, 2), QList<int>({0x1234, 0xABCD}));
        // New values set behind the driver's back, so the read has to fetch them: 0x0102 and
        // 0xF00D come back as 02 01 0d f0.
        ASSERT_TRUE(station.device().set(kind.area, 10, {0x0102, 0xF00D}));
        EXPECT_EQ(station.read(address, CommunicatorCommand::WordType, 2), hex("02010df0"))
            << qPrintable(station.error());
        EXPECT_FALSE(station.driver().hasError());
    }
}

// One row of the misbehaviour tables. The type also selects the request: BitRunType reads three
// points from M100, any other type two words from D100.
struct Misbehaviour
{
    const char *mode;
    QJsonObject parameters;
    const char *error; // null: any text
    // Whether the connection count must have grown by one once the next read has succeeded. False
    // demands that the same connection was kept.
    bool reconnects;
    CommunicatorCommand::DataType type;
};

// Each misbehaviour fails one read with no value; the next brings the
// station's value again.
void checkMisbehaviours(Station &station, const QList<Misbehaviour> &cases)
{
    // Set once for all cases, since the reads change nothing: D100 and D101 give the bytes 34 12
    // 78 56, and M100 to M102 give binary 101, which is 0x05.
    ASSERT_TRUE(station.device().set("D", 100, {0x1234, 0x5678}));
    ASSERT_TRUE(station.device().set("M", 100, {1, 0, 1}));
    for (const Misbehaviour &c : cases) {
        SCOPED_TRACE(c.mode);
        const bool bits = c.type == CommunicatorCommand::BitRunType;
        const char *address = bits ? "M100" : "D100";
        const int length = bits ? 3 : 2;
        const QByteArray value = bits ? hex("05") : hex("34127856");
        // A good read comes before the fault for two reasons: it shows the station is healthy, and
        // in the first case it makes the driver connect, so that connection is not counted as a
        // reconnect.
        ASSERT_EQ(station.read(address, c.type, length), value) << qPrintable(station.error());
        const int connections = station.device().acceptedConnections();
        // The fault is armed for a single reply, which is why the read after the failing one is
        // expected to succeed without the fault being cleared.
        ASSERT_TRUE(station.device().fault(QLatin1String(c.mode), 1, c.parameters));
        EXPECT_TRUE(station.read(address, c.type, length).isEmpty());
        EXPECT_TRUE(station.driver().hasError());
        if (c.error) {
            EXPECT_EQ(station.error(), QLatin1String(c.error));
        }
        // Also checks that the driver's error state is reset by a good read. The connection count
        // is compared only after this read, so it does not matter which of the two reads opened
        // the new connection.
        EXPECT_EQ(station.read(address, c.type, length), value) << qPrintable(station.error());
        EXPECT_FALSE(station.driver().hasError());
        EXPECT_EQ(station.device().acceptedConnections(), connections + (c.reconnects ? 1 : 0));
    }
}

} // namespace

// ------------------------------------------------------------ 1E (FX3U-ADP)

TEST_F(FX3UEthAdapterStation, EveryBitDeviceIsWrittenAndReadInBitUnits)
{
    // X and Y are numbered in octal on this series, so number 10 is addressed as X12. T as a bit
    // device is the timer's contact, kept by the station under TS.
    checkBitKinds(*station, {{"M", "M", 10}, {"S", "S", 10}, {"X", "X", 8}, {"Y", "Y", 8}, {"T", "TS", 10}});
    // A counter is a contact in single bits only.
    ASSERT_TRUE(station->device().set("CS", 5, {1}));
    // Counters stay out of the table above because that helper writes and reads runs of bits.
    EXPECT_EQ(station->read("C5", CommunicatorCommand::BitType), hex("01")) << qPrintable(station->error());
    EXPECT_TRUE(station->write("C5", CommunicatorCommand::BitType, 1, hex("00")));
    EXPECT_EQ(station->device().get("CS", 5, 1), QList<int>({0}));
}

TEST_F(FX3UEthAdapterStation, EveryWordDeviceIsWrittenAndReadInWordUnits)
{
    // The same letter C that is a contact in bits is the current value in words, hence the area CN
    // here.
    checkWordKinds(*station, {{"D", "D", 10}, {"R", "R", 10}, {"TN", "TN", 10}, {"C", "CN", 10}});
}

TEST_F(FX3UEthAdapterStation, CountersFrom200OnAre32Bits)
{
    // The station keeps one 32-bit number per counter from 200 on, so two double words cover C200
    // and C201, not one counter in two halves.
    ASSERT_TRUE(station->device().set("CN", 200, {0x12345678, 0x00000001}));
    EXPECT_EQ(station->read("C200", CommunicatorCommand::DWordType, 2), hex("78563412 01000000"))
        << qPrintable(station->error());
    // The bytes fe ff ff ff are 0xFFFFFFFE, which the station reports as the signed value -2. C200
    // is checked as well, to show that a write to C201 leaves its neighbour alone.
    ASSERT_TRUE(station->write("C201", CommunicatorCommand::DWordType, 1, hex("feffffff")))
        << qPrintable(station->error());
    EXPECT_EQ(station->device().get("CN", 200, 2), QList<int>({0x12345678, -2}));
    // A 16-bit counter and its 32-bit neighbour keep apart.
    ASSERT_TRUE(station->device().set("CN", 199, {7}));
    EXPECT_EQ(station->read("C199", CommunicatorCommand::WordType), hex("0700"));
}

TEST_F(FX3UEthAdapterStation, DoubleWordsBytesAndTheLargestRequests)
{
    ASSERT_TRUE(station->device().set("D", 200, {0x1111, 0x2222, 0x3333}));
    EXPECT_EQ(station->read("D200", CommunicatorCommand::DWordType), hex("11112222"));
    // Three bytes reach into a second word: both bytes of D200 and the low byte of D201, whose
    // high byte is dropped.
    EXPECT_EQ(station->read("D200", CommunicatorCommand::ByteType, 3), hex("111122"));
    // A word of a bit device is its 16 points, the head in bit 0.
    ASSERT_TRUE(station->device().set("M", 16, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    // Points 16, 24 and 31 are on, which are bits 0, 8 and 15 of the word: 0x8101, sent low byte
    // first as 01 81.
    EXPECT_EQ(station->read("M16", CommunicatorCommand::WordType), hex("0181"));

    QList<int> values;
    QByteArray expected;
    // D1000 to D1063 hold 1 to 64. Each value fits in one byte, so each word is expected as that
    // byte followed by a zero byte.
    for (int i = 0; i < 64; ++i) {
        values << i + 1;
        expected.append(char(i + 1)).append('\0');
    }
    ASSERT_TRUE(station->device().set("D", 1000, values));
    EXPECT_EQ(station->read("D1000", CommunicatorCommand::WordType, 64), expected) << qPrintable(station->error());
    ASSERT_TRUE(station->device().set("M", 254, {1}));
    // 255 points need 32 bytes. The last point, M254, is bit 6 of byte 31, so that byte must be
    // 0x40 with the unused bit 7 left at 0.
    const QByteArray bits = station->read("M0", CommunicatorCommand::BitRunType, 255);
    ASSERT_EQ(bits.size(), 32) << qPrintable(station->error());
    EXPECT_EQ(uchar(bits.at(31)), 0x40);
    // Beyond one request: refused, nothing sent.
    const int requests = station->device().requests().size();
    EXPECT_TRUE(station->read("D0", CommunicatorCommand::WordType, 65).isEmpty());
    EXPECT_TRUE(station->read("M0", CommunicatorCommand::BitRunType, 256).isEmpty());
    EXPECT_EQ(station->device().requests().size(), requests);
}

TEST_F(FX3UEthAdapterStation, RefusalsAreErrorsThatKeepTheConnection)
{
    ASSERT_TRUE(station->device().set("D", 100, {1}));
    ASSERT_TRUE(station->device().fault(QStringLiteral("end_code"), 1));
    // The refused write carries 9 while D100 holds 1, so the memory check below can tell whether
    // it took effect.
    EXPECT_FALSE(station->write("D100", CommunicatorCommand::WordType, 1, hex("0900")));
    EXPECT_EQ(station->error(), QStringLiteral("End Code = 5BH, Abnormal code = 10H"));
    EXPECT_EQ(station->device().get("D", 100, 1), QList<int>({1}));
    // Beyond the station's memory: its own refusal.
    EXPECT_TRUE(station->read("D8511", CommunicatorCommand::WordType, 2).isEmpty());
    EXPECT_EQ(station->error(), QStringLiteral("End code = 58H"));
    EXPECT_EQ(station->read("D100", CommunicatorCommand::WordType), hex("0100"));
    // One connection for the whole test: neither the refused write nor the refused read made the
    // driver reconnect.
    EXPECT_EQ(station->device().acceptedConnections(), 1);
}

TEST_F(FX3UEthAdapterStation, MisbehavioursDeliverNothingAndValuesResume)
{
    // An end code is a well-formed answer and keeps the connection, while damaged, missing or
    // cut-off replies are followed by a new one. Short data is tried for bits and for words.
    // Silence and a dropped connection leave the error text open.
    checkMisbehaviours(*station, {
                                     {"end_code", QJsonObject{{"code", 0x51}}, "End code = 51H", false,
                                      CommunicatorCommand::WordType},
                                     {"bad_head", {}, "invalid response", true, CommunicatorCommand::WordType},
                                     {"short_data", {}, "invalid data length", true, CommunicatorCommand::BitRunType},
                                     {"short_data", {}, "invalid data length", true, CommunicatorCommand::WordType},
                                     {"silence", {}, nullptr, true, CommunicatorCommand::WordType},
                                     {"drop", {}, nullptr, true, CommunicatorCommand::WordType},
                                 });
}

// ------------------------------------------------------------- SLMP (FX5U)

TEST_F(Fx5uBuiltinEthStation, EveryBitDeviceIsWrittenAndReadInBitUnits)
{
    QList<Kind> kinds;
    // In these names the driver's prefix and the station's area are the same, so one string serves
    // for both. X and Y follow in octal, B and SB in hexadecimal.
    for (const char *name : {"M", "L", "F", "V", "S", "SM", "TS", "TC", "CS", "CC", "LTS", "LTC", "LSTS",
                             "LSTC", "LCS", "LCC"})
        kinds << Kind{name, name, 10};
    kinds << Kind{"X", "X", 8} << Kind{"Y", "Y", 8} << Kind{"B", "B", 16} << Kind{"SB", "SB", 16};
    checkBitKinds(*station, kinds);
}

TEST_F(Fx5uBuiltinEthStation, EveryWordDeviceIsWrittenAndReadInWordUnits)
{
    QList<Kind> kinds;
    for (const char *name : {"D", "R", "SD", "TN", "CN", "Z"})
        kinds << Kind{name, name, 10};
    // Link registers are numbered in hexadecimal, so number 10 is addressed as WA and SWA.
    kinds << Kind{"W", "W", 16} << Kind{"SW", "SW", 16};
    checkWordKinds(*station, kinds);
}

TEST_F(Fx5uBuiltinEthStation, LongCountersAndIndexRegistersAreRandomDoubleWords)
{
    // Each LCN entry is one 32-bit number, so two double words read LCN10 and LCN11.
    ASSERT_TRUE(station->device().set("LCN", 10, {0x12345678, 7}));
    EXPECT_EQ(station->read("LCN10", CommunicatorCommand::DWordType, 2), hex("78563412 07000000"))
        << qPrintable(station->error());
    ASSERT_TRUE(station->write("LZ0", CommunicatorCommand::DWordType, 2, hex("0100000002000000")))
        << qPrintable(station->error());
    EXPECT_EQ(station->device().get("LZ", 0, 2), QList<int>({1, 2}));
    // Lower-case prefixes must work like upper-case ones.
    ASSERT_TRUE(station->write("lcn3", CommunicatorCommand::DWordType, 1, hex("feffffff")));
    EXPECT_EQ(station->device().get("LCN", 3, 1), QList<int>({-2}));
    // A word read of a 32-bit register gives its low half. The value 2 in LZ1 comes from the write
    // to LZ0 and LZ1 above, so this line depends on that order.
    EXPECT_EQ(station->read("lz1", CommunicatorCommand::WordType), hex("0200"));
}

TEST_F(Fx5uBuiltinEthStation, ModuleBufferMemoryIsReachedByTheModuleForm)
{
    // The backslash is doubled for C++ only; the address itself is U1\G100. Module and buffer
    // letter together name the station's area, and the number after G is the position in it.
    ASSERT_TRUE(station->device().set("U1\\G", 100, {0xBEEF, 0x0102}));
    EXPECT_EQ(station->read("U1\\G100", CommunicatorCommand::WordType, 2), hex("efbe0201"))
        << qPrintable(station->error());
    // A double word fills two buffer words, low word first: 0x12345678 puts 0x5678 at 200 and
    // 0x1234 at 201.
    ASSERT_TRUE(station->write("U1\\G200", CommunicatorCommand::DWordType, 1, hex("78563412")))
        << qPrintable(station->error());
    EXPECT_EQ(station->device().get("U1\\G", 200, 2), QList<int>({0x5678, 0x1234}));
    // The station has modules 0 to 15: its own refusal.
    EXPECT_TRUE(station->read("U16\\G0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(station->error(), QStringLiteral("end code = 4031H"));
}

TEST_F(Fx5uBuiltinEthStation, RefusalsAreErrorsThatKeepTheConnection)
{
    ASSERT_TRUE(station->device().set("D", 100, {1, 2}));
    // This frame's end code is given as hexadecimal text, where the 1E table passes a number.
    ASSERT_TRUE(station->device().fault(QStringLiteral("end_code"), 1, QJsonObject{{"code", "C051"}}));
    EXPECT_FALSE(station->write("D100", CommunicatorCommand::WordType, 1, hex("0900")));
    EXPECT_EQ(station->error(), QStringLiteral("end code = C051H"));
    EXPECT_EQ(station->device().get("D", 100, 1), QList<int>({1}));
    // A long timer's current value is no batch device: the station says so.
    EXPECT_TRUE(station->read("LTN0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(station->error(), QStringLiteral("end code = 4030H"));
    // Both words still hold the values set at the start, and the read needs no new connection
    // after the two refusals.
    EXPECT_EQ(station->read("D100", CommunicatorCommand::WordType, 2), hex("01000200"));
    EXPECT_EQ(station->device().acceptedConnections(), 1);
}

TEST_F(Fx5uBuiltinEthStation, MisbehavioursDeliverNothingAndValuesResume)
{
    // Unlike the 1E driver, this one keeps the connection after short data; a wrong length in the
    // header makes it reconnect. Without a parameter the station's end code is C059.
    checkMisbehaviours(*station, {
                                     {"end_code", {}, "end code = C059H", false, CommunicatorCommand::WordType},
                                     {"bad_head", {}, "invalid response header", true, CommunicatorCommand::WordType},
                                     {"data_length", QJsonObject{{"value", 1}}, "invalid response length", true,
                                      CommunicatorCommand::WordType},
                                     {"short_data", {}, "invalid response data length", false,
                                      CommunicatorCommand::WordType},
                                     {"short_data", QJsonObject{{"points", 2}}, "invalid response data length", false,
                                      CommunicatorCommand::BitRunType},
                                     {"silence", {}, nullptr, true, CommunicatorCommand::WordType},
                                     {"drop", {}, nullptr, true, CommunicatorCommand::WordType},
                                 });
}
