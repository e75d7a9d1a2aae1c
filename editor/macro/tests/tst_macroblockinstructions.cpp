// The expansions of the block data, statistics, comparison, 64-bit and
// delay instructions: arguments checked against the tag database and its
// address dictionary, command lists handed on as carry entries.
#include "macrocompilesession.h"
#include "macrocompiletesting.h"
#include "macrocompiletools.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;
using P = CompilerTagProject;

// Puts the text in double quotes, the form in which a macro writes a Lua string.
QString quoted(const char *text)
{
    return QLatin1Char('"') + QLatin1String(text) + QLatin1Char('"');
}

// A command-list entry: the count, then address and length per command.
QList<QVariant> commandList(int count, const QList<QPair<QString, int>> &commands)
{
    // The count stays an int, while the lengths are stored as unsigned 64-bit numbers, as the
    // compiler stores them.
    QList<QVariant> entry{count};
    for (const auto &command : commands)
        entry << command.first << QVariant(qulonglong(command.second));
    return entry;
}

// The compiler's state is static, so SetUp starts it afresh for each test; the tests count on
// their first command list becoming carry entry 3. The project is declared before the session and
// therefore is built first and destroyed last.
class MacroBlockInstructions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test's body, so no expansion runs
        // against a broken project.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        Tools::InitialMacroCompileState();
    }

    // The entries appended after the three tag lists.
    Tools::CarryData appended() const { return Tools::step_carry_data.mid(Tools::FirstInstructionCarryEntry); }

    CompilerTagProject project;
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
};

} // namespace

// The number written into the expanded text is the place of the list in the carry data, where the
// tag lists take up 0 to 2. The move therefore refers to its source list as 3 and its destination
// list as 4, and the fill that follows gets 5. The order of the calls decides these numbers.
TEST_F(MacroBlockInstructions, EachCommandListGetsTheNextCarryEntry)
{
    EXPECT_EQ(Tools::BmovExpand({tagRef(P::A), tagRef(P::Word), "6"}),
              QStringLiteral("_BMOV(\"%1\", 3, \"%2\", 4)").arg(tagRef(P::A), tagRef(P::Word)));
    EXPECT_EQ(Tools::FillExpand({"7", tagRef(P::Level), "2"}), QStringLiteral("_CFILL(7, \"%1\", 5)").arg(tagRef(P::Level)));
    // Blocks of at most four words, the dictionary's block size.
    const Tools::CarryData expected{commandList(6, {{"W1", 4}, {"W5", 2}}), commandList(6, {{"W30", 4}, {"W34", 2}}),
                                    commandList(2, {{"W7", 2}})};
    // QVariant compares numbers of different types by value, so this line would also accept
    // lengths stored as int. That is why the type of one length is checked separately.
    EXPECT_EQ(appended(), expected);
    // The runtime reads the lengths as unsigned 64-bit numbers.
    EXPECT_EQ(appended().at(0).at(2).type(), QVariant::ULongLong);
}

// Both ends of the range are tried: 4000 is accepted and 4001 is not, 1 being the lowest count
// allowed. A negative number still counts as a constant and gets the range message, while a name
// or a tag reference gets the message about constants.
TEST_F(MacroBlockInstructions, BlockCountsRunFromOneTo4000)
{
    const QString bit = tagRef(P::Bit);
    const QString otherBit = tagRef(P::OtherBit);
    const QString range = QStringLiteral("Parameter 3 must be less than 4000 and greater than zero");
    const QString constant = QStringLiteral("Parameter 3 should be constant");
    // Bits are not held against the address range: 4000 of them fit.
    expectExpansions("BMOV", &Tools::BmovExpand,
                     {
                         {{bit, otherBit, "4000"}, QStringLiteral("_BMOV(\"%1\", 3, \"%2\", 4)").arg(bit, otherBit), {}},
                         {{bit, otherBit, "4001"}, {}, range},
                         {{bit, otherBit, "0"}, {}, range},
                         {{bit, otherBit, "-1"}, {}, range},
                         {{bit, otherBit, "n"}, {}, constant},
                         {{bit, otherBit, tagRef(P::A)}, {}, constant},
                     });
    // The accepted fill refers to entry 5 because the accepted move above took 3 and 4. The
    // refused moves added nothing, or this number would be higher.
    expectExpansions("FILL", &Tools::FillExpand,
                     {
                         {{"1", otherBit, "4000"}, QStringLiteral("_CFILL(1, \"%1\", 5)").arg(otherBit), {}},
                         {{"1", otherBit, "4001"}, {}, range},
                         {{"1", otherBit, "0"}, {}, range},
                         {{"1", otherBit, "-1"}, {}, range},
                         {{"1", otherBit, "n"}, {}, constant},
                     });
    // 4000 words pass the count and then do not fit in W0 to W999.
    EXPECT_EQ(Tools::BmovExpand({tagRef(P::A), tagRef(P::Word), "4000"}), QString());
    // A run of 4000 words from W1 would need addresses up to W4000. The message names the source
    // command, so the refusal comes from making that list and not from the check of the count.
    EXPECT_EQ(Tools::g_last_error_msg,
              QStringLiteral("Can not make source command with length 4000, please check address boundary"));
}

