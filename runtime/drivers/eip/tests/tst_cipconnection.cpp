// Tag paths, message-router requests and replies, Unconnected_Send,
// Forward_Open and Forward_Close bytes, and connected sends with their
// sequence count, through a hook in memory.
#include "cipconnection.h"
#include "ciperror.h"
#include "eipencap.h"
#include "eipframes.h"
#include "memorytarget.h"

#include <gtest/gtest.h>

namespace {

// fromHex skips characters that aren't hex digits, so the spaces in the tests' texts only group
// the bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Builds a path in two passes, first with a null buffer to get the size and then into a block of
// exactly that size. Both passes must agree. The 0xEE filling shows up in a comparison if the
// builder counts a byte it doesn't write, and a refused tag gives a text that matches no expected
// path.
QByteArray ioi(const char *tag)
{
    const int size = _BuildIOI(nullptr, tag);
    if (size < 0)
        return QByteArray("refused");
    QByteArray path(size, '\xEE');
    EXPECT_EQ(_BuildIOI(reinterpret_cast<uint8_t *>(path.data()), tag), size) << tag;
    return path;
}

} // namespace

TEST(CipPath, ElementSegmentsGrowWithTheIndex)
{
    // The values sit on both sides of each change of width: up to 255 takes one byte behind 28, up
    // to 65535 two behind 29 00, and larger ones four behind 2a 00.
    const struct
    {
        uint32_t value;
        const char *bytes;
    } cases[] = {{0, "2800"}, {255, "28ff"}, {256, "29000001"}, {65535, "2900ffff"}, {65536, "2a0000000100"},
                 {0xFFFFFFFF, "2a00ffffffff"}};
    for (const auto &c : cases) {
        // The longest segment here is 6 bytes, so 8 are enough.
        uint8_t buffer[8] = {};
        const int size = _AddSegmentValue(buffer, c.value);
        EXPECT_EQ(_AddSegmentValue(nullptr, c.value), size);
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(buffer), size).toHex(), QByteArray(c.bytes)) << c.value;
    }
}

