// PCCC in CIP: logical binary addresses and three address fields, the
// type/size descriptors both ways, the commands' bytes, and the replies
// (bounded, of this command) through a hook in memory.
#include "ciperror.h"
#include "cippccc.h"
#include "memorytarget.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

using HeapRead = std::unique_ptr<_PLC_Read, FreeBlock>;

// The block opens with a count of the bytes behind it, hence 1 + block[0]: "03 06 07 0a" is the
// count 3 and three address bytes.
QByteArray blockBytes(const uint8_t *block)
{
    return QByteArray(reinterpret_cast<const char *>(block), 1 + block[0]);
}

// The bit mask lies at bytes 11 to 14, low byte first, behind the count and address bytes that
// blockBytes() takes. For B3:1/31 only block[14] is set, to 0x80.
uint32_t bitMaskOf(const uint8_t *block)
{
    return uint32_t(block[11] | block[12] << 8 | block[13] << 16 | block[14] << 24);
}

// The requestor ID the library sends, as a target echoes it.
const QByteArray requestor = hex("074d001f3bbe38");

// An Execute PCCC reply carrying `pccc` behind the echoed requestor ID.
QByteArray executeReply(const QByteArray &pccc)
{
    // cb is the service 4b with the reply bit 80 set, and the zeros behind it report success, so
    // any refusal in such a reply comes from `pccc` itself.
    return unconnectedReply(hex("cb000000") + requestor + pccc);
}

} // namespace

TEST(PcccAddress, LogicalBinaryAddresses)
{
    const struct
    {
        const char *address;
        // After the count comes a flag byte with one bit per level given, then the levels. 06
        // stands for file and element, 0e adds a third number, 1e a fourth. A number too large for
        // one byte follows an ff, low byte first: 300 is 0x012c, so ff 2c 01.
        const char *bytes;
        // The number behind the slash picks one bit: /3 gives 1 << 3 = 0x8. A mnemonic can name a
        // bit too, as DN does bit 13, while ACC and PRE leave the mask 0. Bit 40 lies outside the
        // 32 bits: the address is still accepted, with mask 0.
        uint32_t bitMask;
    } cases[] = {
        {"N7:10/3", "03 06 07 0a", 0x8},
        {"T4:2.ACC", "04 0e 04 02 02", 0},
        {"T4:2.DN", "04 0e 04 02 00", 0x2000},
        {"T4:2.PRE", "04 0e 04 02 01", 0},
        {"R6:1.EN", "04 0e 06 01 00", 0x8000},
        {"N7:300", "05 06 07 ff 2c 01", 0},
        {"n7:0x10", "03 06 07 10", 0},
        {"N7:010", "03 06 07 08", 0},
        // After a mnemonic its letters are scanned again, a digit in it too.
        {"C5:0.CTL1", "05 1e 05 00 01 01", 0},
        {"PD9:0.KP", "04 0e 09 00 04", 0},
        {"B3:1/31", "03 06 03 01", 0x80000000u},
        {"B3:1/40", "03 06 03 01", 0},
    };
    for (const auto &c : cases) {
        uint8_t block[PLC_ADDRESS_BLOCK];
        ASSERT_GT(_BuildLogicalBinaryAddress(c.address, block), 0) << c.address;
        EXPECT_EQ(blockBytes(block).toHex(' '), QByteArray(c.bytes)) << c.address;
        EXPECT_EQ(bitMaskOf(block), c.bitMask) << c.address;
    }
    uint8_t block[PLC_ADDRESS_BLOCK];
    // The file takes flag bit 1, so the seven numbers behind it would need bits 2 to 8, one more
    // than the flag byte has.
    EXPECT_EQ(_BuildLogicalBinaryAddress("N7:1:2:3:4:5:6:7", block), -1) << "eight levels";
    // Flag byte, file and three times 3 bytes make 11, or 12 with the count, which would run into
    // the mask at byte 11.
    EXPECT_EQ(_BuildLogicalBinaryAddress("N7:300:300:300", block), -1) << "more level bytes than the block holds";
    EXPECT_EQ(_BuildLogicalBinaryAddress("N7:70000", block), -1);
}

