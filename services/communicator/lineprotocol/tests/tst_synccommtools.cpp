/*
 * Pins down the text protocol byte by byte in three stages: packing requests and responses,
 * parsing requests on the server side, and checking responses on the client side. Packing runs
 * from tables, where each case pairs a packer call with the exact line it must produce and is also
 * tried with a buffer one byte too short. The parsers must return the length taken up to and
 * including the line feed, or -1. The client checks return 0 or a negative code that separates a
 * refusal from an answer that does not fit.
 */
#include "drivercommand.h"
#include "synccommtools.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Builds the commands used as table data; the defaults give a single word.
CommunicatorCommand command(const QString &address, CommunicatorCommand::DataType type = CommunicatorCommand::WordType,
                            int length = 1)
{
    return driverCommand(address, type, length);
}

// On the wire a command is its address, type number and length joined by underscores: A_2_1,
// B_0_1, C_3_1 and D_1_2_3. D has an underscore inside its address on purpose, so its key cannot
// be split from the left.
const CommunicatorCommand A = command(QStringLiteral("A"));
const CommunicatorCommand B = command(QStringLiteral("B"), CommunicatorCommand::BitType);
const CommunicatorCommand C = command(QStringLiteral("C"), CommunicatorCommand::DWordType);
const CommunicatorCommand D = command(QStringLiteral("D_1"), CommunicatorCommand::WordType, 3);

// Turns a negative result into a marker text, so refusals and lines can be compared the same way.
// The result is cut to the returned length, which makes a wrong length show up as a wrong line.
QByteArray packed(const std::function<int(char *, int)> &pack, int size = SyncComm::BufferSize)
{
    QByteArray buffer(size, '\0');
    const int length = pack(buffer.data(), size);
    return length < 0 ? QByteArray("<refused>") : buffer.left(length);
}

// One row of the tables: a packer bound to its arguments, with buffer and size left open so that
// the tests can vary them.
struct PackCase
{
    const char *name;
    std::function<int(char *, int)> pack;
    QByteArray line;
};

// GoogleTest finds this overload by its name and prints the case's label instead of the raw bytes
// of the struct.
void PrintTo(const PackCase &c, std::ostream *out)
{
    *out << c.name;
}

// Shared by the request and response tables, so a row added to either runs through both tests
// below.
class PackTable : public ::testing::TestWithParam<PackCase>
{
};

} // namespace

TEST_P(PackTable, WritesTheExactLine)
{
    EXPECT_EQ(packed(GetParam().pack), GetParam().line) << GetParam().name;
}

TEST_P(PackTable, RefusesABufferOneByteTooShortAndWritesNothingPastIt)
{
    const int exact = GetParam().line.size();
    // Four spare bytes behind the exact length make a write past the end visible.
    QByteArray buffer(exact + 4, '#');
    // A buffer of exactly the line's length is enough: the packer may not demand room for a
    // terminator.
    EXPECT_EQ(GetParam().pack(buffer.data(), exact), exact);
    buffer.fill('#');
    EXPECT_EQ(GetParam().pack(buffer.data(), exact - 1), -1);
    // With the size given as exact - 1, the five bytes from there to the end of the buffer (4
    // spare and 1 withheld) must keep their fill.
    EXPECT_EQ(buffer.mid(exact - 1), QByteArray(5, '#'));
}

using Commands = QList<CommunicatorCommand>;
using Data = QList<QByteArray>;