TEST(CipPath, TagTexts)
{
    // A name becomes 91, its length and its characters, with a 00 behind an odd length: "Level" is
    // 91 05, five characters and 00. Indexes follow as element segments, so 300 (0x012C) is 29 00
    // 2c 01. A leading dot adds no segment, empty brackets count as index 0, and [1][2] gives the
    // same segments as [1,2].
    const struct
    {
        const char *tag;
        const char *path;
    } cases[] = {
        {"Prog.Tank[3,300].Level", "9104 50726f67 9104 54616e6b 2803 29002c01 9105 4c6576656c 00"},
        {"A[1][2]", "9101 4100 2801 2802"},
        {"A.B", "9101 4100 9101 4200"},
        {".A", "9101 4100"},
        {"DintTag", "9107 44696e74546167 00"},
        {"Grid[1,2]", "9104 47726964 2801 2802"},
        {"A[70000]", "9101 4100 2a00 70110100"},
        {"A[]", "9101 4100 2800"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ioi(c.tag).toHex(), hex(c.path).toHex()) << c.tag;
}

TEST(CipPath, OpenBracketWithoutItsCloseIsRefused)
{
    // The bracket may be missing at the end, after a comma or in a later part of the tag. Both the
    // measuring and the writing pass must refuse it, as a caller may rely on either.
    for (const char *tag : {"A[1", "A[", "Tank.Level[3,", "[", "A[1].B[2"}) {
        EXPECT_EQ(_BuildIOI(nullptr, tag), -1) << tag;
        uint8_t buffer[64];
        EXPECT_EQ(_BuildIOI(buffer, tag), -1) << tag;
    }
}

TEST(CipPath, NamesAreCutAt255Characters)
{
    // The length has a single byte, so 300 characters are cut to 255. That is odd, which makes the
    // path 2 + 255 characters + 1 pad byte = 258.
    const QByteArray name(300, 'n');
    const QByteArray path = ioi(name.constData());
    ASSERT_EQ(path.size(), 2 + 255 + 1);
    EXPECT_EQ(uchar(path.at(1)), 255);
    // The last argument limits the characters taken: 2 of "abc" need 2 + 2 bytes and no pad, and 0
    // gives no segment at all.
    EXPECT_EQ(_BuildIOIString(nullptr, "abc", 2), 4);
    EXPECT_EQ(_BuildIOIString(nullptr, "abc", 0), 0);
}

TEST(CipMessageRouter, RequestLayout)
{
    int size = 0;
    const QByteArray data = hex("0100");
    // The literal is split because "\x01A" would be read as one hex escape. The 4 path bytes are
    // announced as 02, in 16-bit words.
    std::unique_ptr<uint8_t, FreeBlock> request(_BuildMRRequest(0x4C, reinterpret_cast<const uint8_t *>("\x91\x01" "A\0"), 4,
                                                                data.constData(), data.size(), &size));
    ASSERT_TRUE(request);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(request.get()), size).toHex(' '), QByteArray("4c 02 91 01 41 00 01 00"));
    // A negative path size must give null, a size of 0 and an error code, not a wrapped allocation
    // size.
    EXPECT_FALSE(_BuildMRRequest(0x4C, nullptr, -2, nullptr, 0, &size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(cip_errno(), E_MRRequestSize);
}

TEST(CipMessageRouter, ExtendedStatusByAdditionalSize)
{
    // The fourth byte counts the 16-bit words of additional status. None gives 0, one is read as a
    // signed value (00 80 is -32768), two make a 32-bit value with the low word first (01 00 02 00
    // is 0x00020001), and three give 0.
    const struct
    {
        const char *reply;
        int extended;
    } cases[] = {{"cc000000", 0}, {"cc00ff010521", 0x2105}, {"d400010100 80", -32768},
                 {"d4000102 0100 0200", 0x00020001}, {"d4000103 010002000300", 0}};
    for (const auto &c : cases) {
        const QByteArray reply = hex(c.reply);
        EXPECT_EQ(_GetMRExtendedStatus(reinterpret_cast<const _MR_Reply *>(reply.constData())), c.extended) << c.reply;
    }
    EXPECT_EQ(_GetMRExtendedStatus(nullptr), -1);
}

TEST(CipMessageRouter, UnconnectedRequestAndReply)
{
    MemoryTarget target;
    target.hook.replies.append(unconnectedReply(hex("81000000 0102")));
    const QByteArray identity = hex("20012401");
    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(_SendMRRequest(target.session.get(), 0x01,
                                                               reinterpret_cast<const uint8_t *>(identity.constData()),
                                                               identity.size(), nullptr, 0, &size));
    ASSERT_TRUE(reply) << cip_err_msg();
    // The size covers the 4-byte reply header and the 2 data bytes; _GetMRData() skips the header.
    EXPECT_EQ(size, 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(_GetMRData(reply.get())), 2).toHex(), QByteArray("0102"));
    EXPECT_EQ(sentRequest(target.hook.sent.at(0)).toHex(' '), QByteArray("01 02 20 01 24 01"));
    // The error state is global to the library, so a successful call has to leave it at success.
    EXPECT_STREQ(cip_err_msg(), "Internal: success");

    // A refusal is handed to the caller with its status as the error.
    target.hook.replies.append(unconnectedReply(hex("81000801 3412")));
    reply.reset(_SendMRRequest(target.session.get(), 0x01, CM_PATH, 4, nullptr, 0, &size));
    ASSERT_TRUE(reply);
    EXPECT_EQ(cip_err_type(), CIP_ERR_MR);
    // General status 08 becomes the error number, and the additional word 34 12 the extended one,
    // 0x1234.
    EXPECT_EQ(cip_errno(), 8);
    EXPECT_EQ(cip_ext_errno(), 0x1234);
}

