/*
 * Checks CommandFormatter through dictionary-like rows: formatter() turns a TypeRow into the
 * object under test, command() builds the input, and addressesOf() reduces the result to addresses
 * that are compared with a space-separated list. Parameter tables cover register runs, bit runs,
 * station prefixes, bit-to-register conversion and splitting; single tests cover rule, radix and
 * script edge cases. The fixture sets up an application folder before each test body, and scripted
 * tests must write their script there before they build the formatter, whose script parser looks
 * in it.
 */
#include "commandformatter.h"
#include "messagecapture.h"

#include "tempappdir.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

using label::CommandFormatter;

namespace {

QString text(const char *latin1) { return QString::fromLatin1(latin1); }

QStringList addressList(const char *addresses)
{
    // Skipping empty parts turns "" into an empty list, so a table row can expect no commands at
    // all.
    return text(addresses).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList addressesOf(const QList<CommunicatorCommand> &commands)
{
    QStringList addresses;
    for (const CommunicatorCommand &command : commands)
        addresses.append(command.address);
    return addresses;
}

CommunicatorCommand command(const QString &address, int dataType, int length = 1, int scanTime = 1)
{
    CommunicatorCommand c;
    c.address = address;
    // The cast lets the tables hold data types as plain numbers.
    c.dataType = static_cast<CommunicatorCommand::DataType>(dataType);
    c.length = length;
    c.scanTime = scanTime;
    return c;
}

// The constructor arguments that vary between tests; formatter() fixes the others. The bounds
// start and end are texts because they are read in the radix given by base, as "FF" is with base
// 16.
struct TypeRow
{
    const char *pattern;
    int type;
    const char *prefix;
    const char *start;
    const char *end;
    unsigned int datasize;
    const char *rule;
    int base;
};

// Block size is 64 and the continue rule N for each row. A test that needs another block size has
// to call the constructor itself, as BlockSizeZeroStillMakesOneBlock does.
CommandFormatter formatter(const TypeRow &row)
{
    return CommandFormatter(text(row.pattern), row.type, 1, QStringLiteral("fmt"), text(row.prefix),
                            text(row.start), text(row.end), row.datasize, text(row.rule), QString(),
                            row.base, 64, QStringLiteral("N"));
}

// Every formatter builds a script parser, which looks in the scripts folder.
class FormatterTest : public ::testing::Test
{
protected:
    // As a fixture member it is built before the test body, so the formatters created there come
    // after it. The tables therefore hold plain rows and not finished formatters.
    TempAppDir appDir;
};

// A register type with datasize 2 and no rule. On it a command of type 3 is expected to cover two
// addresses and one of type 4 to cover four.
const TypeRow wordD{"D(\\d+)", 2, "D", "0", "999", 2, "", 10};

// The callers give their input scanTime 0, so the 1 expected here must be set by the formatter and
// not copied from the command. An empty list passes unchecked, which is why callers compare the
// addresses as well.
void expectUnits(const QList<CommunicatorCommand> &commands, int dataType)
{
    for (const CommunicatorCommand &c : commands) {
        EXPECT_EQ(c.dataType, dataType) << c.address.toStdString();
        EXPECT_EQ(c.length, 1) << c.address.toStdString();
        EXPECT_EQ(c.scanTime, 1) << c.address.toStdString();
    }
}

// The formatterType replaces the type of wordD and decides how many commands share one address:
// one for type 2, two for type 3, four for type 4. The count is a number of commands, so four
// commands on type 3 reach only D101.
struct RegisterRunCase
{
    int formatterType;
    const char *address;
    int commandType;
    int count;
    const char *expected;
    int expectedType;
};

void PrintTo(const RegisterRunCase &c, std::ostream *os)
{
    *os << "type " << c.formatterType << " " << c.address << " dt " << c.commandType;
}

class RegisterRuns : public FormatterTest, public ::testing::WithParamInterface<RegisterRunCase>
{
};

TEST_P(RegisterRuns, MakeContinueCommand)
{
    const RegisterRunCase c = GetParam();
    TypeRow row = wordD;
    row.type = c.formatterType;
    const QList<CommunicatorCommand> run =
        formatter(row).makeContinueCommand(command(text(c.address), c.commandType, 1, 0), c.count);
    EXPECT_EQ(addressesOf(run), addressList(c.expected));
    expectUnits(run, c.expectedType);
}

// A run stops at the end of the range instead of failing: after D999 comes 1000, past the end 999,
// so one command remains of two. Counts of zero and below give an empty run. A station that is no
// number is written back as 0, which turns "-D100" into "0-D100".
INSTANTIATE_TEST_SUITE_P(
    Table, RegisterRuns,
    ::testing::Values(
        RegisterRunCase{2, "D100", 2, 3, "D100 D101 D102", 2},
        RegisterRunCase{2, "D100", 3, 3, "D100 D102 D104", 3},
        RegisterRunCase{2, "D100", 4, 2, "D100 D104", 4},
        RegisterRunCase{3, "D100", 2, 4, "D100 D100 D101 D101", 2},
        RegisterRunCase{4, "D100", 2, 5, "D100 D100 D100 D100 D101", 2},
        RegisterRunCase{2, "2-D100", 2, 3, "2-D100 2-D101 2-D102", 2},
        RegisterRunCase{2, "-D100", 2, 2, "0-D100 0-D101", 2},
        RegisterRunCase{2, "D999", 2, 2, "D999", 2},
        RegisterRunCase{2, "D100", 2, 0, "", 2},
        RegisterRunCase{2, "D100", 2, -3, "", 2}));

TEST_F(FormatterTest, RunKeepsTheStationOfEveryCommand)
{
    const QList<CommunicatorCommand> run = formatter(wordD).makeContinueCommand(command("2-D100", 2), 3);
    // Without the size check an empty run would pass the loop below unnoticed.
    ASSERT_EQ(run.size(), 3);
    for (const CommunicatorCommand &c : run)
        EXPECT_EQ(CommunicatorCommand::getStationId(c), 2);
}

TEST_F(FormatterTest, TextThatDoesNotMatchExactlyIsReturnedAlone)
{
    const CommandFormatter type = formatter(wordD);
    // The X after the digits breaks the exact match, so each of the three calls below must hand
    // back this one command although runs of 3 are asked for.
    const CommunicatorCommand given = command("D10X", 2, 3, 0);
    for (const QList<CommunicatorCommand> &result :
         {type.makeContinueCommand(given, 3), type.makeContinueCommandwithCap(given, 3, 1, true),
          type.autoCompleteCommand(command("D10X", 3))}) {
        ASSERT_EQ(result.size(), 1);
        EXPECT_EQ(result.first().address, "D10X");
    }
    // Splitting at each minus makes "2" the address part here, which the pattern does not match
    // either.
    EXPECT_EQ(type.makeContinueCommand(command("1-2-D3", 2), 2).first().address, "1-2-D3");
    EXPECT_FALSE(type.isAddressValid(QStringLiteral("D10X")));
    // The number is still read from the matching start "D10", so getting a number does not prove
    // that an address is valid; isAddressValid() decides that.
    EXPECT_EQ(type.getAddresRangePart(QStringLiteral("D10X")), 10);
}

struct StationCase
{
    const char *text;
    bool hasStation;
    int station;
    const char *address;
};

void PrintTo(const StationCase &c, std::ostream *os) { *os << c.text; }

class Stations : public FormatterTest, public ::testing::WithParamInterface<StationCase>
{
};

TEST_P(Stations, StationPrefixSplitsAtEveryMinus)
{
    const StationCase c = GetParam();
    EXPECT_EQ(CommandFormatter::hadStationID(text(c.text)), c.hasStation);
    EXPECT_EQ(CommandFormatter::hadStationID(command(text(c.text), 2)), c.hasStation);
    EXPECT_EQ(CommunicatorCommand::getStationId(command(text(c.text), 2)), c.station);
    EXPECT_EQ(CommandFormatter::removeStationID(text(c.text)), text(c.address));
    EXPECT_EQ(CommandFormatter::removeStationID(command(text(c.text), 2)).address, text(c.address));
}

// The address is the part between the first and the second minus: "1-2-D3" splits into 1, 2 and
// D3, giving station 1 and address "2", and "12-" leaves an empty address. No minus at all gives
// station -1, while a prefix that is not a number gives 0.
INSTANTIATE_TEST_SUITE_P(Table, Stations,
                         ::testing::Values(StationCase{"3-D100", true, 3, "D100"},
                                           StationCase{"D100", false, -1, "D100"},
                                           StationCase{"-D100", true, 0, "D100"},
                                           StationCase{"1-2-D3", true, 1, "2"},
                                           StationCase{"x-D1", true, 0, "D1"},
                                           StationCase{"12-", true, 12, ""}));

TEST_F(FormatterTest, StationChangesKeepTheAccessButNotTheExtras)
{
    CommunicatorCommand given = command("3-D100", 3, 4, 0);
    given.auxValue = -1;
    given.extraText = QStringLiteral("extra");
    given.chained = true;

    // The old station 3 is replaced and not kept behind the new one. Address, data type, length,
    // scan time and auxValue carry over, while extraText and chained do not.
    const CommunicatorCommand moved = CommandFormatter::addStationID(5, given);
    EXPECT_EQ(moved.address, "5-D100");
    EXPECT_EQ(moved.dataType, 3);
    EXPECT_EQ(moved.length, 4);
    EXPECT_EQ(moved.scanTime, 0);
    EXPECT_EQ(moved.auxValue, -1);
    EXPECT_EQ(moved.extraText, "");
    EXPECT_FALSE(moved.chained);

    const CommunicatorCommand bare = CommandFormatter::removeStationID(given);
    EXPECT_EQ(bare.address, "D100");
    EXPECT_EQ(bare.auxValue, -1);
    EXPECT_EQ(bare.extraText, "");

    // Station -1 stands for no station, the same value getStationId() gives for a bare address.
    // Nothing is changed then, so the old station and the extras stay.
    const CommunicatorCommand same = CommandFormatter::addStationID(-1, given);
    EXPECT_EQ(same.address, "3-D100");
    EXPECT_EQ(same.extraText, "extra");
    EXPECT_TRUE(same.chained);
}

TEST_F(FormatterTest, AddressValidityAndDataTypeMatch)
{
    const CommandFormatter type = formatter(wordD);
    EXPECT_TRUE(type.isAddressValid(QStringLiteral("D100")));
    EXPECT_TRUE(type.isAddressValid(QStringLiteral("3-D999")));
    EXPECT_FALSE(type.isAddressValid(QStringLiteral("D1000")));
    EXPECT_FALSE(type.isAddressValid(QStringLiteral("E1")));
    EXPECT_EQ(type.getRangeString(QStringLiteral("D5")), "5");
    EXPECT_EQ(type.getRangeString(QStringLiteral("E1")), "");
    EXPECT_EQ(type.getAddresRangePart(QStringLiteral("E1")), -1);

    EXPECT_TRUE(type.isAddressDataTypeMatch(QStringLiteral("D100"), 2));
    EXPECT_TRUE(type.isAddressDataTypeMatch(QStringLiteral("D100"), 5));
    EXPECT_FALSE(type.isAddressDataTypeMatch(QStringLiteral("D100"), 0));
    // Unlike isAddressValid(), this check rejects an address that still carries its station, so
    // the station has to be removed first.
    EXPECT_FALSE(type.isAddressDataTypeMatch(QStringLiteral("3-D100"), 2));
    EXPECT_FALSE(type.isAddressDataTypeMatch(QStringLiteral("D1000"), 2));

    // With type 0 the answers swap: data type 0 matches and 2 does not.
    TypeRow bits = wordD;
    bits.type = 0;
    bits.rule = "union-dec:r";
    EXPECT_TRUE(formatter(bits).isAddressDataTypeMatch(QStringLiteral("D100"), 0));
    EXPECT_FALSE(formatter(bits).isAddressDataTypeMatch(QStringLiteral("D100"), 2));
}

TEST_F(FormatterTest, RangeBoundsAreReadInTheTypesRadix)
{
    const CommandFormatter hex = formatter({"H([0-9A-F]+)", 2, "H", "0", "FF", 2, "", 16});
    EXPECT_TRUE(hex.isRangeValid(255));
    EXPECT_FALSE(hex.isRangeValid(256));
    EXPECT_EQ(hex.getAddresRangePart(QStringLiteral("HFF")), 255);
    // The number is written with lower-case digits, so 255 gives "Hff" even though the address
    // read above was "HFF".
    EXPECT_EQ(hex.makeBlockCommand(-1, 255, 4).address, "Hff");
    EXPECT_EQ(hex.rangeEnd(), 255);
}

TEST_F(FormatterTest, BoundThatIsNoNumberRejectsEverythingWithTheLine)
{
    TypeRow row = wordD;
    // In radix 10 the text "0x10" is not a number. One unreadable bound is enough to reject even
    // 500, which lies well below the end, and each of the two calls below logs its own line.
    row.start = "0x10";
    const CommandFormatter type = formatter(row);
    MessageCapture capture;
    EXPECT_FALSE(type.isRangeValid(16));
    EXPECT_FALSE(type.isRangeValid(500));
    EXPECT_EQ(capture.linesContaining(QStringLiteral("isRangeValid CommandFormatter isRangeValid data error"))
                  .size(),
              2);
    // Nor has it an end.
    EXPECT_EQ(type.rangeEnd(), -1);
}

struct BitRunCase
{
    TypeRow row;
    const char *address;
    int count;
    int step;
    const char *expected;
};

void PrintTo(const BitRunCase &c, std::ostream *os) { *os << c.row.rule << " " << c.address; }

class BitRuns : public FormatterTest, public ::testing::WithParamInterface<BitRunCase>
{
};

TEST_P(BitRuns, MakeContinueCommandwithCap)
{
    const BitRunCase c = GetParam();
    const QList<CommunicatorCommand> run =
        formatter(c.row).makeContinueCommandwithCap(command(text(c.address), 0, 1, 0), c.count, c.step, true);
    EXPECT_EQ(addressesOf(run), addressList(c.expected));
    expectUnits(run, 0);
}

const TypeRow dotDec{"X(\\d+\\.\\d+)", 0, "X", "0", "999", 2, "dot-dec:r", 10};
const TypeRow last2Dec{"R(\\d+)", 0, "R", "0", "9", 2, "last2-dec:r", 10};
const TypeRow unionOct{"Y([0-7]+)", 0, "Y", "0", "777", 1, "union-oct:r", 8};
const TypeRow dot31{"X(\\d+\\.\\d+)", 0, "X", "0", "999", 4, "dot-31:r", 10};
const TypeRow dotHex{"X(\\d+\\.[0-9a-f])", 0, "X", "0", "999", 2, "dot-hex:r", 10};
const TypeRow slashOct{"X(\\d+/[0-7])", 0, "X", "0", "999", 1, "slash-oct:r", 10};

// The step counts bits: two on from X10.14 is bit 16, which is X11.0. The last2 row writes the bit
// with two digits, so R515 is followed by R600. Runs end where the main number passes the range:
// R915 would need main number 10 while the end is 9.
INSTANTIATE_TEST_SUITE_P(
    Table, BitRuns,
    ::testing::Values(BitRunCase{dotDec, "X10.14", 3, 1, "X10.14 X10.15 X11.0"},
                      BitRunCase{dotDec, "X10.14", 2, 2, "X10.14 X11.0"},
                      BitRunCase{dotDec, "2-X10.15", 2, 1, "2-X10.15 2-X11.0"},
                      BitRunCase{dotDec, "X999.15", 2, 1, "X999.15"},
                      BitRunCase{last2Dec, "R515", 3, 1, "R515 R600 R601"},
                      BitRunCase{last2Dec, "R915", 2, 1, "R915"},
                      BitRunCase{unionOct, "Y17", 2, 1, "Y17 Y20"},
                      BitRunCase{dot31, "X1.30", 3, 1, "X1.30 X1.31 X2.0"},
                      BitRunCase{dotHex, "X1.e", 3, 1, "X1.e X1.f X2.0"},
                      BitRunCase{slashOct, "X4/6", 3, 1, "X4/6 X4/7 X5/0"},
                      BitRunCase{dotDec, "X10.14", 0, 1, ""}));

TEST_F(FormatterTest, BitCommandsGoToTheBitRun)
{
    // A command of data type 0 gets the bit run with its carry also through makeContinueCommand(),
    // not the plain register count.
    const CommandFormatter type = formatter(dotDec);
    EXPECT_EQ(addressesOf(type.makeContinueCommand(command("X10.15", 0), 2)), addressList("X10.15 X11.0"));
}

TEST_F(FormatterTest, BitRunWithoutBitRadixIsEmpty)
{
    const CommandFormatter fam3 = formatter({"I(\\d+)", 0, "I", "0", "99999", 2, "last2-fam3:rfam3", 10});
    // The bit text "03" counts from 1 and gives offset 2. Asserting this first shows that the
    // address matches, so the empty run below comes from the radix:
    // getBitOffsetBaseForMakingContinueAddress() has no entry for fam3 and returns -1.
    ASSERT_EQ(fam3.getbitOffset(QStringLiteral("I503")), 2);
    MessageCapture capture;
    EXPECT_TRUE(fam3.makeContinueCommand(command("I503", 0), 3).isEmpty());
    EXPECT_EQ(capture.linesContaining(QStringLiteral("no radix for bit numbers of I503")).size(), 1);
}

struct BitToRegisterCase
{
    TypeRow row;
    const char *address;
    int bitOffset;
    const char *registerAddress;
};

void PrintTo(const BitToRegisterCase &c, std::ostream *os) { *os << c.row.rule << " " << c.address; }

class BitToRegister : public FormatterTest, public ::testing::WithParamInterface<BitToRegisterCase>
{
};

TEST_P(BitToRegister, OffsetAndRegisterAddress)
{
    const BitToRegisterCase c = GetParam();
    const CommandFormatter type = formatter(c.row);
    // The offset is asked for an address without station, while the conversion on the next line
    // takes the whole command and keeps the station in front of the register.
    EXPECT_EQ(type.getbitOffset(CommandFormatter::removeStationID(text(c.address))), c.bitOffset);
    EXPECT_EQ(type.convertToRegisterAddress(command(text(c.address), 0)), text(c.registerAddress));
}

// For M100 the offset is 100 % 16 = 4 and the register 100 - 4 = 96, with the prefix D named after
// "_". The octal row names no prefix and keeps Y: Y40 is 32, so the offset is 31 % 16 = 15 and the
// register 31 / 16 * 16 + 1 = 17, written "21" in octal.
const TypeRow mToD{"M(\\d+)", 0, "M", "0", "9999", 2, "union-dec:rm16_D", 10};
const TypeRow yOct{"Y([0-7]+)", 0, "Y", "0", "777", 2, "union-oct:rm16a1", 8};

INSTANTIATE_TEST_SUITE_P(Table, BitToRegister,
                         ::testing::Values(BitToRegisterCase{mToD, "M100", 4, "D96"},
                                           BitToRegisterCase{mToD, "3-M100", 4, "3-D96"},
                                           BitToRegisterCase{mToD, "M15", 15, "D0"},
                                           BitToRegisterCase{yOct, "Y21", 0, "Y21"},
                                           BitToRegisterCase{yOct, "Y40", 15, "Y21"},
                                           BitToRegisterCase{dotDec, "X10.14", 14, "X10"}));

TEST_F(FormatterTest, BitOffsetOnlyForMatchingBitTypes)
{
    // A type 2 row has no bits, and Q100 does not match the pattern of the bit row; both give -1.
    EXPECT_EQ(formatter(wordD).getbitOffset(QStringLiteral("D100")), -1);
    EXPECT_EQ(formatter(mToD).getbitOffset(QStringLiteral("Q100")), -1);
    EXPECT_TRUE(formatter(mToD).canConvertRegisterCommand());
    EXPECT_EQ(formatter(mToD).convertedRegisterCommandSymbol(), "D");
}

struct AutoCompleteCase
{
    int dataType;
    int length;
    const char *expected;
};

void PrintTo(const AutoCompleteCase &c, std::ostream *os) { *os << "dt " << c.dataType << " len " << c.length; }

class AutoComplete : public FormatterTest, public ::testing::WithParamInterface<AutoCompleteCase>
{
};

TEST_P(AutoComplete, SplitsIntoUnitsOfTheType)
{
    const AutoCompleteCase c = GetParam();
    const QList<CommunicatorCommand> units =
        formatter(wordD).autoCompleteCommand(command("D100", c.dataType, c.length, 0));
    EXPECT_EQ(addressesOf(units), addressList(c.expected));
    // A command that fits one unit comes back as given, with scanTime 0, which expectUnits() would
    // reject.
    if (units.size() > 1)
        expectUnits(units, 2);
}

// For type 5 the length counts bytes and is rounded up to units of 2: 9 bytes need five units and
// 3 bytes need two. For types 3 and 4 one value already takes two and four units.
INSTANTIATE_TEST_SUITE_P(Table, AutoComplete,
                         ::testing::Values(AutoCompleteCase{5, 10, "D100 D101 D102 D103 D104"},
                                           AutoCompleteCase{5, 9, "D100 D101 D102 D103 D104"},
                                           AutoCompleteCase{5, 8, "D100 D101 D102 D103"},
                                           AutoCompleteCase{5, 3, "D100 D101"},
                                           AutoCompleteCase{3, 1, "D100 D101"},
                                           AutoCompleteCase{4, 1, "D100 D101 D102 D103"},
                                           AutoCompleteCase{2, 1, "D100"},
                                           AutoCompleteCase{0, 1, "D100"},
                                           AutoCompleteCase{5, 1, "D100"}));

TEST_F(FormatterTest, CommandThatFitsOneUnitIsReturnedUnchanged)
{
    const QList<CommunicatorCommand> result = formatter(wordD).autoCompleteCommand(command("D100", 2, 1, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first().scanTime, 0);
}

TEST_F(FormatterTest, StringCommandThatFitsBecomesOneUnitOfTheType)
{
    // The address does not match the pattern, and length 10 is not divided into five units. One
    // command comes back with its address and scanTime kept, but with the row's type 2 and length
    // 1.
    const QList<CommunicatorCommand> result =
        formatter(wordD).autoCompleteStringCommand(command("D10X", 5, 10, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first().address, "D10X");
    EXPECT_EQ(result.first().dataType, 2);
    EXPECT_EQ(result.first().length, 1);
    EXPECT_EQ(result.first().scanTime, 0);
}

TEST_F(FormatterTest, BlockCommandCarriesPrefixStationAndLength)
{
    const CommunicatorCommand block = formatter(wordD).makeBlockCommand(3, 64, 10);
    EXPECT_EQ(block.address, "3-D64");
    EXPECT_EQ(block.length, 10);
    EXPECT_EQ(block.dataType, 2);
    EXPECT_EQ(block.scanTime, 1);
    // Station -1 leaves the station prefix out.
    EXPECT_EQ(formatter(wordD).makeBlockCommand(-1, 64, 10).address, "D64");
}

// With rule m16 and datasize 2 the numbers count bits, so valid addresses lie 16 apart and the
// unit after W16 is W32.
const TypeRow alignedW{"W(\\d+)", 2, "W", "0", "4095", 2, "m16", 10};

TEST_F(FormatterTest, AlignedTypeStepsByBitsOfOneUnit)
{
    const CommandFormatter type = formatter(alignedW);
    EXPECT_TRUE(type.isTypeRangeNeedAlignmentByte());
    EXPECT_TRUE(type.isRangeValid(32));
    EXPECT_FALSE(type.isRangeValid(33));
    EXPECT_FALSE(type.isAddressValid(QStringLiteral("W17")));

    EXPECT_EQ(addressesOf(type.makeContinueCommand(command("W16", 2), 3)), addressList("W16 W32 W48"));
    EXPECT_EQ(addressesOf(type.makeContinueCommandwithCap(command("W16", 2), 3, 1, true)),
              addressList("W16 W32 W48"));
    // With false as the last argument the run moves by single numbers and does not hold to the
    // alignment: W17 appears here although isAddressValid() rejects it. With true, a step of 1
    // means one whole aligned unit.
    EXPECT_EQ(addressesOf(type.makeContinueCommandwithCap(command("W16", 2), 3, 1, false)),
              addressList("W16 W17 W18"));
    EXPECT_EQ(addressesOf(type.autoCompleteCommand(command("W16", 3))), addressList("W16 W32"));
}

TEST_F(FormatterTest, RunWithCapKeepsScanModeAndLength)
{
    // The step alone sets the distance, so type 3 does not widen it: 10, 14, 18. The commands take
    // the row's type 2 but keep length 2 and scanTime 0, where makeContinueCommand() would set
    // both to 1.
    const QList<CommunicatorCommand> run =
        formatter(wordD).makeContinueCommandwithCap(command("D10", 3, 2, 0), 3, 4, true);
    EXPECT_EQ(addressesOf(run), addressList("D10 D14 D18"));
    for (const CommunicatorCommand &c : run) {
        EXPECT_EQ(c.dataType, 2);
        EXPECT_EQ(c.length, 2);
        EXPECT_EQ(c.scanTime, 0);
    }
}

struct MatchedLengthCase
{
    const char *text;
    int length;
};

void PrintTo(const MatchedLengthCase &c, std::ostream *os) { *os << c.text; }

class MatchedLength : public FormatterTest, public ::testing::WithParamInterface<MatchedLengthCase>
{
};

TEST_P(MatchedLength, WholeTextOnExactMatchElseConsumedPrefix)
{
    const CommandFormatter type = formatter({"DB(\\d+)", 2, "DB", "0", "999", 2, "", 10});
    EXPECT_EQ(type.matchedLength(text(GetParam().text)), GetParam().length);
}

// The station counts towards the length, so "3-DB12" gives 6. Without an exact match the result is
// how far the text follows the pattern: "DX1" leaves it after the D and gives 1.
INSTANTIATE_TEST_SUITE_P(Table, MatchedLength,
                         ::testing::Values(MatchedLengthCase{"DB12", 4}, MatchedLengthCase{"3-DB12", 6},
                                           MatchedLengthCase{"D", 1}, MatchedLengthCase{"DB", 2},
                                           MatchedLengthCase{"DX1", 1}, MatchedLengthCase{"X", 0}));

// Negative numbers are covered because the low bits also work for them: -7 ends in the bits 001,
// just like 9, whereas -7 % 8 is -7 in C++. The add1 checks want one above a multiple, such as 65
// for 64.
TEST(AlignmentTests, LookAtTheLowBits)
{
    EXPECT_TRUE(CommandFormatter::M8(16));
    EXPECT_TRUE(CommandFormatter::M8(-8));
    EXPECT_FALSE(CommandFormatter::M8(12));
    EXPECT_TRUE(CommandFormatter::M8add1(9));
    EXPECT_TRUE(CommandFormatter::M8add1(-7));
    EXPECT_TRUE(CommandFormatter::M16(32));
    EXPECT_FALSE(CommandFormatter::M16(8));
    EXPECT_TRUE(CommandFormatter::M16add1(17));
    EXPECT_TRUE(CommandFormatter::M16add1(-15));
    EXPECT_TRUE(CommandFormatter::M64add1(65));
    EXPECT_FALSE(CommandFormatter::M64add1(17));
}

TEST_F(FormatterTest, MultiplesFollowTheRule)
{
    const struct
    {
        const char *rule;
        int good;
        // Most bad values would pass a smaller rule: 24 is a multiple of 8 but not of 16, 25 is
        // one above a multiple of 8 but not of 16, and 33 is one above 32 but not above a multiple
        // of 64. Confusing two rules thus fails the test.
        int bad;
    } cases[] = {{"m8", 24, 25}, {"m8a1", 25, 24}, {"m16", 32, 24}, {"m16a1", 33, 25}, {"m64a1", 65, 33}};
    for (const auto &c : cases) {
        TypeRow row = alignedW;
        row.rule = c.rule;
        const CommandFormatter type = formatter(row);
        EXPECT_TRUE(type.validateMultiple(c.good)) << c.rule;
        EXPECT_FALSE(type.validateMultiple(c.bad)) << c.rule;
    }
    EXPECT_TRUE(formatter(wordD).validateMultiple(7));
}

TEST_F(FormatterTest, BitDigitsAndCarry)
{
    const CommandFormatter dot = formatter(dotDec);
    const CommandFormatter last2 = formatter(last2Dec);
    // Only last2 pads, since its bit number is found by counting two characters; longer text is
    // left as it is.
    EXPECT_EQ(dot.stringWithDigits(QStringLiteral("5")), "5");
    EXPECT_EQ(last2.stringWithDigits(QStringLiteral("5")), "05");
    EXPECT_EQ(last2.stringWithDigits(QStringLiteral("123")), "123");

    // Both arguments are changed in place. With datasize 2 a main number has 16 bits, and 35 is 2
    // * 16 + 3, so main rises from 1 to 3 and bit 3 is left.
    int main = 1;
    int bit = 35;
    dot.bitOffsetCarry(main, bit, 10);
    EXPECT_EQ(main, 3);
    EXPECT_EQ(bit, 3);

    const CommandFormatter last2Oct = formatter({"R(\\d+)", 0, "R", "0", "999", 2, "last2-oct:r", 10});
    main = 1;
    bit = 64; // "100" in octal: two bit digits, one carries
    last2Oct.bitOffsetCarry(main, bit, 8);
    EXPECT_EQ(main, 2);
    EXPECT_EQ(bit, 0);
}

TEST_F(FormatterTest, DynamicTypeShowsItsTemplatePrefix)
{
    CommandFormatter type = formatter({"DB_DBW", 2, "DB_DBW", "0", "65535", 2, "", 10});
    EXPECT_EQ(type.getEditorUsedPrefixsymbol(), "DB_DBW");
    // The template prefix has to be saved before setPrefixSymbol() replaces it, because it is read
    // from prefixSymbol() itself.
    type.setEditorPrefixSymbol(type.prefixSymbol());
    type.setPattern(QStringLiteral("(DB1\\.DBW)(\\d+)"));
    type.setPrefixSymbol(QStringLiteral("DB1.DBW"));
    EXPECT_EQ(type.pattern(), "(DB1\\.DBW)(\\d+)");
    EXPECT_EQ(type.getEditorUsedPrefixsymbol(), "DB_DBW");
    // The text after as many characters as the template prefix has.
    EXPECT_EQ(type.getEditorUsedRangeString(QStringLiteral("DB1.DBW20")), "W20");
    // The template prefix has six characters, so cutting them from "DB_DBW" leaves nothing, while
    // "DB1.DBW20" above keeps its "W20".
    EXPECT_EQ(type.getEditorUsedRangeString(QStringLiteral("DB_DBW")), "");
    EXPECT_EQ(type.makeBlockCommand(-1, 4, 2).address, "DB1.DBW4");
}

TEST_F(FormatterTest, DefaultFormatterIsEmpty)
{
    const CommandFormatter type;
    EXPECT_EQ(type.pattern(), "");
    EXPECT_EQ(type.type(), 0);
    EXPECT_EQ(type.datasize(), 0u);
    EXPECT_EQ(type.continueRule(), "N");
    EXPECT_EQ(type.multipleRule().text(), "");
    EXPECT_FALSE(type.scriptParser().isActive());
    EXPECT_FALSE(type.canConvertRegisterCommand());
}

TEST_F(FormatterTest, ConstructorWritesItsDebugLine)
{
    MessageCapture capture;
    formatter(wordD);
    // The whole list is compared, so a second debug line written during construction would break
    // this test.
    EXPECT_EQ(capture.lines(), QStringList{"------------------------------------------    commandformatter"});
}

// Degenerate dictionary rows must neither crash nor run away.
TEST_F(FormatterTest, TypeWithoutUnitSizeSplitsNothing)
{
    TypeRow row = wordD;
    // A unit size of 0 cannot divide a length. Both commands must come back alone, although with
    // datasize 2 they would make two and five units.
    row.datasize = 0;
    const CommandFormatter type = formatter(row);
    EXPECT_EQ(addressesOf(type.autoCompleteCommand(command("D100", 3))), addressList("D100"));
    EXPECT_EQ(addressesOf(type.autoCompleteCommand(command("D100", 5, 10))), addressList("D100"));
}

TEST_F(FormatterTest, NegativeLengthSplitsNothing)
{
    // A negative length must give the one command and not an empty list.
    const QList<CommunicatorCommand> result = formatter(wordD).autoCompleteStringCommand(command("D100", 5, -4));
    EXPECT_EQ(addressesOf(result), addressList("D100"));
}

TEST_F(FormatterTest, RadixThatIsNoRadixWritesDecimal)
{
    // Radix 0 reads numbers the C way; the others read nothing, so every
    // number is out of range and runs are empty.
    const struct
    {
        int base;
        const char *run;
    } cases[] = {{0, "D12 D13"}, {1, ""}, {37, ""}, {-1, ""}};
    for (const auto &c : cases) {
        TypeRow row = wordD;
        row.base = c.base;
        const CommandFormatter type = formatter(row);
        // Writing falls back to decimal for each of these radixes, so the block address is D12
        // even where the run is empty.
        EXPECT_EQ(type.makeBlockCommand(-1, 12, 1).address, "D12") << c.base;
        EXPECT_EQ(addressesOf(type.makeContinueCommand(command("D12", 2), 2)), addressList(c.run)) << c.base;
    }
}

TEST_F(FormatterTest, BlockSizeZeroStillMakesOneBlock)
{
    TypeRow row = wordD;
    const CommandFormatter type(text(row.pattern), row.type, 1, QString(), text(row.prefix), text(row.start),
                                text(row.end), row.datasize, QString(), QString(), row.base, 0,
                                QStringLiteral("N"));
    EXPECT_EQ(type.blocksize(), 0);
    const CommunicatorCommand block = type.makeBlockCommand(1, 0, 0);
    EXPECT_EQ(block.address, "1-D0");
    EXPECT_EQ(block.length, 0);
}

class ScriptedFormatterTest : public FormatterTest
{
protected:
    CommandFormatter scriptedType(const QByteArray &script)
    {
        // The script must exist before the formatter is built below. EXPECT is used because
        // GoogleTest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(appDir.writeFile(QStringLiteral("scripts/word.js"), script));
        return formatter({"W(\\d+)", 2, "W", "0", "999", 2, "F>word.js", 10});
    }
};

TEST_F(ScriptedFormatterTest, ScriptAnswersInsteadOfTheRule)
{
    // The script doubles the number, so 24 instead of 12 proves that it was asked and not the
    // pattern. Its alignment of 8 then accepts 24 and rejects 25.
    const CommandFormatter type = scriptedType(
        "function init() { needAligment = true; aligmentSize = 8; canConvertToRegister = false; }\n"
        "function getAddressRange(a) { return 2 * parseInt(a.substring(1), 10); }\n");
    ASSERT_TRUE(type.scriptParser().isActive());
    EXPECT_EQ(type.getAddresRangePart(QStringLiteral("W12")), 24);
    EXPECT_TRUE(type.isRangeValid(24));
    EXPECT_FALSE(type.isRangeValid(25));
    EXPECT_FALSE(type.canConvertRegisterCommand());
    EXPECT_TRUE(type.isTypeRangeNeedAlignmentByte());
    EXPECT_EQ(type.aligmentSize(), 8);

    // A copied formatter must still be able to run the script.
    const CommandFormatter copy = type;
    EXPECT_TRUE(copy.scriptParser().isActive());
    EXPECT_EQ(copy.getAddresRangePart(QStringLiteral("W12")), 24);
}

TEST_F(ScriptedFormatterTest, BrokenScriptStillOverridesTheRuleWithDefaults)
{
    // The capture has to start before the formatter is built, since the script error is reported
    // during construction.
    MessageCapture capture;
    const CommandFormatter type = scriptedType("function init( {");
    EXPECT_FALSE(type.scriptParser().isActive());
    EXPECT_EQ(capture.linesContaining(QStringLiteral("uncaught exception at line 1")).size(), 1);
    // The plain rule would say "convertible"; the script file's presence wins.
    EXPECT_FALSE(type.canConvertRegisterCommand());
    // The rule text does not start with n, so the rule alone would answer true.
    EXPECT_FALSE(type.needOptimize());
    EXPECT_EQ(type.bitbase(), 10);
    // Without an active script the pattern reads the number.
    EXPECT_EQ(type.getAddresRangePart(QStringLiteral("W12")), 12);
}

TEST_F(ScriptedFormatterTest, ScriptedBitTypeRunsThroughTheScript)
{
    // The file is written directly because scriptedType() is fixed to word.js and a type 2 row.
    ASSERT_TRUE(appDir.writeFile(QStringLiteral("scripts/bits.js"),
                                 "function init() { bitBase = 16; }\n"
                                 "function makeBitContinueCommand(a, c, s) { return [a, 'B1', 'B2'].slice(0, c); }\n"
                                 "function bitoffset(a) { return 9; }\n"
                                 "function convertToRegisterAddress(a) { return 'W' + a; }\n"));
    const CommandFormatter type = formatter({"B(\\d+)", 0, "B", "0", "999", 1, "F>bits.js", 10});
    EXPECT_EQ(addressesOf(type.makeContinueCommand(command("B0", 0), 3)), addressList("B0 B1 B2"));
    EXPECT_EQ(type.getbitOffset(QStringLiteral("B0")), 9);
    // The pattern is checked before the script is asked, otherwise this would be 9.
    EXPECT_EQ(type.getbitOffset(QStringLiteral("X0")), -1);
    // The script receives the address with its station, and its answer is used as it stands, so
    // the W lands in front of the 4.
    EXPECT_EQ(type.convertToRegisterAddress(command("4-B7", 0)), "W4-B7");
    EXPECT_EQ(type.bitbase(), 16);
}

} // namespace
