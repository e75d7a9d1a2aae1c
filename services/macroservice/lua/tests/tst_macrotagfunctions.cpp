// The functions through which a running macro touches tags: the "tag"
// table by data type, indirect access, ERRNO, REPORTERR and DELAY, on the
// tag database of a fixture project and a back end the test plays.
#include "controllertesting.h"
#include "luahost.h"
#include "macrotesting.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

// The name comes from the id, and a scale of 0 leaves the key out of the object.
QJsonObject tag(int id, int type, const QString &address, int scale = 0)
{
    QJsonObject tag{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 2}, {"type", type},
                    {"address", address}};
    if (scale > 0)
        tag.insert("scale", scale);
    return tag;
}

QJsonObject project()
{
    // Tags 1 to 10 have a type number equal to their id, so a tag number in the tests below also
    // tells the type. Tags 12 and 13 are two more of type 4, used for failing writes and as the
    // address tag. Tag 8 has scale 6, the length in bytes of its text.
    const QJsonArray tags{tag(1, 0, "HR1.0"), tag(2, 2, "HR2"),  tag(3, 3, "HR3"),      tag(4, 4, "HR4"),
                          tag(5, 5, "HR5"),   tag(6, 6, "HR7"),  tag(7, 7, "HR9"),      tag(8, 8, "HR20", 6),
                          tag(9, 9, "HR30"),  tag(10, 10, "HR40"), tag(12, 4, "HR50"), tag(13, 4, "HR60")};
    const QJsonArray links{QJsonObject{{"id", 2}, {"name", "PLC"}, {"port", 2000}, {"driver", "test_bytemap_drv"}}};
    const QJsonArray nodes{QJsonObject{{"id", 2}, {"link", 2}, {"station", 1}, {"default", 1}}};
    return QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}};
}

class MacroTagFunctionsTest : public MacroFunctionTest
{
protected:
    void SetUp() override
    {
        MacroFunctionTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running on a project that did not
        // load.
        ASSERT_TRUE(fixture.isValid()) << qPrintable(fixture.error());
    }

    ControllerProject fixture{project()};
};

} // namespace

TEST_F(MacroTagFunctionsTest, ATagReadGivesTheValueOfItsType)
{
    // The bytes are in hexadecimal, lowest first: feffffff is 0xFFFFFFFE, or -2 as a signed word.
    // The same ffff reads as -1 for type 3 and 65535 for type 4. Missing bytes count as zero, as
    // with 05 for tag 4, and text ends at its first zero byte.
    const struct
    {
        int tag;
        const char *bytes;
        QVariant value;
    } cases[] = {
        {1, "03", 1.0},
        {2, "c8", 200.0},
        {3, "ffff", -1.0},
        {4, "ffff", 65535.0},
        {4, "05", 5.0},
        {5, "feffffff", -2.0},
        {6, "ffffffff", -1.0},
        {7, "0000c03f", 1.5},
        {9, "000000000000d0bf", -0.25},
        {10, "0102030405060708", QByteArray::fromHex("0102030405060708")},
        {10, "01", QByteArray::fromHex("0100000000000000")},
        {8, "4142000000ff", QByteArray("AB")},
    };
    for (const auto &c : cases) {
        service.tags.insert(c.tag, QByteArray::fromHex(c.bytes));
        EXPECT_EQ(evaluate("tag.__tag__" + QByteArray::number(c.tag)), c.value) << c.tag << " " << c.bytes;
    }
    // The project has no tag 99: the read ends the macro with the error number in the message.
    EXPECT_EQ(run("x = tag.__tag__99"), QStringLiteral("[string \"test\"]:1: read tag id 99 error(3)"));
}