// Sequence numbers are four upper-case hex digits (0xFF becomes 00FF) while data is lower-case hex
// (12ab). The range rows take a first index and an end index that is not included: 1 to 3 of A, B,
// C, D gives B and C, and an end of 10 on a list of three stops at the last entry. Block moves put
// the source and destination counts ahead of the keys, since nothing else marks where the sources
// end.
INSTANTIATE_TEST_SUITE_P(
    Requests, PackTable,
    ::testing::Values(
        PackCase{"write", [](char *b, int s) { return PackSyncWriteCmd(b, s, 1, A, "\x12\xAB"); },
                 "01\t0001\tA_2_1\t12ab\n"},
        PackCase{"read", [](char *b, int s) { return PackSyncReadCmd(b, s, 0xFF, D); }, "02\t00FF\tD_1_2_3\n"},
        PackCase{"write only", [](char *b, int s) { return PackSyncWriteOnlyCmd(b, s, 0xFFFF, B, "\x01"); },
                 "03\tFFFF\tB_0_1\t01\n"},
        PackCase{"multi-read", [](char *b, int s) { return PackSyncMultiReadCmd(b, s, 2, Commands{A, B}); },
                 "04\t0002\tA_2_1\tB_0_1\n"},
        PackCase{"multi-read range", [](char *b, int s) { return PackSyncMultiReadCmd(b, s, 2, Commands{A, B, C, D}, 1, 3); },
                 "04\t0002\tB_0_1\tC_3_1\n"},
        PackCase{"multi-read range past the end",
                 [](char *b, int s) { return PackSyncMultiReadCmd(b, s, 2, Commands{A, B, C}, 2, 10); },
                 "04\t0002\tC_3_1\n"},
        PackCase{"multi-write",
                 [](char *b, int s) { return PackSyncMultiWriteCmd(b, s, 3, Commands{A, B}, Data{"\x01\x02", "\x01"}); },
                 "05\t0003\tA_2_1\t0102\tB_0_1\t01\n"},
        PackCase{"multi-write only",
                 [](char *b, int s) { return PackSyncMultiWriteOnlyCmd(b, s, 3, Commands{C}, Data{"\xDE\xAD\xBE\xEF"}); },
                 "06\t0003\tC_3_1\tdeadbeef\n"},
        PackCase{"block move direct",
                 [](char *b, int s) { return PackSyncInplaceBmovDirectCmd(b, s, 4, Commands{A}, Commands{B, C}); },
                 "07\t0004\t1\t2\tA_2_1\tB_0_1\tC_3_1\n"},
        PackCase{"block move", [](char *b, int s) { return PackSyncInplaceBmovCmd(b, s, 0x1A2B, Commands{A, B}, Commands{C}); },
                 "08\t1A2B\t2\t1\tA_2_1\tB_0_1\tC_3_1\n"},
        PackCase{"multi-read through cache", [](char *b, int s) { return PackSyncMultiReadCacheCmd(b, s, 5, Commands{D}); },
                 "09\t0005\tD_1_2_3\n"}));

// A failure adds 0x80 to the code and carries no data, so a failed 01 is 81. The read packers take
// no success flag: no data, or an empty list, is what makes them write the failure line. FF 00 is
// built with an explicit length because a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Responses, PackTable,
    ::testing::Values(
        PackCase{"write ok", [](char *b, int s) { return PackSyncWriteRsp(b, s, 7, true); }, "01\t0007\n"},
        PackCase{"write failed", [](char *b, int s) { return PackSyncWriteRsp(b, s, 7, false); }, "81\t0007\n"},
        PackCase{"read", [](char *b, int s) { return PackSyncReadRsp(b, s, 7, "\xAB\xCD"); }, "02\t0007\tabcd\n"},
        PackCase{"read of nothing", [](char *b, int s) { return PackSyncReadRsp(b, s, 7, QByteArray()); }, "82\t0007\n"},
        PackCase{"write only", [](char *b, int s) { return PackSyncWriteOnlyRsp(b, s, 8, true); }, "03\t0008\n"},
        PackCase{"write only failed", [](char *b, int s) { return PackSyncWriteOnlyRsp(b, s, 8, false); }, "83\t0008\n"},
        PackCase{"multi-read", [](char *b, int s) { return PackSyncMultiReadRsp(b, s, 9, Data{"\x01", QByteArray("\xFF\x00", 2)}); },
                 "04\t0009\t01\tff00\n"},
        PackCase{"multi-read of nothing", [](char *b, int s) { return PackSyncMultiReadRsp(b, s, 9, Data{}); },
                 "84\t0009\n"},
        PackCase{"multi-write", [](char *b, int s) { return PackSyncMultiWriteRsp(b, s, 10, false); }, "85\t000A\n"},
        PackCase{"multi-write only", [](char *b, int s) { return PackSyncMultiWriteOnlyRsp(b, s, 10, true); },
                 "06\t000A\n"},
        PackCase{"block move direct", [](char *b, int s) { return PackSyncInplaceBmovDirectRsp(b, s, 11, false); },
                 "87\t000B\n"},
        PackCase{"block move", [](char *b, int s) { return PackSyncInplaceBmovRsp(b, s, 11, true); }, "08\t000B\n"}));

