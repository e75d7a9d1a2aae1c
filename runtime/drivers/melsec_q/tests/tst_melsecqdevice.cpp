// The three MC-protocol drivers against the scripted MELSEC station of
// testing/devices/melsec_q, through the real channels: 3E binary and 3E
// ASCII on loopback TCP, 3C format 4 on a pty pair. Every device kind is
// written and read back through each driver and checked in the station's
// memory; the station's misbehaviours fail single reads, deliver nothing,
// and the values resume.
#include "devicesetting.h"
#include "driverqj71c24.h"
#include "driverqj71e71.h"
#include "driverqj71e71ascii.h"
#include "driversetting.h"
#include "interface.h"
#include "melsecqtesting.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One script plays all three protocols, and Station::arguments() selects which.
const char stationScript[] = "melsec_q/mcdevice.py";

// Selects the station's arguments, the driver, the kind of channel and the limits the tests
// expect. Station's constructor has no default case, so a new value without a branch there would
// leave the driver null.
enum class Frame { Binary, Ascii, Serial };

// Supplies the last part of each test's name, as in MelsecQStation.ASplitReplyIsOneReply/Binary3E.
// GoogleTest accepts only letters, digits and underscores here and needs the names to be unique,
// so a new frame must not fall into the default.
std::string frameName(const ::testing::TestParamInfo<Frame> &info)
{
    switch (info.param) {
    case Frame::Binary: return "Binary3E";
    case Frame::Ascii: return "Ascii3E";
    default: return "Serial3C";
    }
}

// The station, the link's channel to it and the driver of the frame.
class Station
{
public:
    // For Serial the setting's third value is 3, the same number that arguments() gives the script
    // as --station. Change the two together.
    explicit Station(Frame frame)
        : m_frame(frame)
        , m_device(QString::fromLatin1(stationScript), arguments(frame))
        , m_setting(500, 0, frame == Frame::Serial ? 3 : 1, 0)
    {
        switch (frame) {
        case Frame::Binary: m_driver = std::make_unique<DriverQJ71E71>(); break;
        case Frame::Ascii: m_driver = std::make_unique<DriverQJ71E71Ascii>(); break;
        case Frame::Serial: m_driver = std::make_unique<DriverQJ71C24>(); break;
        }
    }

    // An empty text when the station runs and the channel is set up.
    QString start()
    {
        // The serial link is opened here, whereas the TCP drivers connect by themselves on their
        // first request.
        if (m_frame == Frame::Serial) {
            // The pair must exist before the station can be given its slave side; if it fails, the
            // station is not started. Either step may be the one that failed, so both error texts
            // are joined.
            if (!m_pty.start() || !m_device.startSerial(m_pty.slaveSide()))
                return m_pty.lastError() + m_device.lastError();
            m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, m_pty.masterSide(), 19200, 8, 0, 0);
            // Differs from the station number 3 given to the script, so a mix-up of the two ends'
            // numbers would not go unnoticed.
            m_line->hmiStationId = 5;
            // The channel takes the master side, the opposite end from the station. A failure to
            // set up and a failure to connect give the same text.
            if (!m_channel.init(m_line.get(), &m_setting) || !m_channel.connect())
                return QStringLiteral("cannot open ") + m_pty.masterSide();
            return QString();
        }
        if (!m_device.startTcp())
            return m_device.lastError();
        // Built only after startTcp(), because the port is not known before.
        m_line = std::make_unique<DeviceSetting>(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
        m_line->setSocketData({{QStringLiteral("127.0.0.1"), QString::number(m_device.tcpPort())}});
        // Link control leaves a TCP channel for the driver to connect.
        return m_channel.init(m_line.get(), &m_setting) ? QString() : QStringLiteral("cannot set up the channel");
    }

    Frame frame() const { return m_frame; }
    ScriptedDevice &device() { return m_device; }
    Interface &channel() { return m_channel; }
    DriverBase &driver() { return *m_driver; }

