// The library through the TCP hook against the scripted EtherNet/IP
// target: sessions registered and unregistered, the target's refusals and
// misbehaviour, list and SendRRData replies navigated, and the session as
// captured on loopback decoded by tshark's EtherNet/IP dissector.
#include "ciperror.h"
#include "ciphooks.h"
#include "eipencap.h"
#include "eipframes.h"
#include "enipcapturerun.h"
#include "scripteddevice.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// A path given to ScriptedDevice, which runs the target the fixture's hook connects to.
const char eipDevice[] = "eip/eipdevice.py";
// The time-out given to each session. Delays in the tests are chosen around it: a 150 ms pause
// stays inside it, while a reply held back for 700 ms misses it.
constexpr int timeoutMs = 400;

// fromHex skips characters that are no hex digits, so the space in "01022001 2401" only groups the
// text and the result is six bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The smallest fault parameters: just the kind of request the fault applies to. Cases that need
// more keys build their own object.
QJsonObject on(const char *kind)
{
    return QJsonObject{{"on", kind}};
}

class EipTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        connectHook();
    }

    // SetUp calls this once, and tests call it again when they need a new connection. The session
    // is replaced along with the connection, so no handle from an earlier registration is carried
    // over.
    void connectHook()
    {
        hook.disconnect();
        ASSERT_TRUE(hook.connect("127.0.0.1", device.tcpPort(), 2000)) << qPrintable(hook.lastError());
        session.reset(NewSession(timeoutMs, &hook));
    }

    ScriptedDevice device{eipDevice};
    CipTcpCallback hook;
    // Declared after the hook whose address it was created with, so it is destroyed first.
    HeapSession session;
};

} // namespace

TEST_F(EipTarget, RegistersAndUnregisters)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    EXPECT_EQ(session->session_handle, 0x00010001u);
    EXPECT_STREQ(cip_err_msg(), "Internal: success");
    // 24 is the size of the encapsulation header, which is the whole request: UnRegisterSession
    // carries no data.
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    // UnRegisterSession has no reply: it may still be on its way.
    const QStringList requests = device.requestsOnceHeard(2);
    ASSERT_EQ(requests.size(), 2);
    // Fields are little-endian: command 0x0065, data length 4 and an otherwise zero header, then
    // protocol version 1 and option flags 0.
    EXPECT_EQ(requests.at(0), QStringLiteral("650004000000000000000000000000000000000000000000" "01000000"));
    // The handle 0x00010001 appears as 01000100 after command 0x0066 and length 0.
    EXPECT_EQ(requests.at(1), QStringLiteral("660000000100010000000000000000000000000000000000"));

    // The target ends the connection with the session; a new one gets the
    // next handle.
    connectHook();
    ASSERT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    EXPECT_EQ(session->session_handle, 0x00010002u);
    EXPECT_EQ(device.acceptedConnections(), 2);
}

TEST_F(EipTarget, RegistrationFailures)
{
    // A refusal by status gives that status as result and error number, under CIP_ERR_EIP.
    // Failures without a status return -1 with an internal error, and a connection closed in
    // mid-reply counts as a time-out.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        int result;
        int type;
        int err;
        const char *message;
    } cases[] = {
        {"status", on("register"), 0x64, CIP_ERR_EIP, 0x64, "EIP error: 0064H"},
        {"status", QJsonObject{{"on", "register"}, {"status", 0x69}}, 0x69, CIP_ERR_EIP, 0x69, "EIP error: 0069H"},
        {"wrong_command", on("register"), -1, CIP_ERR_INTERNAL, E_UnsolicitedMsg, "Internal: unsolicited message"},
        {"silence", on("register"), -1, CIP_ERR_INTERNAL, E_TimeOut, "Internal: timeout"},
        {"close_mid", on("register"), -1, CIP_ERR_INTERNAL, E_TimeOut, "Internal: timeout"},
    };
    for (const auto &c : cases) {
        // The cases before may have left the connection closed or unanswered, so each starts on a
        // new one.
        connectHook();
        ASSERT_TRUE(device.fault(c.mode, 1, c.parameters)) << c.mode;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(_RegisterSession(session.get()), c.result) << c.mode;
        // Only an upper bound: 1400 ms for cases that wait out the 400 ms, and for refusals that
        // come back at once.
        EXPECT_LT(clock.elapsed(), timeoutMs + 1000) << c.mode;
        EXPECT_EQ(session->session_handle, 0u) << c.mode;
        EXPECT_EQ(cip_err_type(), c.type) << c.mode;
        EXPECT_EQ(cip_errno(), c.err) << c.mode;
        EXPECT_STREQ(cip_err_msg(), c.message) << c.mode;
        // A fault not used up would otherwise hit the next case's registration.
        device.clearFaults();
    }
    // And then it registers as ever.
    connectHook();
    EXPECT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    EXPECT_NE(session->session_handle, 0u);
}

TEST_F(EipTarget, ReplySplitOverSegmentsIsTakenWhole)
{
    // The cut at 10 falls inside the 24-byte header, so even the header takes more than one
    // receive.
    ASSERT_TRUE(device.fault("split", 1, QJsonObject{{"on", "register"}, {"at", 10}, {"pause_ms", 150}}));
    EXPECT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    EXPECT_EQ(session->session_handle, 0x00010001u);
}

