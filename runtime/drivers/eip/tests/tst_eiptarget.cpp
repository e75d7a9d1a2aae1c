// The library through the TCP hook against the scripted EtherNet/IP
// target: sessions registered and unregistered, the target's refusals and
// misbehaviour, list and SendRRData replies navigated, and the session as
// captured on loopback decoded by tshark's EtherNet/IP dissector.
#include "ciperror.h"
#include "ciphooks.h"
#include "dissectedframes.h"
#include "eipencap.h"
#include "eipframes.h"
#include "peerprocess.h"
#include "scripteddevice.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

const char eipDevice[] = "eip/eipdevice.py";
const char enipCapture[] = "eip/tests/enipcapture.py";
constexpr int timeoutMs = 400;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QList<QByteArray> fromHex(const QStringList &frames)
{
    QList<QByteArray> bytes;
    for (const QString &frame : frames)
        bytes.append(QByteArray::fromHex(frame.toLatin1()));
    return bytes;
}

QJsonObject on(const char *kind)
{
    return QJsonObject{{"on", kind}};
}

// dumpcap on "lo" for one port while it lives, through the device
// helper's capture script.
class LoopbackCapture
{
public:
    LoopbackCapture(quint16 port, const QString &file)
        : m_process("/usr/bin/python3", {ScriptedDevice::scriptPath(enipCapture), "capture", "--port",
                                         QString::number(port), "--out", file})
    {
        m_process.setReadyLine(QRegularExpression("^READY"));
        m_process.setStartTimeout(20000);
        m_started = m_process.start();
    }

    bool isCapturing() const { return m_started; }
    QString lastError() const { return m_process.lastError(); }
    // Ends the capture; the file is complete once this returns.
    void finish() { m_process.stop(); }

private:
    PeerProcess m_process;
    bool m_started = false;
};

// The capture script's verdict on a file: empty when it decoded cleanly.
QString decodingProblems(const QString &file, quint16 port, int frames)
{
    QProcess check;
    check.start("/usr/bin/python3", {ScriptedDevice::scriptPath(enipCapture), "check", file, "--port",
                                     QString::number(port), "--protocols", "enip", "--frames",
                                     QString::number(frames)});
    if (!check.waitForFinished(90000))
        return QStringLiteral("the check did not end");
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError()).right(4000);
}

class EipTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        connectHook();
    }

    void connectHook()
    {
        hook.disconnect();
        ASSERT_TRUE(hook.connect("127.0.0.1", device.tcpPort(), 2000)) << qPrintable(hook.lastError());
        session.reset(NewSession(timeoutMs, &hook));
    }

    ScriptedDevice device{eipDevice};
    CipTcpCallback hook;
    HeapSession session;
};

} // namespace

TEST_F(EipTarget, RegistersAndUnregisters)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    EXPECT_EQ(session->session_handle, 0x00010001u);
    EXPECT_STREQ(cip_err_msg(), "Internal: success");
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    const QStringList requests = device.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0), QStringLiteral("650004000000000000000000000000000000000000000000" "01000000"));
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
        connectHook();
        ASSERT_TRUE(device.fault(c.mode, 1, c.parameters)) << c.mode;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(_RegisterSession(session.get()), c.result) << c.mode;
        EXPECT_LT(clock.elapsed(), timeoutMs + 1000) << c.mode;
        EXPECT_EQ(session->session_handle, 0u) << c.mode;
        EXPECT_EQ(cip_err_type(), c.type) << c.mode;
        EXPECT_EQ(cip_errno(), c.err) << c.mode;
        EXPECT_STREQ(cip_err_msg(), c.message) << c.mode;
        device.clearFaults();
    }
    // And then it registers as ever.
    connectHook();
    EXPECT_EQ(_RegisterSession(session.get()), 0) << cip_err_msg();
    EXPECT_NE(session->session_handle, 0u);
}

TEST_F(EipTarget, ReplySplitOverSegmentsIsTakenWhole)
{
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
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(message.size())};
    HeapFrame reply(_SendRRData(session.get(), &address, nullptr, &data, message.constData()));
    ASSERT_TRUE(reply) << cip_err_msg();
    EXPECT_EQ(reply->command, EIP_SEND_RR_DATA);
    EXPECT_EQ(reply->handle, session->session_handle);
    const _Cpf_Item *item = _GetDataItem(reply.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, ITEM_UNCONNECTED_DATA);
    ASSERT_GE(item->length, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(item + 1), 4).toHex(), QByteArray("81000000"));
    EXPECT_EQ(device.requests().last().mid(48 + 8, 4), QStringLiteral("0000")) << "time-out 400 ms is 0 s";
}

TEST_F(EipTarget, RequestsBeyondTheBoundNeverReachTheTarget)
{
    ASSERT_EQ(_RegisterSession(session.get()), 0);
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
    ASSERT_TRUE(device.fault("slow", 1, QJsonObject{{"on", "rr"}, {"ms", timeoutMs + 300}}));
    EXPECT_FALSE(HeapFrame(_SendRRData(session.get(), &address, nullptr, &data, message.constData())));
    EXPECT_EQ(cip_errno(), E_RcvTimeOut);
    // ListIdentity after the late SendRRData reply has come in.
    ASSERT_TRUE(waitUntil([&] { return device.replies().size() == 2; }, 3000));
    HeapFrame identity(_ListIdentity(session.get()));
    EXPECT_TRUE(identity) << cip_err_msg();
}

TEST_F(EipTarget, SessionDecodesInTshark)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("session.pcap");
    LoopbackCapture capture(device.tcpPort(), file);
    const bool live = capture.isCapturing();
    RecordProperty("capture", live ? "on lo" : "from the target's log");
    if (live)
        connectHook(); // the handshake inside the capture
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    HeapFrame identity(_ListIdentity(session.get()));
    EXPECT_TRUE(identity);
    const QByteArray message = hex("01022001 2401");
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(message.size())};
    EXPECT_TRUE(HeapFrame(_SendRRData(session.get(), &address, nullptr, &data, message.constData())));
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    ASSERT_TRUE(waitUntil([&] { return device.requests().size() == 4; }, 3000));
    if (live) {
        capture.finish();
        const QString problems = decodingProblems(file, device.tcpPort(), 7);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems);
    } else {
        // No capturing here: the same frames, from the target's log.
        const DissectedFrames frames =
            dissectFrames(fromHex(device.requests()), fromHex(device.replies()), device.tcpPort(),
                          {"-d", QStringLiteral("tcp.port==%1,enip").arg(device.tcpPort())});
        EXPECT_TRUE(frames.isClean()) << qPrintable(capture.lastError()) << qPrintable(frames.text.right(4000));
        EXPECT_TRUE(frames.text.contains("EtherNet/IP (Industrial Protocol)"));
    }
}