TEST(PcccAddress, ThreeAddressFields)
{
    const struct
    {
        const char *address;
        int result;
        uint8_t fileType;
        int file;
        int element;
        int subElement;
    } cases[] = {{"N7:10", 0, 0x89, 7, 10, 0}, {"t4:2.1", 0, 0x86, 4, 2, 1}, {"B3:0/5", 0, 0x85, 3, 0, 5},
                 {"F8:255", 0, 0x8A, 8, 255, 0}, {"X1:0", -1, 0, 0, 0, 0},   {"N7", -1, 0x89, 7, 0, 0},
                 {"N7:", -1, 0x89, 7, 0, 0},     {"N7:1x", -1, 0x89, 7, 1, 0}};
    for (const auto &c : cases) {
        _PLC_Three_Address fields;
        EXPECT_EQ(_BuildThreeAddressField(c.address, &fields), c.result) << c.address;
        // For a refused address only the result is compared, so nothing is promised about what a
        // failed call leaves in the fields.
        if (c.result == 0) {
            EXPECT_EQ(fields.file_type, c.fileType) << c.address;
            EXPECT_EQ(fields.file, c.file) << c.address;
            EXPECT_EQ(fields.element, c.element) << c.address;
            EXPECT_EQ(fields.sub_element, c.subElement) << c.address;
        }
    }
}

TEST(PcccDescriptor, TypesAndSizes)
{
    EXPECT_EQ(_GetPLCDataSize(PLC_BYTE), 1);
    EXPECT_EQ(_GetPLCDataSize(PLC_TIMER), 6);
    EXPECT_EQ(_GetPLCDataSize(PLC_FLOAT), 4);
    EXPECT_EQ(_GetPLCDataSize(2), -1);
    const int mapped[] = {PLC_BYTE, PLC_INTEGER, PLC_INTEGER, PLC_INTEGER, PLC_FLOAT, PLC_TIMER, PLC_COUNTER};
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(_PLCDataType(n), mapped[n - 1]) << n;
    EXPECT_EQ(_PLCDataType(8), -1);

    const struct
    {
        int type;
        int count;
        // The third byte counts what follows it, the element descriptor plus the data: three
        // integers make 1 + 3 * 2 = 07, one timer 1 + 6 = 07. A float's element descriptor has two
        // bytes, 94 08, so two floats make 2 + 2 * 4 = 0a.
        const char *bytes;
    } cases[] = {{PLC_INTEGER, 3, "99 09 07 42"}, {PLC_TIMER, 1, "99 09 07 56"}, {PLC_BYTE, 2, "99 09 03 31"},
                 {PLC_FLOAT, 2, "99 09 0a 94 08"}};
    for (const auto &c : cases) {
        uint8_t out[5];
        const int length = _EncodePLCDataType(c.type, c.count, out);
        ASSERT_GT(length, 0) << c.type;
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out), length).toHex(' '), QByteArray(c.bytes)) << c.type;
        // And read back as a reply's descriptor.
        int type = 0;
        int size = 0;
        int count = 0;
        // No data needs to follow the descriptor here. The count comes from the size byte, (07 -
        // 1) / 2 = 3 integers, and the result is the bytes the descriptor took.
        EXPECT_EQ(_DecodePLCDataType(out, length, &type, &size, &count), length) << c.type;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, _GetPLCDataSize(c.type));
        EXPECT_EQ(count, c.count);
    }
    uint8_t out[5];
    EXPECT_EQ(_EncodePLCDataType(2, 1, out), -1);
    EXPECT_EQ(cip_errno(), E_UnsupportedDataType);
    // 127 integers make 1 + 254 = 255, the last sum one byte can express; 128 make 257.
    EXPECT_EQ(_EncodePLCDataType(PLC_INTEGER, 128, out), -1) << "255 bytes is what the size byte says at most";
    EXPECT_EQ(cip_errno(), E_BufferTooSmall);
}