TEST(SyncCommPack, RequestsThatCannotBeMadeAreRefused)
{
    // A tab separates fields, so an address containing one would be read back as two.
    const CommunicatorCommand withTab = command(QStringLiteral("A\tB"));
    EXPECT_EQ(packed([&](char *b, int s) { return PackSyncReadCmd(b, s, 1, withTab); }), "<refused>");
    EXPECT_EQ(packed([](char *b, int s) { return PackSyncWriteCmd(b, s, 1, A, QByteArray()); }), "<refused>");
    EXPECT_EQ(packed([](char *b, int s) { return PackSyncMultiReadCmd(b, s, 1, Commands{}); }), "<refused>");
    // Two commands with one piece of data: the lists must pair up one to one.
    EXPECT_EQ(packed([](char *b, int s) { return PackSyncMultiWriteCmd(b, s, 1, Commands{A, B}, Data{"\x01"}); }),
              "<refused>");
    EXPECT_EQ(packed([](char *b, int s) { return PackSyncInplaceBmovCmd(b, s, 1, Commands{A}, Commands{}); }),
              "<refused>");
}

// Covers codes 1 to 8. Two digits of code, a tab, four digits of sequence and a line feed make
// eight bytes; code 5, for instance, gives 85, a tab, BEEF and the line feed.
TEST(SyncCommPack, FailureResponseIsExactlyEightBytes)
{
    for (int code = 1; code <= 8; ++code) {
        const QByteArray line = packed([code](char *b, int s) {
            switch (code) {
            case 1: return PackSyncWriteRsp(b, s, 0xBEEF, false);
            case 2: return PackSyncReadRsp(b, s, 0xBEEF, QByteArray());
            case 3: return PackSyncWriteOnlyRsp(b, s, 0xBEEF, false);
            case 4: return PackSyncMultiReadRsp(b, s, 0xBEEF, {});
            case 5: return PackSyncMultiWriteRsp(b, s, 0xBEEF, false);
            case 6: return PackSyncMultiWriteOnlyRsp(b, s, 0xBEEF, false);
            case 7: return PackSyncInplaceBmovDirectRsp(b, s, 0xBEEF, false);
            default: return PackSyncInplaceBmovRsp(b, s, 0xBEEF, false);
            }
        });
        // number() writes lower-case hex, which makes no difference here because 81 to 88 contain
        // no letters.
        EXPECT_EQ(line, QByteArray::number(0x80 + code, 16) + "\tBEEF\n");
        EXPECT_EQ(line.size(), 8);
    }
}

// ---- server side parsing ----------------------------------------------------

TEST(SyncCommParse, CodeIsTwoHexDigitsFromOneToNine)
{
    // The code must be exactly two digits followed by a tab. So 02 without the tab is refused, as
    // are 1 and 001, and 0 is the result for anything refused.
    const struct {
        const char *line;
        int code;
    } cases[] = {{"01\t", 1}, {"09\t", 9}, {"00\t", 0}, {"0A\t", 0}, {"10\t", 0}, {"1\t", 0},
                 {"001\t", 0}, {"zz\t", 0}, {"02", 0}, {"", 0}};
    for (const auto &c : cases) {
        // Starts as true so that a refusal has to clear it actively.
        bool ok = true;
        EXPECT_EQ(ParseSyncCommand(c.line, ok), c.code) << c.line;
        EXPECT_EQ(ok, c.code != 0) << c.line;
    }
}

