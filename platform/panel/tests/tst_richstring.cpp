// Rich strings and the used-memory registry.

#include "richstring.h"
#include "systemusedmemory.h"

#include <gtest/gtest.h>

namespace {

TEST(RichString, SplitsHeaderVersionFormatAndRawText)
{
    const struct
    {
        const char *text;
        bool rich;
        int version;
        const char *format;
        const char *raw;
    } cases[] = {
        {"%!~*bold~Hello~", true, 1, "bold", "Hello~"},
        {"%!~*bold~Hello", false, -1, "", "%!~*bold~Hello"},
        {"%!~", true, -41, "", ""},
        {"x%!~a~b~", false, -1, "", "x%!~a~b~"},
        {"%!~)~", true, 0, "", ""},
        {"%!~*plain~", true, 1, "plain", ""},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(RichString::isRichString(text), c.rich) << c.text;
        EXPECT_EQ(RichString::richStringVersion(text), c.version) << c.text;
        EXPECT_EQ(RichString::format(text), QString::fromUtf8(c.format)) << c.text;
        EXPECT_EQ(RichString::rawString(text), QString::fromUtf8(c.raw)) << c.text;
    }
}

TEST(RichString, VersionsAreSignedBytes)
{
    QString high = QStringLiteral("%!~") + QChar(0xE9) + QStringLiteral("~");
    EXPECT_EQ(RichString::richStringVersion(high), qint8(0xE9 - 41));
    QString outsideLatin1 = QStringLiteral("%!~") + QChar(0x4E2D) + QStringLiteral("~");
    EXPECT_EQ(RichString::richStringVersion(outsideLatin1), -41);
}

TEST(SystemUsedMemory, OneObjectPerIdUntilClosed)
{
    SystemUsedMemory *first = SystemUsedMemory::getInstance(7);
    EXPECT_EQ(SystemUsedMemory::getInstance(7), first);
    EXPECT_NE(SystemUsedMemory::getInstance(8), first);
    EXPECT_EQ(first->diff(), 0);
    EXPECT_EQ(first->diff(), 0);
    first->close();
    SystemUsedMemory *second = SystemUsedMemory::getInstance(7);
    EXPECT_NE(second, first);
    delete first;
    second->close();
    delete second;
}

} // namespace
