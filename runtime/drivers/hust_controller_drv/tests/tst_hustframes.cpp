// The tape frames the panel sends, the data and program replies it takes,
// and how a frame goes onto the line.
#include "hustfakeline.h"
#include "hustframes.h"
#include "hustline.h"
#include "husttesting.h"

#include <QRegExp>

#include <gtest/gtest.h>

namespace {

// Makes frames readable in failure messages, with a bar for each carriage return. It works on a
// copy because QByteArray::replace() changes its object in place.
QByteArray frameText(const QByteArray &frame)
{
    return QByteArray(frame).replace(HustFrames::DC2, "<DC2>").replace(HustFrames::DC4, "<DC4>").replace('\r', "|");
}

} // namespace

TEST(HustFrames, CommandFramesCarryTheirProgramsLinesAndValues)
{
    const struct
    {
        QByteArray frame;
        const char *text;
    } cases[] = {
        {HustFrames::doubleWordWrite(7, 255), "<DC2>%|O9012|N00007|d000000??|%<DC4>"},
        {HustFrames::doubleWordWrite(3, 0), "<DC2>%|O9012|N00003|d00000000|%<DC4>"},
        {HustFrames::doubleWordWrite(12, 4294967295u), "<DC2>%|O9012|N00012|d????????|%<DC4>"},
        {HustFrames::bitWrite(3, 0, false), "<DC2>%|O9014|N00003|d00|%<DC4>"},
        {HustFrames::bitWrite(100, 5, true), "<DC2>%|O9013|N00100|d05|%<DC4>"},
        {HustFrames::readList({"d12001"}), "<DC2>%|O9000|N0|v01|d12001|%<DC4>"},
        {HustFrames::stop(), "<DC2>%|O9000|N1|%<DC4>"},
        {HustFrames::programRequest(false), "<DC2>%|O9012|N10768|D000003>:|%<DC4>"},
        {HustFrames::programAnnounce(), "<DC2>%|O9012|N10768|D000003>9|%<DC4>"},
        {HustFrames::burn(), "<DC2>%|O9000|N100011|G10 P600 L01%<DC4>"},
        {HustFrames::programBody("G00 X1\nM30"), "<DC2>%G00 X1\nM30%<DC4>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frameText(c.frame), c.text);
}

TEST(HustFrames, FramesMatchTheirBytes)
{
    EXPECT_EQ(HustFrames::readList({"d00100", "d10800"}).toHex(),
              "12250d4f393030300d4e300d7630320d6430303130300d6431303830300d2514");
    EXPECT_EQ(HustFrames::stop().toHex(), "12250d4f393030300d4e310d2514");
    // 1002 is 0x3ea: the digits 3, 14 and 10 become 33, 3e and 3a, that is '3', '>' and ':'.
    EXPECT_EQ(HustFrames::doubleWordWrite(10768, 1002).toHex(),
              "12250d4f393031320d4e31303736380d64303030303033" "3e3a0d2514");
    EXPECT_EQ(HustFrames::bitWrite(100, 5, true).toHex(), "12250d4f393031330d4e30303130300d6430350d2514");
    EXPECT_EQ(HustFrames::programRequest(true).toHex(),
              "12250d4f393031320d4e31303736380d44303030303033" "3f310d2514");
    EXPECT_EQ(HustFrames::burn().size(), 31);
}

TEST(HustFrames, TheCountLineHoldsTwoDigits)
{
    QStringList keys;
    for (int i = 0; i < 99; ++i)
        keys << QString::asprintf("d%05d", i);
    EXPECT_TRUE(HustFrames::readList(keys).contains("\rv99\r"));
    // 14 bytes are the frame around the list, 4 the count line with its carriage return, and each
    // key takes 6 characters and a carriage return: 711 bytes in all.
    EXPECT_EQ(HustFrames::readList(keys).size(), 14 + 4 + 99 * 7);
}

// The fixed part is 25 bytes: 25 + 3 * 10 = 55 and 25 + 40 * 10 = 425.
TEST(HustFrames, RepliesAreLongerByTenBytesAKey)
{
    EXPECT_EQ(HustFrames::replyLength(3), 55);
    EXPECT_EQ(HustFrames::replyLength(40), 425);
}

// The field has its highest digit first, the cache its lowest byte first: 0000001> is 0x1e, or 30,
// and is stored as 1e 00 00 00. A field with a comma still matches the pattern, and decodes to 0.
TEST(HustFrames, ValueFieldsDecodeLeastSignificantByteFirst)
{
    const struct
    {
        const char *field;
        QByteArray bytes;
    } cases[] = {
        {"d0000001>", hex("1e000000")},
        {"d000003>:", hex("ea030000")},
        {"d????????", hex("ffffffff")},
        {"d00,00001", hex("00000000")},
    };
    for (const auto &c : cases) {
        const QString reply = QStringLiteral("H00000001\rv01\r") + QLatin1String(c.field) + QLatin1Char('\r');
        QRegExp pattern(HustFrames::replyPattern(1, false));
        ASSERT_EQ(pattern.indexIn(reply), 0) << c.field;
        const HustFrames::ValueSet set = HustFrames::decodeReply(pattern.cap(0), pattern.cap(1), pattern.cap(2), 1, {});
        EXPECT_EQ(set.values.toHex(), c.bytes.toHex()) << c.field;
        EXPECT_TRUE(set.complete);
    }
}

TEST(HustFrames, AShortFieldKeepsTheStoredValueInTheLenientForm)
{
    // A lenient field carries 5 to 8 digits: one of 4 is no reply at all.
    QRegExp lenient(HustFrames::replyPattern(2, true));
    EXPECT_LT(lenient.indexIn(QStringLiteral("\x12H0000001\rv02\rd0000001>\rd0001\r")), 0);

    // The second field has 5 digits, enough for the lenient pattern and too few for the strict
    // one. The match starts at 1 because the control character in front of the H is not part of
    // it.
    const QString reply = QStringLiteral("\x12H0000001\rv02\rd0000001>\rd00001\r");
    QRegExp strict(HustFrames::replyPattern(2, false));
    EXPECT_LT(strict.indexIn(reply), 0);
    ASSERT_EQ(lenient.indexIn(reply), 1);
    const QByteArray stored = hex("0100000002000000");
    // The first value is decoded to 30. The second is taken from the stored set and stays 2, and
    // `complete` turns false, so a caller can tell a patched set from a full reply.
    HustFrames::ValueSet set = HustFrames::decodeReply(lenient.cap(0), lenient.cap(1), lenient.cap(2), 2, stored);
    EXPECT_EQ(set.values.toHex(), "1e00000002000000");
    EXPECT_FALSE(set.complete);
    // Without a stored set of two values the set stays short.
    set = HustFrames::decodeReply(lenient.cap(0), lenient.cap(1), lenient.cap(2), 2, hex("01000000"));
    EXPECT_EQ(set.values.toHex(), "1e000000");
    EXPECT_FALSE(set.complete);
}

// The last opening mark decides. An older program in front of it is passed over, and when the last
// one has no end yet, the buffer is not whole even though a finished program precedes it. A
// program without text is whole and empty.
TEST(HustFrames, AProgramTextLiesBetweenTheLastMarks)
{
    const struct
    {
        QByteArray buffer;
        bool whole;
        QByteArray text;
    } cases[] = {
        {"\x12%\rO0001\nG00 X1\n%\x14", true, "O0001\nG00 X1\n"},
        {"junk\x12%\rold%\x14\x12%\rnew\n%\x14", true, "new\n"},
        {"\x12%\rO0001\nG00", false, {}},
        {"\x12%\rold%\x14\x12%\rnew", false, {}},
        {"\x12%\r%\x14", true, {}},
    };
    for (const auto &c : cases) {
        QByteArray text;
        EXPECT_EQ(HustFrames::programText(c.buffer, text), c.whole) << frameText(c.buffer).constData();
        EXPECT_EQ(text, c.text) << frameText(c.buffer).constData();
    }
}

// 711 bytes is the size of a read list with 99 keys, and goes out as 3 * 230 + 21.
TEST(HustLine, AFrameGoesOutInPiecesOf230Bytes)
{
    const struct
    {
        int size;
        QList<int> pieces;
    } cases[] = {{230, {230}}, {231, {230, 1}}, {711, {230, 230, 230, 21}}};
    for (const auto &c : cases) {
        HustFakeLine channel;
        HustLine line;
        line.setChannel(&channel);
        // The line's lock is taken by the caller and held over the whole frame, so its pieces stay
        // together on the line.
        QMutexLocker locker(&line.lock());
        EXPECT_TRUE(line.writeInPieces(QByteArray(c.size, 'x'), HustFrames::WritePieceSize));
        QList<int> sizes;
        for (const QByteArray &piece : channel.writes())
            sizes << piece.size();
        EXPECT_EQ(sizes, c.pieces) << c.size;
    }
}

TEST(HustLine, AFrameTheChannelTakesInPartIsNoGoodWrite)
{
    HustFakeLine channel;
    // The stop frame has 14 bytes and the channel takes 10. A short write counts as failed,
    // whether the frame goes out whole or in pieces.
    channel.setWriteLimit(10);
    HustLine line;
    line.setChannel(&channel);
    QMutexLocker locker(&line.lock());
    EXPECT_FALSE(line.write(HustFrames::stop()));
    EXPECT_FALSE(line.writeInPieces(QByteArray(231, 'x'), HustFrames::WritePieceSize));
}
