// The FB driver on a scripted channel: the request of every kind of command
// and what it hands back, register bits by read and write-back, the reply
// checks, what is refused before sending, and which failures are tried again.
#include "driverfenmar.h"
#include "fenmartestframes.h"
#include "scriptedchannel.h"

#include "devicesetting.h"
#include "driversetting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A channel whose PLC answers each request with the next of `replies`
// (the last one again once they run out).
struct Line
{
    explicit Line(const QList<QByteArray> &replies = {})
    {
        answerWith(replies);
    }
    void answerWith(const QList<QByteArray> &replies)
    {
        answered = 0;
        channel.setResponder([this, replies](const QByteArray &) {
            if (replies.isEmpty())
                return QByteArray();
            return replies.at(qMin(answered++, replies.size() - 1));
        });
    }
    QStringList sentTexts() const
    {
        QStringList texts;
        for (const QByteArray &frame : channel.sent)
            texts << QString::fromLatin1(frame);
        return texts;
    }
    ScriptedChannel channel;
    int answered = 0;
};

QString frameText(const char *text)
{
    return QString::fromLatin1(fbFrame(text));
}

} // namespace

TEST(DriverFenmar, StationFieldsAreTwoHexadecimalCharactersOfZeroTo255)
{
    const struct
    {
        int station;
        const char *field;  // empty: refused
    } cases[] = {{0, "00"}, {1, "01"}, {10, "0A"}, {171, "AB"}, {255, "FF"}, {256, ""}, {-1, ""}, {4096, ""}};
    for (const auto &c : cases) {
        DriverFenmar driver;
        EXPECT_EQ(driver.getStationNumber(c.station), QByteArray(c.field)) << c.station;
        EXPECT_EQ(driver.hasError(), !*c.field) << c.station;
        if (!*c.field) {
            EXPECT_EQ(driver.getLastError(), QStringLiteral("Station number error (setting no is %1)").arg(c.station));
        }
    }
}

TEST(DriverFenmar, ReadsSendOneRequestAndHandBackThePanelsBytes)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *request;
        const char *replyData;
        const char *result;  // hex
    } cases[] = {
        {"R100", CommunicatorCommand::WordType, 10, "01460AR00100",
         "0001000200030004000500060007000800090010", "01000200030004000500060007000800090010 00"},
        {"R0", CommunicatorCommand::WordType, 1, "014601R00000", "12AB", "ab12"},
        {"RT3", CommunicatorCommand::WordType, 1, "014601RT0003", "FFFE", "feff"},
        // One 32-bit register for one word: its low half.
        {"DR0", CommunicatorCommand::WordType, 1, "014601DR00000", "00332211", "1122"},
        {"DD7", CommunicatorCommand::WordType, 3, "014602DD00007", "123456789ABCDEF0", "78563412f0de"},
        {"R0", CommunicatorCommand::ByteType, 3, "014602R00000", "22110033", "112233"},
        {"DR0", CommunicatorCommand::ByteType, 3, "014601DR00000", "00332211", "112233"},
        // Two 16-bit registers for one double word, the lower one its low half.
        {"R10", CommunicatorCommand::DWordType, 1, "014602R00010", "56781234", "78563412"},
        {"DF4", CommunicatorCommand::DWordType, 2, "014602DF00004", "123456789ABCDEF0", "78563412f0debc9a"},
        // A byte block: one register a byte, all their bytes.
        {"D0", CommunicatorCommand::BlockType, 4, "014604D00000", "4241004300440045", "4142430044004500"},
        {"M10", CommunicatorCommand::BitType, 8, "014408M0010", "10110000", "0d"},
        {"X0", CommunicatorCommand::BitRunType, 3, "014403X0000", "101", "05"},
        {"Y20", CommunicatorCommand::BitRunType, 10, "01440AY0020", "1000000011", "0103"},
        // Register bits through their registers.
        {"R100.A", CommunicatorCommand::BitType, 1, "014601R00100", "0400", "01"},
        {"R100.A", CommunicatorCommand::BitType, 1, "014601R00100", "FBFF", "00"},
        {"R100.E", CommunicatorCommand::BitType, 4, "014602R00100", "C0000003", "0f"},
        {"D5.0", CommunicatorCommand::BitType, 16, "014601D00005", "8001", "0180"},
    };
    for (const auto &c : cases) {
        // The reply echoes station and command, then '0' and the data.
        const QByteArray echo = QByteArray(c.request).left(4);
        Line line({fbFrame(echo + '0' + c.replyData)});
        DriverFenmar driver;
        const QByteArray values = driver.read(&line.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_EQ(values.toHex(), QByteArray(c.result).replace(' ', "")) << c.address << " " << c.length << ": "
                                                                            << qPrintable(driver.getLastError());
        EXPECT_EQ(line.sentTexts(), QStringList({frameText(c.request)})) << c.address;
        EXPECT_EQ(line.channel.flushes, 1) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("No error!")) << c.address;
    }
}

