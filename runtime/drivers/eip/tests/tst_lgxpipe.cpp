// The driver-worker line protocol as tables: every command and reply line
// its packer makes, the refusals (an empty session list, a tab or line feed
// in a text, a line too long for the pipe's buffer), the checks and
// decoders against stale, failed, cut and foreign lines, and the per-pipe
// transaction ids.
#include "ciphooks.h"
#include "lgxpipe.h"
#include "lgxpipeclient.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <functional>

namespace {

using Packer = std::function<int(char *, int)>;

// The line a packer writes into a pipe-sized buffer, or "-1" when it
// refuses; also checks the zero behind the line and the length returned.
QByteArray packed(const Packer &pack, int size = LgxPipe::BufferSize)
{
    QByteArray buffer(LgxPipe::BufferSize + 1, 'x');
    const int length = pack(buffer.data(), size);
    if (length < 0)
        return QByteArray::number(length);
    EXPECT_LT(length, size);
    EXPECT_EQ(buffer.at(length), '\0');
    return buffer.left(length);
}

struct PackCase
{
    const char *name;
    Packer pack;
    QByteArray line;
};

// Cases print as their names, in test names and failures alike.
void PrintTo(const PackCase &c, std::ostream *out)
{
    *out << c.name;
}

class LgxPipePack : public testing::TestWithParam<PackCase>
{
};

const QByteArray dintBytes = QByteArray::fromHex("01020aff");
const QByteArray realOne = QByteArray::fromHex("0000803f");

} // namespace

