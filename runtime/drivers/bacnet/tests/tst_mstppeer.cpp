// The node on a socat pty pair against the scripted peer master of
// testing/devices/bacnet: token passing, data both ways and a peer that
// misbehaves. Timing on ptys is loose; the margins here are generous and
// the exact times are proved on the driven clock.
#include "bacnetmstpprotocoltransport.h"
#include "dissectedframes.h"
#include "mstppeerline.h"
#include "recordingclient.h"
#include "scripteddevice.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

using namespace BACnet;

namespace {

// Both stations lie between 0 and MaxMaster, the addresses an MS/TP master polls when it looks for
// a successor. One above MaxMaster would never be offered the token.
constexpr short Node = 3;
constexpr int Peer = 10;
constexpr int MaxMaster = 15;

// Whole messages (NPDU and APDU) that tshark's dissectors read cleanly.
const QByteArray notExpecting = QByteArray::fromHex("01001008");   // Who-Is
// ReadProperty of analog-input 1, present-value, and its acknowledgement.
const QByteArray expecting = QByteArray::fromHex("01040005010c0c000000011955");
// The invoke ID 01 matches the one in expecting, which ties the answer to that request. The value
// 44 42 28 00 00 is the REAL 42.0.
const QByteArray answerNpdu = QByteArray::fromHex("010030010c0c0000000119553e44422800003f");

// Who-Is for the devices low to high.
QByteArray whoIs(unsigned char low, unsigned char high)
{
    // Each limit is a single octet behind its context tag, so whoIs(1, 2) gives 01 00 10 08 09 01
    // 19 02.
    return QByteArray::fromHex("0100100809") + char(low) + '\x19' + char(high);
}

// One entry of the peer's frame log, decoded from JSON. The member octets holds the frame with its
// header, as the dissector needs it, while data holds the payload alone.
struct PeerFrame
{
    QString direction;   // "in": heard by the peer, "out": sent by it
    int type = -1;
    int destination = -1;
    int source = -1;
    QByteArray data;
    // Either "good" or, for a frame the peer damaged on purpose, the name of the fault mode, such
    // as "cut".
    QString status;
    QByteArray octets;
};

class MstpPeerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here leaves node null. GoogleTest then skips the test body but still calls
        // TearDown, where resetting an empty pointer does nothing.
        const QString failure = m_line.open(peer);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The node is built but not started, so a test can install client.answer before the first
        // frame arrives.
        node = std::make_unique<BacnetMstpProtocolTransport>(QStringLiteral("COM1"), 38400, Node, MaxMaster, 1);
        node->setClient(&client);
    }
    void TearDown() override
    {
        // The node has to go while the line, the peer and the client still exist. Left to the
        // destructor, members would go in reverse order and m_line would be gone before the node.
        node.reset();
        peer.stop();
    }

    // Each call asks the peer for its log anew. The tests compare counts from before and after an
    // event, so they rely on earlier frames staying in it.
    QList<PeerFrame> peerFrames()
    {
        QList<PeerFrame> frames;
        const QJsonArray list = peer.control({{"op", "frames"}}).value("frames").toArray();
        for (const QJsonValue &value : list) {
            const QJsonObject entry = value.toObject();
            PeerFrame frame;
            frame.direction = entry.value("direction").toString();
            frame.type = entry.value("type").toInt();
            frame.destination = entry.value("destination").toInt();
            frame.source = entry.value("source").toInt();
            frame.data = QByteArray::fromHex(entry.value("data").toString().toLatin1());
            frame.status = entry.value("status").toString();
            frame.octets = QByteArray::fromHex(entry.value("frame").toString().toLatin1());
            frames.append(frame);
        }
        return frames;
    }

    // Every good frame on the line, as tshark's mstp dissector reads it:
    // both CRCs right, nothing malformed, no warning.
    void expectCleanDissection()
    {
        // Frames of both directions are taken. Those with another status are left out, because a
        // test that injects faults would otherwise fail on the damage it asked for.
        QList<QByteArray> frames;
        for (const PeerFrame &frame : peerFrames())
            if (frame.status == "good")
                frames.append(frame.octets);
        ASSERT_FALSE(frames.isEmpty());
        const DissectedFrames dissected = dissectMstpFrames(frames);
        ASSERT_TRUE(dissected.ok) << dissected.text.toStdString();
        EXPECT_TRUE(dissected.isClean()) << dissected.text.toStdString();
        // The count must equal the number of frames, so a frame the dissector skipped or found
        // wrong shows up as a shortfall.
        EXPECT_EQ(dissected.text.count(QRegularExpression(QStringLiteral("Header CRC: 0x[0-9a-f]{2} \\[correct\\]"))),
                  frames.size());
        // Only a frame longer than its header carries a data CRC. A token adds 0 here and a Who-Is
        // frame adds 1.
        int withData = 0;
        for (const QByteArray &frame : frames)
            withData += frame.size() > MSTP::HeaderLength;
        EXPECT_EQ(dissected.text.count(QRegularExpression(QStringLiteral("Data CRC: 0x[0-9a-f]{4} \\[correct\\]"))),
                  withData);
    }

    // Good frames the peer heard from the node, of one type.
    int heardFromNode(int type, int destination)
    {
        // Counts over the whole log since the peer began, so a test must either expect an exact
        // total or take a starting value first.
        int count = 0;
        for (const PeerFrame &frame : peerFrames())
            count += frame.direction == "in" && frame.status == "good" && frame.type == type
                     && frame.source == Node && frame.destination == destination;
        return count;
    }
    int tokensFromNode() { return heardFromNode(MSTP::Token, Peer); }

    bool peerSends(const QByteArray &npdu)
    {
        // True means only that the peer has queued the frame. It goes out when the peer may send,
        // so callers must still wait for its effect.
        return peer.control({{"op", "send"}, {"destination", Node}, {"hex", QString::fromLatin1(npdu.toHex())}})
            .contains("queued");
    }

    bool receivedByClient(const QByteArray &npdu)
    {
        // Searches all that the client has received so far, so a test needs distinct octets for
        // each message it wants to tell apart.
        for (const RecordingClient::Received &received : client.received())
            if (received.source == Peer && received.data == npdu)
                return true;
        return false;
    }

    int send(const QByteArray &npdu, unsigned char to)
    {
        const auto destination = QSharedPointer<BacnetAddress>::create(
            BacnetAddress::MSTP, BacnetAddress::LocalNetwork, std::vector<unsigned char>{to});
        // The arguments after the destination are the same for expecting and notExpecting. The
        // frame type the tests look for therefore has to come from the NPDU itself, whose control
        // octet is 04 in one and 00 in the other.
        return node->Send(reinterpret_cast<const unsigned char *>(npdu.constData()), 0, npdu.size(), destination,
                          false, 0);
    }

    ScriptedDevice peer{QStringLiteral("bacnet/mstpdevice.py"),
                        {"--station", QString::number(Peer), "--max-master", QString::number(MaxMaster)}};
    RecordingClient client;
    std::unique_ptr<BacnetMstpProtocolTransport> node;