// Unlike words, bits are not cut into blocks: ten bits stay one command of length 10, although the
// project gives bits a block size of 8.
TEST_F(MacroBlockInstructions, BitTagsMoveAsOneCommandAsLongAsTheCount)
{
    EXPECT_EQ(Tools::BmovExpand({tagRef(P::Bit), tagRef(P::OtherBit), "10"}),
              QStringLiteral("_BMOV(\"%1\", 3, \"%2\", 4)").arg(tagRef(P::Bit), tagRef(P::OtherBit)));
    EXPECT_EQ(appended(), (Tools::CarryData{commandList(10, {{"B0", 10}}), commandList(10, {{"B100", 10}})}));
}

// Each refused case has a single fault, so its message shows which check caught it. The source and
// the destination have messages of their own, both for an argument that is no tag and for a run
// that does not fit.
TEST_F(MacroBlockInstructions, BlockMovesCheckTheirTagsInOrder)
{
    // Signed and unsigned words (types 3 and 4) count as the same type for a move. NearEnd stands
    // at W997 and has only W997, W998 and W999 left, so a run of 4 fails at either end. An id that
    // no tag has is reported like an argument that is no tag at all.
    expectExpansions("BMOV", &Tools::BmovExpand,
                     {
                         {{tagRef(P::SignedWord), tagRef(P::A), "2"},
                          QStringLiteral("_BMOV(\"%1\", 3, \"%2\", 4)").arg(tagRef(P::SignedWord), tagRef(P::A)), {}},
                         {{"x", tagRef(P::A), "2"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(999), tagRef(P::A), "2"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(P::NoAddress), tagRef(P::A), "2"}, {},
                          "Can not make source command with length 2, please check address boundary"},
                         {{tagRef(P::NearEnd), tagRef(P::A), "4"}, {},
                          "Can not make source command with length 4, please check address boundary"},
                         {{tagRef(P::A), "5", "2"}, {}, "Parameter 2 should be a Tag"},
                         {{tagRef(P::A), tagRef(P::NearEnd), "4"}, {},
                          "Can not make destination command with length 4, please check address boundary"},
                     });
}

// A refusal can leave carry data behind. The source list is already appended as an entry when the
// types are compared, and it stays there; the destination list is not in the carry data. Code that
// reads the entries after an error must not take them for a finished instruction.
TEST_F(MacroBlockInstructions, AWordToDoubleWordMoveIsRefusedAfterBothListsWereMade)
{
    EXPECT_EQ(Tools::BmovExpand({tagRef(P::A), tagRef(P::DWord), "2"}), QString());
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Parameter 1 and 2 should be the same data type."));
    EXPECT_EQ(appended(), (Tools::CarryData{commandList(2, {{"W1", 2}})}));
}

