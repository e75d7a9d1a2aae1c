// Tag values as text: what services and --write take, what --watch prints.
#include "controllertesting.h"
#include "tagsystem.h"
#include "tagvaluetext.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// One tag per data type: the id is the type + 1.
QJsonObject projectWithEveryType()
{
    // Types 0 to 11 get ids 1 to 12, so a case below reaches its tag with type + 1. The addresses
    // lie ten apart, from HR1 for type 0 to HR111 for type 11.
    QJsonArray tags;
    for (int type = 0; type < 12; ++type) {
        // For the text type, 8, the scale is the length in characters: 4 here, which the padding
        // and "longer than" cases below depend on.
        tags.append(QJsonObject{{"id", type + 1},
                                {"name", QStringLiteral("t%1").arg(type)},
                                {"link", 2},
                                {"type", type},
                                {"address", QStringLiteral("HR%1").arg(10 * type + 1)},
                                {"scale", type == 8 ? 4 : 1}});
    }
    return QJsonObject{{"tags", tags}};
}

} // namespace

// Each text must be accepted and give exactly the bytes listed, low byte first.
TEST(TagValueText, TextToTheBytesOfEachType)
{
    // The tags looked up through TagSystem::instance() are the project's, so it is built first and
    // stays in scope for the whole test.
    ControllerProject project(projectWithEveryType(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const TagSystem &tags = *TagSystem::instance();
    // 513 is 0x0201 and so becomes 01 02; -2 in 16 bits is 0xfffe and becomes fe ff. Bit takes
    // words in either case, blanks around a number are dropped, and "ab" is filled with zero bytes
    // to the tag's 4 characters.
    const struct {
        int type;
        const char *text;
        const char *hex;
    } cases[] = {
        {0, "1", "01"},          {0, "false", "00"},      {0, "TRUE", "01"},
        {1, "-1", "ff"},         {2, "255", "ff"},        {3, "-2", "feff"},
        {4, "513", "0102"},      {4, " 7 ", "0700"},      {5, "-100000", "6079feff"},
        {6, "4294967295", "ffffffff"},                    {7, "3.25", "00005040"},
        {8, "ab", "61620000"},   {9, "-2.5", "00000000000004c0"},
        {10, "-2", "feffffffffffffff"},                   {11, "18446744073709551615", "ffffffffffffffff"},
    };
    for (const auto &c : cases) {
        QByteArray bytes;
        QString error;
        EXPECT_TRUE(TagValueText::toBytes(tags, c.type + 1, QString::fromLatin1(c.text), bytes, &error))
            << c.type << " " << c.text << ": " << qPrintable(error);
        // toHex() writes lower-case digits, so the expected hex has to be lower case too.
        EXPECT_EQ(bytes.toHex(), QByteArray(c.hex)) << c.type << " " << c.text;
    }
}

// Most numbers here lie just outside a type's range: 128 is one past 127, 65536 one past 65535.
// 1e40 is a valid number but beyond what a float can hold, so it gets another message than "x".
TEST(TagValueText, RefusesTextThatIsNoValueOfTheTag)
{
    ControllerProject project(projectWithEveryType(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const TagSystem &tags = *TagSystem::instance();
    // The text is a QString here because one case is a single non-ASCII character given as two
    // UTF-8 bytes; fromLatin1 would make two characters of it.
    const struct {
        int type;
        QString text;
        const char *error;
    } cases[] = {
        {0, "2", "a Bit tag takes 0, 1, false or true, not \"2\""},
        {1, "128", "128 does not fit a INT(8) tag"},
        {2, "-1", "-1 does not fit a UINT(8) tag"},
        {4, "65536", "65536 does not fit a UINT(16) tag"},
        {4, "1.5", "\"1.5\" is not a whole number"},
        {4, "", "\"\" is not a whole number"},
        {7, "1e40", "1e40 is out of the range of a FLOAT tag"},
        {7, "x", "\"x\" is not a number"},
        {8, "abcde", "\"abcde\" is longer than the tag's 4 characters"},
        {8, QString::fromUtf8("\xc3\xa9"), "an Ascii tag takes ASCII text only"},
        {11, "-1", "\"-1\" is not a whole number that fits a UINT(64) tag"},
    };
    for (const auto &c : cases) {
        QByteArray bytes;
        QString error;
        EXPECT_FALSE(TagValueText::toBytes(tags, c.type + 1, c.text, bytes, &error)) << c.type << " " << qPrintable(c.text);
        // The whole message is compared, so a change of wording in TagValueText has to be made
        // here as well.
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

// The way back from bytes to text. Two different bytes show the order: 02 01 is 0x0102, thus 258.
// The sign bit alone gives the lowest value, as 80 gives -128, and the zero bytes that fill up a
// text are left out.
TEST(TagValueText, BytesToText)
{
    ControllerProject project(projectWithEveryType(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const TagSystem &tags = *TagSystem::instance();
    const struct {
        int type;
        const char *hex;
        const char *text;
    } cases[] = {
        {3, "feff", "-2"}, {4, "0201", "258"}, {7, "00005040", "3.25"}, {8, "68690000", "hi"}, {10, "feffffffffffffff", "-2"},
        {0, "01", "1"}, {1, "80", "-128"}, {2, "ff", "255"}, {4, "0000", "0"}, {5, "00000080", "-2147483648"},
        {6, "ffffffff", "4294967295"}, {10, "0000000000000080", "-9223372036854775808"},
        {11, "ffffffffffffffff", "18446744073709551615"}, {9, "0000000000000440", "2.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagValueText::fromBytes(tags, c.type + 1, QByteArray::fromHex(c.hex)), QString::fromLatin1(c.text))
            << c.type << " " << c.hex;
}

// A reader writes each value over the text of the value before: a longer
// one, a shorter one, a copy the caller kept and a text of another type all
// come out right.
TEST(TagValueText, AReaderWritesEachValueOverTheTextBefore)
{
    ControllerProject project(projectWithEveryType(), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const TagSystem &tags = *TagSystem::instance();
    // One reader serves several reads of the same tag; its id is 6 for type 5.
    const TagValueText::Reader int32(tags, 5 + 1);
    QString text;
    int32.read(QByteArray::fromHex("00000080"), text);
    EXPECT_EQ(text, QStringLiteral("-2147483648"));
    // The copy shares its characters with `text` until one of them changes. A read that wrote into
    // the shared characters would change `kept` too, which the check after the next read would
    // show.
    const QString kept = text;
    int32.read(QByteArray::fromHex("07000000"), text);
    EXPECT_EQ(text, QStringLiteral("7"));
    EXPECT_EQ(kept, QStringLiteral("-2147483648"));
    // The text grows again, from one character to four: e8 03 is 0x03e8, thus 1000.
    int32.read(QByteArray::fromHex("e8030000"), text);
    EXPECT_EQ(text, QStringLiteral("1000"));
    // Readers of other tags go on with the same string, so nothing of the integer's text may
    // remain.
    TagValueText::Reader(tags, 7 + 1).read(QByteArray::fromHex("00005040"), text);
    EXPECT_EQ(text, QStringLiteral("3.25"));
    TagValueText::Reader(tags, 11 + 1).read(QByteArray::fromHex("ffffffffffffffff"), text);
    EXPECT_EQ(text, QStringLiteral("18446744073709551615"));
}
