// The rules of the state tables: which state a tag value selects, which
// state a multi-state button writes next and what value that is, and which
// tags can carry a table.
#include "communicatorcommand.h"
#include "klamp.h"
#include "kmultistatebutton.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One row of the mapping table: the texts of a lamp's states, the value to look up and the state
// it must select. A row that expects no match names the number of texts as its state, because that
// index is the null state.
struct MappingCase
{
    // Becomes the test's name, so it must be unique within the table and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char *name;
    KMultiStateControlEnums::StateMappingType type;
    QStringList values;
    int dataType;  // of the tag's device command
    qint64 value;
    int state;
};

class StateMapping : public ::testing::TestWithParam<MappingCase>
{
};

constexpr auto Numeric = KMultiStateControlEnums::Numeric;
constexpr auto Bitwise = KMultiStateControlEnums::Bitwise;
constexpr int Byte = CommunicatorCommand::ByteType;
constexpr int Word = CommunicatorCommand::WordType;
constexpr int DWord = CommunicatorCommand::DWordType;

} // namespace

TEST_P(StateMapping, ValueSelectsTheState)
{
    const MappingCase c = GetParam();
    KLamp lamp;
    lamp.states().setCount(c.values.size());
    lamp.setMappingValues(c.values);
    EXPECT_EQ(lamp.states().stateOf(c.value, c.type, c.dataType), c.state);
}

// 65537 is 0x10001, so a word tag sees 1 and state 0 matches first, while a double word tag keeps
// the two texts apart. On a byte tag 300 shrinks to 44. In the bitwise rows the value 10 has bits
// 1 and 3 set; bit 1 is the lower, so state 1 wins over state 0. Minus 2 to the power 40 has bits
// 40 to 63 set, and bit 40 selects state 1 although the tag is a double word: the width does not
// limit bits.
INSTANTIATE_TEST_SUITE_P(
    Table, StateMapping,
    ::testing::Values(
        // Only the tag's width counts; the first match wins.
        MappingCase{"WordSeesLow16Bits", Numeric, {"65537", "1"}, Word, 1, 0},
        MappingCase{"DWordSeesAll32Bits", Numeric, {"65537", "1"}, DWord, 1, 1},
        MappingCase{"SignedWordMinusOne", Numeric, {"-1", "65535"}, Word, -1, 0},
        MappingCase{"UnsignedWord65535", Numeric, {"-1", "65535"}, Word, 65535, 0},
        MappingCase{"ByteSeesLowByte", Numeric, {"7", "300"}, Byte, 44, 1},
        MappingCase{"HighHalfOfSixtyFourBitsNeverCounts", Numeric, {"5"}, DWord, (qint64(1) << 40) + 5, 0},
        MappingCase{"NotANumberCountsAsZero", Numeric, {"3", "abc"}, Word, 0, 1},
        MappingCase{"NoMatchIsTheNullState", Numeric, {"1", "2", "3"}, Word, 9, 3},
        MappingCase{"MissingValuesReadZero", Numeric, {"4"}, Word, 0, 1},
        // The lowest set bit that some state names wins.
        MappingCase{"LowestNamedBit", Bitwise, {"3", "1"}, Word, 10, 1},
        MappingCase{"OnlyBitThree", Bitwise, {"3", "1"}, Word, 8, 0},
        MappingCase{"UnnamedBit", Bitwise, {"3", "1"}, Word, 4, 2},
        MappingCase{"SameBitLowestIndex", Bitwise, {"1", "1"}, Word, 2, 0},
        MappingCase{"BitTextMustMatchExactly", Bitwise, {"03"}, Word, 8, 1},
        MappingCase{"NegativeIsTwosComplement", Bitwise, {"63", "40"}, DWord, -(qint64(1) << 40), 1},
        MappingCase{"ZeroSetsNoBit", Bitwise, {"0"}, Word, 0, 1}),
    [](const ::testing::TestParamInfo<MappingCase> &info) { return std::string(info.param.name); });

TEST(StateMapping, AnUnknownMappingTypeGivesTheNullState)
{
    KLamp lamp;
    lamp.states().setCount(2);
    lamp.setMappingValues({"0", "1"});
    // Value 1 would select state 1 as a number and state 0 as bit 0. The result 2, the number of
    // states, shows that type 7 takes neither path.
    EXPECT_EQ(lamp.states().stateOf(1, 7, Word), 2);
}

TEST(LampState, TheSameValueTwiceReportsOnceAndABitUpdateOfTheCurrentStateNothing)
{
    KLamp lamp;
    lamp.states().setCount(3);
    lamp.setMappingValues({"10", "20", "30"});
    QSignalSpy spy(&lamp, qOverload<int>(&KLamp::statusChanged));
    // The mapping turns the tag value 20 into state 1; the slot takes that state, not the value.
    lamp.slotValueChanged(lamp.stateUpdateWithStateMapping(20));
    lamp.slotValueChanged(lamp.stateUpdateWithStateMapping(20));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    // True asks for state 1, which is already shown, so no second signal follows. False asks for
    // state 0.
    lamp.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(spy.count(), 1);
    lamp.bitupdate(nullptr, QString(), false);
    EXPECT_EQ(lamp.currentControlState(), 0);
}