TEST_F(EipTarget, ListRepliesCarryTheirItems)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    HeapFrame identity(_ListIdentity(session.get()));
    ASSERT_TRUE(identity) << cip_err_msg();
    const _Cpf_Item *item = _GetAdressItem(identity.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, 0x000C);
    // An item's data follow its type and length directly, so item + 1 is the first data byte. The
    // length bounds the copy because the data need no terminating zero.
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char *>(item + 1), item->length).contains("1756-L61/B LOGIX5561"));

    HeapFrame services(_ListServices(session.get()));
    ASSERT_TRUE(services) << cip_err_msg();
    ASSERT_TRUE(_GetAdressItem(services.get()));
    EXPECT_EQ(_GetAdressItem(services.get())->type, 0x0100);

    // No interfaces: an item count of 0 and no item to navigate to.
    HeapFrame interfaces(_ListInterfaces(session.get()));
    ASSERT_TRUE(interfaces) << cip_err_msg();
    ASSERT_TRUE(_GetEipCPF(interfaces.get()));
    EXPECT_EQ(*_GetEipCPF(interfaces.get()), 0);
    EXPECT_EQ(_GetAdressItem(interfaces.get()), nullptr);
}

TEST_F(EipTarget, UnconnectedRequestAndItsReply)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    // Get_Attribute_All of the identity object.
    const QByteArray message = hex("01022001 2401");
    // A null address item of length 0 marks the request as unconnected; the message travels in the
    // data item.
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(message.size())};
    HeapFrame reply(_SendRRData(session.get(), &address, nullptr, &data, message.constData()));
    ASSERT_TRUE(reply) << cip_err_msg();
    EXPECT_EQ(reply->command, EIP_SEND_RR_DATA);
    EXPECT_EQ(reply->handle, session->session_handle);
    const _Cpf_Item *item = _GetDataItem(reply.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, ITEM_UNCONNECTED_DATA);
    // Must hold before the next line copies four bytes out of the item.
    ASSERT_GE(item->length, 4);
    // 0x81 is the request's service 0x01 with the reply bit 0x80 set; then a reserved byte,
    // general status 0 and no additional status.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(item + 1), 4).toHex(), QByteArray("81000000"));
    // Requests are hex text, two digits a byte: 48 digits skip the header, 8 the interface handle,
    // and the next 4 are the time-out in whole seconds.
    EXPECT_EQ(device.requests().last().mid(48 + 8, 4), QStringLiteral("0000")) << "time-out 400 ms is 0 s";
}

TEST_F(EipTarget, RequestsBeyondTheBoundNeverReachTheTarget)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    // Only the size matters here. 985 fits the item's 16-bit length, so the refusal does not come
    // from a truncated length.
    const QByteArray message(985, '\x01');
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(message.size())};
    EXPECT_FALSE(HeapFrame(_SendRRData(session.get(), &address, nullptr, &data, message.constData())));
    EXPECT_EQ(cip_errno(), E_BufferTooSmall);
    EXPECT_EQ(device.requests().size(), 1) << "only the registration";
}

TEST_F(EipTarget, LateReplyIsNotTakenForTheNextOne)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    const QByteArray message = hex("01022001 2401");
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(message.size())};
    // The reply leaves 700 ms after the request, 300 ms after the library has given up.
    ASSERT_TRUE(device.fault("slow", 1, QJsonObject{{"on", "rr"}, {"ms", timeoutMs + 300}}));
    EXPECT_FALSE(HeapFrame(_SendRRData(session.get(), &address, nullptr, &data, message.constData())));
    EXPECT_EQ(cip_errno(), E_RcvTimeOut);
    // ListIdentity after the late SendRRData reply has come in.
    ASSERT_TRUE(waitUntil([&] { return device.replies().size() == 2; }, 3000));
    // The late reply has been sent before this request, so it comes first on the connection and
    // must not be returned as the identity.
    HeapFrame identity(_ListIdentity(session.get()));
    EXPECT_TRUE(identity) << cip_err_msg();
}

TEST_F(EipTarget, SessionDecodesInTshark)
{
    EnipCaptureRun run(device, hook, session);
    ASSERT_TRUE(run.start()) << qPrintable(run.lastError());
    // Registration comes after start() so that the capture holds the session from its first
    // request.
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    HeapFrame identity(_ListIdentity(session.get()));
    EXPECT_TRUE(identity);
    const QByteArray message = hex("01022001 2401");
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(message.size())};
    EXPECT_TRUE(HeapFrame(_SendRRData(session.get(), &address, nullptr, &data, message.constData())));
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    // UnRegisterSession returns without a reply, so the capture may only be finished once the
    // target has heard all four requests.
    ASSERT_TRUE(waitUntil([&] { return device.requests().size() == 4; }, 3000));
    // Seven frames: four requests, and replies to all of them but UnRegisterSession.
    const QString problems = run.finish(7, {"enip"});
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems);
}
