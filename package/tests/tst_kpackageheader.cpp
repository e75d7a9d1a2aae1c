/*
 * Sets header fields one by one and compares the generated 36 bytes with literal ones, so that a
 * change in field order, width, byte order or padding shows at once. The model has its own
 * helpers, which build a header around a name and cut the field out again. Version and checksum
 * functions are also called directly, without a header object, as they depend on their arguments
 * alone.
 */
#include "kpackageheader.h"
#include "messagecapture.h"

#include <gtest/gtest.h>

namespace {

QByteArray headerWithModel(const QString &model)
{
    KPackageHeader header;
    header.setModel(model);
    return header.generateHeader();
}

QByteArray modelField(const QByteArray &header)
{
    // Five integers of 4 bytes each come before the model, hence byte 20.
    return header.mid(20, KPackageHeader::ModelSize);
}

} // namespace

TEST(KPackageHeader, LaysTheFieldsOutLittleEndianWithNoGaps)
{
    KPackageHeader header;
    header.setType(KPackageHeader::FirmwarePackage);
    header.setVersion(2001);
    header.setOffset(36);
    header.setLength(3);
    header.setChecksum(6);

    const QByteArray bytes = header.generateHeader();
    ASSERT_EQ(bytes.size(), 36);
    // 2001 is 0x7d1, so its low byte d1 comes first; 36 is 0x24.
    EXPECT_EQ(bytes.left(20).toHex(' '), QByteArray("01 00 00 00 d1 07 00 00 24 00 00 00 03 00 00 00 06 00 00 00"));
    EXPECT_EQ(modelField(bytes), QByteArray(16, '\0'));
}

TEST(KPackageHeader, WritesEveryBitOfTheIntegers)
{
    KPackageHeader header;
    header.setType(KPackageHeader::BiosPackage);
    // Negative numbers go out as their two's complement bits (-2 as fe ff ff ff), and a checksum
    // above 0x7fffffff keeps its top bit.
    header.setVersion(-2);
    header.setOffset(0x12345678);
    header.setLength(-1);
    header.setChecksum(0xfedcba98u);

    EXPECT_EQ(header.generateHeader().left(20).toHex(' '),
              QByteArray("04 00 00 00 fe ff ff ff 78 56 34 12 ff ff ff ff 98 ba dc fe"));
}

TEST(KPackageHeader, KeepsTheModelInSixteenZeroPaddedBytes)
{
    struct Case {
        QString model;
        QByteArray field;
    };
    // Twenty letters are cut to 16, and a name of exactly 16 fills the field with no zero byte
    // behind it. The a-umlaut takes the single byte e4, its Latin-1 code, where UTF-8 would need
    // two.
    const Case cases[] = {
        {QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QByteArray("ABCDEFGHIJKLMNOP")},
        {QStringLiteral("PANEL-1234567890"), QByteArray("PANEL-1234567890")},
        {QStringLiteral("X10"), QByteArray("X10") + QByteArray(13, '\0')},
        {QString(), QByteArray(16, '\0')},
        {QStringLiteral("K\u00e4se"), QByteArray("K\xe4se") + QByteArray(12, '\0')},
    };
    for (const Case &c : cases) {
        const QByteArray header = headerWithModel(c.model);
        ASSERT_EQ(header.size(), 36) << c.model.toStdString();
        EXPECT_EQ(modelField(header), c.field) << c.model.toStdString();
    }
}

TEST(KPackageHeader, ASecondModelReplacesTheFirstWhole)
{
    KPackageHeader header;
    header.setModel(QStringLiteral("LONGMODELNAME"));
    // The shorter name has to clear the rest of the longer one, or the field would read
    // "ABNGMODELNAME".
    header.setModel(QStringLiteral("AB"));
    EXPECT_EQ(modelField(header.generateHeader()), QByteArray("AB") + QByteArray(14, '\0'));
}

TEST(KPackageHeader, EveryVersionTextGivesTheOneFirmwareVersion)
{
    for (const QString &text : {QString(), QStringLiteral("1.0.3"), QStringLiteral("2001"), QStringLiteral("V9")})
        EXPECT_EQ(KPackageHeader::makeVersion(text), 2001) << text.toStdString();

    KPackageHeader header;
    header.setVersion(QStringLiteral("3.4.5"));
    // The version is the second integer, bytes 4 to 7.
    EXPECT_EQ(header.generateHeader().mid(4, 4).toHex(), QByteArray("d1070000"));
}

TEST(KPackageHeader, TellsTheStoredVersionOnTheDebugChannel)
{
    // The capture must exist before setVersion runs, or the message would be gone.
    MessageCapture capture;
    KPackageHeader header;
    header.setVersion(QStringLiteral("any"));
    const QStringList lines = capture.linesContaining(QStringLiteral("KPackageHeader::setVersion"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("KPackageHeader::setVersion(int ver) 2001 2001"));
}

TEST(KPackageHeader, GivesTheVersionAsPlainDecimalText)
{
    EXPECT_EQ(KPackageHeader::toVersionString(2001), QStringLiteral("2001"));
    EXPECT_EQ(KPackageHeader::toVersionString(7), QStringLiteral("7"));
    EXPECT_EQ(KPackageHeader::toVersionString(-12), QStringLiteral("-12"));
}

TEST(KPackageHeader, SumsTheBytesModuloTwoToTheThirtySecond)
{
    struct Case {
        const char *name;
        QByteArray data;
        unsigned int checksum;
    };
    // 0x80 + 0xff is 128 + 255 = 383 = 0x17f; signed bytes would give -129. 16843010 * 255 is
    // 4294967550, or 2^32 + 254, so 254 is left after the wrap.
    const Case cases[] = {
        {"nothing", QByteArray(), 0},
        {"01 02 03", QByteArray::fromHex("010203"), 6},
        {"bytes above 127 count unsigned", QByteArray::fromHex("80ff"), 0x17f},
        {"16843010 bytes of FF wrap", QByteArray(16843010, '\xff'), 254},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KPackageHeader::calculateChecksum(c.data), c.checksum) << c.name;
        EXPECT_EQ(KPackageHeader::calculateChecksumByte(reinterpret_cast<const unsigned char *>(c.data.constData()),
                                                        c.data.size()),
                  c.checksum)
            << c.name;
    }
}

TEST(KPackageHeader, SumsNothingForNoOrANegativeLength)
{
    const unsigned char data[] = {9, 9, 9};
    EXPECT_EQ(KPackageHeader::calculateChecksumByte(data, 0), 0u);
    EXPECT_EQ(KPackageHeader::calculateChecksumByte(data, -1), 0u);
    // The lowest int is written as a difference because 2147483648 alone does not fit an int.
    EXPECT_EQ(KPackageHeader::calculateChecksumByte(data, -2147483647 - 1), 0u);
    EXPECT_EQ(KPackageHeader::calculateChecksumByte(data, 2), 18u);
}