TEST(PcccDescriptor, DecodedReplies)
{
    const struct
    {
        const char *name;
        const char *reply;
        int type;
        int count;
        QByteArray data;
    } good[] = {
        {"two integers", "4f003412 99 09 05 42 0100 feff", PLC_INTEGER, 2, hex("0100feff")},
        {"a float", "4f003412 99 09 06 94 08 0000c03f", PLC_FLOAT, 1, hex("0000c03f")},
        {"a size in two bytes", "4f003412 9a 09 0500 42 0100 0200", PLC_INTEGER, 2, hex("01000200")},
    };
    for (const auto &c : good) {
        const QByteArray reply = hex(c.reply);
        HeapRead read(_DecodePCCC(reinterpret_cast<const uint8_t *>(reply.constData()), reply.size()));
        ASSERT_TRUE(read) << c.name << cip_err_msg();
        EXPECT_EQ(read->type, c.type) << c.name;
        EXPECT_EQ(read->count, c.count) << c.name;
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(read->data), read->length), c.data) << c.name;
    }
    // In order: less data than 07 claims, no element descriptor, nothing behind the flag byte, a
    // header of three bytes instead of four, a size that leaves no element, a descriptor with
    // other length fields (b9), and STS 10 in front of good data.
    for (const char *bad : {"4f003412 99 09 07 42 0100", "4f003412 99 09 05", "4f003412 99", "4f0034",
                            "4f003412 99 09 01 42", "4f003412 b9 0900 05 42 0100 0200", "4f103412 99 09 05 42 01000200"}) {
        const QByteArray reply = hex(bad);
        EXPECT_FALSE(HeapRead(_DecodePCCC(reinterpret_cast<const uint8_t *>(reply.constData()), reply.size()))) << bad;
    }
}

TEST(PcccCommands, Bytes)
{
    uint8_t block[PLC_ADDRESS_BLOCK];
    _BuildLogicalBinaryAddress("N7:10", block);
    int size = 0;
    std::unique_ptr<uint8_t, FreeBlock> read(_BuildPLCReadDataRequest(0x1234, block, 2, &size));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(read.get()), size).toHex(' '),
              QByteArray("0f 00 34 12 68 00 00 02 00 06 07 0a 02 00"));
    // The data goes in as a pointer and an element count because it holds zero bytes. Two integers
    // are 4 bytes, so the descriptor's size byte is 1 + 4 = 05.
    std::unique_ptr<uint8_t, FreeBlock> write(_BuildPLCWriteDataRequest(0x1234, block, PLC_INTEGER, "\x05\0\x06\0", 2, &size));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(write.get()), size).toHex(' '),
              QByteArray("0f 00 34 12 67 00 00 02 00 06 07 0a 99 09 05 42 05 00 06 00"));
    // The 2 is a size in bytes here, one integer, where the typed read above counts elements.
    std::unique_ptr<uint8_t, FreeBlock> plus(_BuildPLCReadDataRequestPlus(0x1234, 7, 0x89, 300, 2, &size));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(plus.get()), size).toHex(' '),
              QByteArray("0f 00 34 12 a2 02 07 89 ff 2c 01 00"));
    std::unique_ptr<uint8_t, FreeBlock> bytes(_BuildPLCWriteBytesRequest(0x1234, 7, 0x89, 300, 0, "\x01\x02", 2, &size));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(bytes.get()), size).toHex(' '),
              QByteArray("0f 00 34 12 aa 02 07 89 ff 2c 01 00 01 02"));
    const uint16_t maskAndValue[2] = {0x0008, 0x0008};
    std::unique_ptr<uint8_t, FreeBlock> masked(_BuildPLCWriteWithMaskRequest(0x1234, 7, 0x89, 10, 0, maskAndValue, &size));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(masked.get()), size).toHex(' '),
              QByteArray("0f 00 34 12 ab 02 07 89 0a 00 08 00 08 00"));
    // The size field is one byte, so 255 is its limit. A refused command returns null and resets
    // size, which still held the length of the command before.
    EXPECT_FALSE(_BuildPLCWriteBytesRequest(1, 7, 0x89, 0, 0, QByteArray(256, 'x').constData(), 256, &size));
    EXPECT_EQ(size, 0);
    // A file number the one-byte field cannot hold would name another file.
    EXPECT_FALSE(_BuildPLCWriteBytesRequest(1, 263, 0x89, 0, 0, "\1\0", 2, &size));
    EXPECT_FALSE(_BuildPLCReadDataRequestPlus(1, 7, 0x89, 70000, 2, &size));
    EXPECT_FALSE(_BuildPLCWriteWithMaskRequest(1, 7, 0x89, 0, 256, maskAndValue, &size));
    EXPECT_EQ(cip_errno(), E_BufferTooSmall);
}