// A tag as the value gives _FILL with the reference in quotes; anything else gives _CFILL with the
// text unchanged, so a number and a Lua name such as level are both possible and neither is looked
// up.
TEST_F(MacroBlockInstructions, FillsTakeATagsValueOrAnythingElseAsItStands)
{
    // The last argument is the number of the carry entry, not the count: the three accepted fills
    // get 3, 4 and 5 in turn. In the first case it merely happens to equal the count of 3.
    expectExpansions("FILL", &Tools::FillExpand,
                     {
                         {{tagRef(P::B), tagRef(P::Word), "3"},
                          QStringLiteral("_FILL(\"%1\", \"%2\", 3)").arg(tagRef(P::B), tagRef(P::Word)), {}},
                         {{"-12", tagRef(P::Word), "3"}, QStringLiteral("_CFILL(-12, \"%1\", 4)").arg(tagRef(P::Word)), {}},
                         {{"level", tagRef(P::Word), "3"}, QStringLiteral("_CFILL(level, \"%1\", 5)").arg(tagRef(P::Word)), {}},
                         {{"1", "x", "2"}, {}, "Parameter 2 should be a Tag"},
                         {{tagRef(999), tagRef(P::Word), "2"}, {}, "Parameter 1 fom Tag to command failed"},
                         {{"1", tagRef(999), "2"}, {}, "Parameter 2 fom Tag to command failed"},
                         {{tagRef(P::Text), tagRef(P::Word), "2"}, {}, "Parameter 1 and 2 should be the same data type."},
                         {{"1", tagRef(P::NoAddress), "2"}, {}, "Can not make command with length 2, please check address boundary"},
                     });
    // Only the accepted fills left a list. The fill refused for its data types added none, which
    // differs from a move refused for the same reason.
    EXPECT_EQ(appended().size(), 3);
}

// The prefix is the text between two single quotes, and what stands outside them is dropped: x'D'y
// gives D. Missing quotes, a single quote mark and a pair with nothing in between are all refused.
TEST_F(MacroBlockInstructions, IndirectWritesTakeAQuotedPrefixOrATagsAddress)
{
    // With a tag as the third argument the call becomes _IDWRITE_2, led by that tag's id.
    // StationWord (24) has the address 1-W100, so the prefix passed on is 1-W, with the station
    // kept. The second argument goes in as the id of its tag, 7 for Level, while the first is
    // copied as it stands, be it a number or a tag reference.
    expectExpansions("IWR", &Tools::IdwriteExpand,
                     {
                         {{"20", tagRef(P::Level), "'D'"}, "_IDWRITE(7, 20, \"D\", \"\", 10)", {}},
                         {{"20", tagRef(P::Level), "x'D'y"}, "_IDWRITE(7, 20, \"D\", \"\", 10)", {}},
                         {{tagRef(P::A), tagRef(P::Level), tagRef(P::StationWord)},
                          QStringLiteral("_IDWRITE_2(24, 7, %1, \"1-W\", \"\", 10)").arg(tagRef(P::A)), {}},
                         {{"20", tagRef(P::Level), "''"}, {}, "Prefix should be string wrapped."},
                         {{"20", tagRef(P::Level), "D"}, {}, "Prefix should be string wrapped."},
                         {{"20", tagRef(P::Level), "'D"}, {}, "Prefix should be string wrapped."},
                         {{"20", "7", "'D'"}, {}, "Parameter 2 should be a Tag"},
                         {{"20", tagRef(P::Level), tagRef(999)}, {}, "Parameter 3 should be a valid Tag"},
                     });
}

// The prefix follows the rules of the indirect write, but there is no value argument, so the
// checks count the tag as parameter 1 and the prefix as parameter 2.
TEST_F(MacroBlockInstructions, IndirectReadsTakeAQuotedPrefixOrATagsAddress)
{
    // Bare has the address 100, with nothing in front of the number. A tag like that is still
    // accepted as the source of the prefix; the check for quotes applies only to prefixes written
    // out in the macro.
    expectExpansions("IRD", &Tools::IdreadExpand,
                     {
                         {{tagRef(P::Level), "'D'"}, "_IDREAD(7,\"D\", \"\", 10)", {}},
                         {{tagRef(P::Level), tagRef(P::StationWord)}, "_IDREAD_2(24, 7,\"1-W\", \"\", 10)", {}},
                         {{tagRef(P::Level), tagRef(P::Bare)}, "_IDREAD_2(25, 7,\"\", \"\", 10)", {}},
                         {{tagRef(P::Level), "D"}, {}, "Prefix should be string wrapped by '"},
                         {{"x", "'D'"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(P::Level), tagRef(999)}, {}, "Parameter 2 should be a valid Tag"},
                     });
}

