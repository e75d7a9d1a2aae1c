// The pieces of a runner's runtime environment that need no link: the
// error report text, the read-cache switches, write data and the compiled
// macro files.
#include "compiledmacrofiles.h"
#include "kdatastream.h"
#include "macroerrortext.h"
#include "macrowritedata.h"
#include "readcacheswitches.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Gives four bytes, low byte first, on a host of either byte order: 5000 (0x1388) becomes 88 13 00
// 00. The QByteArray copies them, so the local may go away.
QByteArray le32(quint32 value)
{
    const quint32 stored = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

// Writes the lists with KDataStream, so a pool built here holds an info block in the form that
// loadMacro() has to read back.
QByteArray kstream(const QList<QList<QVariant> > &lists)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << lists;
    return bytes;
}

// One macro of a test pool; info takes the bytes that kstream() made, not the lists themselves.
struct PoolEntry
{
    QByteArray code;
    QByteArray info;
};

// A pool file laid out as the macro compiler lays it out: head, index,
// then each macro's code and info block.
QByteArray poolBytes(const QList<PoolEntry> &entries)
{
    QByteArray index;
    QByteArray body;
    // Offsets count from the start of the file, so the size of the whole index must be known
    // before the first record is written. With a 4-byte head and 16-byte records, two macros put
    // the body at 36, and the 11 code bytes of the first macro in the test below put its info
    // block at 47.
    const int bodyStart = CompiledMacroFiles::PoolHeadSize + CompiledMacroFiles::PoolRecordSize * entries.size();
    for (const PoolEntry &entry : entries) {
        const int codeOffset = bodyStart + body.size();
        body += entry.code;
        const int infoOffset = bodyStart + body.size();
        body += entry.info;
        // The order within a record is code offset, code length, info offset, info length. The
        // tests that damage a record count on it.
        index += le32(quint32(codeOffset)) + le32(quint32(entry.code.size())) + le32(quint32(infoOffset))
                 + le32(quint32(entry.info.size()));
    }
    return QByteArray("MPL1") + index + body;
}

} // namespace

