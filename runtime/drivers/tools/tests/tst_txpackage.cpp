#include "txpackage.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(TxPackage, SectionsOfAppendedFields)
{
    TxPackage frame;
    EXPECT_TRUE(frame.appendWord(0x2211));
    frame.appendDWord(1);
    EXPECT_EQ(frame.byteArrayData().toHex(), QByteArray("112201000000"));
    EXPECT_EQ(frame.numberOfSections(), 2);
    EXPECT_EQ(frame.sectionSize(0), 2);
    EXPECT_EQ(frame.sectionSize(1), 4);
    EXPECT_EQ(frame.sectionStartIndex(0), 0);
    EXPECT_EQ(frame.sectionStartIndex(1), 2);
    EXPECT_EQ(frame.dataAt(1).toHex(), QByteArray("01000000"));

    frame.appendString(QStringLiteral("AB"));
    frame.appendSection(hex("0a0b0c"));
    frame.appendByte(0xFF);
    EXPECT_EQ(frame.numberOfSections(), 5);
    EXPECT_EQ(frame.dataAt(2), QByteArray("AB"));
    EXPECT_EQ(frame.dataAt(3).toHex(), QByteArray("0a0b0c"));
    EXPECT_EQ(frame.dataAt(4).toHex(), QByteArray("ff"));
    EXPECT_EQ(frame.totalSize(), 12);
}

TEST(TxPackage, InvalidSectionNumbers)
{
    TxPackage frame;
    frame.appendByte(1);
    for (int invalid : {-1, 1}) {
        EXPECT_FALSE(frame.validSectionNumber(invalid));
        EXPECT_EQ(frame.sectionStartIndex(invalid), -1);
        EXPECT_TRUE(frame.dataAt(invalid).isEmpty());
    }
    EXPECT_TRUE(frame.validSectionNumber(0));
}

TEST(TxPackage, CheckCharacters)
{
    TxPackage frame;
    frame.setData(hex("024142"));
    TxPackage lrcFrame;
    lrcFrame.setData(hex("024142"));

    frame.appendFCSAscii(0);
    EXPECT_EQ(frame.byteArrayData().mid(3), QByteArray("01"));
    lrcFrame.appendLRCAscii();
    EXPECT_EQ(lrcFrame.byteArrayData().mid(3), QByteArray("85"));

    TxPackage byteFrame;
    byteFrame.setData(hex("ff02"));
    byteFrame.appendLRCByte();
    EXPECT_EQ(byteFrame.byteArrayData().toHex(), QByteArray("ff0201"));

    TxPackage ascii;
    ascii.appendByte2Ascii(0x0A);
    ascii.appendByte2Ascii(0xBC);
    EXPECT_EQ(ascii.byteArrayData(), QByteArray("0ABC"));
    EXPECT_EQ(ascii.numberOfSections(), 2);
}

TEST(TxPackage, CalculateFCSLeavesOutTheTail)
{
    TxPackage frame;
    frame.setData(hex("0102040810"));
    EXPECT_EQ(TxPackage::calculateFCS(&frame, 0), 0x1F);
    EXPECT_EQ(TxPackage::calculateFCS(&frame, 2), 0x07);
    EXPECT_EQ(TxPackage::calculateFCS(&frame, frame.totalSize()), 0);
}

TEST(TxPackage, SizeHeldByAnotherSection)
{
    TxPackage frame;
    frame.setSectionSize({2, 1, -1});
    ASSERT_EQ(frame.totalSize(), 2);
    frame.setData(hex("aabb03112233"));
    EXPECT_EQ(frame.sectionSize(2), 3);
    EXPECT_EQ(frame.sectionStartIndex(2), 3);
    EXPECT_EQ(frame.dataAt(2).toHex(), QByteArray("112233"));

    frame.appendByte(0x44);
    EXPECT_EQ(frame.sectionStartIndex(3), 2);
}

TEST(TxPackage, SizeHeldByAnEmptySectionIsZero)
{
    TxPackage frame;
    frame.setSectionSize({1, 0, -1}); // section 2 sized by the empty section 1
    frame.setData(hex("0907"));
    EXPECT_EQ(frame.sectionSize(2), 0);
    EXPECT_TRUE(frame.dataAt(2).isEmpty());

    TxPackage self;
    self.setSectionSize({1, -1}); // section 1 sized by itself
    self.setData(hex("0502"));
    EXPECT_EQ(self.sectionSize(1), 2);
}

TEST(TxPackage, SetSectionSizeResizesForInPlaceWrites)
{
    TxPackage frame;
    frame.setSectionSize({1, 2});
    ASSERT_EQ(frame.totalSize(), 3);
    frame.data()[0] = 0x10;
    frame.data()[1] = 0x20;
    frame.data()[2] = 0x30;
    EXPECT_EQ(frame.dataAt(1).toHex(), QByteArray("2030"));
    EXPECT_TRUE(frame.setData(const_cast<char *>("xyz"), 2));
    EXPECT_EQ(frame.byteArrayData(), QByteArray("xy"));
    EXPECT_EQ(frame.numberOfSections(), 2);
}

TEST(TxPackage, TextAndHelpers)
{
    TxPackage frame;
    frame.appendByte(0x02);
    frame.appendString(QStringLiteral("AB"));
    EXPECT_EQ(frame.toString(), QStringLiteral("(0X2 0X41 0X42 ) : \x02" "AB"));
    EXPECT_EQ(TxPackage::arrayToInt(hex("fe01")), 0xFE);
    EXPECT_EQ(TxPackage::arrayToInt(QByteArray()), 0);
    EXPECT_TRUE(EmptyPackageSizeList().isEmpty());

    frame.clearAll();
    EXPECT_EQ(frame.totalSize(), 0);
    EXPECT_EQ(frame.numberOfSections(), 0);
}
