// Encapsulation requests as they go out, the session's registration, the
// 1000-byte bound of a request's data, and reply navigation over frames
// that are whole, cut short, or announce more than they carry.
#include "ciperror.h"
#include "eipencap.h"
#include "eipframes.h"
#include "memoryhook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// An unconnected request's items: the null address and `size` bytes of
// unconnected data.
struct UnconnectedRequest
{
    explicit UnconnectedRequest(int size)
        : data(size, '\x5A')
    {
        address.type = ITEM_NULL;
        address.length = 0;
        dataItem.type = ITEM_UNCONNECTED_DATA;
        dataItem.length = uint16_t(size);
    }

    _Encap_Header *send(_Eip_Session *session)
    {
        return _SendRRData(session, &address, nullptr, &dataItem, data.constData());
    }

    _Cpf_Item address;
    _Cpf_Item dataItem;
    QByteArray data;
};

} // namespace

TEST(EipRequest, UnconnectedRequestBytes)
{
    MemoryHook hook;
    HeapSession session(NewSession(2500, &hook));
    session->session_handle = 0x11223344;
    hook.replies.append(rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, hex("cc00")));
    UnconnectedRequest request(3);
    request.data = "abc";
    HeapFrame reply(request.send(session.get()));
    ASSERT_TRUE(reply);
    ASSERT_EQ(hook.sent.size(), 1);
    EXPECT_EQ(hook.sent.at(0).toHex(' '),
              QByteArray("6f 00 13 00 44 33 22 11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "00 00 00 00 02 00 02 00 00 00 00 00 b2 00 03 00 61 62 63"));
    EXPECT_EQ(cip_err_type(), CIP_ERR_INTERNAL);
    EXPECT_EQ(cip_errno(), E_Success);
}

TEST(EipRequest, TimeOutFieldIsWholeSeconds)
{
    const struct
    {
        int timeoutMs;
        int field;
    } cases[] = {{999, 0}, {1000, 1}, {2500, 2}, {0, 0}, {65000, 65}};
    for (const auto &c : cases) {
        MemoryHook hook;
        HeapSession session(NewSession(c.timeoutMs, &hook));
        UnconnectedRequest request(1);
        HeapFrame reply(request.send(session.get()));
        ASSERT_EQ(hook.sent.size(), 1);
        const QByteArray &sent = hook.sent.at(0);
        EXPECT_EQ(uchar(sent.at(28)) | uchar(sent.at(29)) << 8, c.field) << c.timeoutMs;
    }
}

TEST(EipRequest, UnitDataGoesAsSendUnitData)
{
    MemoryHook hook;
    HeapSession session(NewSession(1000, &hook));
    _Cpf_Connected_Address address{ITEM_CONNECTED_ADDRESS, 0, 0xA1B2C3D4};
    _Cpf_Connected_Data data{ITEM_CONNECTED_DATA, 2, 7};
    const QByteArray message = hex("4c00");
    HeapFrame reply(_SendUnitData(session.get(), reinterpret_cast<_Cpf_Item *>(&address), nullptr,
                              reinterpret_cast<_Cpf_Item *>(&data), message.constData()));
    ASSERT_EQ(hook.sent.size(), 1);
    EXPECT_EQ(hook.sent.at(0).mid(24).toHex(' '),
              QByteArray("00 00 00 00 01 00 02 00 a1 00 04 00 d4 c3 b2 a1 b1 00 04 00 07 00 4c 00"));
    EXPECT_EQ(hook.sent.at(0).left(4).toHex(' '), QByteArray("70 00 18 00"));
    // The items' length fields hold the wire values afterwards.
    EXPECT_EQ(address.length, 4);
    EXPECT_EQ(data.length, 4);
}

TEST(EipRequest, DataPartUpToTheBoundIsSentWhole)
{
    // 6 bytes of interface handle and time-out, the count, two item headers:
    // 984 bytes of message fill the 1000 bytes exactly.
    MemoryHook hook;
    HeapSession session(NewSession(1000, &hook));
    UnconnectedRequest request(984);
    HeapFrame reply(request.send(session.get()));
    ASSERT_EQ(hook.sent.size(), 1);
    EXPECT_EQ(hook.sent.at(0).size(), 24 + 1000);
    EXPECT_EQ(asHeader(hook.sent.at(0))->length, 1000);
    EXPECT_EQ(hook.sent.at(0).right(984), request.data);
}

TEST(EipRequest, OneByteBeyondTheBoundRefusesTheRequest)
{
    const struct
    {
        const char *name;
        uint16_t addressType;
        uint16_t dataType;
        int largestFit;
    } cases[] = {{"unconnected", ITEM_NULL, ITEM_UNCONNECTED_DATA, 984},
                 {"connected", ITEM_CONNECTED_ADDRESS, ITEM_CONNECTED_DATA, 978}};
    for (const auto &c : cases) {
        for (int size : {c.largestFit, c.largestFit + 1, 4000}) {
            MemoryHook hook;
            hook.replies.append(rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, hex("cc00")));
            HeapSession session(NewSession(1000, &hook));
            const QByteArray message(size, 'x');
            unsigned char address[8] = {};
            unsigned char data[6] = {};
            reinterpret_cast<_Cpf_Item *>(address)->type = c.addressType;
            reinterpret_cast<_Cpf_Item *>(data)->type = c.dataType;
            reinterpret_cast<_Cpf_Item *>(data)->length = uint16_t(size);
            HeapFrame reply(_SendRRData(session.get(), reinterpret_cast<_Cpf_Item *>(address), nullptr,
                                    reinterpret_cast<_Cpf_Item *>(data), message.constData()));
            if (size == c.largestFit) {
                ASSERT_EQ(hook.sent.size(), 1) << c.name;
                EXPECT_EQ(hook.sent.at(0).size(), 24 + 1000) << c.name;
                EXPECT_TRUE(reply) << c.name;
            } else {
                EXPECT_FALSE(reply) << c.name << size;
                EXPECT_TRUE(hook.sent.isEmpty()) << c.name << size;
                EXPECT_EQ(hook.receives, 0) << c.name << size;
                EXPECT_EQ(cip_err_type(), CIP_ERR_INTERNAL);
                EXPECT_EQ(cip_errno(), E_BufferTooSmall) << c.name << size;
            }
        }
    }
}