TEST(PcccExchange, MaskedWriteRefusedWithSts)
{
    MemoryTarget target;
    target.hook.replies.append(executeReply(hex("4f103412")));
    const uint16_t maskAndValue[2] = {0x0008, 0x0008};
    EXPECT_EQ(WriteMaskAndDataToPLC(target.session.get(), nullptr, nullptr, nullptr, 0, 0x1234, 7, 0x89, 300, 0,
                                    maskAndValue),
              16);
    EXPECT_EQ(cip_err_type(), CIP_ERR_PCCC);
    EXPECT_EQ(cip_errno(), 0x10);
    EXPECT_STREQ(cip_err_msg(), "PCCC error: 10H");
    // 4b is the service, 02 the path length in words, and 20 67 24 01 the path to class 67,
    // instance 1. The requestor ID opens with its own length, 07, and the PCCC command follows it.
    EXPECT_EQ(sentRequest(target.hook.sent.at(0)).toHex(' '),
              QByteArray("4b 02 20 67 24 01 07 4d 00 1f 3b be 38 0f 00 34 12 ab 02 07 89 ff 2c 01 00 08 00 08 00"));

    // STS f0 announces one more status byte, here 11. The write returns 0xF0 and leaves the
    // extended number at 0.
    target.hook.replies.append(executeReply(hex("4ff03412 11")));
    EXPECT_EQ(WriteMaskAndDataToPLC(target.session.get(), nullptr, nullptr, nullptr, 0, 0x1234, 7, 0x89, 3, 0,
                                    maskAndValue),
              0xF0);
    EXPECT_EQ(cip_ext_errno(), 0) << "a write records STS alone";
}

TEST(PcccExchange, TypedReadOfThisCommandOnly)
{
    // A reply counts only if its command byte is 4f, which is 0f with bit 40 set, and its TNS
    // matches: 35 12 is 0x1235, not 0x1234. STS f0 needs its extended byte, so with 06 behind it
    // the reply is a PCCC error and without it a reply too short. General status 08 is a message
    // router error, with no PCCC behind it.
    const struct
    {
        const char *name;
        QByteArray reply;
        int type;
        int err;
    } cases[] = {
        {"another TNS", executeReply(hex("4f003512 99 09 03 42 0700")), CIP_ERR_INTERNAL, E_InvalidReply},
        {"another command", executeReply(hex("4e003412 99 09 03 42 0700")), CIP_ERR_INTERNAL, E_InvalidReply},
        {"refused", executeReply(hex("4ff03412 06")), CIP_ERR_PCCC, 0xF0},
        {"EXT STS missing", executeReply(hex("4ff03412")), CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"requestor ID cut", unconnectedReply(hex("cb000000 074d00")), CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"header cut", executeReply(hex("4f00")), CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"data cut", executeReply(hex("4f003412 99 09 05 42 0700")), CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"message router refused", unconnectedReply(hex("cb000800")), CIP_ERR_MR, 0x08},
    };
    for (const auto &c : cases) {
        MemoryTarget target;
        target.hook.replies.append(c.reply);
        EXPECT_FALSE(HeapRead(_ReadPLCData(target.session.get(), nullptr, nullptr, nullptr, 0, 0, 0x1234, "N7:10", 2)))
            << c.name;
        EXPECT_EQ(cip_err_type(), c.type) << c.name;
        EXPECT_EQ(cip_errno(), c.err) << c.name;
    }
    MemoryTarget target;
    target.hook.replies.append(executeReply(hex("4f003412 99 09 05 42 0700 f8ff")));
    HeapRead read(_ReadPLCData(target.session.get(), nullptr, nullptr, nullptr, 0, 0, 0x1234, "N7:10/1", 2));
    ASSERT_TRUE(read) << cip_err_msg();
    EXPECT_EQ(read->mask, 2);
    // The address ended in /1, so the mask is 1 << 1 = 2. 7 has that bit set and -8 has not, while
    // the integer getter ignores the mask.
    EXPECT_EQ(_PCCC_GetValueAsBoolean(read.get(), 0), 1);
    EXPECT_EQ(_PCCC_GetValueAsBoolean(read.get(), 1), 0);
    EXPECT_EQ(_PCCC_GetValueAsInteger(read.get(), 1), -8);
    // An index past the end yields 0, which is also a valid value, so only cip_errno() tells the
    // two apart.
    EXPECT_EQ(_PCCC_GetValueAsInteger(read.get(), 2), 0);
    EXPECT_EQ(cip_errno(), E_RangeError);
    EXPECT_FLOAT_EQ(_PCCC_GetValueAsFloat(read.get(), 0), 7.0f);
}