// The second number follows the tag's data type: 16 for a word, 32 for a double word and 0 for a
// bit. A constant also gets 0, and any other expression gets 32, since its width cannot be read
// from the text. Text and 64-bit tags are refused.
TEST_F(MacroBlockInstructions, SwapsGoByTheValuesWidth)
{
    // The argument a%2b holds what QString::arg() takes for a place marker. It must come through
    // unchanged, which would fail if the 32 were filled in by a second arg() call on text that
    // already contains the argument.
    expectExpansions("SWAP", &Tools::SwapExpand,
                     {
                         {{"259"}, "_SWAP(259, 0)", {}},
                         {{"x"}, "_SWAP(x, 32)", {}},
                         {{"a%2b"}, "_SWAP(a%2b, 32)", {}},
                         {{tagRef(P::Bit)}, QStringLiteral("_SWAP(%1, 0)").arg(tagRef(P::Bit)), {}},
                         {{tagRef(P::A)}, QStringLiteral("_SWAP(%1, 16)").arg(tagRef(P::A)), {}},
                         {{tagRef(P::DWord)}, QStringLiteral("_SWAP(%1, 32)").arg(tagRef(P::DWord)), {}},
                         {{tagRef(P::Text)}, {}, "Tag value swap is not supported"},
                         {{tagRef(P::Signed64)}, {}, "Tag value swap is not supported"},
                         {{tagRef(999)}, {}, "Tag is invalid."},
                     });
}

// The tags at both ends are passed in quotes, as names for the runtime to work with. The other
// arguments are copied unquoted, so Lua evaluates them: a variable x or the current value of the
// Counter tag can serve there.
TEST_F(MacroBlockInstructions, BitMovesNeedTagsAtBothEnds)
{
    expectExpansions("MOVB", &Tools::MovbExpand,
                     {
                         {{tagRef(P::A), "3", tagRef(P::B), "0"},
                          QStringLiteral("_MOVB(\"%1\", 3, \"%2\", 0)").arg(tagRef(P::A), tagRef(P::B)), {}},
                         {{tagRef(P::A), "x", tagRef(P::B), tagRef(P::Counter)},
                          QStringLiteral("_MOVB(\"%1\", x, \"%2\", %3)").arg(tagRef(P::A), tagRef(P::B), tagRef(P::Counter)), {}},
                         {{"1", "3", tagRef(P::B), "0"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(P::A), "3", "2", "0"}, {}, "Parameter 3 should be a Tag"},
                     });
    // The block form adds a fifth argument, which is copied unquoted like the other numbers; the
    // checks on parameters 1 and 3 stay the same.
    expectExpansions("BMOVB", &Tools::BmovbExpand,
                     {
                         {{tagRef(P::A), "0", tagRef(P::B), "4", "8"},
                          QStringLiteral("_BMOVB(\"%1\", 0, \"%2\", 4, 8)").arg(tagRef(P::A), tagRef(P::B)), {}},
                         {{"1", "0", tagRef(P::B), "4", "8"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(P::A), "0", "x", "4", "8"}, {}, "Parameter 3 should be a Tag"},
                     });
    // This one passes the bare id of the tag, 1 for A, rather than a quoted reference.
    expectExpansions("SYNC", &Tools::SyncExpand,
                     {{{tagRef(P::A)}, "_SYNC(1)", {}}, {{"5"}, {}, "Parameter 1 should be a Tag"}});
    // None of these instructions uses a command list, so the carry data must hold no instruction
    // entries.
    EXPECT_TRUE(appended().isEmpty());
}

// The first argument is the tag's id, the second the number of the carry entry. These entries are
// plain lists of addresses, one per register, without the leading count and the lengths that a
// command list has.
TEST_F(MacroBlockInstructions, StatisticsListTheAddressesOfTheirRegisters)
{
    EXPECT_EQ(Tools::MaxExpand({tagRef(P::A), "5"}), QStringLiteral("_MAX(1, 3)"));
    EXPECT_EQ(Tools::MinExpand({tagRef(P::Word), "2"}), QStringLiteral("_MIN(10, 4)"));
    // A run may end exactly on the last address: three registers from W997 reach W999.
    EXPECT_EQ(Tools::SumExpand({tagRef(P::NearEnd), "3"}), QStringLiteral("_SUM(19, 5)"));
    EXPECT_EQ(Tools::MeanExpand({tagRef(P::A), "1"}), QStringLiteral("_MEAN(1, 6)"));
    const Tools::CarryData expected{{"W1", "W2", "W3", "W4", "W5"}, {"W30", "W31"}, {"W997", "W998", "W999"}, {"W1"}};
    EXPECT_EQ(appended(), expected);
}