TEST_F(MacroTagFunctionsTest, ATagWriteGivesTheBytesOfItsType)
{
    // Numbers too large lose their high bytes: 300 is 0x12C and leaves 2c, 70000 is 0x11170 and
    // leaves 7011, low byte first. Tag 10 takes the first eight of nine text bytes, and tag 8 is
    // filled with zeros up to six. The number 65 written to a text tag becomes the character with
    // that code.
    const struct
    {
        int tag;
        const char *value;
        const char *bytes;
    } cases[] = {
        {1, "7", "01"},
        {1, "false", "00"},
        {2, "300", "2c"},
        {3, "true", "0100"},
        {3, "-2", "feff"},
        {4, "70000", "7011"},
        {5, "-2", "feffffff"},
        {7, "1.5", "0000c03f"},
        {9, "-0.25", "000000000000d0bf"},
        {10, "-2", "feffffffffffffff"},
        {10, "'\\1\\2\\3\\4\\5\\6\\7\\8\\9'", "0102030405060708"},
        {8, "'AB'", "414200000000"},
        {8, "''", "000000000000"},
        {8, "65", "41000000"},
    };
    for (const auto &c : cases) {
        const QByteArray source = "tag.__tag__" + QByteArray::number(c.tag) + " = " + c.value;
        EXPECT_EQ(run(source), QString()) << source.constData();
        EXPECT_EQ(service.tags.value(c.tag).toHex(), QByteArray(c.bytes)) << source.constData();
    }
}

TEST_F(MacroTagFunctionsTest, FailedWritesEndTheMacro)
{
    service.failingWrites.insert(12);
    // Both statements are on one line; the absence of tag 4 below shows that the second never ran.
    EXPECT_EQ(run("tag.__tag__12 = 1 tag.__tag__4 = 1"),
              QStringLiteral("[string \"test\"]:1: write tag id 12 error(4)"));
    EXPECT_FALSE(service.tags.contains(4));
    // Seven characters do not fit the six bytes of tag 8. Tag 10 refuses a text under eight bytes,
    // and neither refusal leaves a value behind.
    EXPECT_TRUE(run("tag.__tag__8 = 'SEVEN!!'").endsWith(QStringLiteral("the text is longer than 6 bytes")));
    EXPECT_TRUE(run("tag.__tag__10 = 'short'").endsWith(QStringLiteral("a 64-bit value takes 8 bytes, not 5")));
    EXPECT_FALSE(service.tags.contains(8));
    EXPECT_FALSE(service.tags.contains(10));
}

TEST_F(MacroTagFunctionsTest, IndirectReadsAndWritesGoThroughTheAddressTag)
{
    // The address is put together from prefix, the value of the address tag and suffix: 'D', 100
    // and '' make D100.
    service.dataValues.insert(13, 100);
    service.indirectValues.insert(QStringLiteral("D100"), 7.0);
    EXPECT_EQ(evaluate("_IDREAD(13, 'D', '', 10)"), QVariant(7.0));
    EXPECT_EQ(service.log.last(), QStringLiteral("idRead 13 D100"));
    service.indirectValues.insert(QStringLiteral("HR100.1"), 3.0);
    // The _2 form takes two tags: the access goes through tag 4, while tag 13 supplies the number
    // in the address.
    EXPECT_EQ(evaluate("_IDREAD_2(4, 13, 'HR', '.1', 10)"), QVariant(3.0));
    EXPECT_EQ(service.log.last(), QStringLiteral("idRead 4 HR100.1"));

    EXPECT_TRUE(run("_IDREAD(13, 'D', '')").endsWith(QStringLiteral("IRD: invalid number of argument")));
    EXPECT_TRUE(run("_IDREAD(13, 'X', '', 10)").endsWith(QStringLiteral("IRD error(0), can't read X100")));
    // Tag 14 has no value to read, so this fails before an address exists; X100 above fails at the
    // indirect read itself.
    EXPECT_TRUE(run("_IDREAD_2(4, 14, 'HR', '', 10)").endsWith(QStringLiteral("IRD2 error(0), can't read taig id 14")));
    // With one argument missing this form raises nothing, unlike _IDREAD above.
    EXPECT_EQ(run("_IDREAD_2(4, 13, 'HR', '')"), QString());

    EXPECT_EQ(run("_IDWRITE(13, 5, 'D', '', 10) _IDWRITE_2(4, 13, 9, 'HR', '', 10)"), QString());
    EXPECT_EQ(service.log.mid(service.log.size() - 2),
              QStringList({QStringLiteral("idWrite 13 D100 5"), QStringLiteral("idWrite 4 HR100 9")}));
    service.failingWrites.insert(13);
    EXPECT_TRUE(run("_IDWRITE(13, 5, 'D', '', 10)").endsWith(QStringLiteral("IWR error(4), can't write D100")));
    // Tag 13 still fails its writes here, but this form merely reads it, so the error comes from
    // tag 4.
    service.failingWrites.insert(4);
    EXPECT_TRUE(run("_IDWRITE_2(4, 13, 9, 'HR', '', 10)")
                    .endsWith(QStringLiteral("idwrite2 fail: can't write data to tag id 4")));
    EXPECT_TRUE(run("_IDWRITE_2(4, 14, 9, 'HR', '', 10)")
                    .endsWith(QStringLiteral("idwrite2 fail: can't read data from tag id 14")));
    // The log length shows that a call with an argument missing never reaches the back end.
    const int logged = service.log.size();
    EXPECT_EQ(run("_IDWRITE(13, 5, 'D', '')"), QString());
    EXPECT_EQ(service.log.size(), logged);
}

