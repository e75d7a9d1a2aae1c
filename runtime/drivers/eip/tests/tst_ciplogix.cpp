// Read Tag and Write Tag requests, their replies decoded (and refused when
// they announce more than they carry), the value getters and the
// multiple-service reply table.
#include "ciperror.h"
#include "ciplogix.h"
#include "memorytarget.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits, so the blanks in the test data only set
    // fields apart.
    return QByteArray::fromHex(text);
}

using HeapRead = std::unique_ptr<_LGX_Read, FreeBlock>;

// A connected reply item holding `reply`, as _ConnectedSend hands it out.
QByteArray connectedItem(const QByteArray &reply)
{
    // The item length counts the two-byte sequence number in front of the reply, hence 2 + size;
    // the sequence number here is 1.
    return le16(ITEM_CONNECTED_DATA) + le16(uint16_t(2 + reply.size())) + le16(1) + reply;
}

// Only a view of the bytes: the array must outlive the returned pointer and stay unmodified while
// it is used.
const _Cpf_Item *asItem(const QByteArray &bytes)
{
    return reinterpret_cast<const _Cpf_Item *>(bytes.constData());
}

} // namespace

TEST(LogixTypes, SizesByCode)
{
    const struct
    {
        int type;
        int size;
    } cases[] = {{LGX_BOOL, 1}, {LGX_SINT, 1}, {LGX_USINT, 1}, {LGX_INT, 2}, {LGX_UINT, 2}, {LGX_DINT, 4},
                 {LGX_UDINT, 4}, {LGX_REAL, 4}, {LGX_DWORD, 4}, {LGX_LREAL, 8}, {LGX_STRING, -1}, {0xC5, -1}};
    for (const auto &c : cases) {
        // Resets the stored error, so that a failure left by an earlier row cannot satisfy the
        // check of this one.
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
        EXPECT_EQ(_GetLGXDataSize(c.type), c.size) << c.type;
        EXPECT_EQ(cip_errno(), c.size < 0 ? E_UnsupportedDataType : E_Success) << c.type;
    }
    // Here the argument is a position, not a type code: 1 and 5 are the ends of the accepted
    // range, 0 and 6 lie just outside and give -1.
    EXPECT_EQ(_LGXDataType(1), LGX_BOOL);
    EXPECT_EQ(_LGXDataType(5), LGX_REAL);
    EXPECT_EQ(_LGXDataType(6), -1);
    EXPECT_EQ(_LGXDataType(0), -1);
}

TEST(LogixRead, RequestAndDecodedDints)
{
    ConnectedMemoryTarget target;
    QByteArray values;
    for (int i = 0; i < 10; ++i)
        values += le32(uint32_t(1000 * i - 3));
    // The reply is the request's service with the top bit set (4c becomes cc), a zero status, the
    // type code in little-endian order and then the values.
    target.reply = [&values](const QByteArray &) { return hex("cc000000 c400") + values; };
    HeapRead read(_ReadLgxData(target.session.get(), target.connection.get(), "DintArray", 10));
    ASSERT_TRUE(read) << cip_err_msg();
    // The path length counts 16-bit words: 91, 09, nine letters and a pad byte are 12 bytes, so
    // 06. The pad is there because the name has an odd length. The element count 10 follows as 0a
    // 00.
    EXPECT_EQ(sentMessage(target.hook.sent.at(0)).toHex(' '),
              QByteArray("4c 06 91 09 44 69 6e 74 41 72 72 61 79 00 0a 00"));
    EXPECT_EQ(read->type, LGX_DINT);
    EXPECT_EQ(read->count, 10);
    EXPECT_EQ(read->elem_size, 4);
    // length is in bytes, and count follows from it: 40 / 4 = 10.
    EXPECT_EQ(read->length, 40);
    EXPECT_EQ(GetLGXValueAsByteArray(read.get()), values);
    EXPECT_EQ(int32_t(GetLGXValueAsUInt32(read.get(), 0)), -3);
    EXPECT_EQ(GetLGXValueAsUInt32(read.get(), 9), 8997u);
    EXPECT_EQ(_GetLGXValueAsInteger(read.get(), 2), 1997u);
    // A successful read also leaves the success message behind, so callers can tell it from an
    // earlier failure.
    EXPECT_STREQ(cip_err_msg(), "Internal: success");
}