TEST(SyncCommParse, KeyToCommand)
{
    // The last two fields are type and length, and whatever stands before them is the address:
    // D_1_2_3 gives D_1, type 2, length 3, and A__0_8 keeps the address A_. The address may not be
    // empty, and negative numbers and type 10 are refused. The length limits meet at the same
    // amount of data: 8192 words of 2 bytes and 131072 bits are both 16384 bytes, which doubles
    // when written as hex.
    const struct {
        const char *key;
        bool ok;
        const char *address;
        int type;
        int length;
    } cases[] = {
        {"D_1_2_3", true, "D_1", 2, 3},   {"@10_2_1", true, "@10", 2, 1}, {"A__0_8", true, "A_", 0, 8},
        {"A_3", false, "", 0, 0},         {"_3_1", false, "", 0, 0},      {"A_x_1", false, "", 0, 0},
        {"A_2_", false, "", 0, 0},        {"A_2_y", false, "", 0, 0},     {"A_2_-1", false, "", 0, 0},
        {"A_-2_1", false, "", 0, 0},      {"A_10_1", false, "", 0, 0},    {"", false, "", 0, 0},
        {"noUnderscore", false, "", 0, 0},
        // A response line carries at most half its buffer of data.
        {"W_2_8192", true, "W", 2, 8192}, {"W_2_8193", false, "", 0, 0}, {"B_0_131072", true, "B", 0, 131072},
        {"B_0_131073", false, "", 0, 0},  {"W_2_1888888888", false, "", 0, 0}};
    for (const auto &c : cases) {
        CommunicatorCommand result;
        // Given a known value before the call, so the check at the end of the loop can compare
        // against it.
        result.scanTime = 0;
        ASSERT_EQ(StringKeyToCommCmd(c.key, result), c.ok) << c.key;
        // A refused key has no expected fields; the table holds mere fillers for them.
        if (!c.ok)
            continue;
        EXPECT_EQ(result.address, QString::fromLatin1(c.address)) << c.key;
        EXPECT_EQ(int(result.dataType), c.type) << c.key;
        EXPECT_EQ(result.length, c.length) << c.key;
        EXPECT_EQ(result.scanTime, 0) << "other fields stay";
    }
}

TEST(SyncCommParse, ReadRequest)
{
    quint16 sequence = 0;
    CommunicatorCommand result;
    // Blanks around the key are trimmed, and the text behind the line feed does not belong to the
    // request, so the result is 18 and not the size of the array.
    const QByteArray line = "02\t0007\t D_1_2_3 \nrest";
    EXPECT_EQ(LineToReadCommand(line, sequence, result), line.indexOf('\n') + 1);
    EXPECT_EQ(sequence, 7);
    EXPECT_EQ(result.stringKey(), QStringLiteral("D_1_2_3"));

    // Five hex digits are accepted, and 0x12345 is cut down to 0x2345. The 15 returned is the full
    // length of the line.
    EXPECT_EQ(LineToReadCommand("02\t12345\tA_2_1\n", sequence, result), 15);
    EXPECT_EQ(sequence, 0x2345) << "low 16 bits of the number";
    EXPECT_EQ(LineToReadCommand("02\t\tA_2_1\n", sequence, result), 10);
    EXPECT_EQ(sequence, 0) << "no digit reads as 0";
}

TEST(SyncCommParse, MalformedReadRequestsAreRefused)
{
    // In order: no line feed, an empty key, no key field at all, a key with too few parts, a key
    // of blanks only, a code alone, and an empty line.
    for (const char *line : {"02\t0007\tA_2_1", "02\t0007\t\n", "02\t0007\n", "02\t0007\tA_3\n", "02\t0007\t  \n",
                             "02\n", ""}) {
        quint16 sequence = 0;
        CommunicatorCommand result;
        EXPECT_EQ(LineToReadCommand(line, sequence, result), -1) << line;
    }
}

