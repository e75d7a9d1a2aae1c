// The CIP layer and the Logix services against the scripted controller:
// a class 3 connection opened and closed, DINT, REAL, BOOL and STRING tags
// read and written on it and unconnected, the controller's refusals and
// replies that are not ours, and the session decoded by tshark's CIP
// dissectors; PCCC in CIP on the N7 and F8 files.
#include "cipconnection.h"
#include "ciperror.h"
#include "ciphooks.h"
#include "ciplogix.h"
#include "cippccc.h"
#include "eipframes.h"
#include "enipcapturerun.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int timeoutMs = 400;
const uint8_t backplaneSlot0[2] = {0x01, 0x00};
using HeapRead = std::unique_ptr<_LGX_Read, FreeBlock>;
using HeapConnection = std::unique_ptr<_Eip_Connection, FreeBlock>;

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

class LogixController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        ASSERT_TRUE(hook.connect("127.0.0.1", device.tcpPort(), 2000)) << qPrintable(hook.lastError());
        session.reset(NewSession(timeoutMs, &hook));
        ASSERT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    }

    // The worker's connection: 504 bytes, route to slot 0.
    _Eip_Connection *open(uint32_t originatorSerial = 0x0BADCAFE)
    {
        return _ConnectPLCOverCNET2(session.get(), 3, 5, 247, 0x80FE0001, 2, 20507, originatorSerial, 2, 2000,
                                    _Transport, backplaneSlot0, sizeof backplaneSlot0);
    }

    void openConnection()
    {
        connection.reset(open());
        ASSERT_TRUE(connection) << cip_err_msg();
    }

    HeapRead read(const char *tag, int count = 1)
    {
        return HeapRead(_ReadLgxData(session.get(), connection.get(), tag, count));
    }

    int write(const char *tag, _LGX_Data_Type type, const QByteArray &data, int count = 1)
    {
        return _WriteLgxData(session.get(), connection.get(), tag, type, data.constData(), count);
    }

    ScriptedDevice device{"eip/eipdevice.py"};
    CipTcpCallback hook;
    HeapSession session;
    HeapConnection connection;
};

} // namespace

TEST_F(LogixController, OpensAndClosesAConnection)
{
    HeapConnection first(open());
    ASSERT_TRUE(first) << cip_err_msg();
    EXPECT_EQ(first->ot_connection_id, 0x40000001u);
    EXPECT_EQ(first->to_connection_id, 0x80FE0001u);
    EXPECT_EQ(_Forward_Close(first.release()), 0) << cip_err_msg();
    // Closed, the same triplet opens again.
    HeapConnection again(open());
    ASSERT_TRUE(again) << cip_err_msg();
    EXPECT_EQ(again->ot_connection_id, 0x40000002u);
}

TEST_F(LogixController, DuplicateForwardOpenIsRefused)
{
    openConnection();
    EXPECT_FALSE(HeapConnection(open()));
    EXPECT_EQ(cip_err_type(), CIP_ERR_MR);
    EXPECT_EQ(cip_errno(), 1);
    EXPECT_EQ(cip_ext_errno(), 0x0100);
    EXPECT_STREQ(cip_err_msg(), "MR error: 0001H, 0100H");
    // Another originator serial makes another connection.
    EXPECT_TRUE(HeapConnection(open(0x0BADCAFF)));
}

TEST_F(LogixController, RefusalOnDemand)
{
    ASSERT_TRUE(device.fault("cip_status", 1, QJsonObject{{"on", "forward_open"}}));
    EXPECT_FALSE(HeapConnection(open()));
    EXPECT_STREQ(cip_err_msg(), "MR error: 0001H, 0100H");
    ASSERT_TRUE(device.fault("cip_status", 1,
                             QJsonObject{{"on", "forward_open"}, {"general", 1}, {"extended", QJsonArray{0x0113}}}));
    EXPECT_FALSE(HeapConnection(open()));
    EXPECT_STREQ(cip_err_msg(), "MR error: 0001H, 0113H");
    openConnection();
}

