// The Animatics SmartMotor plug-in: the fixed tables of variables, the
// command texts, the answers' numbers, and the driver on a scripted motor:
// reports, assignments, commands, status-word bits and the accesses it
// refuses.
#include "driveranimaticsmotor.h"
#include "scriptedchannel.h"
#include "servotesting.h"
#include "smartmotorcommands.h"

#include <gtest/gtest.h>

using SmartMotor::ValueType;

namespace {

// The address byte is 0x80 plus the station number, so the default 0x81 is motor 1, and
// framed("RPA") gives 81 52 50 41 0D.
QByteArray framed(const QByteArray &text, char address = '\x81')
{
    return address + text + '\r';
}

// GoogleTest builds a new fixture object for each test, so requests, errors and the retry count of
// one test do not reach the next.
class SmartMotorTest : public ::testing::Test
{
protected:
    // One DWordType is four bytes, while a length of 6 with BlockType is six bytes and 9 with
    // BitRunType is nine bits. A failed read returns an empty array, which is how the tests tell
    // it from a zero value.
    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&motor, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data, int length = 1)
    {
        return driver.write(&motor, driverCommand(address, type, length), data);
    }

    ScriptedChannel motor;
    DriverAnimaticsMotor driver;
};

} // namespace

TEST(SmartMotorCommands, TheTablesGiveEachAddressItsTypeAndAccess)
{
    // Names are case-sensitive and need their number: PA0 is a variable but pa0 is not, and cmd7
    // is write-only while cmdx is not. Unknown does not mean a useless address: G0 and X0 are
    // commands and Bp0 is a flag that can be read.
    const struct
    {
        const char *address;
        ValueType type;
        bool writeOnly;
        bool readOnly;
    } cases[] = {
        {"PA0", ValueType::Signed32, false, false},   {"AT0", ValueType::Unsigned32, false, false},
        {"T0", ValueType::Signed16, false, false},    {"MODE0", ValueType::Signed8, false, false},
        {"al12", ValueType::Signed32, false, false},  {"aw5", ValueType::Signed16, false, false},
        {"ab0", ValueType::Signed8, false, false},    {"W3", ValueType::StatusWord, false, false},
        {"G0", ValueType::Unknown, true, false},      {"X0", ValueType::Unknown, true, false},
        {"cmd0", ValueType::Unknown, true, false},    {"cmd7", ValueType::Unknown, true, false},
        {"cmdx", ValueType::Unknown, false, false},   {"Bp0", ValueType::Unknown, false, true},
        {"pa0", ValueType::Unknown, false, false},    {"WX", ValueType::Unknown, false, false},
    };
    for (const auto &c : cases) {
        const QString address = QLatin1String(c.address);
        EXPECT_EQ(SmartMotor::valueTypeOf(address), c.type) << c.address;
        EXPECT_EQ(SmartMotor::isWriteOnly(address), c.writeOnly) << c.address;
        EXPECT_EQ(SmartMotor::isReadOnly(address), c.readOnly) << c.address;
    }
}