TEST(SyncCommParse, WriteRequestTakesStrictHexData)
{
    quint16 sequence = 0;
    WriteQueueCommand entry;
    // Hex digits of either case are accepted, and 21 counts the whole line with its line feed.
    ASSERT_EQ(LineToWriteQueueCommand("01\t0001\t@10_2_1\t12aB\n", sequence, entry), 21);
    EXPECT_EQ(entry.writeCommand().stringKey(), QStringLiteral("@10_2_1"));
    EXPECT_EQ(entry.writeData(), QByteArray("\x12\xAB"));
    EXPECT_TRUE(entry.isWriteCommand());

    // A single write takes its data strictly: an odd number of digits, a foreign letter or a blank
    // inside refuses the line, as do missing data, a missing or bad key and a missing line feed.
    for (const char *line : {"01\t0001\t@10_2_1\t123\n", "01\t0001\t@10_2_1\t12g4\n", "01\t0001\t@10_2_1\t\n",
                             "01\t0001\t@10_2_1\n", "01\t0001\t\t1234\n", "01\t0001\tA_3\t1234\n",
                             "01\t0001\t@10_2_1\t12 34\n", "01\t0001\t@10_2_1\t1234"}) {
        WriteQueueCommand refused;
        EXPECT_EQ(LineToWriteQueueCommand(line, sequence, refused), -1) << line;
    }
}

TEST(SyncCommParse, MultiWriteRequestTakesLenientHexData)
{
    quint16 sequence = 0;
    QList<WriteQueueCommand> entries;
    // Unlike the single write, characters that are not hex digits are skipped here: 1g23 leaves
    // the digits 1, 2 and 3, which read as 01 23. The key is trimmed, and a lone digit 1 reads as
    // 01.
    const QByteArray line = "05\t0003\tA_2_1\t1g23\t B_0_1 \t1\n";
    ASSERT_EQ(LineToWriteQueueCommandList(line, sequence, entries), line.size());
    EXPECT_EQ(sequence, 3);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).writeData(), QByteArray("\x01\x23")) << "odd digit count: the first digit alone";
    EXPECT_EQ(entries.at(1).writeCommand().stringKey(), QStringLiteral("B_0_1"));
    EXPECT_EQ(entries.at(1).writeData(), QByteArray("\x01"));

    // Being lenient has limits: each key needs a data field, and gg is refused because no digit is
    // left in it.
    for (const char *refused : {"05\t0003\tA_2_1\n", "05\t0003\tA_2_1\t01\tB_0_1\n", "05\t0003\tA_2_1\tgg\n",
                                "05\t0003\tA_3\t01\n", "05\t0003\t\n"}) {
        QList<WriteQueueCommand> none;
        EXPECT_EQ(LineToWriteQueueCommandList(refused, sequence, none), -1) << refused;
        // All or nothing: in the second line A_2_1 is complete before B_0_1 turns out to lack its
        // data, and still no entry may be left in the list.
        EXPECT_TRUE(none.isEmpty());
    }
}

TEST(SyncCommParse, MultiReadRequest)
{
    quint16 sequence = 0;
    QList<CommunicatorCommand> commands;
    // A tab right before the line feed is tolerated, while an empty field between two keys is
    // refused below.
    ASSERT_EQ(LineToReadCommandList("04\t0001\tA_2_1\tB_0_1\t\n", sequence, commands), 21);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(1).stringKey(), QStringLiteral("B_0_1"));

    QList<CommunicatorCommand> none;
    EXPECT_EQ(LineToReadCommandList("04\t0001\tA_2_1\t\tB_0_1\n", sequence, none), -1) << "empty field";
    EXPECT_EQ(LineToReadCommandList("04\t0001\tA_2_1\tB_1\n", sequence, none), -1);
    EXPECT_EQ(LineToReadCommandList("04\t0001\t\n", sequence, none), -1);
    // One check for all three refusals above, since they share the list. The second of them fails
    // after a good first key, so a partial result would show here.
    EXPECT_TRUE(none.isEmpty());
}