TEST_F(LogixController, ReadsTagsOfEveryKind)
{
    openConnection();
    ASSERT_TRUE(device.set("DintTag", 0, {-123456}));
    ASSERT_TRUE(device.set("RealTag", 0, {int(bitsOf(2.5f))}));
    ASSERT_TRUE(device.set("BoolTag", 0, {1}));
    ASSERT_TRUE(device.set("StringTag", 0, {5, 'H', 'e', 'l', 'l', 'o'}));
    ASSERT_TRUE(device.set("DintArray", 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    HeapRead dint = read("DintTag");
    ASSERT_TRUE(dint) << cip_err_msg();
    EXPECT_EQ(dint->type, LGX_DINT);
    EXPECT_EQ(int32_t(GetLGXValueAsUInt32(dint.get(), 0)), -123456);

    HeapRead real = read("RealTag");
    ASSERT_TRUE(real) << cip_err_msg();
    EXPECT_FLOAT_EQ(_GetLGXValueAsFloat(real.get(), 0), 2.5f);

    HeapRead boolean = read("BoolTag");
    ASSERT_TRUE(boolean) << cip_err_msg();
    EXPECT_EQ(boolean->type, LGX_BOOL);
    EXPECT_EQ(GetLGXValueAsUInt32(boolean.get(), 0), 1u);

    HeapRead text = read("StringTag");
    ASSERT_TRUE(text) << cip_err_msg();
    EXPECT_EQ(text->type, LGX_STRING);
    EXPECT_EQ(GetLGXValueAsByteArray(text.get()), QByteArray("Hello"));

    HeapRead array = read("DintArray", 10);
    ASSERT_TRUE(array) << cip_err_msg();
    EXPECT_EQ(array->count, 10);
    EXPECT_EQ(array->length, 40);
    EXPECT_EQ(GetLGXValueAsUInt32(array.get(), 9), 100u);

    HeapRead tail = read("DintArray[7]", 3);
    ASSERT_TRUE(tail) << cip_err_msg();
    EXPECT_EQ(GetLGXValueAsUInt32(tail.get(), 0), 80u);

    ASSERT_TRUE(device.set("Grid", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    HeapRead cell = read("Grid[1,2]");
    ASSERT_TRUE(cell) << cip_err_msg();
    EXPECT_EQ(GetLGXValueAsUInt32(cell.get(), 0), 6u);

    ASSERT_TRUE(device.set("Prog.Tank", 0, {int(bitsOf(-7.0f))}));
    HeapRead dotted = read("Prog.Tank");
    ASSERT_TRUE(dotted) << cip_err_msg();
    EXPECT_FLOAT_EQ(_GetLGXValueAsFloat(dotted.get(), 0), -7.0f);
}

TEST_F(LogixController, WritesTagsOfEveryKind)
{
    openConnection();
    EXPECT_EQ(write("DintTag", LGX_DINT, le32(uint32_t(-42))), 1) << cip_err_msg();
    EXPECT_EQ(device.get("DintTag", 0, 1), QList<int>{-42});
    EXPECT_EQ(write("RealTag", LGX_REAL, le32(bitsOf(0.25f))), 1) << cip_err_msg();
    EXPECT_EQ(device.get("RealTag", 0, 1), QList<int>{int(bitsOf(0.25f))});
    EXPECT_EQ(write("BoolTag", LGX_BOOL, QByteArray("\1", 1)), 1) << cip_err_msg();
    EXPECT_EQ(device.get("BoolTag", 0, 1), QList<int>{1});
    EXPECT_EQ(write("StringTag", LGX_STRING, "AB", 2), 1) << cip_err_msg();
    EXPECT_EQ(device.get("StringTag", 0, 3), (QList<int>{2, 'A', 'B'}));
    EXPECT_EQ(write("DintArray[2]", LGX_DINT, le32(5) + le32(6), 2), 1) << cip_err_msg();
    EXPECT_EQ(device.get("DintArray", 2, 2), (QList<int>{5, 6}));

    // Read back through the library.
    HeapRead text = read("StringTag");
    ASSERT_TRUE(text);
    EXPECT_EQ(GetLGXValueAsByteArray(text.get()), QByteArray("AB"));
}

TEST_F(LogixController, RefusedTagsKeepTheConnection)
{
    openConnection();
    EXPECT_FALSE(read("NoSuchTag"));
    EXPECT_EQ(cip_err_type(), CIP_ERR_AB);
    EXPECT_EQ(cip_errno(), 0x0004);
    EXPECT_STREQ(cip_err_msg(), "AB error: 0004H");

    EXPECT_FALSE(read("DintArray[9]", 2));
    EXPECT_EQ(cip_errno(), 0x01FF);
    EXPECT_EQ(cip_ext_errno(), 0x2105);
    EXPECT_STREQ(cip_err_msg(), "AB error: 01FFH, 2105H");

    EXPECT_EQ(write("DintTag", LGX_REAL, le32(bitsOf(1.0f))), -1);
    EXPECT_EQ(cip_ext_errno(), 0x2107);

    ASSERT_TRUE(device.set("DintTag", 0, {7}));
    HeapRead dint = read("DintTag");
    ASSERT_TRUE(dint) << cip_err_msg();
    EXPECT_EQ(GetLGXValueAsUInt32(dint.get(), 0), 7u);
}

TEST_F(LogixController, RepliesOfAnotherSequenceOrServiceAreNotOurs)
{
    openConnection();
    ASSERT_TRUE(device.fault("wrong_sequence", 1, QJsonObject{{"on", "read_tag"}}));
    EXPECT_FALSE(read("DintTag"));
    EXPECT_EQ(cip_errno(), E_UnsolicitedMsg);

    // Unconnected, through the route: the embedded reply of another service.
    ASSERT_TRUE(device.fault("wrong_service", 1, QJsonObject{{"on", "read_tag"}}));
    int requestSize = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(_BuildLgxReadDataRequest("DintTag", 1, &requestSize));
    int size = 0;
    EXPECT_FALSE(_UnconnectedSend(session.get(), _Priority, _TimeOut_Ticks, request.get(), requestSize,
                                  backplaneSlot0, sizeof backplaneSlot0, &size));
    EXPECT_EQ(cip_errno(), E_UnsolicitedMsg);

    // And the connection still serves.
    EXPECT_TRUE(read("DintTag")) << cip_err_msg();
}

TEST_F(LogixController, UnconnectedReadsBareAndRouted)
{
    ASSERT_TRUE(device.set("DintTag", 0, {31337}));
    int requestSize = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(_BuildLgxReadDataRequest("DintTag", 1, &requestSize));
    for (bool routed : {false, true}) {
        int size = 0;
        std::unique_ptr<_MR_Reply, FreeBlock> reply(
            _UnconnectedSend(session.get(), _Priority, _TimeOut_Ticks, request.get(), requestSize,
                             routed ? backplaneSlot0 : nullptr, routed ? 2 : 0, &size));
        ASSERT_TRUE(reply) << routed << cip_err_msg();
        HeapRead decoded(_DecodeLGX(reinterpret_cast<const uint8_t *>(reply.get()), size));
        ASSERT_TRUE(decoded) << routed << cip_err_msg();
        EXPECT_EQ(GetLGXValueAsUInt32(decoded.get(), 0), 31337u);
    }
    // A route to a slot without this controller is the connection manager's.
    const uint8_t slot3[2] = {0x01, 0x03};
    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(
        _UnconnectedSend(session.get(), _Priority, _TimeOut_Ticks, request.get(), requestSize, slot3, 2, &size));
    ASSERT_TRUE(reply) << cip_err_msg();
    EXPECT_EQ(reply->service, 0xD2);
    EXPECT_EQ(cip_err_type(), CIP_ERR_MR);
    EXPECT_STREQ(cip_err_msg(), "MR error: 0001H, 0312H");
}

TEST_F(LogixController, SessionDecodesInTsharksCipDissectors)
{
    EnipCaptureRun run(device, hook, session);
    ASSERT_TRUE(run.start()) << qPrintable(run.lastError());
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    openConnection();
    ASSERT_TRUE(device.set("DintTag", 0, {5}));
    EXPECT_TRUE(read("DintTag"));
    EXPECT_TRUE(read("StringTag"));
    EXPECT_EQ(write("RealTag", LGX_REAL, le32(bitsOf(1.5f))), 1);
    int requestSize = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(_BuildLgxReadDataRequest("DintArray", 4, &requestSize));
    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(_UnconnectedSend(session.get(), _Priority, _TimeOut_Ticks,
                                                                 request.get(), requestSize, backplaneSlot0, 2, &size));
    EXPECT_TRUE(reply) << cip_err_msg();
    EXPECT_EQ(_Forward_Close(connection.release()), 0);
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    const QString problems = run.finish(8, {"enip", "cip", "cipcm"});
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems);
}

TEST_F(LogixController, PcccTypedReadsAndWritesUnconnectedAndConnected)
{
    ASSERT_TRUE(device.set("N7", 10, {1234, 0xFFF8}));
    ASSERT_TRUE(device.set("F8", 3, {int(bitsOf(-2.5f))}));
    openConnection();
    for (_Eip_Connection *on : {static_cast<_Eip_Connection *>(nullptr), connection.get()}) {
        const uint8_t *route = on ? nullptr : backplaneSlot0;
        const int routeLength = on ? 0 : 2;
        HeapRead words(
            _ReadPLCData(session.get(), on, nullptr, route, routeLength, 0, 0x0101, "N7:10", 2));
        ASSERT_TRUE(words) << cip_err_msg();
        EXPECT_EQ(words->type, PLC_INTEGER);
        EXPECT_EQ(words->count, 2);
        EXPECT_EQ(_PCCC_GetValueAsInteger(words.get(), 0), 1234);
        EXPECT_EQ(_PCCC_GetValueAsInteger(words.get(), 1), -8);

        HeapRead bit(
            _ReadPLCData(session.get(), on, nullptr, route, routeLength, 0, 0x0102, "N7:10/1", 1));
        ASSERT_TRUE(bit) << cip_err_msg();
        EXPECT_EQ(_PCCC_GetValueAsBoolean(bit.get(), 0), 1) << "1234 has bit 1 set";

        HeapRead real(
            _ReadPLCData(session.get(), on, nullptr, route, routeLength, 0, 0x0103, "F8:3", 1));
        ASSERT_TRUE(real) << cip_err_msg();
        EXPECT_EQ(real->type, PLC_FLOAT);
        EXPECT_FLOAT_EQ(_PCCC_GetValueAsFloat(real.get(), 0), -2.5f);
    }

    const QByteArray words = le16(77) + le16(uint16_t(-77));
    EXPECT_EQ(_WritePLCData(session.get(), nullptr, nullptr, backplaneSlot0, 2, 0, 0x0104, "N7:20", PLC_INTEGER,
                            words.constData(), 2),
              0)
        << cip_err_msg();
    EXPECT_EQ(device.get("N7", 20, 2), (QList<int>{77, 0xFFB3}));
    const QByteArray real = le32(bitsOf(0.5f));
    EXPECT_EQ(_WritePLCData(session.get(), connection.get(), nullptr, nullptr, 0, 0, 0x0105, "F8:7", PLC_FLOAT,
                            real.constData(), 1),
              0)
        << cip_err_msg();
    EXPECT_EQ(device.get("F8", 7, 1), QList<int>{int(bitsOf(0.5f))});
}

TEST_F(LogixController, PcccThreeAddressAndMaskedWrites)
{
    openConnection();
    // Element 300 goes as 0xFF and two bytes.
    const QByteArray value = le16(4321);
    EXPECT_EQ(WriteBytesToPLC(session.get(), connection.get(), nullptr, nullptr, 0, 0x0201, 7, 0x89, 300, 0,
                              value.constData(), value.size()),
              0)
        << cip_err_msg();
    EXPECT_EQ(device.get("N7", 300, 1), QList<int>{4321});
    int16_t read = 0;
    EXPECT_EQ(_ReadPLCData_ExPlus(session.get(), nullptr, nullptr, backplaneSlot0, 2, 0, 0x0202, 7, 0x89, 300, 2,
                                  &read),
              1)
        << cip_err_msg();
    EXPECT_EQ(read, 4321);

    ASSERT_TRUE(device.set("N7", 5, {0x00F0}));
    const uint16_t setBit3ClearBit4[2] = {0x0018, 0x0008};
    EXPECT_EQ(WriteMaskAndDataToPLC(session.get(), connection.get(), nullptr, nullptr, 0, 0x0203, 7, 0x89, 5, 0,
                                    setBit3ClearBit4),
              0)
        << cip_err_msg();
    EXPECT_EQ(device.get("N7", 5, 1), QList<int>{0x00E8});

    ASSERT_TRUE(device.fault("pccc_sts", 1, QJsonObject{{"on", "pccc"}, {"sts", 0x10}}));
    EXPECT_EQ(WriteMaskAndDataToPLC(session.get(), connection.get(), nullptr, nullptr, 0, 0x0204, 7, 0x89, 5, 0,
                                    setBit3ClearBit4),
              16);
    EXPECT_EQ(cip_err_type(), CIP_ERR_PCCC);
    EXPECT_STREQ(cip_err_msg(), "PCCC error: 10H");

    // Past the file's end: STS 0xF0 with its EXT STS.
    EXPECT_FALSE(HeapRead(
        _ReadPLCData(session.get(), connection.get(), nullptr, nullptr, 0, 0, 0x0205, "N7:999", 4)));
    EXPECT_EQ(cip_errno(), 0xF0);
    EXPECT_STREQ(cip_err_msg(), "PCCC error: F0H, 0AH");
}

TEST_F(LogixController, PcccSessionDecodesInTshark)
{
    EnipCaptureRun run(device, hook, session);
    ASSERT_TRUE(run.start()) << qPrintable(run.lastError());
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    openConnection();
    EXPECT_TRUE(HeapRead(
        _ReadPLCData(session.get(), nullptr, nullptr, backplaneSlot0, 2, 0, 0x0301, "N7:0", 4)));
    EXPECT_TRUE(HeapRead(
        _ReadPLCData(session.get(), connection.get(), nullptr, nullptr, 0, 0, 0x0302, "F8:0", 2)));
    const QByteArray words = le16(1) + le16(2);
    EXPECT_EQ(_WritePLCData(session.get(), connection.get(), nullptr, nullptr, 0, 0, 0x0303, "N7:4", PLC_INTEGER,
                            words.constData(), 2),
              0);
    EXPECT_EQ(_Forward_Close(connection.release()), 0);
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    const QString problems = run.finish(8, {"enip", "cip", "cipcm", "cippccc"});
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems);
}
