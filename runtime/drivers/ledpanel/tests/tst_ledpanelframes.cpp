// The LED controller's frames: the ten requests byte for byte, which
// replies count as valid, and what the driver takes out of them.
#include "ledpanelframes.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace LedPanelFrames;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// `body` followed by its sum modulo 256.
QByteArray summed(const QByteArray &body)
{
    int sum = 0;
    for (char byte : body)
        sum += quint8(byte);
    return body + char(sum);
}

float floatAt(const QByteArray &data, int index)
{
    const quint32 pattern = qFromLittleEndian<quint32>(data.constData() + 4 * index);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

} // namespace

TEST(LedPanelFrames, TheFourRequestsCarryTheAddressTheirLengthAndSum)
{
    const struct
    {
        Request request;
        char address;
        QByteArray frame;
        int replySize;
    } cases[] = {
        {Request::Status, 0x07, hex("48070743484b2c"), 12},
        {Request::Energy, 0x07, hex("480707504d5245"), 20},
        {Request::Scan, 0x07, hex("4807085343414e7c"), 13},
        {Request::ReadAll, 0x07, hex("480708524c41447a"), 17},
        {Request::Status, 0x00, hex("48000743484b25"), 12},
        {Request::Status, char(0xF0), hex("48f00743484b15"), 12},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(request(c.request, c.address).toHex(), c.frame.toHex());
        EXPECT_EQ(replySize(c.request), c.replySize);
    }
}

TEST(LedPanelFrames, LedCommandsCarryModeNumberAndTheirParameter)
{
    const QByteArray parameters[] = {hex("10"), hex("14"), hex("01020304"), QByteArray(), hex("0506"), QByteArray()};
    const struct
    {
        int kind;
        char mode;
        char number;
        QByteArray frame;
        int replySize;
    } cases[] = {
        {1, 'D', 5, hex("48070b4c440005575310a9"), 10},
        {2, 'D', 5, hex("48070b4c44000544491490"), 10},
        {3, 'D', 5, hex("48070f4c440005534704010203049b"), 10},
        {4, 'D', 5, hex("48070a4c440005464276"), 31},
        {5, 'D', 5, hex("48070c4c440005574905069b"), 10},
        {6, 'D', 5, hex("48070a4c440005575095"), 10},
        // Kinds 1, 2, 5 and 6 carry the mode; 3 and 4 always 'D'.
        {1, 'A', 6, hex("48070b4c410006575310a7"), 10},
        {2, 'A', 6, hex("48070b4c4100064449148e"), 10},
        {3, 'A', 5, hex("48070f4c440005534704010203049b"), 10},
        {4, 'A', 5, hex("48070a4c440005464276"), 31},
        {5, 'A', 6, hex("48070c4c4100065749050699"), 10},
        {6, 'A', 6, hex("48070a4c410006575093"), 10},
    };
    for (const auto &c : cases) {
        const LedCommandData data{c.mode, c.number, parameters[c.kind - 1]};
        EXPECT_EQ(ledCommand(c.kind, 0x07, data).toHex(), c.frame.toHex()) << c.kind << c.mode;
        EXPECT_EQ(ledReplySize(c.kind), c.replySize) << c.kind;
    }
    for (int kind : {0, 7, 255}) {
        EXPECT_TRUE(ledCommand(kind, 0x07, {'D', 5, QByteArray()}).isNull()) << kind;
        EXPECT_EQ(ledReplySize(kind), 0) << kind;
    }
}

TEST(LedPanelFrames, AReplyIsValidWhenWholeWithItsSum)
{
    const QByteArray twelve = summed(hex("48070c01020304050607ff"));
    EXPECT_TRUE(isValid(twelve, 12));
    EXPECT_FALSE(isValid(twelve.left(11), 12));
    EXPECT_FALSE(isValid(twelve + '\0', 12));
    QByteArray damaged = twelve;
    damaged[4] = char(damaged.at(4) + 1);
    EXPECT_FALSE(isValid(damaged, 12));
    EXPECT_FALSE(isValid(QByteArray(), 0));
    // Sums wrap at 256; all zeros sum to zero.
    EXPECT_TRUE(isValid(QByteArray(10, '\0'), 10));
    EXPECT_FALSE(isValid(hex("ff0203"), 3));
    EXPECT_TRUE(isValid(hex("ff0201"), 3));
}

