// The MES link's frames: the registration ask of the host, the CRC, the
// length byte and the text field the panel turns.
#include "mesframes.h"

#include <gtest/gtest.h>

using namespace MesFrames;

// Checks the frame functions on plain byte arrays, without a channel. A frame is four magic bytes,
// two length bytes with the low one first, the data and a four-byte CRC; the tests build it with
// frame(), take it apart with restLength() and hasRightCrc(), and turn its text with
// withTextField().
TEST(MesFrames, TheRegistrationAskCarriesItsCrc)
{
    const QByteArray ask = QByteArray::fromHex("2176FECB07000" "1A2A2DD0D");
    ASSERT_EQ(restLength(ask.left(HeaderSize)), 5);
    EXPECT_TRUE(hasRightCrc(0x07, ask.mid(HeaderSize)));
    EXPECT_EQ(frame(QByteArray(1, '\x01')), ask);
    // Flips one bit in each CRC byte in turn, so a check that compares only some of the four
    // fails.
    for (int i = ask.size() - CrcSize; i < ask.size(); ++i) {
        QByteArray damaged = ask;
        damaged[i] = char(damaged.at(i) ^ 0x01);
        EXPECT_FALSE(hasRightCrc(0x07, damaged.mid(HeaderSize))) << i;
    }
}

// The result is the low length byte less the two length bytes, kept to one byte: 07 gives 5, 38
// gives 54 whatever the high byte, and 01 wraps to 255. A wrong magic or a header under six bytes
// gives 0.
TEST(MesFrames, TheRestLengthComesFromTheLowLengthByte)
{
    const struct
    {
        const char *header;
        int rest;
    } cases[] = {
        {"2176FECB0700", 5},   {"2176FECB0200", 0},   {"2176FECB0100", 255}, {"2176FECB0000", 254},
        {"2176FECB3877", 54},  {"2176FECA0700", 0},   {"2176FECB07", 0},     {"00002176FECB", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(restLength(QByteArray::fromHex(c.header)), c.rest) << c.header;
}

TEST(MesFrames, ARestWithoutRoomForTypeAndCrcHasNoRightCrc)
{
    // The four bytes are the CRC of magic, 06 00 alone.
    const QByteArray crcOnly = checkSum(QByteArray::fromHex("2176FECB0600"));
    // The CRC itself matches, but length 06 covers only length field and CRC, so the missing type
    // byte must decide.
    EXPECT_FALSE(hasRightCrc(0x06, crcOnly));
    EXPECT_FALSE(hasRightCrc(0x03, QByteArray(1, '\x01')));
    EXPECT_FALSE(hasRightCrc(0x02, QByteArray()));
}

TEST(MesFrames, TheLengthFieldCountsItselfTheDataAndTheCrc)
{
    const QByteArray report = frame(QByteArray(50, '\0'));
    EXPECT_EQ(report.size(), 60);
    // 2 + 50 + 4 = 56, or 38 hex; the magic is not counted, hence 60 bytes in all.
    EXPECT_EQ(report.mid(4, 2).toHex(), "3800");
    EXPECT_EQ(frame(QByteArray(6, '\0')).mid(4, 2).toHex(), "0c00");
    EXPECT_EQ(frame(QByteArray(86, '\0')).mid(4, 2).toHex(), "5c00");
    EXPECT_EQ(frame(QByteArray(86, '\0')).size(), 96);
}

TEST(MesFrames, TheTextFieldGoesOutReversedWithStarsForZeros)
{
    QByteArray data(50, '\x11');
    data.replace(TextFieldOffset, TextFieldSize, QByteArray::fromHex("4142") + QByteArray(30, '\0'));
    const QByteArray sent = withTextField(frame(data));
    ASSERT_EQ(sent.size(), 60);
    // Frame offset 10 is the six-byte header plus data offset 4. 41 42 and thirty zeros leave as
    // thirty stars, then 42 41.
    EXPECT_EQ(sent.mid(10, 32), QByteArray(30, '*') + "BA");
    EXPECT_EQ(sent.mid(6, 4), QByteArray(4, '\x11'));
    EXPECT_EQ(sent.mid(42, 14), QByteArray(14, '\x11'));
    // The CRC must be computed again after the text has changed.
    EXPECT_EQ(sent.right(CrcSize), checkSum(sent.left(56)));
    // Bytes other than 00 only change places.
    data.replace(TextFieldOffset, TextFieldSize, QByteArray("0123456789abcdefghijklmnopqrstuv"));
    EXPECT_EQ(withTextField(frame(data)).mid(10, 32), QByteArray("vutsrqponmlkjihgfedcba9876543210"));
}

TEST(MesFrames, AFrameTooShortForTheTextFieldStaysAsItIs)
{
    // Six data bytes end before the text field does, at data offset 36.
    const QByteArray report = frame(QByteArray::fromHex("030102030405"));
    EXPECT_EQ(withTextField(report), report);
}
