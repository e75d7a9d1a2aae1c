#include "argumentsfile.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

struct Entry
{
    quint32 selection;
    QByteArray text;  // plain; scrambled into the file
    // Overrides of the stored offset and length.
    qint64 offset = -1;
    qint64 length = -1;
};

void appendWord(QByteArray &bytes, quint32 word)
{
    char raw[4];
    qToLittleEndian(word, raw);
    bytes.append(raw, 4);
}

// The file as its writer lays it out: the count, the entries, then each
// entry's scrambled text in order.
QByteArray fileOf(const QList<Entry> &entries, qint64 count = -1)
{
    QByteArray head;
    appendWord(head, quint32(count < 0 ? entries.size() : count));
    QByteArray data;
    const int dataStart = 4 + ArgumentsFile::EntrySize * entries.size();
    for (const Entry &entry : entries) {
        appendWord(head, 0x11111111);
        appendWord(head, entry.selection);
        appendWord(head, 0x22222222);
        appendWord(head, quint32(entry.offset >= 0 ? entry.offset : dataStart + data.size()));
        appendWord(head, quint32(entry.length >= 0 ? entry.length : entry.text.size()));
        data.append(ArgumentsFile::scramble(entry.text));
    }
    return head + data;
}

} // namespace

TEST(ShellArgumentsFile, ScramblingTwiceGivesTheTextBackAndTheKeyRepeatsEverySevenBytes)
{
    const QByteArray text("-offline\0-fullscreen\0", 21);
    EXPECT_EQ(ArgumentsFile::scramble(ArgumentsFile::scramble(text)), text);
    const QByteArray zeros(14, '\0');
    const QByteArray key = ArgumentsFile::scramble(zeros);
    EXPECT_EQ(key.left(7), key.mid(7));
    EXPECT_NE(key.left(7), QByteArray(7, '\0'));
}

TEST(ShellArgumentsFile, TheChosenEntryGivesItsArguments)
{
    struct Case
    {
        const char *name;
        QList<Entry> entries;
        QStringList arguments;
    };
    const QByteArray three("-offline\0-display\0:0:Rot90\0", 27);
    const Case cases[] = {
        {"three NUL-ended arguments", {{9, three}}, {"-offline", "-display", ":0:Rot90"}},
        {"all selections below 8 take entry 0",
         {{7, QByteArray("-online\0", 8)}, {0, QByteArray("-offline\0", 9)}, {3, QByteArray("-measure\0", 9)}},
         {"-online"}},
        {"the last selection of 8 or more wins",
         {{8, QByteArray("-online\0", 8)}, {2, QByteArray("-measure\0", 9)}, {12, QByteArray("-offline\0", 9)},
          {1, QByteArray("-fullscreen\0", 12)}},
         {"-offline"}},
        {"a last argument without its NUL", {{8, QByteArray("-offline\0-online", 16)}}, {"-offline", "-online"}},
        {"an empty argument between two NULs", {{8, QByteArray("a\0\0b\0", 5)}}, {"a", "", "b"}},
        {"Latin-1 text", {{8, QByteArray("-vncpasswd\0p\xe4ss\0", 16)}}, {"-vncpasswd", QString::fromLatin1("p\xe4ss")}},
        {"an empty text", {{8, QByteArray()}}, {}},
    };
    for (const Case &c : cases) {
        const std::optional<QStringList> arguments = ArgumentsFile::parse(fileOf(c.entries));
        ASSERT_TRUE(arguments.has_value()) << c.name;
        EXPECT_EQ(*arguments, c.arguments) << c.name;
    }
}

TEST(ShellArgumentsFile, AtMostNineteenArgumentsAreTaken)
{
    QByteArray text;
    QStringList expected;
    for (int i = 0; i < 25; ++i) {
        text += "a" + QByteArray::number(i) + '\0';
        if (i < ArgumentsFile::MaxArguments)
            expected << "a" + QString::number(i);
    }
    const std::optional<QStringList> arguments = ArgumentsFile::parse(fileOf({{8, text}}));
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(arguments->size(), 19);
    EXPECT_EQ(*arguments, expected);
}

TEST(ShellArgumentsFile, OffsetsAndLengthsOutsideTheFileGiveNothing)
{
    const QByteArray text("-offline\0", 9);
    struct Case
    {
        const char *name;
        QByteArray file;
    };
    const QByteArray good = fileOf({{8, text}});
    const Case cases[] = {
        {"an offset past the end", fileOf({{8, text, 4000}})},
        {"a length past the end", fileOf({{8, text, -1, 4000}})},
        {"an offset and length whose sum wraps", fileOf({{8, text, 0xfffffff0, 0x20}})},
        {"a length of almost 4 GiB", fileOf({{8, text, 0, 0xffffffff}})},
        {"no entries", fileOf({})},
        {"a count larger than the file holds, its one entry cut", good.left(20)},
        {"fewer than four bytes", QByteArray("\x01\x00", 2)},
        {"an empty file", QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(ArgumentsFile::parse(c.file).has_value()) << c.name;
    // A count beyond the entries there are: the entries that are there count.
    const std::optional<QStringList> arguments = ArgumentsFile::parse(fileOf({{8, text}}, 1000));
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, QStringList("-offline"));
}