TEST(SmartMotorCommands, CommandTextsAndTheNumbersOfAnswers)
{
    // The 0 of a plain variable is dropped, while an array index goes into square brackets and a
    // status word's number into round ones.
    EXPECT_EQ(SmartMotor::reportText(QStringLiteral("PA0")), "RPA");
    EXPECT_EQ(SmartMotor::reportText(QStringLiteral("al12")), "Ral[12]");
    EXPECT_EQ(SmartMotor::reportText(QStringLiteral("W3")), "RW(3)");
    // The data is little-endian: fe ff is 0xFFFE, so T gets -2, and four ff bytes give AT
    // 4294967295. One-byte variables are sent unsigned, so ff becomes MODE=255. The single byte
    // for al12 counts as 1, the absent upper bytes being taken as zero. The text for cmd0 ends at
    // its first NUL; the length of 7 is spelled out because a literal without it would end there
    // too.
    const struct
    {
        const char *address;
        QByteArray data;
        const char *text;
    } assignments[] = {
        {"PA0", intBytes(1000), "PA=1000"},          {"PA0", intBytes(-250), "PA=-250"},
        {"AT0", intBytes(-1), "AT=4294967295"},      {"T0", QByteArray("\xfe\xff"), "T=-2"},
        {"MODE0", QByteArray("\xff"), "MODE=255"},   {"aw5", QByteArray("\xfe\xff"), "aw[5]=-2"},
        {"al12", QByteArray("\x01"), "al[12]=1"},    {"ab3", QByteArray("\x80"), "ab[3]=128"},
        {"W2", QByteArray("\xff\xff"), "W=-1"},      {"cmd0", QByteArray("MV\0junk", 7), "MV"},
    };
    for (const auto &a : assignments) {
        QByteArray text;
        ASSERT_TRUE(SmartMotor::assignmentText(QLatin1String(a.address), a.data, text)) << a.address;
        EXPECT_EQ(text, a.text) << a.address;
    }
    QByteArray text;
    EXPECT_FALSE(SmartMotor::assignmentText(QStringLiteral("G0"), "\x01", text));
    EXPECT_FALSE(SmartMotor::assignmentText(QStringLiteral("cmd1"), "\x01", text));

    EXPECT_EQ(SmartMotor::frame(1, "RPA"), QByteArray("\x81RPA\r"));
    // The address byte is cut to eight bits: 200 is 0xC8, adding 0x80 gives 0x148, and 0x48
    // remains.
    EXPECT_EQ(SmartMotor::frame(200, "G"), QByteArray("\x48G\r"));
    // A frame holds at most 64 bytes. Address and CR take two of them, so 62 characters just fit,
    // and 63 give an empty array as the sign of overflow.
    EXPECT_EQ(SmartMotor::frame(1, QByteArray(62, 'x')).size(), 64);
    EXPECT_TRUE(SmartMotor::frame(1, QByteArray(63, 'x')).isEmpty());

    // The number must stand between a blank or CR and a closing CR, and an echo of the request
    // before it is skipped. Without the separator it could be the tail of other text, and without
    // the CR it could be cut short. A fraction passes here as text; valueBytes decides whether it
    // fits the type.
    QString number;
    ASSERT_TRUE(SmartMotor::reportedNumber(" -250\r", number));
    EXPECT_EQ(number, QStringLiteral("-250"));
    ASSERT_TRUE(SmartMotor::reportedNumber("RPA\r12.5\r", number));
    EXPECT_EQ(number, QStringLiteral("12.5"));
    EXPECT_FALSE(SmartMotor::reportedNumber("-250\r", number));
    EXPECT_FALSE(SmartMotor::reportedNumber(" -250", number));

    // The result is as wide as the type. A status word is unsigned and takes 65535, while 40000
    // exceeds the 32767 of a Signed16. Unsuitable numbers are refused and not cut, so they cannot
    // turn into a plausible wrong value.
    QByteArray bytes;
    ASSERT_TRUE(SmartMotor::valueBytes(ValueType::Signed32, QStringLiteral("-250"), bytes));
    EXPECT_EQ(bytes, intBytes(-250));
    ASSERT_TRUE(SmartMotor::valueBytes(ValueType::Signed8, QStringLiteral("-1"), bytes));
    EXPECT_EQ(bytes, QByteArray("\xff"));
    ASSERT_TRUE(SmartMotor::valueBytes(ValueType::StatusWord, QStringLiteral("65535"), bytes));
    EXPECT_EQ(bytes, QByteArray("\xff\xff"));
    EXPECT_FALSE(SmartMotor::valueBytes(ValueType::Signed32, QStringLiteral("12.5"), bytes));
    EXPECT_FALSE(SmartMotor::valueBytes(ValueType::Signed16, QStringLiteral("40000"), bytes));
    EXPECT_FALSE(SmartMotor::valueBytes(ValueType::Unsigned32, QStringLiteral("-1"), bytes));
    EXPECT_FALSE(SmartMotor::valueBytes(ValueType::Unknown, QStringLiteral("1"), bytes));
}