TEST(CipMessageRouter, ShortRepliesAreRefused)
{
    // The first reply is one byte short of the 4-byte header, the second announces two status
    // words but carries one, and the third has a connected item too short for its 2-byte sequence
    // count. The last has no packet at all, and there the encapsulation status 0x65 is reported in
    // place of a length error.
    const struct
    {
        const char *name;
        QByteArray frame;
        int type;
        int err;
    } cases[] = {
        {"three bytes", unconnectedReply(hex("810000")), CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"additional status cut", unconnectedReply(hex("81000102 0100")), CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"connected item without its count", rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_CONNECTED_DATA, hex("01")),
         CIP_ERR_INTERNAL, E_ReplyTooShort},
        {"no common packet", encapFrame(EIP_SEND_RR_DATA, {}, 0x10001, 0x65), CIP_ERR_EIP, 0x65},
    };
    for (const auto &c : cases) {
        MemoryTarget target;
        target.hook.replies.append(c.frame);
        // Starts at a value other than 0, so that the check below proves the call wrote it.
        int size = 7;
        EXPECT_FALSE(_SendMRRequest(target.session.get(), 0x01, CM_PATH, 4, nullptr, 0, &size)) << c.name;
        EXPECT_EQ(size, 0) << c.name;
        EXPECT_EQ(cip_err_type(), c.type) << c.name;
        EXPECT_EQ(cip_errno(), c.err) << c.name;
    }
}

TEST(CipMessageRouter, FrameReplyAccess)
{
    // One additional word lies between header and data: 4 + 2 + 2 = 8 bytes of reply, of which 2
    // are data.
    const QByteArray frame = unconnectedReply(hex("cc00ff01 0521 c400"));
    const _Encap_Header *header = asHeader(frame);
    ASSERT_TRUE(_GetMRReply(header));
    EXPECT_EQ(_GetCMReply(header), _GetMRReply(header));
    EXPECT_EQ(_GetMRReply(header)->general_status, 0xFF);
    EXPECT_EQ(_GetMRReplySize(header), 8);
    EXPECT_EQ(_GetMRDataSize(header), 2);
    const QByteArray empty = encapFrame(EIP_SEND_RR_DATA, {});
    // Without a packet the reply is null and its size 0, while the data size is -1, which sets it
    // apart from a reply that has no data.
    EXPECT_EQ(_GetMRReply(asHeader(empty)), nullptr);
    EXPECT_EQ(_GetMRReplySize(asHeader(empty)), 0);
    EXPECT_EQ(_GetMRDataSize(asHeader(empty)), -1);
}

TEST(CipUnconnectedSend, RouteWrapsTheRequest)
{
    MemoryTarget target;
    target.hook.replies.append(unconnectedReply(hex("cb000000 07")));
    const QByteArray request = hex("4b02 2067 2401 07");
    const QByteArray route = hex("0100");
    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(
        _UnconnectedSend(target.session.get(), 7, 154, reinterpret_cast<const uint8_t *>(request.constData()),
                         request.size(), reinterpret_cast<const uint8_t *>(route.constData()), route.size(), &size));
    ASSERT_TRUE(reply) << cip_err_msg();
    EXPECT_EQ(size, 5);
    // The embedded request is 7 bytes (07 00), so a 00 pads it to an even length before the route,
    // which is announced as 01 word and a zero byte. 07 9a are the arguments 7 and 154.
    EXPECT_EQ(sentRequest(target.hook.sent.at(0)).toHex(' '),
              QByteArray("52 02 20 06 24 01 07 9a 07 00 4b 02 20 67 24 01 07 00 01 00 01 00"));

    int built = 0;
    std::unique_ptr<uint8_t, FreeBlock> data(_Build_Unconnected_Send_Request(
        &built, 7, 154, reinterpret_cast<const uint8_t *>(request.constData()), request.size(),
        reinterpret_cast<const uint8_t *>(route.constData()), route.size()));
    // The builder returns the request data alone; mid(6) drops the service, the path size and the
    // 4 path bytes in front of it.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(data.get()), built), sentRequest(target.hook.sent.at(0)).mid(6));
}