TEST(LogixRead, Strings)
{
    // Text comes as one length byte and that many characters. The count stays 1 and the text
    // length goes into elem_size. A length of zero is a valid empty string, not a failed read.
    const struct
    {
        const char *reply;
        int elementSize;
        int length;
        QByteArray value;
    } cases[] = {{"cc000000 da00 05 48656c6c6f", 5, 5, "Hello"}, {"cc000000 da00 00", 0, 0, QByteArray()}};
    for (const auto &c : cases) {
        ConnectedMemoryTarget target;
        target.reply = [&c](const QByteArray &) { return hex(c.reply); };
        HeapRead read(_ReadLgxData(target.session.get(), target.connection.get(), "StringTag", 1));
        ASSERT_TRUE(read) << c.reply << cip_err_msg();
        EXPECT_EQ(read->type, LGX_STRING);
        EXPECT_EQ(read->count, 1);
        EXPECT_EQ(read->elem_size, c.elementSize);
        EXPECT_EQ(read->length, c.length);
        EXPECT_EQ(GetLGXValueAsByteArray(read.get()), c.value);
    }
}

TEST(LogixRead, RefusalsAndBadReplies)
{
    // A refusal is stored as the status word in little-endian order: ff 01 is 0x01FF, where 01 is
    // the number of additional words, and 05 21 is then 0x2105. The other rows are malformed: two
    // bytes where a DINT needs four, nine characters announced with three present, two additional
    // words announced with one present. All of them must give null, never a partly filled result.
    const struct
    {
        const char *name;
        const char *reply;
        int type;
        int err;
        int ext;
        const char *message;
    } cases[] = {
        {"no such tag", "cc000400", CIP_ERR_AB, 0x0004, 0, "AB error: 0004H"},
        {"beyond the end", "cc00ff01 0521", CIP_ERR_AB, 0x01FF, 0x2105, "AB error: 01FFH, 2105H"},
        {"partial", "cc000600", CIP_ERR_AB, 0x0006, 0, "AB error: 0006H"},
        {"the write's reply", "cd000000", CIP_ERR_INTERNAL, E_LgxReplyEmpty, 0, "Internal: unknown error"},
        {"another service", "8e000000", CIP_ERR_INTERNAL, E_UnsupportedService, 0, "Internal: unsupported service"},
        {"no type", "cc000000 c4", CIP_ERR_INTERNAL, E_ReplyTooShort, 0, "Internal: unknown error"},
        {"no element", "cc000000 c400 0102", CIP_ERR_INTERNAL, E_LgxReplyEmpty, 0, "Internal: unknown error"},
        {"unknown type", "cc000000 a002 01020304", CIP_ERR_INTERNAL, E_LgxReplyEmpty, 0, "Internal: unknown error"},
        {"string longer than the reply", "cc000000 da00 09 414243", CIP_ERR_INTERNAL, E_ReplyTooShort, 0,
         "Internal: unknown error"},
        {"string without its length", "cc000000 da00", CIP_ERR_INTERNAL, E_ReplyTooShort, 0, "Internal: unknown error"},
        {"additional status cut", "cc00ff02 0521", CIP_ERR_INTERNAL, E_ReplyTooShort, 0, "Internal: unknown error"},
        {"three bytes", "cc0000", CIP_ERR_INTERNAL, E_ReplyTooShort, 0, "Internal: unknown error"},
    };
    for (const auto &c : cases) {
        ConnectedMemoryTarget target;
        target.reply = [&c](const QByteArray &) { return hex(c.reply); };
        EXPECT_FALSE(HeapRead(_ReadLgxData(target.session.get(), target.connection.get(), "DintTag", 1))) << c.name;
        EXPECT_EQ(cip_err_type(), c.type) << c.name;
        EXPECT_EQ(cip_errno(), c.err) << c.name;
        EXPECT_EQ(cip_ext_errno(), c.ext) << c.name;
        EXPECT_STREQ(cip_err_msg(), c.message) << c.name;
    }
}

TEST(LogixRead, TagThatIsNoPathSendsNothing)
{
    ConnectedMemoryTarget target;
    // The unclosed bracket makes the path fail to build, so the read ends before the hook is
    // called.
    EXPECT_FALSE(HeapRead(_ReadLgxData(target.session.get(), target.connection.get(), "Tank[3", 1)));
    EXPECT_TRUE(target.hook.sent.isEmpty());
    // Starts at 5 so that the builder is seen to set the size to 0 when it fails.
    int size = 5;
    EXPECT_FALSE(_BuildLgxReadDataRequest("A[", 1, &size));
    EXPECT_EQ(size, 0);
}