TEST(SyncCommParse, BlockMoveRequest)
{
    quint16 sequence = 0;
    QList<CommunicatorCommand> sources;
    QList<CommunicatorCommand> destinations;
    // Direct and plain block moves, codes 07 and 08, go through the same parser. The two counts
    // say how to split the keys: 1 and 1 give A to the sources and B to the destinations.
    ASSERT_GT(UnpackInplaceBmovCmd("07\t0001\t1\t1\tA_2_1\tB_2_1\n", sequence, sources, destinations), 0);
    EXPECT_EQ(sources.size(), 1);
    ASSERT_EQ(destinations.size(), 1);
    EXPECT_EQ(destinations.at(0).address, QStringLiteral("B"));

    sources.clear();
    destinations.clear();
    ASSERT_GT(UnpackInplaceBmovCmd("08\t0001\t2\t1\tA_2_1\tB_2_1\tC_3_1\n", sequence, sources, destinations), 0);
    EXPECT_EQ(sources.size(), 2);
    EXPECT_EQ(destinations.at(0).address, QStringLiteral("C"));

    // The counts must add up to the number of keys: 2 and 1 do not cover four keys, and 1 and 1
    // need more than one. Counts of -1 and 3 do add up to the two keys present, so the sign has to
    // be checked separately.
    for (const char *refused :
         {"07\t0001\t2\t1\tA_2_1\tB_2_1\tC_2_1\tD_2_1\n", "07\t0001\t1\t1\tA_2_1\n", "07\t0001\t-1\t3\tA_2_1\tB_2_1\n",
          "07\t0001\tx\t1\tA_2_1\tB_2_1\n", "07\t0001\t1\t1\tA_2_1\tB_1\n", "07\t0001\t1\t1\tA_2_1\tB_2_1"}) {
        QList<CommunicatorCommand> s;
        QList<CommunicatorCommand> d;
        EXPECT_EQ(UnpackInplaceBmovCmd(refused, sequence, s, d), -1) << refused;
        EXPECT_TRUE(s.isEmpty() && d.isEmpty());
    }
}

TEST(SyncCommParse, RandomLinesNeverCrashAndNeverOverrunTheLine)
{
    // Tabs are listed three times to make lines with several fields more likely; the line feed can
    // land in the middle of a line.
    const QByteArray alphabet = "0123456789abcdefABCDEFgx_@$-. \t\t\t\n";
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 5000; ++round) {
        // Odd rounds begin with a well-formed code from 01 to 09, so that the parsers get past the
        // first field; even rounds are random from the first byte.
        QByteArray line = round % 2 ? QByteArray("0") + char('1' + round % 9) + '\t' : QByteArray();
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i)
            line.append(alphabet.at(random.bounded(alphabet.size())));
        quint16 sequence = 0;
        CommunicatorCommand command;
        WriteQueueCommand entry;
        QList<CommunicatorCommand> commands;
        QList<CommunicatorCommand> more;
        QList<WriteQueueCommand> entries;
        bool ok = false;
        ParseSyncCommand(line, ok);
        // All five parsers see the same line, whatever its code says. Their output is not looked
        // at, only the returned length.
        for (int result : {LineToReadCommand(line, sequence, command), LineToWriteQueueCommand(line, sequence, entry),
                           LineToReadCommandList(line, sequence, commands),
                           LineToWriteQueueCommandList(line, sequence, entries),
                           UnpackInplaceBmovCmd(line, sequence, commands, more)}) {
            // A result other than -1 must lie within the line and point just behind a line feed.
            // The line is shown as hex on failure because its tabs and line feeds would be
            // unreadable.
            ASSERT_TRUE(result == -1 || (result <= line.size() && line.at(result - 1) == '\n')) << line.toHex().data();
        }
    }
}

// ---- client side checks ------------------------------------------------------