TEST(CipUnconnectedSend, RepliesOfOtherServicesAreRefused)
{
    const QByteArray request = hex("4b02 2067 2401");
    const QByteArray route = hex("0100");
    // A reply carries the request's service with 0x80 added: 52 becomes d2 and 4b becomes cb. With
    // a route, either the connection manager or the embedded service may answer; without one the
    // request goes out bare, and only cb fits.
    const struct
    {
        const char *name;
        bool routed;
        const char *reply;
        bool accepted;
    } cases[] = {
        {"connection manager's answer", true, "d2000101 1103 0100", true},
        {"the embedded service's", true, "cb000000", true},
        {"another service", true, "cc000000", false},
        {"bare, the request's", false, "cb000000", true},
        {"bare, the connection manager's", false, "d2000000", false},
    };
    for (const auto &c : cases) {
        MemoryTarget target;
        target.hook.replies.append(unconnectedReply(hex(c.reply)));
        int size = 0;
        std::unique_ptr<_MR_Reply, FreeBlock> reply(_UnconnectedSend(
            target.session.get(), 7, 154, reinterpret_cast<const uint8_t *>(request.constData()), request.size(),
            c.routed ? reinterpret_cast<const uint8_t *>(route.constData()) : nullptr, c.routed ? route.size() : 0,
            &size));
        EXPECT_EQ(bool(reply), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(cip_errno(), E_UnsolicitedMsg) << c.name;
            EXPECT_EQ(size, 0);
        }
    }
    MemoryTarget target;
    int size = 0;
    // An empty request is turned down before the hook is used, which the empty list of sent frames
    // confirms.
    EXPECT_FALSE(_UnconnectedSend(target.session.get(), 7, 154, nullptr, 0, nullptr, 0, &size));
    EXPECT_EQ(cip_errno(), E_NothingToSend);
    EXPECT_STREQ(cip_err_msg(), "Internal: nothing to send");
    EXPECT_TRUE(target.hook.sent.isEmpty());
}

TEST(CipForwardOpen, RequestBytesAndTheConnection)
{
    MemoryTarget target;
    // The reply's first two IDs read 0x40000001 and 0x80FE0001; the connection must take them from
    // here.
    target.hook.replies.append(
        unconnectedReply(hex("d4000000 01000040 0100fe80 0200 1b50 78563412 80841e00 80841e00 00 00")));
    const QByteArray path = hex("010020");
    std::unique_ptr<_Eip_Connection, FreeBlock> connection(
        _Forward_Open2(target.session.get(), 5, 247, 0x80FE0001, 2, 0x501B, 0x12345678, 2, 2000, 0x43F8, 0xA3,
                       reinterpret_cast<const uint8_t *>(path.constData()), path.size()));
    ASSERT_TRUE(connection) << cip_err_msg();
    // A 3-byte path is announced as 2 words and padded.
    EXPECT_EQ(sentRequest(target.hook.sent.at(0)).toHex(' '),
              QByteArray("54 02 20 06 24 01 05 f7 02 00 00 80 01 00 fe 80 02 00 1b 50 78 56 34 12 02 00 00 00 "
                         "80 84 1e 00 f8 43 80 84 1e 00 f8 43 a3 02 01 00 20 00"));
    EXPECT_EQ(connection->session, target.session.get());
    // This ID is the one the target chose; the request carried 02 00 00 80 in its place.
    EXPECT_EQ(connection->ot_connection_id, 0x40000001u);
    EXPECT_EQ(connection->to_connection_id, 0x80FE0001u);
    EXPECT_EQ(connection->connection_serial, 2);
    EXPECT_EQ(connection->vendor_id, 0x501B);
    EXPECT_EQ(connection->originator_serial, 0x12345678u);
    // No connected message has gone out yet; the first send raises the count to 1.
    EXPECT_EQ(connection->sequence, 0);
    // The padding belongs to the request alone: the connection keeps the path at its 3 bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(connection->path), connection->path_length), path);
}

