/*
 * Pins down what the driver stores and answers while its clock stands at zero, so nothing changes
 * between a write and the read that checks it. The fixture's helpers turn an address, type and
 * length into a command and call the driver directly with a null channel. Many checks rest on the
 * length of an answer: four zero bytes mean that no entry exists, while an entry stored or created
 * empty gives back no bytes.
 */
#include "devicesetting.h"
#include "driversetting.h"
#include "offlinedriver.h"
#include "offlinetesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The clock stands still unless a test moves it, so no generator ticks.
class OfflineDriverTest : public ::testing::Test
{
protected:
    QByteArray read(const QString &address, CommunicatorCommand::DataType type = CommunicatorCommand::WordType,
                    int length = 1)
    {
        return driver.read(nullptr, offlineCommand(address, type, length));
    }
    bool write(const QString &address, CommunicatorCommand::DataType type, const QByteArray &data)
    {
        return driver.write(nullptr, offlineCommand(address, type), data);
    }
    // Demands exactly one byte of value 1, so false stands for a zero byte and equally for an
    // empty or longer answer.
    bool readBit(const QString &address) { return read(address, CommunicatorCommand::BitType) == QByteArray(1, 1); }

    // Comes before driver because members are initialised in order, and the driver's clock reads
    // it through the captured pointer.
    qint64 now = 0;
    OfflineDriver driver{[this] { return now; }};
};

} // namespace

TEST_F(OfflineDriverTest, StoredBytesComeBackAsWrittenForEveryStoringType)
{
    const struct
    {
        CommunicatorCommand::DataType type;
        QByteArray data;
    } cases[] = {
        {CommunicatorCommand::ByteType, QByteArray("\x7f", 1)},
        {CommunicatorCommand::WordType, QByteArray("\x34\x12", 2)},
        {CommunicatorCommand::DWordType, QByteArray("\x78\x56\x34\x12", 4)},
        {CommunicatorCommand::BlockType, QByteArray("offline text")},
        {CommunicatorCommand::WordType, QByteArray("\x01\x02\x03\x04\x05\x06", 6)},
    };
    for (const auto &testCase : cases) {
        // The two word cases share an address, so the six-byte value also has to replace the two
        // bytes stored before it.
        const QString address = QStringLiteral("@%1").arg(int(testCase.type));
        EXPECT_TRUE(write(address, testCase.type, testCase.data));
        // Never cut or padded to the command's length.
        EXPECT_EQ(read(address, testCase.type, 1), testCase.data) << int(testCase.type);
        EXPECT_EQ(read(address, testCase.type, 40), testCase.data) << int(testCase.type);
    }
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(driver.getLastError().isEmpty());
}

TEST_F(OfflineDriverTest, ATextNeverWrittenReadsAsFourZerosAndStaysUnwritten)
{
    for (const auto type : {CommunicatorCommand::ByteType, CommunicatorCommand::WordType,
                            CommunicatorCommand::DWordType, CommunicatorCommand::BlockType}) {
        // Eight is asked for and four come back: the length of the zero answer follows neither the
        // type nor the requested length.
        EXPECT_EQ(read(QStringLiteral("D100"), type, 8), QByteArray(4, '\0'));
    }
    EXPECT_FALSE(readBit(QStringLiteral("D100")));
    // Had a read created an entry, it would now read as an empty string.
    EXPECT_EQ(read(QStringLiteral("D100")), QByteArray(4, '\0'));
}

TEST_F(OfflineDriverTest, AnyStoringTypeReadsWhatAnotherTypeWrote)
{
    ASSERT_TRUE(write(QStringLiteral("D1"), CommunicatorCommand::WordType, wordBytes(0x1234)));
    // The stored bytes are 34 12, and the read's type neither widens them to four bytes nor
    // narrows them to one.
    EXPECT_EQ(read(QStringLiteral("D1"), CommunicatorCommand::DWordType, 1), wordBytes(0x1234));
    EXPECT_EQ(read(QStringLiteral("D1"), CommunicatorCommand::ByteType, 1), wordBytes(0x1234));
}

TEST_F(OfflineDriverTest, AddressTextsAreComparedExactly)
{
    ASSERT_TRUE(write(QStringLiteral("d1"), CommunicatorCommand::WordType, wordBytes(7)));
    EXPECT_EQ(read(QStringLiteral("D1")), QByteArray(4, '\0'));
    EXPECT_EQ(read(QStringLiteral("d1")), wordBytes(7));
}