TEST(EipRequest, SendDataWithoutWaitingRefusesTooLargeRequests)
{
    MemoryHook hook;
    HeapSession session(NewSession(1000, &hook));
    UnconnectedRequest request(985);
    EXPECT_EQ(_SendData(session.get(), EIP_SEND_RR_DATA, &request.address, nullptr, &request.dataItem,
                        request.data.constData()),
              -1);
    EXPECT_TRUE(hook.sent.isEmpty());
    UnconnectedRequest small(2);
    EXPECT_EQ(_SendData(session.get(), EIP_SEND_RR_DATA, &small.address, nullptr, &small.dataItem,
                        small.data.constData()),
              24 + 18);
    EXPECT_EQ(hook.receives, 0);
}

TEST(EipRequest, UnknownItemTypeRefusesTheRequest)
{
    MemoryHook hook;
    HeapSession session(NewSession(1000, &hook));
    UnconnectedRequest request(2);
    request.dataItem.type = 0x00B3;
    HeapFrame reply(request.send(session.get()));
    EXPECT_FALSE(reply);
    EXPECT_TRUE(hook.sent.isEmpty());
    EXPECT_EQ(cip_errno(), E_ItemUnknow);
    EXPECT_STREQ(cip_err_msg(), "Internal: item type unknow");
}

TEST(EipItems, FixedPartByType)
{
    const struct
    {
        uint16_t type;
        int size;
    } cases[] = {{ITEM_NULL, 4}, {ITEM_CONNECTED_ADDRESS, 8}, {ITEM_CONNECTED_DATA, 6}, {ITEM_UNCONNECTED_DATA, 4},
                 {ITEM_SOCKADDR_OT, 28}, {ITEM_SOCKADDR_TO, 28}, {ITEM_SEQUENCED_ADDRESS, 12}, {0x0001, 0},
                 {0x00B0, 0}, {0x8003, 0}};
    for (const auto &c : cases) {
        _Cpf_Item item{c.type, 0};
        EXPECT_EQ(_GetItemSize(&item), c.size) << c.type;
    }
    EXPECT_EQ(_GetItemSize(nullptr), 0);
}

TEST(EipItems, NullAddressOfLengthZeroAppendsFourBytes)
{
    alignas(4) unsigned char block[64] = {};
    auto *frame = reinterpret_cast<_Encap_Header *>(block);
    _Cpf_Item address{ITEM_NULL, 0};
    const QByteArray data("ignored");
    EXPECT_EQ(_AddItem(frame, &address, data.constData()), 0);
    EXPECT_EQ(frame->length, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(EncapData(frame)), 4).toHex(), QByteArray("00000000"));
}