// A text comes out only when a name stands in quotes inside the brackets and a position follows;
// otherwise it is empty. An interrupted macro is therefore reported when the message has a
// position and passed over when it has none.
TEST(MacroErrorText, CutsTheChunkNameOutOfTheLuaPosition)
{
    const struct
    {
        const char *message;
        const char *text;
    } cases[] = {
        {"[string \"Mixer\"]:12: attempt to call a nil value", "Mixer:12: attempt to call a nil value"},
        {"[string \"A\"]:1: x", "A:1: x"},
        {"no colon at all", ""},
        {":starts with a colon \"x\"", ""},
        {"\"Mixer\":3: quote at the start", ""},
        {"[string \"\"]:3: empty name", ""},
        {"[string \"Mixer]:3: one quote", ""},
        {"macro was interrupted", ""},
        {"[string \"Tank\"]:7: macro was interrupted", "Tank:7: macro was interrupted"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(macroErrorText(QString::fromLatin1(c.message)), QByteArray(c.text)) << c.message;
}

// The sizes are given in bytes and the counts in links, eight to a byte, so the last link of a
// panel is 63 and that of a fast panel 8191.
TEST(ReadCacheSwitches, OneBitPerLinkAndOffBeyondTheSet)
{
    ReadCacheSwitches panel(ReadCacheSwitches::PanelBytes);
    EXPECT_EQ(panel.linkCount(), 64);
    EXPECT_FALSE(panel.isOn(0));
    panel.setAll(true);
    EXPECT_TRUE(panel.isOn(0));
    EXPECT_TRUE(panel.isOn(63));
    EXPECT_FALSE(panel.isOn(64));
    EXPECT_FALSE(panel.isOn(-1));
    // Switching a link beyond the set is ignored; it neither sticks nor enlarges the set.
    panel.set(64, true);
    EXPECT_FALSE(panel.isOn(64));
    // Links 8 and 10 show that switching 9 leaves its neighbours alone, here with a bit cleared
    // among set ones and further down with one set among cleared ones.
    panel.set(9, false);
    EXPECT_FALSE(panel.isOn(9));
    EXPECT_TRUE(panel.isOn(8));
    EXPECT_TRUE(panel.isOn(10));
    panel.setAll(false);
    panel.set(9, true);
    EXPECT_TRUE(panel.isOn(9));
    EXPECT_FALSE(panel.isOn(8));

    ReadCacheSwitches fast(ReadCacheSwitches::FastPanelBytes);
    fast.setAll(true);
    EXPECT_EQ(fast.linkCount(), 8192);
    EXPECT_TRUE(fast.isOn(8191));
    EXPECT_FALSE(fast.isOn(8192));
}

// The fraction is dropped, then the low bytes of the whole number are kept, low byte first:
// 70000.0 is 0x11170, so a word keeps 0x1170 and gives "7011". A bit asks whether the whole number
// is nonzero, so 0.7 gives 0 and -2.0 gives 1.
TEST(MacroWriteData, NumbersBecomeOneItemOfTheCommandType)
{
    using Type = CommunicatorCommand::DataType;
    // Negative values set the types apart: a byte turns -3.0 into 0, while words and wider types
    // keep the two's complement, so -2.0 as a double word is "feffffff". NaN becomes 0, and
    // BlockType and the unknown type 42 give no bytes.
    const struct
    {
        Type type;
        double value;
        const char *hex;
    } cases[] = {
        {CommunicatorCommand::BitType, 0.7, "00"},
        {CommunicatorCommand::BitType, -2.0, "01"},
        {CommunicatorCommand::BitType, 1e30, "01"},
        {CommunicatorCommand::ByteType, -3.0, "00"},
        {CommunicatorCommand::ByteType, 300.9, "2c"},
        {CommunicatorCommand::WordType, -1.0, "ffff"},
        {CommunicatorCommand::WordType, 4660.5, "3412"},
        {CommunicatorCommand::WordType, 70000.0, "7011"},
        {CommunicatorCommand::DWordType, -2.0, "feffffff"},
        {CommunicatorCommand::DWordType, 4294967295.0, "ffffffff"},
        {CommunicatorCommand::QWordType, -1.0, "ffffffffffffffff"},
        {CommunicatorCommand::QWordType, 1099511627776.0, "0000000000010000"},
        {CommunicatorCommand::QWordType, NAN, "0000000000000000"},
        {CommunicatorCommand::BlockType, 1.0, ""},
        {Type(42), 1.0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MacroWriteData::doubleToByteArray(c.type, c.value).toHex(), QByteArray(c.hex))
            << int(c.type) << " " << c.value;
}

// The length counts items, not bytes, so 3 words need 6 bytes. The value is repeated and cut to
// that size, and an empty value fills it with zeros.
TEST(MacroWriteData, AValueFillsTheWholeCommand)
{
    CommunicatorCommand words;
    words.dataType = CommunicatorCommand::WordType;
    words.length = 3;
    EXPECT_EQ(MacroWriteData::makeWriteData(words, QByteArray::fromHex("0102")).toHex(), QByteArray("010201020102"));
    EXPECT_EQ(MacroWriteData::makeWriteData(words, QByteArray::fromHex("01020304")).toHex(),
              QByteArray("010203040102"));
    EXPECT_EQ(MacroWriteData::makeWriteData(words, QByteArray()).toHex(), QByteArray("000000000000"));

    CommunicatorCommand bits;
    bits.dataType = CommunicatorCommand::BitType;
    bits.length = 11;
    // The bits all take their state from the first byte of the value: 11 set bits make 0x07ff,
    // stored as ff 07 with the five spare bits left 0. In 00ff the first byte is 0, so the second
    // has no say.
    EXPECT_EQ(MacroWriteData::makeWriteData(bits, QByteArray::fromHex("05")).toHex(), QByteArray("ff07"));
    EXPECT_EQ(MacroWriteData::makeWriteData(bits, QByteArray::fromHex("00ff")).toHex(), QByteArray("0000"));
    // Sixteen bits fill two bytes exactly, with no third byte added by rounding up.
    bits.length = 16;
    EXPECT_EQ(MacroWriteData::makeWriteData(bits, QByteArray::fromHex("01")).toHex(), QByteArray("ffff"));

    CommunicatorCommand broken;
    broken.dataType = CommunicatorCommand::WordType;
    broken.length = -4;
    EXPECT_TRUE(MacroWriteData::makeWriteData(broken, QByteArray::fromHex("01")).isEmpty());
}

// gtest builds a new fixture, and with it a new TempAppDir, for each test; the assertion in
// SetUp() keeps a test body from running without a valid one.
class CompiledMacroFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.isValid()); }

    TempAppDir app;
};

