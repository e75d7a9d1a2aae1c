// RTU request frames and the CRC, against the worked frames of the Modbus
// serial line guide.
#include "modbuspdu.h"
#include "modbusrtuframe.h"

#include <gtest/gtest.h>

namespace {

// Compares whole request frames, given as hex text, with what the builders produce, then tests the
// CRC check and the reply sizes on their own. Builders that return a QByteArray are compared
// directly. Those that fill a caller's buffer go through a helper that turns buffer and length
// into a QByteArray, so both kinds meet the same expected bytes. Spaces in the hex text do not
// count, since fromHex skips them.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray fromBuffer(int (*build)(unsigned char *))
{
    unsigned char buffer[257] = {};
    const int length = build(buffer);
    // The explicit length keeps the zero bytes that most frames contain; without it the copy would
    // end at the first one.
    return QByteArray(reinterpret_cast<const char *>(buffer), length);
}

} // namespace

TEST(ModbusRtuFrame, ReadRequestsOfAllFourFunctions)
{
    EXPECT_EQ(MbRTUSlaveBuildReadDevicesRequest(1, 3, 0, 10), hex("01030000000AC5CD"));
    EXPECT_EQ(MbRTUSlaveBuildReadDevicesRequest(0x11, 3, 0x6B, 3), hex("1103006B00037687"));
    EXPECT_EQ(MbRTUSlaveBuildReadDevicesRequest(0x11, 1, 0x13, 0x25), hex("1101001300250E84"));
    EXPECT_EQ(fromBuffer([](unsigned char *b) { return MbRTUSlaveBuildReadDevicesRequest(b, 1, 3, 0, 10); }),
              hex("01030000000AC5CD"));
    // left(6) drops the CRC: only the address 0xFFFF and the count, high byte first, matter here.
    EXPECT_EQ(MbRTUSlaveBuildReadDevicesRequest(1, 4, 0xFFFF, 1).left(6), hex("0104FFFF0001"));
}

TEST(ModbusRtuFrame, WriteRequestsOfFunctions5_6_15_16)
{
    EXPECT_EQ(fromBuffer([](unsigned char *b) { return MbRTUSlaveBuildFn5Request(b, 0x11, 172, true); }),
              hex("110500ACFF004E8B"));
    EXPECT_EQ(fromBuffer([](unsigned char *b) { return MbRTUSlaveBuildFn5Request(b, 0x11, 172, false); }).left(6),
              hex("110500AC0000"));
    EXPECT_EQ(fromBuffer([](unsigned char *b) { return MbRTUSlaveBuildFn6Request(b, 0x11, 1, hex("0003")); }),
              hex("110600010003 9A9B"));
    EXPECT_EQ(fromBuffer([](unsigned char *b) {
                  return MbRTUSlaveBuildFn15Request(b, 0x11, 0x13, 10, hex("CD01"));
              }),
              hex("110F0013000A02CD01BF0B"));
    EXPECT_EQ(fromBuffer([](unsigned char *b) {
                  return MbRTUSlaveBuildFn16Request(b, 0x11, 1, 2, hex("000A0102"));
              }),
              hex("1110000100020400 0A0102C6F0"));
    EXPECT_EQ(MbRTUSlaveBuildFn16Request(0x11, 1, 2, hex("000A0102")), hex("11100001000204000A0102C6F0"));
}

TEST(ModbusRtuFrame, ByteCountIsTheDataLengthCutTo8Bits)
{
    const QByteArray data(256, '\x01');
    // 256 is 0x100, so the count byte at index 6 becomes 0 while all 256 data bytes still follow
    // it. The frame has 265 bytes, too many for the buffer in fromBuffer.
    const QByteArray frame = MbRTUSlaveBuildFn16Request(1, 0, 128, data);
    EXPECT_EQ(uchar(frame.at(6)), 0);
    EXPECT_EQ(frame.size(), 7 + 256 + 2);
}

TEST(ModbusRtuFrame, CheckCrcAcceptsOnlyTheRightTrailer)
{
    // The CRC travels low byte first, so C5CD passes and CDC5 fails. FFFF passes because a CRC
    // over no bytes keeps its start value 0xFFFF.
    const struct
    {
        QByteArray frame;
        bool sound;
    } cases[] = {
        {hex("01030000000AC5CD"), true},
        {hex("01030000000AC5CC"), false},
        {hex("01030000000ACDC5"), false},
        {hex("01830250F1"), false},
        {hex("018302C0F1"), true},
        {hex("FFFF"), true},
        {hex("FFFE"), false},
        {QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MbRTUSlaveCheckCRC(reinterpret_cast<const uchar *>(c.frame.constData()), uint(c.frame.size())),
                  c.sound)
            << c.frame.toHex().constData();
}

TEST(ModbusPdu, ReplyBodySizes)
{
    // A read's body is a byte count plus the data: 2008 bits fill 251 bytes. A write's body stays
    // at 4 bytes whatever the count.
    EXPECT_EQ(ModbusPdu::replyBodySize(ReadCoils, 2008), 1 + 251);
    EXPECT_EQ(ModbusPdu::replyBodySize(ReadDiscreteInputs, 1), 2);
    EXPECT_EQ(ModbusPdu::replyBodySize(ReadHoldingRegisters, 125), 251);
    EXPECT_EQ(ModbusPdu::replyBodySize(ReadInputRegisters, 1), 3);
    EXPECT_EQ(ModbusPdu::replyBodySize(WriteMultipleRegisters, 123), 4);
    EXPECT_EQ(ModbusPdu::replyBodySize(WriteSingleCoil, 1), 4);
}