TEST_F(SmartMotorTest, ReportsAreAnsweredWithTheVariablesValue)
{
    // The answers differ in what precedes the number: an echo with its CR, a blank, or a bare CR.
    // Values are low byte first: 40000 is 0x9C40 and gives 40 9c, and 65537 is 0x00010001, of
    // which a word tag keeps 01 00.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray request;
        QByteArray answer;
        QByteArray value;
    } cases[] = {
        {"PA0", CommunicatorCommand::DWordType, framed("RPA"), "RPA\r -250\r", intBytes(-250)},
        {"AT0", CommunicatorCommand::DWordType, framed("RAT"), " 4000000000\r", intBytes(int(4000000000u))},
        {"T0", CommunicatorCommand::WordType, framed("RT"), "\r-2\r", QByteArray("\xfe\xff")},
        {"MODE0", CommunicatorCommand::ByteType, framed("RMODE"), " -1\r", QByteArray("\xff")},
        {"al12", CommunicatorCommand::DWordType, framed("Ral[12]"), " 70000\r", intBytes(70000)},
        {"W3", CommunicatorCommand::WordType, framed("RW(3)"), " 40000\r", QByteArray("\x40\x9c")},
        // Cut or padded to the tag.
        {"PA0", CommunicatorCommand::WordType, framed("RPA"), " 65537\r", QByteArray("\x01\x00", 2)},
        {"T0", CommunicatorCommand::DWordType, framed("RT"), " 5\r", intBytes(5)},
    };
    for (const auto &c : cases) {
        motor.answerInTurn({c.answer});
        // Requests pile up in this list, so it is emptied for each row; the comparison below then
        // proves that one read makes exactly one request.
        motor.sent.clear();
        EXPECT_EQ(read(c.address, c.type), c.value) << c.address;
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        EXPECT_EQ(motor.sent, QList<QByteArray>{c.request}) << c.address;
    }
}