    QByteArray read(const CommunicatorCommand &command) { return m_driver->read(&m_channel, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data)
    {
        return m_driver->write(&m_channel, command, data);
    }

private:
    // Static because it is called from the initialiser list, before most members exist. Its
    // default covers Serial, the one frame that also needs a station number.
    static QStringList arguments(Frame frame)
    {
        switch (frame) {
        case Frame::Binary: return {QStringLiteral("--frame"), QStringLiteral("3e-binary")};
        case Frame::Ascii: return {QStringLiteral("--frame"), QStringLiteral("3e-ascii")};
        default:
            return {QStringLiteral("--frame"), QStringLiteral("3c"), QStringLiteral("--station"), QStringLiteral("3")};
        }
    }

    // The order matters for destruction, which runs backwards: driver, channel, line, setting,
    // station, pty pair. The pair outlives both of its users, and the channel goes before the
    // settings it holds pointers to.
    Frame m_frame;
    PtyPair m_pty;
    ScriptedDevice m_device;
    DriverSetting m_setting;
    std::unique_ptr<DeviceSetting> m_line;
    Interface m_channel;
    std::unique_ptr<DriverBase> m_driver;
};

// Runs every TEST_P below once per frame. Each run gets its own station with fresh memory and its
// own connection count.
class MelsecQStation : public ::testing::TestWithParam<Frame>
{
protected:
    void SetUp() override
    {
        station = std::make_unique<Station>(GetParam());
        const QString error = station->start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works with a
        // station that failed to start.
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }

    std::unique_ptr<Station> station;
};

// Each name serves both as the prefix in the driver's address and as the area in the station's
// memory.
const char *const bitDevices[] = {"X", "Y", "DX", "DY", "B", "SB", "M", "L", "F",
                                  "V", "S", "SM", "TS", "TC", "SS", "SC", "CS", "CC"};
const char *const wordDevices[] = {"D", "W", "R", "ZR", "SD", "SW", "TN", "SN", "CN", "Z"};

// Decides only how a number is written in an address. A device missing from this list is written
// in decimal, so a new hexadecimal device must be added here or the tests would address another
// point than they check.
bool isHexNumbered(const QString &name)
{
    return QStringList{"X", "Y", "DX", "DY", "B", "SB", "W", "SW", "ZR"}.contains(name);
}

// Device number 10 (0x10 where the device counts in hexadecimal) as text.
QString addressOf(const QString &name, int number)
{
    // The number is a plain value, not digits to copy: 10 gives D10 but XA, and 11 gives BB for
    // device B. The station is asked for the same plain number.
    return name + QString::number(number, isHexNumbered(name) ? 16 : 10).toUpper();
}

} // namespace

TEST_P(MelsecQStation, EveryBitDeviceIsWrittenAndReadInBitUnits)
{
    for (const char *device : bitDevices) {
        const QString name = QLatin1String(device);
        SCOPED_TRACE(device);
        const int number = 10;
        const QString address = addressOf(name, number);
        // Two points more than the write covers are cleared, so a write that sets points beyond
        // its three would be seen.
        ASSERT_TRUE(station->device().set(name, number, {0, 0, 0, 0, 0}));
        // The head device is bit 0: 0x05 is binary 101, so points 10 and 12 go on and 11 stays
        // off.
        ASSERT_TRUE(station->write(driverCommand(address, CommunicatorCommand::BitRunType, 3), hex("05")))
            << qPrintable(station->driver().getLastError());
        EXPECT_EQ(station->device().get(name, number, 5), QList<int>({1, 0, 1, 0, 0}));

        // Set directly in the station and different from what was written, so the read must bring
        // fresh data: 0, 1, 1, 0, 1 from bit 0 upwards is binary 10110, or 0x16.
        ASSERT_TRUE(station->device().set(name, number, {0, 1, 1, 0, 1}));
        EXPECT_EQ(station->read(driverCommand(address, CommunicatorCommand::BitRunType, 5)), hex("16"))
            << qPrintable(station->driver().getLastError());
        // The second point of the pattern is 1. Reading it alone and then clearing it tests the
        // single-bit forms with a visible change.
        EXPECT_EQ(station->read(driverCommand(addressOf(name, number + 1), CommunicatorCommand::BitType)), hex("01"));
        EXPECT_TRUE(
            station->write(driverCommand(addressOf(name, number + 1), CommunicatorCommand::BitType), hex("00")));
        EXPECT_EQ(station->device().get(name, number + 1, 1), QList<int>({0}));
        EXPECT_FALSE(station->driver().hasError());
    }
}