private:
    MstpPeerLine m_line;
};

TEST_F(MstpPeerTest, TokenPassesBothWays)
{
    ASSERT_TRUE(node->Start());
    ASSERT_TRUE(waitUntil([&] { return tokensFromNode() >= 5; }, 15000)) << "tokens from the node";
    int tokensToNode = 0;
    for (const PeerFrame &frame : peerFrames())
        tokensToNode += frame.direction == "out" && frame.type == MSTP::Token && frame.destination == Node;
    // One fewer than the node's five, because the node may open the circulation itself. Its first
    // token then answers none from the peer.
    EXPECT_GE(tokensToNode, 4);
    const QJsonObject state = peer.control({{"op", "state"}});
    EXPECT_EQ(state.value("next_station").toInt(), Node) << "the peer passes its token to the node";
    // No fault is injected in this test, so every frame heard from the node must be good.
    // expectCleanDissection() would not notice a bad one, since it filters by status.
    for (const PeerFrame &frame : peerFrames()) {
        if (frame.direction == "in") {
            EXPECT_EQ(frame.status, "good") << frame.octets.toHex().constData();
        }
    }
    expectCleanDissection();
}

TEST_F(MstpPeerTest, DataFramesGoBothWays)
{
    ASSERT_TRUE(node->Start());
    // A token addressed to the peer shows that the node has found it as successor, so the data
    // exchange starts on a working ring.
    ASSERT_TRUE(waitUntil([&] { return tokensFromNode() >= 1; }, 15000));

    ASSERT_EQ(send(notExpecting, Peer), notExpecting.size());
    EXPECT_TRUE(waitUntil([&] { return heardFromNode(MSTP::DataNotExpectingReply, Peer) == 1; }, 5000));

    ASSERT_TRUE(peerSends(notExpecting));
    EXPECT_TRUE(waitUntil([&] { return receivedByClient(notExpecting); }, 5000));

    // A request from the node, answered by the peer while the node waits.
    ASSERT_TRUE(peer.control({{"op", "reply"}, {"hex", QString::fromLatin1(answerNpdu.toHex())}}).value("ok").toBool(true));
    // The peer's reply is set up before this request goes out, since it must come within the short
    // time the node waits.
    ASSERT_EQ(send(expecting, Peer), expecting.size());
    EXPECT_TRUE(waitUntil([&] { return receivedByClient(answerNpdu); }, 5000));
    EXPECT_EQ(heardFromNode(MSTP::DataExpectingReply, Peer), 1);
    expectCleanDissection();
}