TEST(PcccExchange, ConnectedRepliesAreExecutePcccReplies)
{
    ConnectedMemoryTarget target;
    // cc is the reply to another service. That alone gets it refused, as its status is 0 and the
    // PCCC reply inside is well formed.
    target.reply = [](const QByteArray &) { return hex("cc000000") + requestor + hex("4f003412"); };
    int size = 0;
    const QByteArray command = hex("0f003412 a2 02 07 89 0a 00");
    EXPECT_FALSE(_SendConnectedPCCCRequest(target.session.get(), target.connection.get(), nullptr,
                                           reinterpret_cast<const uint8_t *>(command.constData()), command.size(),
                                           &size));
    EXPECT_EQ(cip_errno(), E_UnsolicitedMsg);

    target.reply = [](const QByteArray &) { return hex("cb000000") + requestor + hex("4f003412 2a00"); };
    int16_t value = 0;
    EXPECT_EQ(_ReadPLCData_ExPlus(target.session.get(), target.connection.get(), nullptr, nullptr, 0, 0, 0x1234, 7,
                                  0x89, 10, 2, &value),
              1)
        << cip_err_msg();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(sentMessage(target.hook.sent.last()).toHex(' '),
              QByteArray("4b 02 20 67 24 01 07 4d 00 1f 3b be 38 0f 00 34 12 a2 02 07 89 0a 00"));
    // Fewer bytes than asked: nothing copied.
    EXPECT_EQ(_ReadPLCData_ExPlus(target.session.get(), target.connection.get(), nullptr, nullptr, 0, 0, 0x1234, 7,
                                  0x89, 10, 4, &value),
              0);
    EXPECT_EQ(cip_errno(), E_InvalidReply);

    // Raw to a DH+ proxy: the routing block, then the command, both ways.
    const QByteArray routing = hex("0100 0200 0000 0300");
    // With a routing block, neither the service header nor the requestor ID is sent, and the reply
    // comes back without them too. The lambda holds `routing` by reference, so `routing` must live
    // for as long as the target may be asked for a reply.
    target.reply = [&routing](const QByteArray &message) {
        EXPECT_EQ(message.left(8), routing);
        return routing + hex("4f003412 2a00");
    };
    std::unique_ptr<uint8_t, FreeBlock> reply(_SendConnectedPCCCRequest(
        target.session.get(), target.connection.get(), reinterpret_cast<const uint8_t *>(routing.constData()),
        reinterpret_cast<const uint8_t *>(command.constData()), command.size(), &size));
    ASSERT_TRUE(reply) << cip_err_msg();
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply.get()), size).toHex(), QByteArray("4f0034122a00"));
}

TEST(PcccValues, FloatsAsIntegersStayInRange)
{
    // NaN, 1e30 and -1e30, then -2.75.
    const QByteArray reply = hex("4f000101 99 09 12 94 08 0000c0ff cdcc4c71 cdcc4cf1 000030c0");
    HeapRead read(_DecodePCCC(reinterpret_cast<const uint8_t *>(reply.constData()), reply.size()));
    ASSERT_TRUE(read) << cip_err_msg();
    ASSERT_EQ(read->count, 4);
    // Casting NaN or a float beyond the range of int is undefined in C++, so these cases need an
    // answer of their own: 0 for NaN, the nearest limit for the others.
    EXPECT_EQ(_PCCC_GetValueAsInteger(read.get(), 0), 0);
    EXPECT_TRUE(std::isnan(_PCCC_GetValueAsFloat(read.get(), 0)));
    EXPECT_EQ(_PCCC_GetValueAsInteger(read.get(), 1), INT_MAX);
    EXPECT_EQ(_PCCC_GetValueAsInteger(read.get(), 2), INT_MIN);
    // The fraction is cut off towards zero; rounding down would give -3.
    EXPECT_EQ(_PCCC_GetValueAsInteger(read.get(), 3), -2);
    // This block was decoded without an address and so without a bit to pick: the Boolean getter
    // returns the whole integer value, not 1.
    EXPECT_EQ(_PCCC_GetValueAsBoolean(read.get(), 1), INT_MAX);
}