TEST(CipForwardOpen, ControllerFamilyPicksTheConnectionSize)
{
    // Families 1 and 2 get the parameters 0x4302, family 3 and the unlisted 0 get 0x43F8; the
    // texts show them low byte first.
    const struct
    {
        int family;
        const char *parameters;
    } cases[] = {{1, "0243"}, {2, "0243"}, {3, "f843"}, {0, "f843"}};
    for (const auto &c : cases) {
        MemoryTarget target;
        target.hook.replies.append(unconnectedReply(hex("d4000000 01000040 0100fe80")));
        const QByteArray route = hex("0100");
        std::unique_ptr<_Eip_Connection, FreeBlock> connection(_ConnectPLCOverCNET2(
            target.session.get(), c.family, 5, 247, 0x80FE0001, 2, 20507, 0x0BADCAFE, 2, 2000, _Transport,
            reinterpret_cast<const uint8_t *>(route.constData()), route.size()));
        ASSERT_TRUE(connection) << c.family;
        const QByteArray data = sentRequest(target.hook.sent.at(0)).mid(6);
        // 22 bytes come before the first interval (2 + 4 + 4 + 2 + 2 + 4 + 4), so its parameters
        // are at 26. The second interval is at 28, its parameters at 32 and the transport byte at
        // 34.
        EXPECT_EQ(data.mid(26, 2).toHex(), QByteArray(c.parameters)) << c.family;
        EXPECT_EQ(data.mid(32, 2).toHex(), QByteArray(c.parameters)) << c.family;
        // The library adds 20 02 24 01 to the 2-byte route, which makes 6 bytes, announced as 03
        // words.
        EXPECT_EQ(data.mid(34).toHex(' '), QByteArray("a3 03 01 00 20 02 24 01")) << c.family;
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(connection->path), connection->path_length).toHex(),
                  QByteArray("010020022401"));
    }
}

TEST(CipForwardOpen, RefusalLeavesItsStatusAsTheError)
{
    MemoryTarget target;
    // The status is 1 and the additional word 00 01, which reads 0x0100 with its low byte first.
    target.hook.replies.append(unconnectedReply(hex("d4000101 0001 0200 1b50 78563412 0000")));
    EXPECT_FALSE(_Forward_Open2(target.session.get(), 5, 247, 0x80FE0001, 2, 0x501B, 0x12345678, 2, 2000, 0x43F8,
                                0xA3, ROUTER_PATH, 4));
    EXPECT_EQ(cip_err_type(), CIP_ERR_MR);
    EXPECT_EQ(cip_errno(), 1);
    EXPECT_EQ(cip_ext_errno(), 0x0100);
    EXPECT_STREQ(cip_err_msg(), "MR error: 0001H, 0100H");

    // A success status isn't enough: 2 bytes of data can't hold the two 4-byte IDs, so no
    // connection may come of it.
    target.hook.replies.append(unconnectedReply(hex("d4000000 0100")));
    EXPECT_FALSE(_Forward_Open2(target.session.get(), 5, 247, 0x80FE0001, 2, 0x501B, 0x12345678, 2, 2000, 0x43F8,
                                0xA3, ROUTER_PATH, 4));
    EXPECT_EQ(cip_errno(), E_ReplyTooShort) << "no connection IDs in the reply";
}

