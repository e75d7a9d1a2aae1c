// The computer link's frames, sums and data conversion, and the address
// forms of the A-series and FX drivers, against the protocol's vectors.
#include "aj71address.h"
#include "complinkframe.h"
#include "complinktesting.h"
#include "fxcomplinkaddress.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(ComplinkFrames, RequestsCarryStationPcNumberCommandWaitHeadCountDataAndSum)
{
    const struct
    {
        quint8 station;
        const char *command;
        const char *head;
        int count;
        QByteArray data;
        ComplinkFormat format;
        QByteArray frame;
    } cases[] = {
        {0, "WR", "D0100", 1, "", ComplinkFormat::Format1, QByteArray("\x05" "00FFWR0D010001" "2B")},
        {0x1F, "WR", "D0100", 1, "", ComplinkFormat::Format1, request("1FFFWR0D010001")},
        {0, "QR", "D000100", 1, "", ComplinkFormat::Format1, request("00FFQR0D00010001")},
        {0, "QR", "D000100", 1, "", ComplinkFormat::Format4, request("00FFQR0D00010001", true)},
        {0, "BR", "M0000", 256, "", ComplinkFormat::Format1, request("00FFBR0M000000")},
        {3, "WW", "D0010", 2, "00AB1234", ComplinkFormat::Format1, request("03FFWW0D0010" "02" "00AB1234")},
        {0, "BW", "Y0000", 3, "101", ComplinkFormat::Format4, request("00FFBW0Y000003101", true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame.toHex().constData());
        EXPECT_EQ(ComplinkRequest(c.station, c.command, c.head, c.count, c.data, c.format), c.frame);
    }
}

TEST(ComplinkFrames, ConfirmationIsAckStationAndFF)
{
    EXPECT_EQ(ComplinkConfirmation(0, ComplinkFormat::Format1), QByteArray("\x06" "00FF"));
    EXPECT_EQ(ComplinkConfirmation(0x2C, ComplinkFormat::Format4), QByteArray("\x06" "2CFF\r\n"));
}

TEST(ComplinkFrames, ReplyLengthsFollowTheFormat)
{
    EXPECT_EQ(ComplinkDataReplyLength(256, ComplinkFormat::Format1), 264);
    EXPECT_EQ(ComplinkDataReplyLength(4 * 64, ComplinkFormat::Format4), 266);
    EXPECT_EQ(ComplinkAckLength(ComplinkFormat::Format1), 5);
    EXPECT_EQ(ComplinkAckLength(ComplinkFormat::Format4), 7);
    EXPECT_EQ(ComplinkNakLength(ComplinkFormat::Format1), 7);
    EXPECT_EQ(ComplinkNakLength(ComplinkFormat::Format4), 9);
}

TEST(ComplinkFrames, DataReplySumIsCheckedInEitherCase)
{
    // A reply whose own sum over "00FF77775" ETX is 0.
    const QByteArray sumsToZero = QByteArray("\x02" "00FF77775\x03");
    const struct
    {
        QByteArray reply;
        ComplinkFormat format;
        bool valid;
    } cases[] = {
        {QByteArray("\x02" "00FF2A5C\x03" "DA"), ComplinkFormat::Format1, true},
        {QByteArray("\x02" "00FF2A5C\x03" "da"), ComplinkFormat::Format1, true},
        {QByteArray("\x02" "00FF2A5C\x03" "DB"), ComplinkFormat::Format1, false},
        {QByteArray("\x02" "00FF2A5D\x03" "DA"), ComplinkFormat::Format1, false},
        {QByteArray("\x02" "00FF2A5C\x03" "DA\r\n"), ComplinkFormat::Format4, true},
        {QByteArray("\x02" "00FF2A5C\x03" "ZZ"), ComplinkFormat::Format1, false},
        // Sum characters that are not hexadecimal read as 0.
        {sumsToZero + "ZZ", ComplinkFormat::Format1, true},
        {sumsToZero + "00", ComplinkFormat::Format1, true},
        {QByteArray("\x02\x03" "03"), ComplinkFormat::Format1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toHex().constData());
        EXPECT_EQ(ComplinkReplySumIsValid(c.reply.constData(), c.reply.size(), c.format), c.valid);
    }
}

TEST(ComplinkFrames, ReplyFieldsAreReadAsHexadecimal)
{
    const QByteArray nak("\x15" "1FFE0A");
    EXPECT_EQ(ComplinkReplyStation(nak.constData()), 0x1F);
    EXPECT_EQ(ComplinkReplyPcNumber(nak.constData()), 0xFE);
    EXPECT_EQ(ComplinkNakCode(nak.constData()), 0x0A);
    EXPECT_EQ(ComplinkNakCodeText(nak.constData()), QByteArray("0A"));
    const QByteArray garbled("\x15" "G0FFxx");
    EXPECT_EQ(ComplinkReplyStation(garbled.constData()), -1);
    EXPECT_EQ(ComplinkNakCode(garbled.constData()), 0);
    EXPECT_EQ(ComplinkNakCodeText(garbled.constData()), QByteArray("xx"));
}

TEST(ComplinkFrames, DataConvertsBetweenFrameTextAndPanelBytes)
{
    EXPECT_EQ(ComplinkWordData(hex("ab00"), 1), QByteArray("00AB"));
    EXPECT_EQ(ComplinkWordData(hex("5c2a3412"), 2), QByteArray("2A5C1234"));
    EXPECT_EQ(ComplinkCounterData(hex("78563412ffffffff"), 2), QByteArray("12345678FFFFFFFF"));
    EXPECT_EQ(ComplinkBitData(hex("05"), 3), QByteArray("101"));
    EXPECT_EQ(ComplinkBitData(hex("ff01"), 10), QByteArray("1111111110"));

    EXPECT_EQ(ComplinkReplyWords(QByteArray("\x02" "00FFABCD").constData(), 1), hex("cdab"));
    EXPECT_EQ(ComplinkReplyWords(QByteArray("\x02" "00FFabcd0001").constData(), 2), hex("cdab0100"));
    EXPECT_EQ(ComplinkReplyCounters(QByteArray("\x02" "00FF12345678").constData(), 1), hex("78563412"));
    EXPECT_EQ(ComplinkReplyBits(QByteArray("\x02" "00FF101000001").constData(), 9), hex("0501"));
    // Data not of its form is no value.
    EXPECT_TRUE(ComplinkReplyWords(QByteArray("\x02" "00FFAB\x03" "D").constData(), 1).isEmpty());
    EXPECT_TRUE(ComplinkReplyCounters(QByteArray("\x02" "00FF1234567G").constData(), 1).isEmpty());
    EXPECT_TRUE(ComplinkReplyBits(QByteArray("\x02" "00FF1021").constData(), 4).isEmpty());
}

TEST(AJ71Addresses, HeadDevicesInFiveAndSevenCharacters)
{
    const struct
    {
        const char *address;
        const char *five;
        const char *seven;
    } cases[] = {
        {"D100", "D0100", "D000100"},
        {"d100", "D0100", "D000100"},
        {"D100.A", "D0100", "D000100"},
        {"F12", "F0012", "F000012"},
        {"M9000", "M9000", "M009000"},
        {"R3", "R0003", "R000003"},
        {"L10", "", "L000010"},
        {"S3", "", "S000003"},
        {"X1F", "X001F", "X00001F"},
        {"y7", "Y0007", "Y000007"},
        {"B0", "B0000", "B000000"},
        {"W1f", "W001F", "W00001F"},
        {"TV10", "TN010", "TV00010"},
        {"CV7", "CN007", "CV00007"},
        {"T5", "TC005", ""},
        {"C5", "CC005", ""},
        {"TN10", "", "TN00010"},
        {"cs5", "", "CS00005"},
        {"TV10.2", "TN010", "TV00010"},
        // No head device: an unknown letter, no number, one too long.
        {"Z100", "", ""},
        {"D", "", ""},
        {"", "", ""},
        {"D10000", "", "D010000"},
        {"D1000000", "", ""},
        {"X10000", "", "X010000"},
        {"TV1000", "", "TV01000"},
        {"TV100000", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(AJ71AddressToHeadDevice(QLatin1String(c.address), 5), QByteArray(c.five));
        EXPECT_EQ(AJ71AddressToHeadDevice(QLatin1String(c.address), 7), QByteArray(c.seven));
    }
}

TEST(AJ71Addresses, WordRegistersBitsAndSpecialRelays)
{
    const struct
    {
        const char *address;
        bool wordRegFive;
        bool wordRegSeven;
        int bit;
        bool specialRelay;
    } cases[] = {
        {"D100.A", true, true, 10, false},
        {"r0.f", true, true, 15, false},
        {"W1F.3", true, true, 3, false},
        {"TV10.2", true, false, 2, false},
        {"TN10.2", false, true, 2, false},
        {"CV3.0", true, false, 0, false},
        {"D100", true, true, -1, false},
        {"DX", false, false, -1, false},
        {"M100", false, false, -1, false},
        {"X10", false, false, -1, false},
        {"M9000", false, false, -1, true},
        {"M9255", false, false, -1, true},
        {"M8999", false, false, -1, false},
        {"M9", false, false, -1, false},
        {"m9000", false, false, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QLatin1String(c.address);
        EXPECT_EQ(AJ71IsWordReg(address, 5), c.wordRegFive);
        EXPECT_EQ(AJ71IsWordReg(address, 7), c.wordRegSeven);
        EXPECT_EQ(AJ71GetBitNo(address), c.bit);
        EXPECT_EQ(AJ71IsSpecialRelay(address), c.specialRelay);
    }
    EXPECT_EQ(AJ71BitWordAddress(QStringLiteral("D100.A")), QStringLiteral("D100"));
    EXPECT_EQ(AJ71BitWordAddress(QStringLiteral("W1F.3")), QStringLiteral("W1F"));
}

TEST(FxComplinkAddresses, HeadDevicesByLetterAndCommand)
{
    const struct
    {
        const char *address;
        const char *bits;
        const char *shortWords;
        const char *longWords;
        bool counter32;
    } cases[] = {
        {"X17", "X0017", "X0017", "X000017", false},
        {"x20", "X0020", "X0020", "X000020", false},
        {"Y7777", "Y7777", "Y7777", "Y007777", false},
        {"T10", "TS010", "TN010", "TN00010", false},
        {"TN10", "TS010", "TN010", "TN00010", false},
        {"M100", "M0100", "M0100", "M000100", false},
        {"D100", "D0100", "D0100", "D000100", false},
        {"R32767", "", "", "R032767", false},
        {"C199", "CS199", "CN199", "CN00199", false},
        {"C200", "CS200", "CN200", "CN00200", true},
        {"C235", "CS235", "CN235", "CN00235", true},
        {"T1000", "", "", "TN01000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const FxComplinkAddress address = FxComplinkAddress::parse(QLatin1String(c.address));
        ASSERT_TRUE(address.isValid());
        EXPECT_EQ(address.headDevice(FxComplinkAddress::BitHead), QByteArray(c.bits));
        EXPECT_EQ(address.headDevice(FxComplinkAddress::ShortWordHead), QByteArray(c.shortWords));
        EXPECT_EQ(address.headDevice(FxComplinkAddress::LongWordHead), QByteArray(c.longWords));
        EXPECT_EQ(address.isCounter32(), c.counter32);
    }
}

TEST(FxComplinkAddresses, TextsWithoutALetterOrANumberAreRefused)
{
    for (const char *text : {"100", "", "D", "X18", "X9", "D65536", "D10A", "_D1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FxComplinkAddress::parse(QLatin1String(text)).isValid());
    }
}