TEST(LedPanelFrames, TheFeedbackSumCoversBytes10To29Only)
{
    const QByteArray tail = summed(hex("0102030405060708090a0b0c0d0e0f1011121314"));
    const QByteArray reply = hex("ffffffffffffffffffff") + tail;
    ASSERT_EQ(reply.size(), 31);
    EXPECT_TRUE(isValidFeedback(reply));
    EXPECT_TRUE(isValidLedReply(4, reply));
    EXPECT_FALSE(isValidLedReply(1, reply));
    // The first ten bytes may be anything.
    QByteArray head = reply;
    head[0] = 0x00;
    head[9] = 0x42;
    EXPECT_TRUE(isValidFeedback(head));
    QByteArray damaged = reply;
    damaged[20] = char(damaged.at(20) ^ 1);
    EXPECT_FALSE(isValidFeedback(damaged));
    EXPECT_FALSE(isValidFeedback(reply.left(30)));
    // Other kinds sum their whole 10-byte reply.
    const QByteArray ten = summed(hex("480a0a4c4f4b00000f"));
    for (int kind : {1, 2, 3, 5, 6})
        EXPECT_TRUE(isValidLedReply(kind, ten)) << kind;
    EXPECT_FALSE(isValidLedReply(4, ten));
    EXPECT_FALSE(isValidLedReply(7, ten));
}

TEST(LedPanelFrames, ControllerAndLedInfoSwapTheirThirdAndFourthBytes)
{
    const QByteArray status = summed(hex("48070c" "1122334455667788"));
    ASSERT_EQ(status.size(), 12);
    EXPECT_EQ(controllerInfo(status).toHex(), QByteArray("1122443355667788"));
    const QByteArray feedback = hex("00010203040506070809" "0a0b0c0d0e0f" "101112131415161718191a1b1c1d" "00");
    EXPECT_EQ(ledInfo(feedback).toHex(), QByteArray("101113121415161718191a1b1c1d"));
}

TEST(LedPanelFrames, EnergyFieldsAreBigEndianAndScaledIntoFloats)
{
    const struct
    {
        QByteArray fields; // bytes 5 to 18
        float values[5];
    } cases[] = {
        {hex("0dac" "0929" "0001e240" "000003e8" "4000"), {3.5f, 234.5f, 12345.6f, 10.0f, 0.5f}},
        {hex("ffff" "ffff" "ffffffff" "ffffffff" "a000"), {65.535f, 6553.5f, 429496729.5f, 42949672.95f, 0.8f}},
        {hex("0000" "0000" "00000000" "00000000" "8000"), {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {hex("0001" "0001" "00000001" "00000001" "7fff"), {0.001f, 0.1f, 0.1f, 0.01f, 32767.0f / 32768.0f}},
    };
    for (const auto &c : cases) {
        const QByteArray reply = summed(hex("4807145045") + c.fields);
        ASSERT_EQ(reply.size(), 20);
        const QByteArray info = energyInfo(reply);
        ASSERT_EQ(info.size(), 20);
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(floatAt(info, i), c.values[i]) << c.fields.toHex().constData() << " field " << i;
    }
}

TEST(LedPanelFrames, ScanResultAndReadAllDataAreTheirMiddleBytes)
{
    const QByteArray result = summed(hex("48071253434e00000000" "01020304050607"));
    ASSERT_EQ(result.size(), ScanResultSize);
    EXPECT_EQ(scanResult(result).toHex(), QByteArray("01020304050607"));
    const QByteArray frame = summed(hex("480711524c41" "030b0c0d0e0f10111213"));
    ASSERT_EQ(frame.size(), ReadAllFrameSize);
    EXPECT_EQ(readAllData(frame).toHex(), QByteArray("030b0c0d0e0f10111213"));
}