TEST(EipItems, ContiguousItemAppendsItsFixedPartAndData)
{
    alignas(4) unsigned char block[64] = {};
    auto *frame = reinterpret_cast<_Encap_Header *>(block);
    alignas(4) unsigned char item[10] = {0xB1, 0x00, 4, 0, 0x05, 0x00, 0x4C, 0x02, 0x20, 0x6B};
    EXPECT_EQ(_AddItem(frame, reinterpret_cast<_Cpf_Item *>(item), nullptr), 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(EncapData(frame)), frame->length).toHex(' '),
              QByteArray("b1 00 06 00 05 00 4c 02 20 6b"));
}

TEST(EipSession, RegisterSendsVersionOneAndKeepsTheHandle)
{
    MemoryHook hook;
    HeapSession session(NewSession(1500, &hook));
    hook.replies.append(encapFrame(EIP_REGISTER_SESSION, hex("01000000"), 0x0A0B0C0D));
    EXPECT_EQ(_RegisterSession(session.get()), 0);
    EXPECT_EQ(session->session_handle, 0x0A0B0C0Du);
    ASSERT_EQ(hook.sent.size(), 1);
    EXPECT_EQ(hook.sent.at(0).toHex(' '), QByteArray("65 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                     "00 00 00 00 01 00 00 00"));
    EXPECT_STREQ(cip_err_msg(), "Internal: success");

    EXPECT_GT(_UnRegisterSession(session.get()), 0);
    ASSERT_EQ(hook.sent.size(), 2);
    EXPECT_EQ(hook.sent.at(1).toHex(' '),
              QByteArray("66 00 00 00 0d 0c 0b 0a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(hook.receives, 1); // nothing awaited after UnRegisterSession
}

TEST(EipSession, RegisterOutcomes)
{
    const struct
    {
        const char *name;
        QList<QByteArray> replies;
        int result;
        int type;
        int err;
        const char *message;
    } cases[] = {
        {"refused", {encapFrame(EIP_REGISTER_SESSION, hex("01000000"), 0x55, 0x64)}, 100, CIP_ERR_EIP, 0x64,
         "EIP error: 0064H"},
        {"silent", {}, -1, CIP_ERR_INTERNAL, E_TimeOut, "Internal: timeout"},
        {"other command", {encapFrame(EIP_LIST_IDENTITY, {}, 0x55)}, -1, CIP_ERR_INTERNAL, E_UnsolicitedMsg,
         "Internal: unsolicited message"},
    };
    for (const auto &c : cases) {
        MemoryHook hook;
        hook.replies = c.replies;
        HeapSession session(NewSession(1000, &hook));
        session->session_handle = 0x99;
        EXPECT_EQ(_RegisterSession(session.get()), c.result) << c.name;
        EXPECT_EQ(session->session_handle, 0u) << c.name;
        EXPECT_EQ(cip_err_type(), c.type) << c.name;
        EXPECT_EQ(cip_errno(), c.err) << c.name;
        EXPECT_STREQ(cip_err_msg(), c.message) << c.name;
    }
}

TEST(EipSession, FailedSendEndsRegistrationAtOnce)
{
    const struct
    {
        int sendResult;
        int result;
    } cases[] = {{0, -1}, {-3, -3}};
    for (const auto &c : cases) {
        MemoryHook hook;
        hook.sendResult = [&c](const QByteArray &) { return c.sendResult; };
        hook.replies.append(encapFrame(EIP_REGISTER_SESSION, hex("01000000"), 0x55));
        HeapSession session(NewSession(1000, &hook));
        EXPECT_EQ(_RegisterSession(session.get()), c.result);
        EXPECT_EQ(hook.receives, 0) << "no reply is waited for";
        EXPECT_EQ(cip_errno(), E_TimeOut);
        EXPECT_EQ(session->session_handle, 0u);
    }
}

TEST(EipSession, FailedSendKeepsTheHooksReason)
{
    MemoryHook hook;
    hook.sendResult = [](const QByteArray &) {
        CIPERROR(CIP_ERR_SYSTEM, 32, 0);
        return 0;
    };
    HeapSession session(NewSession(1000, &hook));
    EXPECT_EQ(_RegisterSession(session.get()), -1);
    EXPECT_EQ(cip_err_type(), CIP_ERR_SYSTEM);
    EXPECT_EQ(cip_errno(), 32);
    EXPECT_EQ(_ListIdentity(session.get()), nullptr);
    EXPECT_EQ(cip_errno(), 32);
    EXPECT_EQ(hook.receives, 0);
}

TEST(EipSession, ListRequests)
{
    using List = _Encap_Header *(*)(_Eip_Session *);
    const struct
    {
        List list;
        uint16_t command;
    } lists[] = {{_ListServices, EIP_LIST_SERVICES}, {_ListIdentity, EIP_LIST_IDENTITY},
                 {_ListInterfaces, EIP_LIST_INTERFACES}};
    for (const auto &l : lists) {
        MemoryHook hook;
        HeapSession session(NewSession(1000, &hook));
        session->session_handle = 7;
        hook.replies.append(encapFrame(l.command, hex("0100"), 7));
        HeapFrame reply(l.list(session.get()));
        ASSERT_TRUE(reply) << l.command;
        EXPECT_EQ(_GetServices(reply.get()), reply.get());
        EXPECT_EQ(hook.sent.at(0).left(8), le16(l.command) + le16(0) + le32(7));

        hook.replies.append(encapFrame(l.command, {}, 7, 0x0001));
        EXPECT_EQ(l.list(session.get()), nullptr);
        EXPECT_EQ(cip_err_type(), CIP_ERR_EIP);
        EXPECT_STREQ(cip_err_msg(), "EIP error: 0001H");

        hook.replies.append(encapFrame(EIP_SEND_RR_DATA, {}, 7));
        EXPECT_EQ(l.list(session.get()), nullptr);
        EXPECT_EQ(cip_errno(), E_UnsolicitedMsg);

        EXPECT_EQ(l.list(session.get()), nullptr);
        EXPECT_EQ(cip_errno(), E_TimeOut);
    }
}

TEST(EipSession, ShortRepliesHaveNoServices)
{
    for (const QByteArray &data : {QByteArray(), QByteArray("\x01", 1)}) {
        const QByteArray bytes = encapFrame(EIP_LIST_SERVICES, data);
        auto *frame = const_cast<_Encap_Header *>(asHeader(bytes));
        EXPECT_EQ(_GetServices(frame), nullptr);
        EXPECT_EQ(_GetIdentity(frame), nullptr);
        EXPECT_EQ(_GetInterfaces(frame), nullptr);
    }
    EXPECT_EQ(_GetServices(nullptr), nullptr);
}

TEST(EipSession, DeleteSessionClearsThePointer)
{
    _Eip_Session *nothing = nullptr;
    DeleteSession(&nothing);
    EXPECT_EQ(nothing, nullptr);
    DeleteSession(nullptr);
    _Eip_Session *session = NewSession(1000, nullptr);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->session_handle, 0u);
    EXPECT_EQ(session->timeout, 1000);
    DeleteSession(&session);
    EXPECT_EQ(session, nullptr);

    CIPERROR(CIP_ERR_EIP, 1, 0);
    _Eip_Session *old = _OpenSession("ignored", 1, 3000);
    EXPECT_EQ(cip_err_type(), CIP_ERR_INTERNAL);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->timeout, 3000);
    EXPECT_EQ(old->callback, nullptr);
    CloseSession(old);
}

TEST(EipHeader, KnownCommandsAndStatus)
{
    for (uint16_t command : {0x0000, 0x0001, 0x0004, 0x0063, 0x0064, 0x0065, 0x0066, 0x006F, 0x0070, 0x0072, 0x0073}) {
        const QByteArray bytes = encapFrame(command, {});
        EXPECT_TRUE(IsEIP(asHeader(bytes))) << command;
    }
    for (uint16_t command : {0x0002, 0x0062, 0x0067, 0x0071, 0x0074, 0xFFFF}) {
        const QByteArray bytes = encapFrame(command, {});
        EXPECT_FALSE(IsEIP(asHeader(bytes))) << command;
    }
    EXPECT_FALSE(IsEIP(nullptr));
    EXPECT_EQ(_GetEipStatus(asHeader(encapFrame(EIP_NOP, {}, 0, 0x69))), 0x69u);

    _Encap_Header built;
    memset(&built, 0xEE, sizeof built);
    _InitHeader(&built, 0x01020304, 5, 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(&built), 24).toHex(' '),
              QByteArray("00 00 00 00 04 03 02 01 00 00 00 00 05 00 00 00 06 00 00 00 00 00 00 00"));
}

TEST(EipReply, ItemsOfAWholeReply)
{
    for (uint16_t command : {EIP_SEND_RR_DATA, EIP_SEND_UNIT_DATA}) {
        const QByteArray bytes = rrFrame(command, ITEM_CONNECTED_ADDRESS, hex("01020304"), ITEM_CONNECTED_DATA,
                                         hex("0100cc000000"));
        const _Encap_Header *frame = asHeader(bytes);
        ASSERT_TRUE(_GetEipCPF(frame));
        EXPECT_EQ(*_GetEipCPF(frame), 2);
        EXPECT_EQ(_GetEipCommonPacket(frame), _GetEipCPF(frame));
        const _Cpf_Item *address = _GetAdressItem(frame);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->type, ITEM_CONNECTED_ADDRESS);
        EXPECT_EQ(reinterpret_cast<const _Cpf_Connected_Address *>(address)->connection_id, 0x04030201u);
        const _Cpf_Item *data = _GetDataItem(frame);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->type, ITEM_CONNECTED_DATA);
        EXPECT_EQ(data->length, 6);
        EXPECT_EQ(reinterpret_cast<const char *>(data) + 4 + 6, bytes.constData() + bytes.size());
    }
    // The list replies carry their common packet right behind the header.
    const QByteArray identity = encapFrame(EIP_LIST_IDENTITY, le16(1) + le16(0x000C) + le16(2) + hex("0102"));
    const _Cpf_Item *item = _GetAdressItem(asHeader(identity));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, 0x000C);
    EXPECT_EQ(_GetDataItem(asHeader(identity)), nullptr) << "one item only";
}