TEST_F(MstpPeerTest, RequestsFromThePeerAreAnsweredOrPostponed)
{
    // Only the request in expecting gets an answer. Returning early for other data is what
    // produces the postponed case further down.
    client.answer = [](BacnetMstpProtocolTransport *sender, const RecordingClient::Received &received) {
        if (received.data != expecting)
            return;
        const auto to = QSharedPointer<BacnetAddress>::create(BacnetAddress::MSTP, BacnetAddress::LocalNetwork,
                                                              std::vector<unsigned char>{received.source});
        sender->Send(reinterpret_cast<const unsigned char *>(answerNpdu.constData()), 0, answerNpdu.size(), to,
                     false, 0);
    };
    ASSERT_TRUE(node->Start());
    ASSERT_TRUE(waitUntil([&] { return tokensFromNode() >= 1; }, 15000));

    ASSERT_TRUE(peerSends(expecting));
    EXPECT_TRUE(waitUntil([&] { return heardFromNode(MSTP::DataNotExpectingReply, Peer) == 1; }, 5000))
        << "the client's answer";

    // A request the client leaves unanswered gets Reply Postponed.
    const QByteArray other = QByteArray::fromHex("01040005020c0c000000021955");
    // Invoke ID 02 and analog-input 2 make this request differ from expecting, so the answer
    // function returns without sending.
    ASSERT_TRUE(peerSends(other));
    EXPECT_TRUE(waitUntil([&] { return heardFromNode(MSTP::ReplyPostponed, Peer) == 1; }, 5000));
    // Postponing tells the peer not to wait any longer. The request must still reach the client.
    EXPECT_TRUE(waitUntil([&] { return receivedByClient(other); }, 1000));
    expectCleanDissection();
}

TEST_F(MstpPeerTest, PassingResumesAfterThePeerFallsSilent)
{
    ASSERT_TRUE(node->Start());
    ASSERT_TRUE(waitUntil([&] { return tokensFromNode() >= 2; }, 15000));
    ASSERT_TRUE(peer.fault(QStringLiteral("silence"), 1, {{"ms", 1500}}));
    // Alone meanwhile, the node polls the other addresses itself.
    const int tokensBefore = tokensFromNode();
    // MS/TP repeats an unanswered token once, so two tokens may go out into the silence. The third
    // shows that the peer is taking part again.
    ASSERT_TRUE(waitUntil([&] { return tokensFromNode() >= tokensBefore + 3; }, 15000)) << "passing resumes";
    EXPECT_EQ(peer.control({{"op", "state"}}).value("next_station").toInt(), Node);
    expectCleanDissection();
}

TEST_F(MstpPeerTest, DamagedFramesAreDroppedAndTheLineGoesOn)
{
    ASSERT_TRUE(node->Start());
    ASSERT_TRUE(waitUntil([&] { return tokensFromNode() >= 1; }, 15000));

    // Every Who-Is range is used once, so receivedByClient() cannot mistake a message of an
    // earlier round for one of this round.
    const struct {
        const char *mode;
        const char *on;
        QByteArray npdu;
        QByteArray good;
    } faults[] = {{"bad_header_crc", "data", whoIs(1, 1), whoIs(1, 2)},
                  {"bad_data_crc", "data", whoIs(2, 2), whoIs(2, 3)},
                  {"cut", "data", whoIs(3, 3), whoIs(3, 4)}};
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.mode);
        // The fault is armed for one data frame before anything is queued, so it hits npdu and
        // leaves good intact.
        ASSERT_TRUE(peer.fault(QString::fromLatin1(fault.mode), 1, {{"on", fault.on}}));
        ASSERT_TRUE(peerSends(fault.npdu));
        ASSERT_TRUE(peerSends(fault.good));
        // A peer late on a loaded machine may make the line lose its token
        // or hold two for a while: as generous a bound as the recoveries.
        EXPECT_TRUE(waitUntil([&] { return receivedByClient(fault.good); }, 15000)) << "the next frame arrives";
        // Checked after the good frame has arrived. Before that, a missing npdu could simply mean
        // that it was still on its way.
        EXPECT_FALSE(receivedByClient(fault.npdu)) << "a damaged frame is never handed up";
        int damaged = 0;
        // Proves that the damaged frame really went out to the node. Without this, the check above
        // would also pass if the peer had never sent it.
        for (const PeerFrame &frame : peerFrames())
            damaged += frame.direction == "out" && frame.status == fault.mode
                       && frame.type == MSTP::DataNotExpectingReply && frame.destination == Node;
        EXPECT_EQ(damaged, 1) << "the peer sent it damaged";
    }
    // Taken before the fault is armed. Several further tokens to the peer are needed, since one
    // alone could have been sent before the loss.
    const int tokensBefore = tokensFromNode();
    ASSERT_TRUE(peer.fault(QStringLiteral("bad_header_crc"), 1, {{"on", "token"}}));
    EXPECT_TRUE(waitUntil([&] { return tokensFromNode() >= tokensBefore + 3; }, 10000)) << "a lost token is recovered";
    expectCleanDissection();
}

} // namespace