TEST_P(LgxPipePack, WritesTheLine)
{
    EXPECT_EQ(packed(GetParam().pack), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LgxPipePack,
    testing::Values(
        PackCase{"SetSession",
                 [](char *b, int s) {
                     return LgxDriverPackSetSessionCmd(b, s, 1, {LgxReadCmd("Speed", 1), LgxReadCmd("Arr", 10)});
                 },
                 "01\t0001\tSpeed\t1\tArr\t10\n"},
        PackCase{"Read", [](char *b, int s) { return LgxDriverPackReadCmd(b, s, 0xABCD, "Speed", 1); },
                 "02\tABCD\tSpeed\t1\n"},
        PackCase{"CompactLogixWrite",
                 [](char *b, int s) { return LgxDriverPackCompactLogixWriteCmd(b, s, 0x10, "Tag", LGX_DINT, dintBytes, 1, -1); },
                 "03\t0010\tTag\tC4\t01020aff\t1\t-1\n"},
        PackCase{"CompactLogixBitWrite",
                 [](char *b, int s) {
                     return LgxDriverPackCompactLogixWriteCmd(b, s, 0x11, "Flags", LGX_DINT, QByteArray(1, '\1'), 3, 9);
                 },
                 "03\t0011\tFlags\tC4\t01\t3\t9\n"},
        PackCase{"EmptyWriteValueIs00",
                 [](char *b, int s) { return LgxDriverPackCompactLogixWriteCmd(b, s, 2, "Tag", LGX_SINT, {}, 1, -1); },
                 "03\t0002\tTag\tC2\t00\t1\t-1\n"},
        PackCase{"Micro800Write",
                 [](char *b, int s) { return LgxDriverPackMicro800WriteCmd(b, s, 2, "Level", LGX_REAL, realOne); },
                 "03\t0002\tLevel\tCA\t0000803f\n"},
        PackCase{"ReadArrayElements",
                 [](char *b, int s) {
                     return LgxDriverPackMicro800ReadArrayElementsCmd(b, s, 3, "Grid", "[1,2]", LGX_DINT, 2, 12, 24);
                 },
                 "04\t0003\tGrid\t[1,2]\tC4\t2\t12\t24\n"},
        PackCase{"IpSettingChanged",
                 [](char *b, int s) { return LgxDriverPackIpSettingChangedCmd(b, s, 0xFFFF, "127.0.0.1", 44818); },
                 "05\tFFFF\t127.0.0.1\t44818\n"}),
    [](const testing::TestParamInfo<PackCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Replies, LgxPipePack,
    testing::Values(
        PackCase{"SessionAccepted", [](char *b, int s) { return LgxDriverPackSetSessionRsp(b, s, 1, true); },
                 "01\t0001\n"},
        PackCase{"SessionRefused", [](char *b, int s) { return LgxDriverPackSetSessionRsp(b, s, 1, false); },
                 "81\t0001\n"},
        PackCase{"Read", [](char *b, int s) { return LgxDriverPackReadRsp(b, s, 7, QByteArray::fromHex("abcd")); },
                 "02\t0007\tabcd\n"},
        PackCase{"EmptyValueIs00", [](char *b, int s) { return LgxDriverPackReadRsp(b, s, 7, {}); },
                 "02\t0007\t00\n"},
        PackCase{"ZeroByteIs00", [](char *b, int s) { return LgxDriverPackReadRsp(b, s, 7, QByteArray(1, '\0')); },
                 "02\t0007\t00\n"},
        PackCase{"ReadArrayElements",
                 [](char *b, int s) { return LgxDriverPackReadArrayElementRsp(b, s, 8, dintBytes); },
                 "04\t0008\t01020aff\n"},
        PackCase{"AnyCode", [](char *b, int s) { return LgxDriverPackReadXXXRsp(b, s, 0x02, 9, realOne); },
                 "02\t0009\t0000803f\n"},
        PackCase{"Fail", [](char *b, int s) { return LgxDriverPackFailRsp(b, s, 0x05, 9, "no route"); },
                 "85\t0009\tno route\n"},
        PackCase{"ReadFail", [](char *b, int s) { return LgxDriverPackReadFailRsp(b, s, 9, "Path destination unknown"); },
                 "82\t0009\tPath destination unknown\n"},
        PackCase{"ReadArrayElementFail",
                 [](char *b, int s) { return LgxDriverPackReadArrayElementFailRsp(b, s, 9, "invalid array element"); },
                 "84\t0009\tinvalid array element\n"},
        PackCase{"WriteDone", [](char *b, int s) { return LgxDriverPackWriteRsp(b, s, 10); }, "03\t000A\n"},
        PackCase{"WriteFailed", [](char *b, int s) { return LgxDriverPackWriteRsp(b, s, 10, "invalid data size"); },
                 "83\t000A\tinvalid data size\n"},
        PackCase{"IpChanged", [](char *b, int s) { return LgxDriverPackIpSettingChangedRsp(b, s, 11); },
                 "05\t000B\n"},
        PackCase{"IpChangeFailed",
                 [](char *b, int s) { return LgxDriverPackIpSettingChangedRsp(b, s, 11, "bad address"); },
                 "85\t000B\tbad address\n"}),
    [](const testing::TestParamInfo<PackCase> &info) { return info.param.name; });

namespace {

// A tag name that makes the read command exactly `length` bytes long.
QString tagForReadLine(int length)
{
    const int fixed = int(sizeof("02\t0001\t\t1\n")) - 1;
    return QString(length - fixed, QLatin1Char('T'));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Refusals, LgxPipePack,
    testing::Values(
        PackCase{"EmptySessionList", [](char *b, int s) { return LgxDriverPackSetSessionCmd(b, s, 1, {}); }, "-1"},
        PackCase{"TabInTag", [](char *b, int s) { return LgxDriverPackReadCmd(b, s, 1, "Spe\ted", 1); }, "-1"},
        PackCase{"LineFeedInTag", [](char *b, int s) { return LgxDriverPackReadCmd(b, s, 1, "Spe\ned", 1); }, "-1"},
        PackCase{"TabInSessionTag",
                 [](char *b, int s) { return LgxDriverPackSetSessionCmd(b, s, 1, {LgxReadCmd("A", 1), LgxReadCmd("B\t", 1)}); },
                 "-1"},
        PackCase{"LineFeedInErrorText", [](char *b, int s) { return LgxDriverPackReadFailRsp(b, s, 1, "two\nlines"); },
                 "-1"},
        // The last line that fits leaves room for the zero; one byte more
        // does not fit.
        PackCase{"LongestLine", [](char *b, int s) { return LgxDriverPackReadCmd(b, s, 1, tagForReadLine(4095), 1); },
                 "02\t0001\t" + QByteArray(4084, 'T') + "\t1\n"},
        PackCase{"OneByteTooLong",
                 [](char *b, int s) { return LgxDriverPackReadCmd(b, s, 1, tagForReadLine(4096), 1); }, "-1"},
        // 2 hexadecimal digits a byte: 2040 bytes of data no longer fit.
        PackCase{"WriteTooLongForThePipe",
                 [](char *b, int s) {
                     return LgxDriverPackCompactLogixWriteCmd(b, s, 1, "Tag", LGX_SINT, QByteArray(2040, 'a'), 2040, -1);
                 },
                 "-1"},
        PackCase{"SmallBuffer", [](char *b, int) { return LgxDriverPackWriteRsp(b, 9, 1); }, "03\t0001\n"},
        PackCase{"BufferOneShort", [](char *b, int) { return LgxDriverPackWriteRsp(b, 8, 1); }, "-1"}),
    [](const testing::TestParamInfo<PackCase> &info) { return info.param.name; });

TEST(LgxPipe, ARefusedLineLeavesTheBufferAlone)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LgxDriverPackReadCmd(buffer, sizeof buffer, 1, "LongerThanTheBuffer", 1), -1);
    EXPECT_EQ(QByteArray(buffer, sizeof buffer), QByteArray(16, 'x'));
}

namespace {

struct CheckCase
{
    const char *name;
    QByteArray text;
    int code;
    quint16 tid;
    bool result;
    QString error; // what the error holds afterwards; it starts as "unset"
};

void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << c.name;
}

class LgxPipeCheck : public testing::TestWithParam<CheckCase>
{
};

const QString unset = QStringLiteral("unset");
const QString invalid2 = QString::fromLatin1(LgxPipe::InvalidResponse2);

} // namespace

