/*
 * Checks AlarmTrigger as a plain value: when a value triggers it, how its conditions and sources
 * are named, and how it goes through the binary stream and XML. The expected bytes and XML are
 * written out in full, so a change of the stored format fails here even if writing and reading
 * still agree with each other.
 */
#include "alarmtrigger.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

// One row of the table below. The comparison is the trigger's own value, and the value is the one
// tested against it: Greater with 100 and 101 asks whether 101 > 100.
struct TriggerCase
{
    int condition;
    int comparison;
    int value;
    bool triggers;
};

} // namespace

TEST(AlarmTrigger, TestsEachConditionAtItsEdges)
{
    // Set and Clear look only at whether the value is zero, whatever the comparison: -1 counts as
    // set even against 7. The row with the smallest and the largest int fails if the test
    // subtracts them, as the difference overflows. Conditions 8 and -1 lie outside the known ones
    // and must not trigger.
    const TriggerCase cases[] = {
        {AlarmTrigger::Equal, 100, 100, true},          {AlarmTrigger::Equal, 100, 101, false},
        {AlarmTrigger::NotEqual, 100, 100, false},      {AlarmTrigger::NotEqual, 100, 99, true},
        {AlarmTrigger::Greater, 100, 100, false},       {AlarmTrigger::Greater, 100, 101, true},
        {AlarmTrigger::GreaterOrEqual, 100, 99, false}, {AlarmTrigger::GreaterOrEqual, 100, 100, true},
        {AlarmTrigger::Less, 0, -1, true},              {AlarmTrigger::Less, 0, 0, false},
        {AlarmTrigger::LessOrEqual, -5, -5, true},      {AlarmTrigger::LessOrEqual, -5, -4, false},
        {AlarmTrigger::Set, 7, -1, true},               {AlarmTrigger::Set, 7, 0, false},
        {AlarmTrigger::Clear, 7, 0, true},              {AlarmTrigger::Clear, 0, 1, false},
        {AlarmTrigger::Greater, -2147483647 - 1, 2147483647, true},
        {8, 0, 0, false},                               {-1, 0, 1, false},
    };
    for (const TriggerCase &c : cases) {
        // The constructor takes the comparison first and the condition last, the reverse of the
        // table's order. All three are numbers, so mixing them up can go unnoticed.
        const AlarmTrigger trigger(c.comparison, AlarmTrigger::RegisterSource, c.condition);
        EXPECT_EQ(trigger.isValueTrigger(c.value), c.triggers)
            << "condition " << c.condition << " value " << c.value << " against " << c.comparison;
    }
}

TEST(AlarmTrigger, NamesItsConditionsBySourceType)
{
    AlarmTrigger trigger;
    EXPECT_EQ(trigger.condition(), AlarmTrigger::Set);
    EXPECT_EQ(trigger.getConditionString(), "set");
    EXPECT_EQ(trigger.getSourceTypeString(), "Bit Type");
    EXPECT_EQ(trigger.getConditionList(), QStringList({"set", "clear"}));
    trigger.setSourceType(AlarmTrigger::RegisterSource);
    EXPECT_EQ(trigger.getConditionList(), QStringList({"=", "!=", ">", ">=", "<", "<="}));
    // A source type that is neither bit nor register offers all conditions, 6 + 2 = 8, and has an
    // empty name.
    trigger.setSourceType(AlarmTrigger::SourceType(5));
    EXPECT_EQ(trigger.getConditionList().size(), 8);
    EXPECT_EQ(trigger.getSourceTypeString(), QString());
    EXPECT_EQ(AlarmTrigger::getSourceTypeList(), QStringList({"Bit Type", "Register Type"}));
    EXPECT_EQ(AlarmTrigger::getConditionIndexBy(">="), 3);
    // An unknown text gives -1, which is no valid condition.
    EXPECT_EQ(AlarmTrigger::getConditionIndexBy("~"), -1);
    EXPECT_EQ(AlarmTrigger::getSourceTypeIndexBy("Register Type"), 1);
    EXPECT_EQ(AlarmTrigger(0, 0, 9).getConditionString(), QString());
}

TEST(AlarmTrigger, StreamsValueSourceAndCondition)
{
    const AlarmTrigger trigger(-5, AlarmTrigger::RegisterSource, AlarmTrigger::GreaterOrEqual);
    // Three big-endian 32-bit words: -5 is fffffffb in two's complement, then source 1 and
    // condition 3.
    EXPECT_EQ(streamBody(trigger), hex("fffffffb" "00000001" "00000003"));
    // Read from fixed bytes and not from the output above, so that reading is tested on its own:
    // 0x64 is 100 and 7 is Clear.
    const AlarmTrigger back = readBack<AlarmTrigger>(hex("00000064" "00000000" "00000007"));
    EXPECT_EQ(back.value(), 100);
    EXPECT_EQ(back.sourceType(), AlarmTrigger::BitSource);
    EXPECT_EQ(back.condition(), AlarmTrigger::Clear);
}

TEST(AlarmTrigger, WritesAndReadsItsXml)
{
    QDomDocument doc;
    const AlarmTrigger trigger(-5, AlarmTrigger::RegisterSource, AlarmTrigger::GreaterOrEqual);
    doc.appendChild(trigger.exportDomNode(doc));
    // The XML has the condition first and the value last, the reverse of the stream's order.
    EXPECT_EQ(doc.toString(-1), "<property name=\"alarmTrigger\"><condition><int>3</int></condition>"
                                "<sourcetype><int>1</int></sourcetype><value><int>-5</int></value></property>");

    QDomDocument other;
    // Damaged input: an unknown element is skipped, the missing source type reads as a bit source,
    // and the text "x" ends as Equal, not as the Set of a default trigger.
    ASSERT_TRUE(other.setContent(QStringLiteral("<p><value><int>12</int></value><junk/>"
                                                "<condition><int>x</int></condition></p>")));
    QDomElement root = other.documentElement();
    const AlarmTrigger read = AlarmTrigger::getInstance(root);
    EXPECT_EQ(read.value(), 12);
    EXPECT_EQ(read.condition(), AlarmTrigger::Equal);
    EXPECT_EQ(read.sourceType(), AlarmTrigger::BitSource);
}