TEST(CipForwardClose, RequestBytesAndStatus)
{
    MemoryTarget target;
    target.hook.replies.append(unconnectedReply(hex("ce000000 0200 1b50 78563412 0000")));
    // The record is filled by hand with just the fields the request is built from; calloc leaves
    // the others zero.
    auto *connection = static_cast<_Eip_Connection *>(calloc(1, sizeof(_Eip_Connection)));
    connection->session = target.session.get();
    connection->connection_serial = 2;
    connection->vendor_id = 0x501B;
    connection->originator_serial = 0x12345678;
    connection->path_length = 6;
    memcpy(connection->path, "\x01\x00\x20\x02\x24\x01", 6);
    EXPECT_EQ(_Forward_Close(connection), 0);
    // The serial, vendor and originator serial must be those the connection was opened with, as
    // they identify it to the target. The 6 path bytes are announced as 03 words with a zero byte
    // behind the count.
    EXPECT_EQ(sentRequest(target.hook.sent.at(0)).toHex(' '),
              QByteArray("4e 02 20 06 24 01 07 9a 02 00 1b 50 78 56 34 12 03 00 01 00 20 02 24 01"));

    target.hook.replies.append(unconnectedReply(hex("ce000101 0701")));
    // The result is the general status of the reply, here 1, so a refusal by the target differs
    // from the -1 below.
    EXPECT_EQ(_ExForward_Close(target.session.get(), 7, 154, 2, 0x501B, 1, ROUTER_PATH, 4), 1);
    EXPECT_STREQ(cip_err_msg(), "MR error: 0001H, 0107H");
    // The only queued reply has been used up by the call before, so the hook returns null.
    EXPECT_EQ(_ExForward_Close(target.session.get(), 7, 154, 2, 0x501B, 1, ROUTER_PATH, 4), -1) << "no reply";

    _Eip_Connection *stale = static_cast<_Eip_Connection *>(calloc(1, sizeof(_Eip_Connection)));
    // Deleting clears the caller's pointer, and the second call shows that a null connection is
    // accepted.
    DeleteConnection(&stale);
    EXPECT_EQ(stale, nullptr);
    DeleteConnection(&stale);
}

TEST(CipConnectedSend, MessageGoesWithTheNextSequenceCount)
{
    ConnectedMemoryTarget target;
    const QByteArray message = hex("4c02 9101 4100 0100");
    std::unique_ptr<_Cpf_Item, FreeBlock> item(
        _ConnectedSend(target.session.get(), target.connection.get(), message.constData(), message.size()));
    ASSERT_TRUE(item) << cip_err_msg();
    // The address item carries the connection ID 0x40000001, the target's own. The data item's
    // length 0a 00 is the 2-byte sequence count 01 00 and the 8 message bytes.
    EXPECT_EQ(target.hook.sent.at(0).mid(24).toHex(' '),
              QByteArray("00 00 00 00 01 00 02 00 a1 00 04 00 01 00 00 40 b1 00 0a 00 01 00 4c 02 91 01 41 00 01 00"));
    // The caller gets the data item whole, from its type on: length 6 is the echoed count and the
    // 4 bytes of the default reply.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(item.get()), 4 + item->length).toHex(' '),
              QByteArray("b1 00 06 00 01 00 cc 00 00 00"));
    EXPECT_EQ(target.connection->sequence, 1);
}

TEST(CipConnectedSend, SequenceCountWrapsAtThe65536thSend)
{
    ConnectedMemoryTarget target;
    const QByteArray message = hex("4c02 9101 4100 0100");
    // The count has 16 bits: send 65535 carries ff ff and send 65536 carries 0. Going through all
    // of them also shows that the reply under count 0 is accepted like the others.
    for (int send = 1; send <= 65536; ++send) {
        std::unique_ptr<_Cpf_Item, FreeBlock> item(
            _ConnectedSend(target.session.get(), target.connection.get(), message.constData(), message.size()));
        ASSERT_TRUE(item) << send << cip_err_msg();
        // Keeps the log from growing over 65536 sends; the responder needs just the frame of the
        // current one.
        target.hook.sent.clear();
    }
    EXPECT_EQ(target.connection->sequence, 0);
}