TEST(EipReply, NoCommonPacket)
{
    const QByteArray whole = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, hex("cc00"));
    QByteArray otherCommand = whole;
    otherCommand[0] = char(EIP_REGISTER_SESSION);
    const QList<QByteArray> frames = {
        encapFrame(EIP_SEND_RR_DATA, {}),
        encapFrame(EIP_SEND_RR_DATA, hex("00")),
        otherCommand,
    };
    for (const QByteArray &bytes : frames) {
        EXPECT_EQ(_GetEipCPF(asHeader(bytes)), nullptr) << bytes.toHex().constData();
        EXPECT_EQ(_GetAdressItem(asHeader(bytes)), nullptr);
        EXPECT_EQ(_GetDataItem(asHeader(bytes)), nullptr);
    }
    EXPECT_EQ(_GetEipCPF(nullptr), nullptr);
    EXPECT_EQ(_GetDataItem(nullptr), nullptr);
}

TEST(EipReply, CountsAndLengthsBeyondTheFrameGiveNoItem)
{
    // Interface handle and time-out, then what follows.
    const QByteArray prefix = le32(0) + le16(0);
    const struct
    {
        const char *name;
        QByteArray packet;
        bool address;
        bool data;
    } cases[] = {
        {"count only", le16(2), false, false},
        {"count of none", le16(0) + le16(0) + le16(0) + le16(0xB2) + le16(0), false, false},
        {"count of one", le16(1) + le16(0) + le16(0) + le16(0xB2) + le16(0), true, false},
        {"address header cut", le16(2) + hex("0000"), false, false},
        {"address longer than the frame", le16(2) + le16(0xA1) + le16(4) + hex("010203"), false, false},
        {"data header missing", le16(2) + le16(0) + le16(0), true, false},
        {"data header cut", le16(2) + le16(0) + le16(0) + hex("b200"), true, false},
        {"data longer than the frame", le16(2) + le16(0) + le16(0) + le16(0xB2) + le16(5) + hex("cc000000"), true,
         false},
        {"data length at 65535", le16(2) + le16(0) + le16(0) + le16(0xB2) + le16(0xFFFF) + hex("cc00"), true, false},
        {"exactly whole", le16(2) + le16(0) + le16(0) + le16(0xB2) + le16(4) + hex("cc000000"), true, true},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = encapFrame(EIP_SEND_RR_DATA, prefix + c.packet);
        EXPECT_EQ(_GetAdressItem(asHeader(bytes)) != nullptr, c.address) << c.name;
        EXPECT_EQ(_GetDataItem(asHeader(bytes)) != nullptr, c.data) << c.name;
    }
}