TEST(DriverFenmar, WritesSendTheDataAsTheRegistersOrDiscretesCharacters)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *data;  // hex
        const char *request;
    } cases[] = {
        {"M10", CommunicatorCommand::BitType, 1, "01", "01423M0010"},
        {"M10", CommunicatorCommand::BitType, 1, "00", "01424M0010"},
        {"Y5", CommunicatorCommand::BitType, 1, "fe", "01424Y0005"},
        {"R0", CommunicatorCommand::ByteType, 3, "112233", "014702R0000022110033"},
        {"DR0", CommunicatorCommand::ByteType, 3, "112233", "014701DR0000000332211"},
        {"R5", CommunicatorCommand::WordType, 2, "34120100", "014702R0000512340001"},
        {"DR2", CommunicatorCommand::WordType, 3, "010002000300", "014702DR000020002000100000003"},
        {"R10", CommunicatorCommand::DWordType, 1, "78563412", "014702R0001056781234"},
        {"DF4", CommunicatorCommand::DWordType, 1, "78563412", "014701DF0000412345678"},
        {"D0", CommunicatorCommand::BlockType, 3, "414243", "014702D0000042410043"},
        // Short data is padded with zero, long data cut.
        {"R1", CommunicatorCommand::WordType, 2, "01", "014702R0000100010000"},
        {"R1", CommunicatorCommand::WordType, 1, "01020304", "014701R000010201"},
        {"X0", CommunicatorCommand::BitRunType, 10, "0d02", "01450AX00001011000001"},
        {"M100", CommunicatorCommand::BitRunType, 3, "ff", "014503M0100111"},
    };
    for (const auto &c : cases) {
        const QByteArray echo = QByteArray(c.request).left(4);
        Line line({fbFrame(echo + '0')});
        DriverFenmar driver;
        EXPECT_TRUE(
            driver.write(&line.channel, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.data)))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(line.sentTexts(), QStringList({frameText(c.request)})) << c.address;
        EXPECT_EQ(line.channel.flushes, 1) << c.address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("No error!")) << c.address;
    }
}