TEST(CipConnectedSend, RepliesThatAreNotOursAreRefused)
{
    // Starting from a correct reply, `change` spoils one thing or puts another frame in its place.
    // The first adds 1 to the low byte of the sequence count, at offset 24 + 6 + 2 + 8 + 4 = 44.
    const struct
    {
        const char *name;
        std::function<QByteArray(QByteArray)> change;
        int err;
    } cases[] = {
        {"another sequence count", [](QByteArray r) { r[24 + 6 + 2 + 8 + 4] = char(r.at(24 + 6 + 2 + 8 + 4) + 1); return r; },
         E_UnsolicitedMsg},
        {"another command", [](QByteArray r) { r[0] = char(EIP_SEND_RR_DATA); return r; }, E_UnsolicitedMsg},
        {"no data item", [](QByteArray) { return encapFrame(EIP_SEND_UNIT_DATA, le32(0) + le16(0) + le16(1)); },
         0x0000},
        {"data item without its count",
         [](QByteArray) {
             // The data item announces 1 byte, less than the 2 of a sequence count, so there is
             // nothing to compare with the request.
             return encapFrame(EIP_SEND_UNIT_DATA, le32(0) + le16(0) + le16(2) + le16(ITEM_CONNECTED_ADDRESS) + le16(0)
                                                       + le16(ITEM_CONNECTED_DATA) + le16(1) + hex("01"));
         },
         E_ReplyTooShort},
    };
    for (const auto &c : cases) {
        ConnectedMemoryTarget target;
        // A copy is needed: the new responder replaces the old one in the hook, and calling it
        // there would recurse without end.
        auto echo = target.hook.responder;
        target.hook.responder = [&](const QByteArray &request) { return c.change(echo(request)); };
        const QByteArray message = hex("4c02 9101 4100 0100");
        EXPECT_FALSE(_ConnectedSend(target.session.get(), target.connection.get(), message.constData(), message.size()))
            << c.name;
        EXPECT_EQ(cip_errno(), c.err) << c.name;
    }
}

TEST(CipForwardOpen, LibraryDefaultsAndTheDhPlusProxy)
{
    // The router path is 6 bytes (03 words). The proxy's is 8 (04 words), and the channel shows up
    // in it as the byte after 24, 01 for A and 02 for B.
    const struct
    {
        const char *name;
        bool proxy;
        int channel;
        const char *path;
    } cases[] = {{"router", false, 0, "03 01 00 20 02 24 01"},
                 {"DH+ channel A", true, 1, "04 01 00 20 a6 24 01 2c 01"},
                 {"DH+ channel B", true, 2, "04 01 00 20 a6 24 02 2c 01"}};
    for (const auto &c : cases) {
        MemoryTarget target;
        target.hook.replies.append(unconnectedReply(hex("d4000000 01000040 0100fe80")));
        const QByteArray route = hex("0100");
        const auto *bytes = reinterpret_cast<const uint8_t *>(route.constData());
        std::unique_ptr<_Eip_Connection, FreeBlock> connection(
            c.proxy ? _ConnectPLCOverDHP(target.session.get(), 3, 5, 247, 0x80FE0001, 2, 20507, 9, 2, 2000, 0xA3,
                                         c.channel, bytes, 2)
                    : _ConnectPLCOverCNET(target.session.get(), 3, 5, 247, 0x80FE0001, 2, 20507, 9, 2, 2000, 0xA3,
                                          bytes, 2));
        ASSERT_TRUE(connection) << c.name;
        const QByteArray data = sentRequest(target.hook.sent.at(0)).mid(6);
        // The library's priority, ticks, vendor, serial and multiplier, and
        // no O->T connection ID of its own.
        EXPECT_EQ(data.left(22).toHex(' '),
                  QByteArray("07 9a 00 00 00 00 01 00 fe 80 02 00 4d 00 1f 3b be 38 02 00 00 00"))
            << c.name;
        // Offset 34 holds the transport byte, so the comparison starts behind it, at the path's
        // word count.
        EXPECT_EQ(data.mid(35).toHex(' '), QByteArray(c.path)) << c.name;
    }
}