TEST(LogixWrite, RequestsByType)
{
    // The table takes the bytes of both numbers straight from memory. 1.5f is 0x3FC00000, which
    // gives the expected 00 00 c0 3f on a little-endian host.
    const float real = 1.5f;
    const double lreal = -2.25;
    // For LGX_STRING count is the number of characters, yet the request announces one element and
    // puts the length in a byte of its own: "AB" ends in 01 00 02 41 42. For the other types count
    // is the number of elements.
    const struct
    {
        const char *name;
        _LGX_Data_Type type;
        QByteArray data;
        int count;
        const char *message;
    } cases[] = {
        {"BOOL", LGX_BOOL, hex("01"), 1, "4d 05 91 07 42 6f 6f 6c 54 61 67 00 c1 00 01 00 01"},
        {"AB", LGX_STRING, "AB", 2, "4d 05 91 07 42 6f 6f 6c 54 61 67 00 da 00 01 00 02 41 42"},
        {"empty text", LGX_STRING, "", 0, "4d 05 91 07 42 6f 6f 6c 54 61 67 00 da 00 01 00 00"},
        {"two DINTs", LGX_DINT, hex("0100000002000000"), 2,
         "4d 05 91 07 42 6f 6f 6c 54 61 67 00 c4 00 02 00 01 00 00 00 02 00 00 00"},
        {"REAL", LGX_REAL, QByteArray(reinterpret_cast<const char *>(&real), 4), 1,
         "4d 05 91 07 42 6f 6f 6c 54 61 67 00 ca 00 01 00 00 00 c0 3f"},
        {"LREAL", LGX_LREAL, QByteArray(reinterpret_cast<const char *>(&lreal), 8), 1,
         "4d 05 91 07 42 6f 6f 6c 54 61 67 00 cb 00 01 00 00 00 00 00 00 00 02 c0"},
    };
    for (const auto &c : cases) {
        ConnectedMemoryTarget target;
        target.reply = [](const QByteArray &) { return hex("cd000000"); };
        // 1 means success and is not a count: the row with two DINTs returns it too.
        EXPECT_EQ(_WriteLgxData(target.session.get(), target.connection.get(), "BoolTag", c.type, c.data.constData(),
                                c.count),
                  1)
            << c.name << cip_err_msg();
        ASSERT_EQ(target.hook.sent.size(), 1) << c.name;
        EXPECT_EQ(sentMessage(target.hook.sent.at(0)).toHex(' '), QByteArray(c.message)) << c.name;
    }
}

TEST(LogixWrite, RefusalsAndWhatIsNeverSent)
{
    ConnectedMemoryTarget target;
    target.reply = [](const QByteArray &) { return hex("cd00ff01 0721"); };
    EXPECT_EQ(_WriteLgxData(target.session.get(), target.connection.get(), "DintTag", LGX_DINT, "\1\0\0\0", 1), -1);
    EXPECT_EQ(cip_err_type(), CIP_ERR_AB);
    EXPECT_EQ(cip_ext_errno(), 0x2107);
    // Drops the refused write, which did go out, so that the final check covers only the requests
    // stopped locally.
    target.hook.sent.clear();

    // One more than the 255 that the string's single length byte can express.
    const QByteArray tooLong(256, 'x');
    EXPECT_EQ(_WriteLgxData(target.session.get(), target.connection.get(), "StringTag", LGX_STRING, tooLong.constData(),
                            tooLong.size()),
              -1);
    EXPECT_EQ(cip_errno(), E_BufferTooSmall);
    EXPECT_EQ(_WriteLgxData(target.session.get(), target.connection.get(), "DintTag", _LGX_Data_Type(0xC5), "\1", 1),
              -1);
    EXPECT_EQ(cip_errno(), E_UnsupportedDataType);
    // A request beyond the encapsulation's 1000 bytes.
    const QByteArray many(4 * 250, '\1');
    // 250 DINTs are 1000 bytes of values alone, so service, path and item headers no longer fit.
    EXPECT_EQ(_WriteLgxData(target.session.get(), target.connection.get(), "DintArray", LGX_DINT, many.constData(), 250),
              -1);
    EXPECT_EQ(cip_errno(), E_BufferTooSmall);
    EXPECT_TRUE(target.hook.sent.isEmpty());
}

