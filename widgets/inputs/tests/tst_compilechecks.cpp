// The editor's compile checks of the input displays on a project with a
// Modbus address dictionary.
#include "controllertesting.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Ids 1 to 6, which projectDescription() gives to its tags in the same order; 99 belongs to none
// of them, so a display that uses it must report an error. The number also stands in the expected
// messages, so the two change together.
enum Tag { Text = 1, LongTextAtTheEnd, EmptyText, Word, WordB, Float, Unknown = 99 };
// Not among the project's tags either, but accepted as the write tag of a text display and refused
// as the min tag or offset tag of a numeric one.
constexpr int SystemTag = 20001;

// The parts are tied together by value: the node and each tag name link 2, and the dictionary
// applies to that link through the same model text.
QJsonObject projectDescription()
{
    // For a text tag (type 8) `scale` is its length in characters, two to a register. "late" at
    // HR98 with 10 characters would take HR98 to HR102, past the dictionary's last register 100,
    // while "text" at HR20 with 5 ends at HR22.
    auto tag = [](int id, const char *name, int type, const char *address, int scale) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address},
                           {"scale", scale}};
    };
    // Group 1 of the pattern is the register number, and `start` and `end` bound it; moving `end`
    // changes which text tags count as out of range.
    const QJsonObject registers{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "100"},
                                {"group", 1}, {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", 125}};
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"},
                                         {"model", "Modbus TCP"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(Text, "text", 8, "HR20", 5), tag(LongTextAtTheEnd, "late", 8, "HR98", 10),
                            tag(EmptyText, "empty", 8, "HR30", 0), tag(Word, "word", 4, "HR40", 0),
                            tag(WordB, "wordb", 3, "HR41", 0), tag(Float, "float", 7, "HR42", 0)}},
        {"dictionaries", QJsonArray{QJsonObject{{"model", "Modbus TCP"}, {"blockSize", 125}, {"bitBlockSize", 2008},
                                                {"types", QJsonArray{registers}}}}},
    };
}

class CompileChecks : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so a broken project shows its own error
    // and not a row of misleading mismatches.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    ControllerProject project{projectDescription(), {}};
    TestHost host;
};

} // namespace

// Each row sets a write and a read tag and lists the whole error output in order; an empty list
// means that the compile must succeed.
TEST_F(CompileChecks, TextDisplay)
{
    // A read tag of -1 means none and brings no message. One wrong tag can bring several: Word is
    // no text and has length 0, so both faults are listed, and an unknown read tag fails four
    // checks.
    const struct {
        int writeTag;
        int readTag;
        QStringList errors;
    } cases[] = {
        {Text, -1, {}},
        {Text, Text, {}},
        {LongTextAtTheEnd, -1, {"The Read/Write tags of the text widget are out of range."}},
        {EmptyText, -1, {"The string length of the text widget must be greater than 1."}},
        {Word, -1,
         {"The string length of the text widget must be greater than 1.",
          "The Read/Write tags of the text widget must be ASCII data type."}},
        {Text, Unknown,
         {"Control shown has invalid Read Tag ID (99)!",
          "The string length of the text widget must be greater than 1. Please check read Tag.",
          "The Read tag of the text widget must be ASCII data type.", "The Read tag of the text widget is out of range."}},
        {SystemTag, -1, {}},
    };
    for (const auto &c : cases) {
        // A new display and new lists for each row, so that neither tags nor messages carry over
        // into the next one.
        KTextInputDisplay display;
        // The name appears in the expected text, "Control shown has invalid Read Tag ID (99)!".
        display.setObjectName(QStringLiteral("shown"));
        display.setValueTagRW(c.writeTag);
        display.setValueTagRead(c.readTag);
        QStringList errors;
        QStringList warnings;
        EXPECT_EQ(display.runCompile(errors, warnings), c.errors.isEmpty()) << c.writeTag << "/" << c.readTag;
        // Joined into one string, the lists must agree in number, order and wording, and a failure
        // prints them whole.
        EXPECT_EQ(errors.join(" | "), c.errors.join(" | ")) << c.writeTag << "/" << c.readTag;
        EXPECT_TRUE(warnings.isEmpty());
    }
}

// Each row changes one aspect of a display that is valid as it stands, which the first row proves
// by changing nothing.
TEST_F(CompileChecks, NumericDisplay)
{
    struct Case
    {
        // Runs after the write tag is set to Word, so a row states just what differs from that.
        std::function<void(KNumInputDisplay &)> set;
        QStringList errors;
    };
    const Case cases[] = {
        {[](KNumInputDisplay &) {}, {}},
        {[](KNumInputDisplay &d) { d.setValueTagRead(Unknown); }, {"Control number has invalid Read Tag ID (99)!"}},
        {[](KNumInputDisplay &d) {
             // The notify tag is checked only while its use is switched on: the same unknown id
             // without setUseNotifyTag() passes in the next row.
             d.setNotifyTag(Unknown);
             d.setUseNotifyTag(true);
         },
         {"Control number has invalid notifcation Tag ID (99)!"}},
        {[](KNumInputDisplay &d) { d.setNotifyTag(Unknown); }, {}},
        {[](KNumInputDisplay &d) {
             d.setUseDynamicRange(true);
             d.setMaxTag(Word);
             d.setMinTag(Word);
         },
         {}},
        {[](KNumInputDisplay &d) {
             // Each bad limit tag gets its own message, and the type comparison still runs after
             // them and adds a third.
             d.setUseDynamicRange(true);
             d.setMaxTag(-1);
             d.setMinTag(SystemTag);
         },
         {"Control number has invalid Max Tag ID (-1)!",
          "Control number has invalid Min Tag ID (20001), the system not allow the min tag to be system tag or "
          "recipe tag.",
          "The data types of max/min and read tag are not the same!"}},
        {[](KNumInputDisplay &d) {
             // Both ids exist, but their types are 4 and 3, so the type comparison alone fails.
             d.setUseDynamicRange(true);
             d.setMaxTag(Word);
             d.setMinTag(WordB);
         },
         {"The data types of max/min and read tag are not the same!"}},
        {[](KNumInputDisplay &d) { d.setUseDynamicScale(true); }, {"Control number has invalid scale tag ID (-1)!"}},
        {[](KNumInputDisplay &d) {
             // A float tag may scale a word display; unlike the limits, the scale tag need not
             // share the display's type. The row before shows that without an id the scale tag is
             // -1, which is an error once dynamic scaling is on.
             d.setUseDynamicScale(true);
             d.settagScaleId(Float);
         },
         {}},
        {[](KNumInputDisplay &d) {
             d.setUseDynamicOffset(true);
             d.settagOffsetId(SystemTag);
         },
         {"Control number has invalid offset tag ID (20001), an offset tag must be a tag of a link."}},
    };
    // The rows have no names, so a failure gives the row's position, counted from 0.
    int index = 0;
    for (const Case &c : cases) {
        KNumInputDisplay display;
        display.setObjectName(QStringLiteral("number"));
        display.setValueTagRW(Word);
        c.set(display);
        QStringList errors;
        QStringList warnings;
        EXPECT_EQ(display.runCompile(errors, warnings), c.errors.isEmpty()) << "case " << index;
        EXPECT_EQ(errors.join(" | "), c.errors.join(" | ")) << "case " << index;
        ++index;
    }
}