TEST_F(CompiledMacroFilesTest, MacrosAreFoundByTheirIndexRecord)
{
    // An int, a string and a double in lists of unequal length, so the comparison covers mixed
    // values as well as the nesting.
    const QList<QList<QVariant> > infos{{QVariant(1), QVariant(QStringLiteral("D100"))}, {QVariant(2.5)}};
    const QByteArray pool = poolBytes({{"\x1bLuaR-first", kstream({})}, {"\x1bLuaR-second", kstream(infos)}});
    ASSERT_TRUE(app.writeFile(QStringLiteral("compile/macros/pool"), pool));
    const QString path = CompiledMacroFiles::poolFilePath();
    EXPECT_TRUE(path.startsWith(app.path()));

    const auto first = CompiledMacroFiles::loadMacro(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, QByteArray("\x1bLuaR-first"));
    EXPECT_TRUE(first->infoLists.isEmpty());
    const auto second = CompiledMacroFiles::loadMacro(path, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, QByteArray("\x1bLuaR-second"));
    EXPECT_EQ(second->infoLists, infos);

    // Past the index the records are code bytes, whose spans lie past the end.
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(path, 2));
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(path, 1000000));
    // With 16-byte records this index times the record size does not fit in 32 bits, and index -1
    // would put the record at 4 - 16 = -12, before the file begins.
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(path, 0x7fffffff));
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(path, -1));
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(app.filePath(QStringLiteral("nothing")), 0));
}

TEST_F(CompiledMacroFilesTest, ARecordPointingPastTheEndGivesNoMacro)
{
    QByteArray pool = poolBytes({{"code", kstream({})}});
    pool.replace(8, 4, le32(5000));  // the code length
    ASSERT_TRUE(app.writeFile(QStringLiteral("compile/macros/pool"), pool));
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(CompiledMacroFiles::poolFilePath(), 0));

    // A fresh pool, so that the info offset is the only wrong field.
    pool = poolBytes({{"code", kstream({})}});
    // Taken as a signed 32-bit number this offset is -16, which a plain comparison with the file
    // size would let through.
    pool.replace(12, 4, le32(0xFFFFFFF0u));  // the info offset
    ASSERT_TRUE(app.writeFile(QStringLiteral("compile/macros/pool"), pool));
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(CompiledMacroFiles::poolFilePath(), 0));
}

TEST_F(CompiledMacroFilesTest, TheScreenFileMapsScreensAndKeysToMacroIds)
{
    ScreenMacroMap written;
    written[3][1] = {4, 5};
    written[CompiledMacroFiles::ProjectScreenId][0] = {7};
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        stream << written;
    }
    ASSERT_TRUE(app.writeFile(QStringLiteral("compile/macros/screen"), bytes));
    ScreenMacroMap read;
    ASSERT_TRUE(CompiledMacroFiles::readScreenMacroMap(CompiledMacroFiles::screenFilePath(), read));
    EXPECT_EQ(read, written);

    // A file cut short still counts as read but gives an empty map, whereas a missing file is a
    // failure. The map still holds the entries read above, so this also shows that old content is
    // dropped.
    ASSERT_TRUE(app.writeFile(QStringLiteral("compile/macros/screen"), bytes.left(bytes.size() - 3)));
    ASSERT_TRUE(CompiledMacroFiles::readScreenMacroMap(CompiledMacroFiles::screenFilePath(), read));
    EXPECT_TRUE(read.isEmpty());
    EXPECT_FALSE(CompiledMacroFiles::readScreenMacroMap(app.filePath(QStringLiteral("none")), read));
}