// The message tells how many registers could be had. NearEnd offers 3 of the 5 asked for, and a
// tag whose address the dictionary does not know offers 0. A negative count passes as a constant
// and is then refused by the same comparison.
TEST_F(MacroBlockInstructions, StatisticsBeyondTheAddressRangeAreRefused)
{
    expectExpansions("MAX", &Tools::MaxExpand,
                     {
                         {{tagRef(P::NearEnd), "5"}, {}, "Tag address range error, expect 5 but only 3 availible"},
                         {{tagRef(P::A), "-1"}, {}, "Tag address range error, expect -1 but only 0 availible"},
                         {{tagRef(P::NoAddress), "2"}, {}, "Tag address range error, expect 2 but only 0 availible"},
                         {{tagRef(P::A), "count"}, {}, "Parameter 2 should be constant"},
                         {{"5", "2"}, {}, "Parameter 1 should be a Tag"},
                     });
    // A run that is too short must not be kept in part: the three addresses found for NearEnd do
    // not become an entry.
    EXPECT_TRUE(appended().isEmpty());
}

// Zero needs a check of its own, because a run of 0 addresses would match a count of 0 and so pass
// the comparison that stops -1.
TEST_F(MacroBlockInstructions, StatisticsOverNoRegisterAreRefused)
{
    const Tools::ExpandFunction statistics[] = {&Tools::MaxExpand, &Tools::MinExpand, &Tools::SumExpand,
                                                &Tools::MeanExpand};
    for (Tools::ExpandFunction expand : statistics) {
        // Clearing the message makes each of the four functions set it; otherwise the text left by
        // the one before would satisfy the check.
        Tools::g_last_error_msg.clear();
        EXPECT_EQ(expand({tagRef(P::A), "0"}), QString());
        EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Parameter 2 should be greater than 0"));
    }
    EXPECT_TRUE(appended().isEmpty());
}

// The count is the largest int, so it still reads as a constant. For a word at W1 in a range that
// ends at 999, MacroTagDirectory::reachableSteps() cuts such a count to (999 - 1 + 1) * 4 = 3996
// steps. The 999 in the message is the number of words from W1 to W999.
TEST_F(MacroBlockInstructions, AHugeStatisticsCountIsRefusedAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Tools::MaxExpand({tagRef(P::A), "2147483647"}), QString());
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Tag address range error, expect 2147483647 but only 999 availible"));
    // Unbounded, the dictionary would take minutes over two thousand million steps.
    EXPECT_LT(timer.elapsed(), 2000);
}

// The count may equal the shorter length but not exceed it: 4 is accepted for texts of 4 and 6
// bytes, 5 is not. Zero is accepted too. A negative count is refused as not being a constant,
// unlike the counts of block moves, where it gets the range message. Both tags go into the call as
// bare ids.
TEST_F(MacroBlockInstructions, TextComparisonsStayWithinBothTexts)
{
    // Text is 4 bytes long, LongText 6.
    expectExpansions("SCMP", &Tools::StrCmpExpand,
                     {
                         {{tagRef(P::Text), tagRef(P::LongText), "4"}, "_SCMP(9, 23, 4)", {}},
                         {{tagRef(P::LongText), tagRef(P::Text), "0"}, "_SCMP(23, 9, 0)", {}},
                         {{tagRef(P::Text), tagRef(P::LongText), "5"}, {},
                          "Parameter 3 must equal or less than the length of Parameter 1 and Parameter 2."},
                         {{tagRef(P::Text), tagRef(P::LongText), "-1"}, {}, "Parameter 3 should be constant"},
                         {{tagRef(P::Text), tagRef(P::LongText), "n"}, {}, "Parameter 3 should be constant"},
                         {{"x", tagRef(P::Text), "1"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(P::A), tagRef(P::Text), "1"}, {}, "Parameter 1 should be a ascii data type Tag"},
                         {{tagRef(P::Text), tagRef(999), "1"}, {}, "Parameter 2 should be a Tag"},
                         {{tagRef(P::Text), tagRef(P::A), "1"}, {}, "Parameter 2 should be a ascii data type Tag"},
                     });
}