TEST_P(LgxPipeCheck, FindsTheLineOfTheCommand)
{
    const CheckCase &c = GetParam();
    QString error = unset;
    EXPECT_EQ(LgxDriverCheckRsp(c.text, c.code, c.tid, error), c.result);
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LgxPipeCheck,
    testing::Values(CheckCase{"Success", "03\t0001\n", 3, 1, true, unset},
                    CheckCase{"FailureTextTrimmed", "83\t0001\t  Tag not found \t\n", 3, 1, false, "Tag not found"},
                    CheckCase{"StaleLineBefore", "03\t0001\n03\t0002\n", 3, 2, true, unset},
                    CheckCase{"StaleFailureBefore", "83\t0001\tlate\n05\t0002\n", 5, 2, true, unset},
                    CheckCase{"OtherTidOnly", "03\t0001\n", 3, 2, false, invalid2},
                    CheckCase{"OtherCodeOnly", "05\t0001\n", 3, 1, false, invalid2},
                    CheckCase{"FieldsAfterTheTid", "03\t0001\tx\n", 3, 1, false, invalid2},
                    CheckCase{"NotAtALineStart", "x03\t0001\n", 3, 1, false, invalid2},
                    CheckCase{"SecondOccurrenceAtALineStart", "x03\t0002\n03\t0002\n", 3, 2, true, unset},
                    CheckCase{"TidDigitsAreUpperCase", "03\t00ab\n", 3, 0xAB, false, invalid2},
                    CheckCase{"WrapAroundTid", "02\t0000\n", 2, 0, true, unset},
                    CheckCase{"NothingReceived", "", 3, 1, false, invalid2}),
    [](const testing::TestParamInfo<CheckCase> &info) { return info.param.name; });

TEST(LgxPipe, TheNamedChecksUseTheirCodes)
{
    QString error;
    EXPECT_TRUE(LgxDriverCheckReadRsp("02\t0004\n", 4, error));
    EXPECT_TRUE(LgxDriverCheckWriteRsp("03\t0004\n", 4, error));
    EXPECT_TRUE(LgxDriverCheckIpSettingChangedRsp("05\t0004\n", 4, error));
    EXPECT_FALSE(LgxDriverCheckWriteRsp("02\t0004\n", 4, error));
    EXPECT_FALSE(LgxDriverCheckIpSettingChangedRsp("85\t0004\tunreachable\n", 4, error));
    EXPECT_EQ(error, "unreachable");
}

TEST(LgxPipe, TheSessionCheckWantsItsOwnSuccessLine)
{
    EXPECT_TRUE(LgxDriverCheckSetSessionRsp("01\t0001\n", 1));
    EXPECT_TRUE(LgxDriverCheckSetSessionRsp("01\t0001\n01\t0002\n", 2));
    EXPECT_FALSE(LgxDriverCheckSetSessionRsp("81\t0001\n", 1));
    EXPECT_FALSE(LgxDriverCheckSetSessionRsp("01\t0002\n", 1));
    EXPECT_FALSE(LgxDriverCheckSetSessionRsp("01\t0001", 1));
}