TEST_F(OfflineDriverTest, UnsupportedTypesStoreNothingAndReadEmpty)
{
    for (const auto type : {CommunicatorCommand::QWordType, CommunicatorCommand::BitRunType,
                            CommunicatorCommand::TextType, CommunicatorCommand::UnixTimeType,
                            CommunicatorCommand::InvalidType}) {
        EXPECT_FALSE(write(QStringLiteral("Q1"), type, QByteArray(8, '\x11'))) << int(type);
        EXPECT_TRUE(read(QStringLiteral("Q1"), type).isEmpty()) << int(type);
    }
    // Four zeros show that the refused writes left no entry, not even an empty one. The refusal is
    // told by the return value alone and raises no driver error.
    EXPECT_EQ(read(QStringLiteral("Q1")), QByteArray(4, '\0'));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(OfflineDriverTest, ABitWriteStoresBitZeroOfTheFirstByteAsOneByte)
{
    // Bit 0 of 03 is 1 and bit 0 of 02 is 0; the 01 in the second byte is ignored, and no data at
    // all counts as 0.
    const struct
    {
        QByteArray data;
        QByteArray stored;
    } cases[] = {
        {QByteArray("\x03", 1), QByteArray(1, 1)},
        {QByteArray("\x02\x01", 2), QByteArray(1, 0)},
        {QByteArray(), QByteArray(1, 0)},
    };
    for (const auto &testCase : cases) {
        EXPECT_TRUE(write(QStringLiteral("@5.3"), CommunicatorCommand::BitType, testCase.data));
        EXPECT_EQ(read(QStringLiteral("@5.3")), testCase.stored) << testCase.data.toHex().constData();
        EXPECT_EQ(readBit(QStringLiteral("@5.3")), testCase.stored.at(0) == 1);
    }
    // "@5" is an entry of its own.
    EXPECT_EQ(read(QStringLiteral("@5")), QByteArray(4, '\0'));
}

TEST_F(OfflineDriverTest, ABitReadLooksOnlyAtTheFirstStoredByte)
{
    // The low byte comes first, so 256 reads as 0 though the word is not zero, and 0x00ff reads as
    // 1 from bit 0 of ff.
    const struct
    {
        QByteArray stored;
        bool bit;
    } cases[] = {
        {wordBytes(1), true},
        {wordBytes(256), false}, // bytes 00 01
        {wordBytes(0x00ff), true},
        {QByteArray(), false},
    };
    for (const auto &testCase : cases) {
        // A block write stores the bytes unchanged, empty data included; a bit write would already
        // have cut them down to one bit.
        ASSERT_TRUE(write(QStringLiteral("M0"), CommunicatorCommand::BlockType, testCase.stored));
        EXPECT_EQ(readBit(QStringLiteral("M0")), testCase.bit) << testCase.stored.toHex().constData();
    }
}

TEST_F(OfflineDriverTest, ShiftBitReadsTakeHexBitNumbersOfTheWalkingBit)
{
    // 0x4401 has bits 0, 10 and 14 set and 0x0002 only bit 1. Bit 1 thus differs between the
    // generators, and the true answer of @shift9.1 shows that generator 2's word was used.
    ASSERT_TRUE(write(QStringLiteral("@shift1"), CommunicatorCommand::DWordType, wordBytes(0x4401)));
    ASSERT_TRUE(write(QStringLiteral("@shift2"), CommunicatorCommand::DWordType, wordBytes(0x0002)));
    const struct
    {
        const char *address;
        bool bit;
    } cases[] = {
        {"@shift1.0", true},   {"@shift1.1", false}, {"@shift1.a", true},  {"@shift1.e", true},
        {"@shift1.2e", true},  // 0x2e mod 32 = 14
        {"@shift1.f", false},  {"@shift1", false},   {"@shift1.zz", true}, // no number: bit 0
        {"@shift2.1", true},   {"@shift2.0", false}, {"@shift9.1", true},  // not "shift1": generator 2
        {"@shiftSHIFT1.e", true},
        {"@Shift1.0", false}, // not the walking bit: an ordinary entry, never written
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(readBit(QLatin1String(testCase.address)), testCase.bit) << testCase.address;
}

TEST_F(OfflineDriverTest, AnEmptyWalkingBitReadsAsZeroBits)
{
    // Before initialize the walking bit does not exist: a bit read creates it empty.
    EXPECT_FALSE(readBit(QStringLiteral("@shift1.0")));
    EXPECT_TRUE(read(QStringLiteral("@shift1")).isEmpty());
    EXPECT_EQ(read(QStringLiteral("@shift2")), QByteArray(4, '\0'));
}

TEST_F(OfflineDriverTest, InitializeWritesTheEighteenParameterDefaults)
{
    // Set beforehand to show that initialize overwrites a word already stored: it has to read 100
    // afterwards.
    ASSERT_TRUE(write(QStringLiteral("@max1"), CommunicatorCommand::WordType, wordBytes(5)));
    ASSERT_TRUE(driver.initialize(nullptr));
    // Nine words for each of two generators make the eighteen. The timer words differ in unit as
    // well as in value: 300 counts milliseconds for generator 1, 5 counts seconds for generator 2.
    const struct
    {
        const char *word;
        short generator1;
        short generator2;
    } defaults[] = {
        {"step", 1, 1},    {"max", 100, 100}, {"min", 0, 0},       {"inc", 0, 0},     {"dec", 100, 100},
        {"cycle", 0, 0},   {"shift", 1, 1},   {"timer", 300, 5},   {"enable", 1, 1},
    };
    for (const auto &parameter : defaults) {
        EXPECT_EQ(read(QStringLiteral("@%1%2").arg(QLatin1String(parameter.word)).arg(1)),
                  wordBytes(parameter.generator1))
            << parameter.word;
        EXPECT_EQ(read(QStringLiteral("@%1%2").arg(QLatin1String(parameter.word)).arg(2)),
                  wordBytes(parameter.generator2))
            << parameter.word;
    }
}

TEST_F(OfflineDriverTest, AnswersOfTheDriverInterface)
{
    EXPECT_EQ(driver.totalSize(), 2097152);
    EXPECT_TRUE(driver.validation(QString()));
    EXPECT_TRUE(driver.validation(QStringLiteral("anything at all")));
    EXPECT_EQ(driver.name(), QStringLiteral("Offline simulation driver"));
    EXPECT_EQ(driver.vender(), QStringLiteral("Quenith"));
    EXPECT_EQ(driver.getVersionNumber(), QStringLiteral("1.0.0"));
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,9600,EVEN,7,1"));
    EXPECT_EQ(driver.supportedCommunicationFlags(), 368);
    EXPECT_EQ(driver.getBlockAccessSize(), 0);
    EXPECT_EQ(driver.getBitBlockAccessSize(), 0);
    EXPECT_EQ(driver.getThisObject(), &driver);
    EXPECT_FALSE(driver.isSupportSessionCommand());
    EXPECT_TRUE(driver.deviceSettingChanged(nullptr));
    EXPECT_TRUE(driver.isConnected(nullptr));

    // The test takes ownership of the returned object. Rate and data bits match the text above,
    // while parity and stop bits are held as numeric codes, 2 and 0, not as the EVEN and 1 of the
    // text.
    const std::unique_ptr<DeviceSetting> device(driver.getDefaultSerialDeviceSetting());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->deviceType, DEVICE_RS232);
    EXPECT_EQ(device->baudRate, 9600);
    EXPECT_EQ(device->dataBits, 7);
    EXPECT_EQ(device->parity, 2);
    EXPECT_EQ(device->stopBits, 0);
    const std::unique_ptr<DriverSetting> station(driver.getDefaultDriverSetting());
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->timeout, 3000);
    EXPECT_EQ(station->retry, 0);
    EXPECT_EQ(station->stationId, 0);
    EXPECT_EQ(station->delay, 0);
}

TEST_F(OfflineDriverTest, TheDriverNamesItsClassAndTheInterface)
{
    EXPECT_EQ(driver.qt_metacast("OfflineDriver"), &driver);
    // The cast matters because the interface part may lie at another address than the object
    // itself, and the untyped pointers are compared as they are.
    EXPECT_EQ(driver.qt_metacast("DriverInterface"), static_cast<DriverInterface *>(&driver));
    EXPECT_EQ(driver.qt_metacast("com.veltrane.drivers.DriverInterface/1.1"), static_cast<DriverInterface *>(&driver));
    EXPECT_EQ(driver.qt_metacast("SomethingElse"), nullptr);
}