// A line the same read brought behind the answer (a late reply, a motor
// program's print) is no part of it: the answer's own number is taken.
TEST_F(SmartMotorTest, AnAnswerEndsAtTheFirstCrThatCompletesIt)
{
    // In the second row the first CR only ends the echo, so the search goes on to the CR after
    // -250 and stops there. In the third the received bytes do not end with CR, which does not
    // matter because the answer was complete before.
    const struct
    {
        const char *what;
        QByteArray answer;
    } cases[] = {
        {"another report's answer behind it", "RPA -250\rRT -2\r"},
        {"a number behind it", "RPA\r -250\r 7\r"},
        {"a line cut off behind it", "RPA -250\r 7"},
    };
    for (const auto &c : cases) {
        motor.answerInTurn({c.answer});
        EXPECT_EQ(read("PA0", CommunicatorCommand::DWordType), intBytes(-250)) << c.what;
        EXPECT_FALSE(driver.hasError()) << c.what << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(SmartMotorTest, CommandsReadAsZeroWithoutAnExchange)
{
    EXPECT_EQ(read("G0", CommunicatorCommand::DWordType), QByteArray(4, '\0'));
    EXPECT_EQ(read("cmd0", CommunicatorCommand::BlockType, 6), QByteArray(6, '\0'));
    EXPECT_EQ(read("X0", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_FALSE(driver.hasError());
    // The test scripts no answer; the zeros come from the driver itself, sized by the tag: four
    // bytes, six, and one for a bit.
    EXPECT_TRUE(motor.sent.isEmpty());
}

TEST_F(SmartMotorTest, BitsAreFlagsOrStatusWordBits)
{
    // 8 is 1 shifted left by 3, so bit 3 is set and bit 2 is clear. The motor is asked for the
    // whole word and the bit is picked from the answer.
    motor.answerInTurn({" 8\r"});
    EXPECT_EQ(read("W2.3", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(motor.sent, QList<QByteArray>{framed("RW(2)")});
    motor.answerInTurn({" 8\r"});
    EXPECT_EQ(read("W2.2", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    motor.answerInTurn({" 1\r"});
    EXPECT_EQ(read("Bp0", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(motor.sent.last(), framed("RBp"));
    // The text 1.0 does not count as a set flag; it gives a zero byte and not the empty array of a
    // failed read.
    motor.answerInTurn({" 1.0\r"});
    EXPECT_EQ(read("Bp0", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    // A status word is unsigned, so -1 is refused and not taken as sixteen set bits.
    motor.answerInTurn({" -1\r"});
    EXPECT_TRUE(read("W2.3", CommunicatorCommand::BitType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("W2.3: invalid response"));

    // One bit a command, and a status word has 16.
    motor.sent.clear();
    EXPECT_TRUE(read("W2.16", CommunicatorCommand::BitType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("W2.16: bit number above 15"));
    EXPECT_TRUE(read("Bp0", CommunicatorCommand::BitRunType, 9).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Bp0: more than 8 bits"));
    EXPECT_FALSE(write("X0", CommunicatorCommand::BitType, QByteArray(2, '\1'), 9));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("X0: more than 8 bits"));
    EXPECT_TRUE(motor.sent.isEmpty());
}

TEST_F(SmartMotorTest, WritesAssignOrSendTheCommand)
{
    // A bare CR without a number is enough for a write to succeed.
    motor.answerInTurn({"\r"});
    // Clearing a command's bit sends nothing.
    EXPECT_TRUE(write("X0", CommunicatorCommand::BitType, QByteArray(1, '\0')));
    EXPECT_TRUE(motor.sent.isEmpty());
    EXPECT_TRUE(write("X0", CommunicatorCommand::BitType, "\x01"));
    EXPECT_EQ(motor.sent, QList<QByteArray>{QByteArray("\x81X\r")});
    // The cmd0 block is filled up with NULs, and only the G before them is sent. UA0 is a flag and
    // no command, so its bit becomes an assignment, whereas a set bit on X0 sends the name itself.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray data;
        QByteArray request;
    } cases[] = {
        {"PA0", CommunicatorCommand::DWordType, intBytes(1000), framed("PA=1000")},
        {"aw5", CommunicatorCommand::WordType, QByteArray("\xfe\xff"), framed("aw[5]=-2")},
        {"cmd0", CommunicatorCommand::BlockType, QByteArray("G\0\0\0", 4), framed("G")},
        {"UA0", CommunicatorCommand::BitType, "\x01", framed("UA=1")},
    };
    for (const auto &c : cases) {
        motor.sent.clear();
        EXPECT_TRUE(write(c.address, c.type, c.data, c.data.size())) << c.address << qPrintable(driver.getLastError());
        EXPECT_EQ(motor.sent, QList<QByteArray>{c.request}) << c.address;
    }
}

TEST_F(SmartMotorTest, RefusedWritesSendNothing)
{
    // An answer is ready, so a write that did go out could succeed; the refusals must come from
    // the driver's own checks.
    motor.answerInTurn({"\r"});
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *error;
    } cases[] = {
        {"Bp0", CommunicatorCommand::DWordType, "Bp0: read-only"},
        {"Bp0", CommunicatorCommand::BitType, "Bp0: read-only"},
        {"G0", CommunicatorCommand::DWordType, "G0: unknown data type"},
        {"cmd1", CommunicatorCommand::DWordType, "cmd1: unknown data type"},
        {"PA0", CommunicatorCommand::BitRunType, "PA0: doesn't support writing"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(write(c.address, c.type, intBytes(1))) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
    EXPECT_FALSE(write("cmd0", CommunicatorCommand::BlockType, QByteArray(70, 'x'), 70));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("cmd0: command too long"));
    EXPECT_TRUE(motor.sent.isEmpty());
}

TEST_F(SmartMotorTest, MisbehaviourIsItsTextAndReadsResume)
{
    // 12.5 is framed correctly but is no whole number for a Signed32, hence the data type error
    // and not the one about 0DH. The 70 digits contain no CR, so their length does not make them
    // an answer.
    const struct
    {
        QByteArray answer;
        bool write;
        const char *error;
    } cases[] = {
        {QByteArray(), false, "PA0: SmartMotor no response"},
        {" -250", false, "PA0: invalid response, doesn't end with 0DH"},
        {" 12.5\r", false, "PA0: unknown data type"},
        {QByteArray(70, '1'), false, "PA0: invalid response, doesn't end with 0DH"},
        {QByteArray(), true, "PA0: SmartMotor no response"},
        {"?", true, "PA0: invalid response, doesn't end with 0DH"},
    };
    for (const auto &c : cases) {
        motor.answerInTurn({c.answer});
        if (c.write)
            EXPECT_FALSE(write("PA0", CommunicatorCommand::DWordType, intBytes(7)));
        else
            EXPECT_TRUE(read("PA0", CommunicatorCommand::DWordType).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }

    // Reads are tried again, writes are not.
    motor.setRetryTimes(3);
    motor.sent.clear();
    // Silence and an unusable number each use up a try, and the third answer gives the value.
    motor.answerInTurn({QByteArray(), " 12.5\r", " -250\r"});
    EXPECT_EQ(read("PA0", CommunicatorCommand::DWordType), intBytes(-250));
    EXPECT_EQ(motor.sent.size(), 3);
    motor.sent.clear();
    // The retry count is still 3, so the single request shows that a write ignores it. A write
    // whose answer was lost may already have taken effect, and repeating a command could run it
    // twice.
    motor.answerInTurn({QByteArray()});
    EXPECT_FALSE(write("PA0", CommunicatorCommand::DWordType, intBytes(7)));
    EXPECT_EQ(motor.sent.size(), 1);
}