namespace {

struct DecodeCase
{
    const char *name;
    QByteArray text;
    int code;
    quint16 tid;
    QByteArray value;
    QString error;
};

void PrintTo(const DecodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class LgxPipeDecode : public testing::TestWithParam<DecodeCase>
{
};

const QString invalid = QString::fromLatin1(LgxPipe::InvalidResponse);

} // namespace

TEST_P(LgxPipeDecode, TakesTheValueOfItsLine)
{
    const DecodeCase &c = GetParam();
    QString error = unset;
    EXPECT_EQ(LgxDriverReadXXXRspToByteArray(c.text, c.code, c.tid, error).toHex(), c.value.toHex());
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LgxPipeDecode,
    testing::Values(
        DecodeCase{"Value", "02\t0001\t01020aff\n", 2, 1, dintBytes, unset},
        DecodeCase{"EmptyValueIsOneZeroByte", "02\t0001\t00\n", 2, 1, QByteArray(1, '\0'), unset},
        DecodeCase{"EitherCase", "02\t0001\tABcd\n", 2, 1, QByteArray::fromHex("abcd"), unset},
        DecodeCase{"OddDigitIsTheLowHalfOfTheFirstByte", "02\t0001\tabc\n", 2, 1, QByteArray::fromHex("0abc"), unset},
        DecodeCase{"OtherCharactersSkipped", "02\t0001\tab cd\r\n", 2, 1, QByteArray::fromHex("abcd"), unset},
        DecodeCase{"StaleLineBefore", "02\t0001\t11\n02\t0002\t22\n", 2, 2, QByteArray::fromHex("22"), unset},
        DecodeCase{"LineAfterIsNotPartOfTheValue", "02\t0002\t22\n02\t0003\t33\n", 2, 2, QByteArray::fromHex("22"),
                   unset},
        DecodeCase{"ArrayElements", "04\t0002\t0102\n", 4, 2, QByteArray::fromHex("0102"), unset},
        DecodeCase{"CutLineIsNoValue", "02\t0002\t2233", 2, 2, {}, invalid},
        DecodeCase{"LineWithoutADigit", "02\t0002\t\n", 2, 2, {}, invalid},
        DecodeCase{"FailureTextTrimmed", "82\t0002\t Tag not found  \n", 2, 2, {}, "Tag not found"},
        DecodeCase{"StaleValueThenFailure", "02\t0001\t11\n82\t0002\tgone\n", 2, 2, {}, "gone"},
        DecodeCase{"OtherTid", "02\t0001\t22\n", 2, 2, {}, invalid},
        DecodeCase{"OtherCode", "04\t0002\t22\n", 2, 2, {}, invalid},
        DecodeCase{"NotAtALineStart", " 02\t0002\t22\n", 2, 2, {}, invalid}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return info.param.name; });

TEST(LgxPipe, TheNamedDecodersUseTheirCodes)
{
    QString error;
    EXPECT_EQ(LgxDriverReadRspToByteArray("02\t0005\t0a\n", 5, error), QByteArray(1, '\n'));
    EXPECT_EQ(LgxDriverReadArrayElementRspToByteArray("04\t0005\t0b\n", 5, error), QByteArray(1, '\x0b'));
    EXPECT_TRUE(LgxDriverReadArrayElementRspToByteArray("02\t0005\t0b\n", 5, error).isEmpty());
    EXPECT_EQ(error, invalid);
}

TEST(LgxPipe, EveryValueComesBackFromItsReplyLine)
{
    for (const QByteArray &value : {dintBytes, realOne, QByteArray(1, '\0'), QByteArray(2000, '\xA5')}) {
        char line[LgxPipe::BufferSize];
        const int length = LgxDriverPackReadRsp(line, sizeof line, 0x1234, value);
        ASSERT_GT(length, 0);
        QString error;
        EXPECT_EQ(LgxDriverReadRspToByteArray(QByteArray(line, length), 0x1234, error), value);
    }
}

TEST(LgxPipeTids, EachPipeCountsFromOne)
{
    CipTcpCallback pipes;
    LgxPipeClient client(pipes);
    EXPECT_EQ(client.tid(LgxPipe::CommandPipe), 0);
    EXPECT_EQ(client.nextTID(LgxPipe::CommandPipe), 1);
    EXPECT_EQ(client.nextTID(LgxPipe::CommandPipe), 2);
    EXPECT_EQ(client.tid(LgxPipe::CommandPipe), 2);
    EXPECT_EQ(client.nextTID(LgxPipe::SessionPipe), 1);
    EXPECT_EQ(client.tid(LgxPipe::CommandPipe), 2);
}

TEST(LgxPipeTids, FFFFIsFollowedBy0000)
{
    CipTcpCallback pipes;
    LgxPipeClient client(pipes);
    for (int i = 0; i < 0xFFFF; ++i)
        client.nextTID(LgxPipe::CommandPipe);
    EXPECT_EQ(client.tid(LgxPipe::CommandPipe), 0xFFFF);
    EXPECT_EQ(client.nextTID(LgxPipe::CommandPipe), 0x0000);
    EXPECT_EQ(client.nextTID(LgxPipe::CommandPipe), 0x0001);
    EXPECT_EQ(client.tid(LgxPipe::SessionPipe), 0);
}