TEST(LogixReplies, MultipleServiceTable)
{
    // Two replies: a DINT read and a write.
    const QByteArray item = connectedItem(hex("8a000000 0200 0600 1000 cc000000 c400 2a000000 cd000000"));
    // Offsets count from the reply-count field. Count and two offsets take 6 bytes, so the first
    // reply is at 6; it is 10 bytes long, so the second is at 16, written 10 00.
    EXPECT_EQ(_GetService_ReplyNumber(asItem(item)), 2);
    const uint8_t *first = _GetService_Reply(asItem(item), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first[0], 0xCC);
    const uint8_t *second = _GetService_Reply(asItem(item), 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second[0], 0xCD);
    // No offset follows the last reply, so its size runs to the end of the item.
    EXPECT_EQ(ServiceReplySize(asItem(item), second), 4);
    EXPECT_FALSE(_GetService_Reply(asItem(item), 2));
    EXPECT_EQ(cip_errno(), E_RangeError);

    // Offset 0x40 points 64 bytes into a much shorter item, and a count of 9 needs 18 bytes of
    // offsets where only 2 are present. Each must be caught before a pointer is formed from it.
    const struct
    {
        const char *name;
        QByteArray item;
        int err;
    } bad[] = {
        {"offset past the end", connectedItem(hex("8a000000 0100 4000 cd000000")), E_ReplyTooShort},
        {"table past the end", connectedItem(hex("8a000000 0900 0400")), E_ReplyTooShort},
        {"no count", connectedItem(hex("8a000000")), E_ReplyTooShort},
        {"item too short", connectedItem(hex("cc00")), E_ReplyTooShort},
        {"item of another type", le16(0x00B0) + le16(4) + hex("cc000000"), E_ItemUnknow},
    };
    for (const auto &c : bad) {
        EXPECT_FALSE(_GetService_Reply(asItem(c.item), 0)) << c.name;
        EXPECT_EQ(cip_errno(), c.err) << c.name;
    }
    EXPECT_FALSE(_GetService_Reply(nullptr, 0));
    EXPECT_EQ(cip_errno(), E_InvalidReply);

    // An unconnected item carries its reply right behind the item header.
    const QByteArray unconnected = le16(ITEM_UNCONNECTED_DATA) + le16(4) + hex("cd000000");
    // A reply that is not a multiple-service one counts as a single reply: index 0 returns it and
    // index 1 is out of range.
    ASSERT_TRUE(_GetService_Reply(asItem(unconnected), 0));
    EXPECT_EQ(_GetService_Reply(asItem(unconnected), 0)[0], 0xCD);
    EXPECT_EQ(_GetService_Reply(asItem(unconnected), 1), nullptr);
    EXPECT_EQ(cip_errno(), E_RangeError);
}