TEST(SyncCommCheck, SuccessAndFailureLines)
{
    // The result tells failures apart: -2 for a refused write of any kind, -7 for a direct block
    // move, -8 for a plain one, and -5 when no line fits the expected code and sequence number. A
    // line for another sequence number may stand in front, so 0006 followed by 0007 still
    // succeeds, but x01 does not, because the match has to begin at the start of a line.
    const struct {
        const char *text;
        int (*check)(const QByteArray &, quint16);
        int result;
    } cases[] = {
        {"01\t0007\n", CheckSyncWriteRsp, 0},
        {"81\t0007\n", CheckSyncWriteRsp, -2},
        {"01\t0008\n", CheckSyncWriteRsp, -5},
        {"x01\t0007\n", CheckSyncWriteRsp, -5},
        {"01\t0006\n01\t0007\n", CheckSyncWriteRsp, 0},
        {"01\t0007", CheckSyncWriteRsp, -5},
        {"83\t0007\n", CheckSyncWriteOnlyRsp, -2},
        {"05\t0007\n", CheckSyncMultiWriteRsp, 0},
        {"86\t0007\n", CheckSyncMultiWriteOnlyRsp, -2},
        {"87\t0007\n", CheckSyncInplaceBmovDirectRsp, -7},
        {"88\t0007\n", CheckSyncInplaceBmovRsp, -8},
        {"08\t0007\n", CheckSyncInplaceBmovRsp, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.check(c.text, 7), c.result) << c.text;
}

TEST(SyncCommCheck, ReadResponse)
{
    // A refused read is -4, unlike the -5 for an answer that does not fit. Hex data is taken in
    // either case.
    QByteArray data;
    EXPECT_EQ(SyncReadRspToByteArray("02\t0007\tABcd\n", 7, data), 0);
    EXPECT_EQ(data, QByteArray("\xAB\xCD"));
    EXPECT_EQ(SyncReadRspToByteArray("82\t0007\n", 7, data), -4);
    EXPECT_EQ(SyncReadRspToByteArray("02\t0007\n", 7, data), -5) << "a success line has a tab after the number";
    EXPECT_EQ(SyncReadRspToByteArray("02\t0006\t01\n", 7, data), -5);

    // This overload returns the data itself, so a wrong sequence number shows up as an empty array
    // without a reason.
    EXPECT_EQ(SyncReadRspToByteArray("02\t0007\t0102\n", 7), QByteArray("\x01\x02"));
    EXPECT_EQ(SyncReadRspToByteArray("02\t0008\t0102\n", 7), QByteArray());
    // The write checks above find their line behind another one; this read does not, so earlier
    // lines have to be removed before the call.
    EXPECT_EQ(SyncReadRspToByteArray("01\t0007\n02\t0007\t0102\n", 7), QByteArray()) << "only at the start";
}

TEST(SyncCommCheck, MultiReadResponse)
{
    QList<QByteArray> data;
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("04\t0003\t01\tff00\n", 3, data), 0);
    EXPECT_EQ(data, QList<QByteArray>({"\x01", QByteArray("\xFF\x00", 2)}));
    // The refusal code for a multi-read is -6; an empty data field, tested next, counts as a
    // damaged answer with -5.
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("84\t0003\n", 3, data), -6);
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("04\t0003\t\n", 3, data), -5);
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("04\t0002\t01\n", 3, data), -5);

    // This form fills part of an existing list: from index 1 up to but not including 3, so the two
    // fields replace b and c while a and d stay.
    QList<QByteArray> items{"a", "b", "c", "d"};
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("04\t0003\t01\t02\n", 3, items, 1, 3), 0);
    EXPECT_EQ(items, QList<QByteArray>({"a", "\x01", "\x02", "d"}));
    // The range 1 to 3 expects two fields and the line has one.
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("04\t0003\t01\n", 3, items, 1, 3), -5) << "field count";
    // Two fields would fit the range 3 to 5, but the list has four entries and index 4 does not
    // exist. The list is not extended to make room.
    EXPECT_EQ(SyncMultiReadRspToByteArrayList("04\t0003\t01\t02\n", 3, items, 3, 5), -5) << "list too short";
}