TEST_F(MacroTagFunctionsTest, ErrnoReadsAndSetsTheErrorNumber)
{
    service.number = 5;
    // The call gives the old number, 5, and stores its argument, so the next call finds 0.
    EXPECT_EQ(evaluate("_ERRNO(0)"), QVariant(5.0));
    EXPECT_EQ(evaluate("_ERRNO()"), QVariant(0.0));
    service.dataValues.insert(13, 42);
    // A tag name as text is resolved to the tag's value: the result is the previous number, 0, and
    // 42 becomes the new one.
    EXPECT_EQ(evaluate("_ERRNO('tag.__tag__13')"), QVariant(0.0));
    EXPECT_EQ(service.number, 42);
    EXPECT_TRUE(run("_ERRNO(1, 2)").endsWith(QStringLiteral("ERRNO(): invalid argument")));
    EXPECT_TRUE(run("_ERRNO({})").endsWith(QStringLiteral("ERRNO: invalid argument")));
    // Tag 77 cannot be read; the 42 in the message is the number stored above.
    EXPECT_TRUE(run("_ERRNO('tag.__tag__77')").endsWith(QStringLiteral("ERRNO error(42)")));
}

TEST_F(MacroTagFunctionsTest, ReportErrNamesTheReportTag)
{
    EXPECT_EQ(run("_REPORTERR(21)"), QString());
    EXPECT_EQ(service.reportTag, 21);
    // The tag is named by its numeric id; the text form that _ERRNO and _DELAY take is refused
    // here.
    EXPECT_TRUE(run("_REPORTERR('tag.__tag__21')").endsWith(QStringLiteral("REPORTERR: invalid argument")));
    EXPECT_TRUE(run("_REPORTERR()").endsWith(QStringLiteral("REPORTERR: invalid argument")));
}

TEST_F(MacroTagFunctionsTest, DelayWaitsThroughTheBackEnd)
{
    service.dataValues.insert(13, 100);
    EXPECT_EQ(run("_DELAY(250) _DELAY(-5) _DELAY('tag.__tag__13') _DELAY() _DELAY(1, 2)"), QString());
    // Five calls leave three waits: -5 is raised to 0, the tag gives 100, and the calls with no or
    // two arguments wait for nothing.
    EXPECT_EQ(service.delays, QList<unsigned long>({250, 0, 100}));
    EXPECT_TRUE(run("_DELAY(true)").endsWith(QStringLiteral("DELAY: invalid argument")));
    service.number = 3;
    // The text '12' is no tag name, so the id in the message is -1; the 3 is the number set just
    // before.
    EXPECT_TRUE(run("_DELAY('12')").endsWith(QStringLiteral("DELAY error(3), can't read tag id -1")));
}