TEST(LogixValues, GettersByTypeAndIndex)
{
    const QByteArray realReply = hex("cc000000 ca00 0000c03f 000020c1");
    // The decoder takes the reply from its service code on, without any item header.
    HeapRead reals(_DecodeLGX(reinterpret_cast<const uint8_t *>(realReply.constData()), realReply.size()));
    ASSERT_TRUE(reals);
    EXPECT_FLOAT_EQ(_GetLGXValueAsFloat(reals.get(), 0), 1.5f);
    EXPECT_FLOAT_EQ(_GetLGXValueAsFloat(reals.get(), 1), -10.0f);
    // A REAL read as an integer gives its raw bits, not the converted value 1.
    EXPECT_EQ(GetLGXValueAsUInt32(reals.get(), 0), 0x3FC00000u);
    // Out of range gives 0, which is also a legal value, so only cip_errno() tells the two apart.
    EXPECT_EQ(_GetLGXValueAsFloat(reals.get(), 2), 0.0f);
    EXPECT_EQ(cip_errno(), E_RangeError);
    EXPECT_STREQ(cip_err_msg(), "Internal: out of range");
    // A REAL is not widened: this getter refuses it with -1.0, just as the integer getter below
    // answers an LREAL with -1.
    EXPECT_EQ(GetLGXValueAsDouble(reals.get(), 0), -1.0);
    EXPECT_EQ(cip_errno(), E_UnsupportedDataType);
    // With a mask set the getters return whether a masked bit is on, as 1 or 0. 0x3FC00000 has bit
    // 22 set; -10.0 is 0xC1200000 and does not.
    reals->mask = 0x00400000;
    EXPECT_EQ(GetLGXValueAsUInt32(reals.get(), 0), 1u);
    EXPECT_EQ(GetLGXValueAsUInt32(reals.get(), 1), 0u);
    EXPECT_FLOAT_EQ(_GetLGXValueAsFloat(reals.get(), 0), 1.0f);

    const QByteArray lrealReply = hex("cc000000 cb00 000000000000f83f");
    HeapRead lreal(_DecodeLGX(reinterpret_cast<const uint8_t *>(lrealReply.constData()), lrealReply.size()));
    ASSERT_TRUE(lreal);
    EXPECT_DOUBLE_EQ(GetLGXValueAsDouble(lreal.get(), 0), 1.5);
    EXPECT_EQ(GetLGXValueAsDouble(lreal.get(), 1), 0.0);
    EXPECT_EQ(cip_errno(), E_RangeError);
    EXPECT_EQ(GetLGXValueAsUInt32(lreal.get(), 0), uint32_t(-1));

    const QByteArray intReply = hex("cc000000 c300 fffe 0100");
    HeapRead ints(_DecodeLGX(reinterpret_cast<const uint8_t *>(intReply.constData()), intReply.size()));
    ASSERT_TRUE(ints);
    // Read as a signed INT this would be -257; a caller that wants the sign has to narrow the
    // result to 16 bits first.
    EXPECT_EQ(GetLGXValueAsUInt32(ints.get(), 0), 0xFEFFu) << "zero-extended";
    EXPECT_EQ(GetLGXValueAsUInt32(ints.get(), -1), 0u);
    EXPECT_EQ(cip_errno(), E_RangeError);

    const QByteArray textReply = hex("cc000000 da00 03 616263");
    HeapRead text(_DecodeLGX(reinterpret_cast<const uint8_t *>(textReply.constData()), textReply.size()));
    ASSERT_TRUE(text);
    char buffer[8];
    // The dashes show which bytes the getter touches. It writes no terminator, and a text longer
    // than the given size is cut while the call still returns 0, so callers must terminate the
    // buffer themselves.
    memset(buffer, '-', sizeof buffer);
    EXPECT_EQ(GetLGXValueAsString(text.get(), buffer, 2), 0);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("ab--"));
    EXPECT_EQ(GetLGXValueAsString(text.get(), buffer, 8), 0);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("abc-"));
    EXPECT_EQ(GetLGXValueAsString(ints.get(), buffer, 8), -1);

    EXPECT_EQ(GetLGXValueAsUInt32(nullptr, 0), 0u);
    EXPECT_EQ(cip_errno(), E_InvalidReply);
    EXPECT_TRUE(GetLGXValueAsByteArray(nullptr).isEmpty());
}

TEST(LogixIdList, IdentifiersFromTheReply)
{
    const QByteArray route = hex("0100");
    for (bool routed : {false, true}) {
        MemoryTarget target;
        target.hook.replies.append(unconnectedReply(hex("cb000000 01000000 02000080")));
        std::unique_ptr<uint32_t, FreeBlock> ids(
            _GetIdList(target.session.get(), routed ? reinterpret_cast<const uint8_t *>(route.constData()) : nullptr,
                       routed ? route.size() : 0));
        ASSERT_TRUE(ids) << routed << cip_err_msg();
        // Element 0 is the number of identifiers, 2 here, and the identifiers follow from element
        // 1 on.
        EXPECT_EQ(ids.get()[0], 2u);
        EXPECT_EQ(ids.get()[1], 1u);
        EXPECT_EQ(ids.get()[2], 0x80000002u);
        // The request is searched for inside what was sent, not compared with the whole, so one
        // check serves with and without a route.
        EXPECT_TRUE(sentRequest(target.hook.sent.last()).contains(hex("4b02206a2400"))) << routed;
    }
    MemoryTarget target;
    // Two bytes are only half an identifier, so the result is null and not a list with a count of
    // 0.
    target.hook.replies.append(unconnectedReply(hex("cb000000 0100")));
    EXPECT_FALSE(_GetIdList(target.session.get(), nullptr, 0)) << "no whole identifier";
}