TEST(LampState, ABitUpdateOfOneOnAOneStateLampIsTheNullState)
{
    KLamp lamp;
    lamp.states().setCount(1);
    // A single state has only index 0, so the state 1 that true asks for equals the count and is
    // the null state.
    lamp.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(lamp.currentControlState(), 1);
    EXPECT_EQ(lamp.states().entry(-1), nullptr);
}

namespace {

// One step of a multi-state button. The direction goes in as upward and must come out as
// upwardAfter, since Reverse has to remember which way it runs.
struct StepCase
{
    int type;
    int from;
    int states;
    bool upward;
    int next;
    bool upwardAfter;
};

class NextState : public ::testing::TestWithParam<StepCase>
{
};

} // namespace

TEST_P(NextState, Table)
{
    const StepCase c = GetParam();
    // nextState changes the direction through this argument, so it gets a copy that can be
    // written, apart from the const row.
    bool upward = c.upward;
    EXPECT_EQ(KMultiStateButton::nextState(c.type, c.from, c.states, upward), c.next);
    EXPECT_EQ(upward, c.upwardAfter);
}

// Reverse turns at the ends: from state 3 of 4 going up it gives 2 and clears the direction, from
// 0 going down it gives 1 and sets it. From the null state it enters at 0 going up and at 3 going
// down. A single state has no neighbour, and an unknown type has no rule; both give -1, which
// names no state.
INSTANTIATE_TEST_SUITE_P(
    Table, NextState,
    ::testing::Values(StepCase{KMultiStateButton::Increase, 2, 3, true, 0, true},
                      StepCase{KMultiStateButton::Increase, 0, 3, true, 1, true},
                      StepCase{KMultiStateButton::Increase, 3, 3, true, 0, true},  // from the null state
                      StepCase{KMultiStateButton::Increase, 0, 0, true, 0, true},
                      StepCase{KMultiStateButton::Decrease, 0, 3, true, 2, true},
                      StepCase{KMultiStateButton::Decrease, 2, 3, true, 1, true},
                      StepCase{KMultiStateButton::Decrease, 3, 3, true, 2, true},
                      StepCase{KMultiStateButton::Reverse, 0, 4, true, 1, true},
                      StepCase{KMultiStateButton::Reverse, 3, 4, true, 2, false},
                      StepCase{KMultiStateButton::Reverse, 4, 4, true, 0, true},
                      StepCase{KMultiStateButton::Reverse, 2, 4, false, 1, false},
                      StepCase{KMultiStateButton::Reverse, 0, 4, false, 1, true},
                      StepCase{KMultiStateButton::Reverse, 4, 4, false, 3, false},
                      StepCase{KMultiStateButton::Reverse, 0, 1, true, -1, false},
                      StepCase{7, 0, 4, true, -1, true}));

TEST(NextState, ReverseRunsUpAndDownAgain)
{
    bool upward = true;
    int s = 0;
    QList<int> run;
    // State and direction both feed the next call. Each end appears once per turn: 3 is followed
    // by 2, and 0 by 1.
    for (int i = 0; i < 7; ++i)
        run << (s = KMultiStateButton::nextState(KMultiStateButton::Reverse, s, 4, upward));
    EXPECT_EQ(run, QList<int>({1, 2, 3, 2, 1, 0, 1}));
}

TEST(WrittenValue, NumericWritesTheNumberBitwiseTheBit)
{
    // 4294967297 is 2 to the power 32 plus 1, and only its low 32 bits are kept, so 1 is written.
    // Bit 31 is the sign bit of the result; bits outside 0 to 31 write 0.
    const struct
    {
        int type;
        const char *text;
        qint32 value;
    } cases[] = {{Numeric, "300", 300},        {Numeric, "-2", -2},  {Numeric, "4294967297", 1},
                 {Numeric, "x", 0},            {Bitwise, "0", 1},    {Bitwise, "3", 8},
                 {Bitwise, "31", qint32(0x80000000)}, {Bitwise, "32", 0}, {Bitwise, "200", 0},
                 {Bitwise, "-1", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(KMultiStateButton::writtenValue(c.type, QLatin1String(c.text)), c.value) << c.type << " " << c.text;
}

TEST(StateTableCheck, TheTagMustCarryTheTable)
{
    const struct
    {
        int tagType;
        int states;
        bool bitwise;
        // Null means the table is accepted: the check returns true and adds no message.
        const char *error;
    } cases[] = {{2, 9, true, "Tag type uint(8) but there are 9 states for Bitwise"},
                 {2, 8, true, nullptr},
                 {0, 3, false, "Tag type bit but there are 3 states"},
                 {0, 2, false, nullptr},
                 {0, 3, true, "Tag type bit but there are 3 states"},
                 {7, 2, true, "Tag type float but there are 2 states for Bitwise"},
                 {7, 2, false, nullptr},
                 {4, 17, true, "Tag type uint(16) but there are 17 states for Bitwise"}};
    for (const auto &c : cases) {
        // A new list for each case, so that a message from one row cannot show up in the next.
        QStringList errors;
        EXPECT_EQ(KLamp::checkStateTable(c.tagType, c.states, c.bitwise, errors), c.error == nullptr);
        EXPECT_EQ(errors, c.error ? QStringList{QLatin1String(c.error)} : QStringList());
    }
}