// The symbol must come in double quotes and be one of the five; without quotes, in single quotes
// or as another operator it is refused. The third argument is not checked but copied, so an
// expression such as x + 1 keeps its spaces.
TEST_F(MacroBlockInstructions, SixtyFourBitComparisonsTakeAQuotedSymbol)
{
    QVector<Expansion> cases;
    // One accepted case per symbol is put first, and the refused ones are added behind them.
    for (const char *symbol : {">", ">=", "<", "<=", "=="})
        cases.append({{tagRef(P::Signed64), quoted(symbol), "x + 1"},
                      QStringLiteral("_COMPARE64Bit(20, %1, x + 1)").arg(quoted(symbol)), {}});
    const QString symbolMessage = QStringLiteral("Parameter 2 should be one of \">\", \">=\", \"<\", \"<=\" and \"==\"");
    cases += {
        {{tagRef(P::Signed64), ">=", "5"}, {}, symbolMessage},
        {{tagRef(P::Signed64), "\"!=\"", "5"}, {}, symbolMessage},
        {{tagRef(P::Signed64), "'>='", "5"}, {}, symbolMessage},
        {{tagRef(P::A), "\">\"", "5"}, {}, "Parameter 1 should be a 64bit type Tag"},
        {{"x", "\">\"", "5"}, {}, "Parameter 1 should be a Tag"},
    };
    expectExpansions("COMPARE64Bit", &Tools::Compare64bitExpand, cases);
}

// Constants are read as signed 64-bit numbers whatever the tag's type is. Thus -5 is accepted for
// an unsigned tag, while 18446744073709551615, which only an unsigned number can hold, is refused.
// A tag as operand must have the very same type: signed (10) and unsigned (11) do not mix.
TEST_F(MacroBlockInstructions, SixtyFourBitArithmeticTakesConstantsOrTagsOfTheSameType)
{
    expectExpansions("ADD64Bit", &Tools::ADD64bitExpand,
                     {
                         {{tagRef(P::Unsigned64), "-5"}, "_ADD64Bit(21,-5)", {}},
                         {{tagRef(P::Signed64), "9223372036854775807"}, "_ADD64Bit(20,9223372036854775807)", {}},
                         {{tagRef(P::Unsigned64), tagRef(P::OtherUnsigned64)},
                          QStringLiteral("_ADD64Bit(21,%1)").arg(tagRef(P::OtherUnsigned64)), {}},
                         {{tagRef(P::Unsigned64), tagRef(P::Signed64)}, {}, "Parameter 1 and Parameter 2 should be the same."},
                         {{tagRef(P::Unsigned64), "18446744073709551615"}, {}, "Parameter 2 should be a Tag or Constant."},
                         {{tagRef(P::Unsigned64), tagRef(P::A)}, {}, "Parameter 2 should be a 64bit type Tag or Constant."},
                         {{tagRef(P::A), "1"}, {}, "Parameter 1 should be a 64bit type Tag."},
                         {{"1", "1"}, {}, "Parameter 1 should be a Tag or Interger."},
                     });
    const QString operand = tagRef(P::OtherUnsigned64);
    // The other four operations are expected to differ from the addition only in the name of the
    // function they call, so one accepted and one refused case each will do.
    const struct
    {
        Tools::ExpandFunction expand;
        const char *function;
    } operations[] = {{&Tools::SUBD64bitExpand, "_SUB64Bit"}, {&Tools::MUL64bitExpand, "_MUL64Bit"},
                      {&Tools::DIV64bitExpand, "_DIV64Bit"}, {&Tools::MOD64bitExpand, "_MOD64Bit"}};
    for (const auto &operation : operations) {
        EXPECT_EQ(operation.expand({tagRef(P::Unsigned64), operand}),
                  QStringLiteral("%1(21,%2)").arg(QLatin1String(operation.function), operand));
        // Only the refusal of mixed signed and unsigned tags is checked here, not its message.
        EXPECT_EQ(operation.expand({tagRef(P::Unsigned64), tagRef(P::Signed64)}), QString());
    }
}

// The argument is not checked at all: a number and a Lua name go through alike, and no carry entry
// is made.
TEST_F(MacroBlockInstructions, DelaysPassTheirArgumentThrough)
{
    expectExpansions("DELAY", &Tools::DelayExpand, {{{"300"}, "_DELAY(300)", {}}, {{"pause"}, "_DELAY(pause)", {}}});
    EXPECT_TRUE(appended().isEmpty());
}