TEST_P(MelsecQStation, EveryWordDeviceIsWrittenAndReadInWordUnits)
{
    for (const char *device : wordDevices) {
        const QString name = QLatin1String(device);
        SCOPED_TRACE(device);
        const int number = 10;
        const QString address = addressOf(name, number);
        // Low byte first: 34 12 is 0x1234 for the head device and cd ab is 0xABCD for the next.
        // The ASCII and serial drivers must deliver the same byte order as the binary one.
        ASSERT_TRUE(station->write(driverCommand(address, CommunicatorCommand::WordType, 2), hex("3412cdab")))
            << qPrintable(station->driver().getLastError());
        EXPECT_EQ(station->device().get(name, number, 2), QList<int>({0x1234, 0xABCD}));

        // Other values than those written, so the read cannot succeed on leftovers.
        ASSERT_TRUE(station->device().set(name, number, {0x0102, 0xF00D}));
        EXPECT_EQ(station->read(driverCommand(address, CommunicatorCommand::WordType, 2)), hex("02010df0"))
            << qPrintable(station->driver().getLastError());
        EXPECT_FALSE(station->driver().hasError());
    }
}

TEST_P(MelsecQStation, BytesDoubleWordsAndBitDevicesInWordUnits)
{
    ASSERT_TRUE(station->device().set("D", 200, {0x1111, 0x2222, 0x3333}));
    EXPECT_EQ(station->read(driverCommand("D200", CommunicatorCommand::DWordType)), hex("11112222"));
    // Three bytes are one and a half words; the high byte of D201 is left out of the result.
    EXPECT_EQ(station->read(driverCommand("D200", CommunicatorCommand::ByteType, 3)), hex("111122"));
    // The low word comes first: 0x12345678 leaves 0x5678 in D200 and 0x1234 in D201.
    ASSERT_TRUE(station->write(driverCommand("D200", CommunicatorCommand::DWordType), hex("78563412")));
    EXPECT_EQ(station->device().get("D", 200, 2), QList<int>({0x5678, 0x1234}));
    // An odd byte count writes its last word's high byte as 0.
    ASSERT_TRUE(station->write(driverCommand("D300", CommunicatorCommand::ByteType, 3), hex("aabbcc")));
    EXPECT_EQ(station->device().get("D", 300, 2), QList<int>({0xBBAA, 0x00CC}));

    // A word of a bit device is its 16 points, the head in bit 0.
    ASSERT_TRUE(station->device().set("M", 16, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    // Points 16, 24 and 31 are bits 0, 8 and 15, giving 0x8101 and the bytes 01 81.
    EXPECT_EQ(station->read(driverCommand("M16", CommunicatorCommand::WordType)), hex("0181"));
    // Y20 is hexadecimal, so the station is checked at 0x20. The bytes 02 80 are 0x8002, which
    // turns on the second and the last of the 16 points.
    ASSERT_TRUE(station->write(driverCommand("Y20", CommunicatorCommand::WordType), hex("0280")));
    EXPECT_EQ(station->device().get("Y", 0x20, 16), QList<int>({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_P(MelsecQStation, TheLargestRequestsEachDriverCarries)
{
    const bool ascii = station->frame() == Frame::Ascii;
    // The ASCII driver is tested with slightly smaller reads than the other two, 63 words and 252
    // bits against 64 and 256.
    const int words = ascii ? 63 : 64;
    QList<int> values;
    QByteArray expected;
    for (int i = 0; i < words; ++i) {
        // Word i has the high byte i and the low byte i + 1, for example 0x0504 + 1 = 0x0405 for i
        // = 4. The two bytes differ in each word, so swapped bytes or a shifted word would show.
        values << (i * 0x0101 + 1);
        expected.append(char((i * 0x0101 + 1) & 0xFF)).append(char((i * 0x0101 + 1) >> 8));
    }
    ASSERT_TRUE(station->device().set("D", 1000, values));
    EXPECT_EQ(station->read(driverCommand("D1000", CommunicatorCommand::WordType, words)), expected)
        << qPrintable(station->driver().getLastError());
    const int bits = ascii ? 252 : 256;
    ASSERT_TRUE(station->device().set("M", 0, {1, 0, 1}));
    // Marks the very last point of the read, to show that the reply is complete to its end.
    ASSERT_TRUE(station->device().set("M", bits - 1, {1}));
    const QByteArray read = station->read(driverCommand("M0", CommunicatorCommand::BitRunType, bits));
    ASSERT_EQ(read.size(), (bits + 7) / 8) << qPrintable(station->driver().getLastError());
    EXPECT_EQ(read.at(0), '\x05');
    // With 256 bits the last point is bit 7 of byte 31; with 252 it is bit 3 of the same byte. The
    // shifted value must be exactly 1, so unused bits above the last point have to be 0.
    EXPECT_EQ(uchar(read.at(read.size() - 1)) >> ((bits - 1) % 8), 1);
    // Writes have other limits than reads: 60 words on the serial line, 251 on both TCP frames.
    const int writtenWords = station->frame() == Frame::Serial ? 60 : 251;
    EXPECT_TRUE(station->write(driverCommand("D2000", CommunicatorCommand::WordType, writtenWords),
                               QByteArray(2 * writtenWords, '\x11')));
    // The last written word holds 0x1111 and the one after it is still 0, so the write neither
    // stopped short nor ran over.
    EXPECT_EQ(station->device().get("D", 2000 + writtenWords - 1, 2), QList<int>({0x1111, 0}));
    EXPECT_FALSE(station->driver().hasError());
}

// Each misbehaviour fails one read without a value; the read after it
// brings the station's value again.
TEST_P(MelsecQStation, MisbehavioursDeliverNothingAndValuesResume)
{
    const Frame frame = station->frame();
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QString error; // empty: any text
        bool reconnects;
    };
    QList<Case> cases;
    // Each driver has its own table, since the faults that apply and the texts differ. Texts are
    // compared character for character, so spelling and trailing line breaks must match the
    // driver's. The serial rows all have reconnects false, a value that is not checked for them.
    switch (frame) {
    case Frame::Binary:
        cases = {
            {"bad_head", {}, "invalid response", true},
            {"data_length", {}, "invalid response", true},
            {"short_data", {}, "invalid data length", true},
            {"silence", {}, QString(), true},
            {"drop", {}, QString(), true},
            {"cut", {}, QString(), true},
        };
        break;
    case Frame::Ascii:
        cases = {
            {"bad_head", {}, "invalid response from PLC", true},
            {"data_length", {}, "invalid response from PLC", true},
            {"short_data", {}, "invalid response from PLC", true},
            {"garble", QJsonObject{{"index", 25}}, "invalid response from PLC", true},
            {"silence", {}, QString(), true},
            {"drop", {}, QString(), true},
        };
        break;
    case Frame::Serial:
        cases = {
            {"bad_head", {}, "invalid response", false},
            {"wrong_station", {}, "invalid response PLC station id", false},
            {"wrong_self_station", {}, "invalid response HMI station id", false},
            {"bad_sum", {}, "checksum error", false},
            {"short_data", {}, "packet loss", false},
            {"nak", {}, "error code: 7140\r\n", false},
            {"cut", QJsonObject{{"keep", 5}}, "pakcet loss", false},
            {"silence", {}, "PLC no response", false},
        };
        break;
    }
    ASSERT_TRUE(station->device().set("D", 100, {0x1234, 0x5678}));
    const CommunicatorCommand words = driverCommand("D100", CommunicatorCommand::WordType, 2);
    // Besides proving the line works, this first read makes a TCP driver connect, so the counts
    // below start from an open connection.
    ASSERT_EQ(station->read(words), hex("34127856")) << qPrintable(station->driver().getLastError());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const int connections = station->device().acceptedConnections();
        // Armed for one reply only, so the second read of the loop meets a well-behaved station
        // again.
        ASSERT_TRUE(station->device().fault(QLatin1String(c.mode), 1, c.parameters));
        EXPECT_TRUE(station->read(words).isEmpty());
        EXPECT_TRUE(station->driver().hasError());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(station->driver().getLastError(), c.error);
        }
        // The station's value must return without any reset by the caller, and the error flag must
        // be cleared by the success. Each case therefore starts from a healthy line.
        EXPECT_EQ(station->read(words), hex("34127856")) << qPrintable(station->driver().getLastError());
        EXPECT_FALSE(station->driver().hasError());
        // A pty has no accepted connections to count. On TCP the count is taken after the
        // recovery, so a reconnect in either of the two reads is included.
        if (frame != Frame::Serial) {
            EXPECT_EQ(station->device().acceptedConnections(), connections + (c.reconnects ? 1 : 0));
        }
    }
}

TEST_P(MelsecQStation, RefusalsAreErrorsThatKeepTheLine)
{
    ASSERT_TRUE(station->device().set("D", 100, {1, 2, 3, 4}));
    const bool serial = station->frame() == Frame::Serial;
    // A 3E ASCII refusal's data length is that of a 4-word read alone.
    const CommunicatorCommand read = driverCommand("D100", CommunicatorCommand::WordType, 4);
    ASSERT_TRUE(station->device().fault(QStringLiteral("end_code"), 1, QJsonObject{{"code", "C059"}}));
    EXPECT_TRUE(station->read(read).isEmpty());
    // The same refusal is worded differently by each driver, down to a missing space and a
    // trailing line break, and the comparison is exact.
    const QString expected = station->frame() == Frame::Binary ? QStringLiteral("error code:C059")
                             : serial                          ? QStringLiteral("error code: C059\r\n")
                                                               : QStringLiteral("error code: C059");
    EXPECT_EQ(station->driver().getLastError(), expected);

    ASSERT_TRUE(station->device().fault(QStringLiteral("end_code"), 1, QJsonObject{{"code", "C051"}}));
    // The refused write carries 9 while D100 holds 1, so the memory check shows whether it took
    // effect. Only the code is looked for in the text.
    EXPECT_FALSE(station->write(driverCommand("D100", CommunicatorCommand::WordType), hex("0900")));
    EXPECT_TRUE(station->driver().getLastError().contains(QStringLiteral("C051")));
    EXPECT_EQ(station->device().get("D", 100, 1), QList<int>({1}));

    // A good read straight after two refusals; on TCP it must still run over the first connection.
    EXPECT_EQ(station->read(read), hex("0100020003000400"));
    if (!serial) {
        EXPECT_EQ(station->device().acceptedConnections(), 1);
    }
}

TEST_P(MelsecQStation, ASplitReplyIsOneReply)
{
    ASSERT_TRUE(station->device().set("D", 100, {0x1234, 0x5678}));
    // The reply arrives in two pieces 100 ms apart. The driver has to go on collecting after the
    // first piece; treating it as the whole reply would end in an error instead of the value.
    ASSERT_TRUE(station->device().fault(QStringLiteral("split"), 1, QJsonObject{{"at", 12}, {"pause_ms", 100}}));
    EXPECT_EQ(station->read(driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("34127856"))
        << qPrintable(station->driver().getLastError());
}

TEST_P(MelsecQStation, AddressesTheStationDoesNotHaveAreItsToRefuse)
{
    // Beyond the station's memory: the station's refusal, the line kept.
    // Four words: a 3E ASCII refusal matches the data length of that read.
    EXPECT_TRUE(station->read(driverCommand("D32766", CommunicatorCommand::WordType, 4)).isEmpty());
    EXPECT_TRUE(station->driver().getLastError().contains(QStringLiteral("4031")))
        << qPrintable(station->driver().getLastError());
    // Refused before sending.
    const int requests = station->device().requests().size();
    // D is numbered in decimal, so A1 is no valid number for it. The unchanged request count
    // proves that the driver itself rejected the address.
    EXPECT_TRUE(station->read(driverCommand("DA1", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(station->driver().getLastError(), QStringLiteral("invalid address"));
    EXPECT_EQ(station->device().requests().size(), requests);
}

// A new Frame value is tested only once it is listed here as well.
INSTANTIATE_TEST_SUITE_P(Frames, MelsecQStation, ::testing::Values(Frame::Binary, Frame::Ascii, Frame::Serial),
                         frameName);