TEST(DriverFenmar, ARegisterBitIsWrittenByReadingAndWritingItsRegisterBack)
{
    const struct
    {
        const char *address;
        const char *data;
        const char *registerNow;
        const char *read;
        const char *written;
    } cases[] = {
        {"R100.3", "01", "0100", "014601R00100", "014701R001000108"},
        {"R100.F", "01", "0100", "014601R00100", "014701R001008100"},
        {"R100.8", "00", "FFFF", "014601R00100", "014701R00100FEFF"},
        {"RC12.0", "01", "0000", "014601RC0012", "014701RC00120001"},
    };
    for (const auto &c : cases) {
        Line line({fbFrame(QByteArray("01460") + c.registerNow), fbFrame("01470")});
        DriverFenmar driver;
        EXPECT_TRUE(driver.write(&line.channel, driverCommand(c.address, CommunicatorCommand::BitType),
                                 QByteArray::fromHex(c.data)))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(line.sentTexts(), QStringList({frameText(c.read), frameText(c.written)})) << c.address;
    }

    // A failed read writes nothing back.
    Line refusing({fbFrame("0146a")});
    DriverFenmar driver;
    EXPECT_FALSE(driver.write(&refusing.channel, driverCommand("R100.3", CommunicatorCommand::BitType), "\1"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Invalid Address. (code a)"));
    EXPECT_EQ(refusing.sentTexts(), QStringList({frameText("014601R00100")}));
}

TEST(DriverFenmar, AnErrorCharacterFailsWithItsTextAndIsNotAskedAgainButALineFault)
{
    const struct
    {
        char code;
        const char *text;
    } cases[] = {
        {'2', "Invalid value."},      {'4', "Invalid command format, or command cant execute."},
        {'5', "Checksum error"},      {'6', "PLC ID != Ladder ID"},
        {'7', "Syntax error."},       {'9', "Ladder program error."},
        {'a', "Invalid Address."},    {'A', "UnKnow Error"},
        {'3', "UnKnow Error"},        {'8', "UnKnow Error"},
    };
    for (const auto &c : cases) {
        // The PLC's answer carries its code; the line fault is told bare.
        const QString text = c.code == '5' ? QLatin1String(c.text)
                                           : QStringLiteral("%1 (code %2)").arg(QLatin1String(c.text)).arg(c.code);
        Line reading({fbFrame(QByteArray("0146") + c.code)});
        reading.channel.setRetryTimes(2);
        DriverFenmar reader;
        EXPECT_TRUE(reader.read(&reading.channel, driverCommand("R0", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_TRUE(reader.hasError()) << c.code;
        EXPECT_EQ(reader.getLastError(), text) << c.code;
        EXPECT_EQ(reading.channel.sent.size(), c.code == '5' ? 3 : 1) << c.code;
        EXPECT_EQ(reader.lastErrorKind(), c.code == '5' ? DriverInterface::ErrorKind::DeviceFailure
                                                        : DriverInterface::ErrorKind::AddressRefused)
            << c.code;

        Line writing({fbFrame(QByteArray("0147") + c.code)});
        writing.channel.setRetryTimes(2);
        DriverFenmar writer;
        EXPECT_FALSE(writer.write(&writing.channel, driverCommand("R0", CommunicatorCommand::WordType), "\1\2"));
        EXPECT_TRUE(writer.hasError()) << c.code;
        EXPECT_EQ(writer.getLastError(), text) << c.code;
        EXPECT_EQ(writing.channel.sent.size(), 1) << c.code;
    }
}

TEST(DriverFenmar, AReplyThatIsNotTheAnswerIsNeverData)
{
    const struct
    {
        const char *name;
        QByteArray reply;
        const char *text;
    } cases[] = {
        {"silence", QByteArray(), "PLC no response &&"},
        {"five bytes", fbFrame("01460").left(5), "packet loss"},
        {"eight bytes", fbFrame("01460").left(8), "packet loss"},
        {"cut before its ETX", fbFrame("0146012AB").left(11), "packet loss"},
        {"fewer data characters", fbFrame("0146012"), "packet loss"},
        {"no data", fbFrame("01460"), "packet loss"},
        {"more data characters", fbFrame("0146012AB34"), "invalid response"},
        {"bad sum", fbFrame("0146012AB").replace(6, 1, "3"), "Checksum error"},
        {"another station", fbFrame("0246012AB"), "invalid response"},
        {"another command", fbFrame("0144012AB"), "invalid response"},
        {"no STX", QByteArray("x") + fbFrame("0146012AB").mid(1), "invalid response"},
        {"data not hexadecimal", fbFrame("014601G34"), "invalid response"},
    };
    for (const auto &c : cases) {
        Line line({c.reply});
        line.channel.setRetryTimes(1);
        DriverFenmar driver;
        EXPECT_TRUE(driver.read(&line.channel, driverCommand("R0", CommunicatorCommand::WordType)).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text)) << c.name;
        EXPECT_EQ(line.channel.sent.size(), 2) << c.name;
    }

    // Discretes other than '1' and '0'.
    Line line({fbFrame("014402")});
    DriverFenmar driver;
    EXPECT_TRUE(driver.read(&line.channel, driverCommand("M0", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response"));
}

TEST(DriverFenmar, AReadResumesOnTheNextAttemptAfterAFailedOne)
{
    Line line({fbFrame("0246012AB"), QByteArray(), fbFrame("0146012AB")});
    line.channel.setRetryTimes(2);
    DriverFenmar driver;
    EXPECT_EQ(driver.read(&line.channel, driverCommand("R0", CommunicatorCommand::WordType)).toHex(),
              QByteArray("ab12"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("No error!"));
    EXPECT_EQ(line.channel.sent.size(), 3);
    EXPECT_EQ(line.channel.flushes, 3);
}

TEST(DriverFenmar, ACommandThatCannotBeSentIsRefusedBeforeSending)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        int station;
        bool write;
        const char *text;
    } cases[] = {
        {"R0", CommunicatorCommand::WordType, 1, 256, false, "Station number error (setting no is 256)"},
        {"M0", CommunicatorCommand::BitType, 1, -1, true, "Station number error (setting no is -1)"},
        {"M0", CommunicatorCommand::BitType, 256, 1, false, "count 256 out of range 1 to 255"},
        {"X0", CommunicatorCommand::BitRunType, 256, 1, false, "count 256 out of range 1 to 255"},
        {"X0", CommunicatorCommand::BitRunType, 256, 1, true, "count 256 out of range 1 to 255"},
        {"M0", CommunicatorCommand::BitType, 0, 1, false, "count 0 out of range 1 to 255"},
        {"R0", CommunicatorCommand::WordType, 256, 1, false, "count 256 out of range 1 to 255"},
        {"R0", CommunicatorCommand::DWordType, 128, 1, false, "count 256 out of range 1 to 255"},
        {"R0", CommunicatorCommand::DWordType, 128, 1, true, "count 256 out of range 1 to 255"},
        {"R0", CommunicatorCommand::ByteType, 511, 1, true, "count 256 out of range 1 to 255"},
        {"D0", CommunicatorCommand::BlockType, 300, 1, false, "count 300 out of range 1 to 255"},
        {"R0", CommunicatorCommand::WordType, 0x7FFFFFFF, 1, true, "count 2147483647 out of range 1 to 255"},
        {"R100.1", CommunicatorCommand::BitType, 4081, 1, false, "count 256 out of range 1 to 255"},
        {"R100000", CommunicatorCommand::WordType, 1, 1, false, "invalid address"},
        {"M10000", CommunicatorCommand::BitType, 1, 1, true, "invalid address"},
        {"100", CommunicatorCommand::WordType, 1, 1, true, "invalid address"},
        {"M1x", CommunicatorCommand::BitType, 1, 1, false, "invalid address"},
        {"DR10.3", CommunicatorCommand::BitType, 1, 1, false, "invalid address"},
        {"R100.10", CommunicatorCommand::BitType, 1, 1, true, "invalid address"},
        {"R100", CommunicatorCommand::BitType, 1, 1, false, "invalid address"},
    };
    for (const auto &c : cases) {
        Line line({fbFrame("01460")});
        line.channel.setStation(c.station);
        line.channel.setRetryTimes(3);
        DriverFenmar driver;
        const CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
        if (c.write)
            EXPECT_FALSE(driver.write(&line.channel, command, QByteArray(4, '\1'))) << c.address;
        else
            EXPECT_TRUE(driver.read(&line.channel, command).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text)) << c.address << " " << c.length;
        EXPECT_TRUE(line.channel.sent.isEmpty()) << c.address << " " << c.length;
    }

    // The most one request names.
    Line line({fbFrame(QByteArray("01440") + QByteArray(255, '1'))});
    DriverFenmar driver;
    EXPECT_EQ(driver.read(&line.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 255)),
              QByteArray(31, '\xFF') + '\x7F');
    EXPECT_EQ(line.sentTexts(), QStringList({frameText("0144FFM0000")}));
}

TEST(DriverFenmar, SilenceIsTriedWithEveryRetryOnReadsAndOnceOnWrites)
{
    Line line;
    line.channel.setRetryTimes(3);
    DriverFenmar driver;
    EXPECT_TRUE(driver.read(&line.channel, driverCommand("M10", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response &&"));
    const QString readM10 = frameText("014401M0010");
    EXPECT_EQ(line.sentTexts(), QStringList({readM10, readM10, readM10, readM10}));

    line.channel.sent.clear();
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("M10", CommunicatorCommand::BitType), "\1"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response &&"));
    EXPECT_EQ(line.sentTexts(), QStringList({frameText("01423M0010")}));
}

TEST(DriverFenmar, TypesWithoutRegistersOrDiscretesAreAnsweredAtOnceWithoutError)
{
    for (const CommunicatorCommand::DataType type : {CommunicatorCommand::QWordType, CommunicatorCommand::TextType,
                                                     CommunicatorCommand::UnixTimeType}) {
        Line line({fbFrame("01460")});
        DriverFenmar driver;
        EXPECT_TRUE(driver.read(&line.channel, driverCommand("R0", type)).isEmpty()) << type;
        EXPECT_FALSE(driver.write(&line.channel, driverCommand("R0", type), QByteArray(8, '\1'))) << type;
        EXPECT_FALSE(driver.hasError()) << type;
        EXPECT_TRUE(line.channel.sent.isEmpty()) << type;
    }
}

TEST(DriverFenmar, EveryCallWaitsTheStationsDelayFirst)
{
    Line line({fbFrame("0146012AB")});
    line.channel.setDelay(60);
    DriverFenmar driver;
    ASSERT_FALSE(driver.read(&line.channel, driverCommand("R0", CommunicatorCommand::WordType)).isEmpty());
    line.answerWith({fbFrame("01470")});
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("R0", CommunicatorCommand::WordType), "\1\2"));
    ASSERT_EQ(line.channel.sentAtMs.size(), 2);
    EXPECT_GE(line.channel.sentAtMs.at(0), 60);
    EXPECT_GE(line.channel.sentAtMs.at(1) - line.channel.sentAtMs.at(0), 60);
}
