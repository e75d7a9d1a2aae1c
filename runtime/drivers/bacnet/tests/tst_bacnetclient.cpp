// The client over a scripted data link whose time the tests drive:
// discovery, confirmed requests with resends and time-outs, error, reject
// and abort answers, segmented acknowledgements, and the fetches.
#include "bacnetclient.h"
#include "deviceframes.h"
#include "fakedatalink.h"

#include <gtest/gtest.h>

#include <functional>

using namespace BACnet;
using namespace DeviceFrames;

namespace {

// Frames come from this station unless a test names another. The tests use 9 as the other station,
// so the two numbers must differ.
constexpr unsigned char DeviceStation = 5;
constexpr unsigned int DeviceInstance = 260;
const BacnetObjectId DeviceObject(OBJECT_DEVICE, DeviceInstance);

// The upper four bits of the first octet hold the PDU type, and the lower four hold flags: 0x02, a
// request that accepts a segmented answer, still masks to 0x00, while a segment acknowledgement
// masks to 0x40. Device scripts filter with this because the client's own acknowledgements and
// aborts pass through the same link.
bool isConfirmedRequest(const FakeDataLink::Sent &sent)
{
    return (sent.apdu().at(0) & 0xF0) == 0x00;
}

// Octet 2 is the invoke id only in a confirmed request, after the type and size octets. In the
// client's segment acknowledgements and aborts the id is octet 1, so call this on requests only.
unsigned char invokeIdOf(const FakeDataLink::Sent &sent)
{
    return sent.apdu().at(2);
}

// The property a ReadProperty request asks for, and its array index.
struct ReadAsked
{
    unsigned int property = 0;
    // Stays BACNET_ARRAY_ALL when the request names no index, which keeps a read of the whole
    // array apart from index 0, a read of its length.
    unsigned int arrayIndex = BACNET_ARRAY_ALL;
};

ReadAsked readAsked(const FakeDataLink::Sent &sent)
{
    const Octets apdu = sent.apdu();
    const ReceivedOctets octets(apdu);
    ReadAsked asked;
    unsigned char tag = 0;
    // The object id takes one tag octet and four value octets, so the property id starts at offset
    // 9.
    int offset = 4 + 5;   // header, context-tagged object id
    offset += ASN1::decode_tagged_unsigned(octets, offset, tag, asked.property);
    // A request for the whole property ends after the property id; octets left over can only be
    // the array index.
    if (offset < octets.size())
        ASN1::decode_tagged_unsigned(octets, offset, tag, asked.arrayIndex);
    return asked;
}

// Instances run from 1 to count, so the last value's instance equals the count. A test can tell
// from it that the list arrived whole and in order.
QList<BacnetValue> objectIds(int count)
{
    QList<BacnetValue> values;
    for (int i = 0; i < count; ++i)
        values.append(BacnetValue(BACNET_APPLICATION_TAG_OBJECT_ID,
                                  QVariant::fromValue(BacnetObjectId(OBJECT_ANALOG_VALUE, i + 1))));
    return values;
}

class BacnetClientTest : public ::testing::Test
{
protected:
    BacnetClientTest()
        : link(QSharedPointer<FakeDataLink>::create()),
          clock(std::make_shared<DrivenClock>()),
          client(link, 1000, 3, clock)
    {
        client.Start();
    }

    // Delivers an I-Am without a Who-Is before it, so the link's sent list stays empty and tests
    // can count their own requests from zero.
    void discover(unsigned char station = DeviceStation, unsigned int instance = DeviceInstance)
    {
        link->deliver(station, iAm(instance));
    }
    // The device answers every confirmed request with what `answer` makes of it.
    void answerRequests(std::function<Octets(const FakeDataLink::Sent &)> answer,
                        unsigned char station = DeviceStation)
    {
        // The script outlives this call, so it holds its own copies of answer and station. It runs
        // while the request is being sent, which means the answer can be in before the Begin call
        // returns.
        link->device = [answer, station](FakeDataLink &l, const FakeDataLink::Sent &sent) {
            if (isConfirmedRequest(sent))
                l.deliver(station, answer(sent));
        };
    }
    // Takes the type with its flag bits clear: 0x40 finds both positive (0x40) and negative (0x42)
    // segment acknowledgements.
    QList<FakeDataLink::Sent> sentOfType(unsigned char pduType) const
    {
        QList<FakeDataLink::Sent> matching;
        for (const FakeDataLink::Sent &sent : link->sent())
            if ((sent.apdu().at(0) & 0xF0) == pduType)
                matching.append(sent);
        return matching;
    }

    // Link and clock must stay declared above the client: members are initialised in declaration
    // order, and the client's initialiser takes both.
    QSharedPointer<FakeDataLink> link;
    std::shared_ptr<DrivenClock> clock;
    BacnetClient client;
};

TEST_F(BacnetClientTest, WithoutADeviceEveryFetchFailsAndNothingIsSent)
{
    // None of these calls names an address. The client takes it from the devices it has
    // discovered, so without one there is nowhere to send to.
    const std::vector<std::pair<const char *, std::function<bool()>>> fetches = {
        {"fetchObjectListCount", [&] { unsigned int count = 0; return client.fetchObjectListCount(count); }},
        {"fetchObjectListByArrayIndex",
         [&] { QList<QSharedPointer<BacnetValue>> v; return client.fetchObjectListByArrayIndex(1, v); }},
        {"fetchProperties", [&] { QList<BacnetReadAccessResult> r; return client.fetchProperties(DeviceObject, r); }},
        {"ReadProperty", [&] { QList<BacnetPropertyValue> l; return client.ReadProperty(DeviceObject, 77, l); }},
        {"ReadAllPropertiesBySingle",
         [&] { QList<BacnetReadAccessResult> r; return client.ReadAllPropertiesBySingle(DeviceObject, r); }},
        {"WritePropertyRequest", [&] { return client.WritePropertyRequest(DeviceObject, 77, {}); }},
    };
    for (const auto &fetch : fetches)
        EXPECT_FALSE(fetch.second()) << fetch.first;
    EXPECT_TRUE(link->sent().isEmpty());
    EXPECT_FALSE(client.waitDeviceOnline(1));
}

TEST_F(BacnetClientTest, RepeatedIAmFromOneAddressIsOneDevice)
{
    discover();
    discover();
    ASSERT_EQ(client.devices().size(), 1u);
    EXPECT_EQ(client.devices().front().second, DeviceInstance);
    // A wait of 0 is enough, because the device is already known when the call is made.
    EXPECT_TRUE(client.waitDeviceOnline(0));
}

TEST_F(BacnetClientTest, TheSameInstanceFromASecondAddressIsASecondDeviceAndRequestsGoToTheFirst)
{
    discover(DeviceStation);
    discover(9);
    ASSERT_EQ(client.devices().size(), 2u);
    QList<BacnetPropertyValue> list;
    // The result is left aside because nothing answers. The read therefore goes through its
    // resends too, and the loop below checks the destination of each one.
    client.ReadProperty(DeviceObject, 77, list);
    ASSERT_FALSE(link->sent().isEmpty());
    for (const FakeDataLink::Sent &sent : link->sent())
        EXPECT_EQ(sent.destination, std::vector<unsigned char>{DeviceStation});
}

TEST_F(BacnetClientTest, ASilentDeviceGetsFourSendsAndFailsAfterThreeTimeouts)
{
    discover();
    // Left over from an earlier read: a failed read must not keep it.
    QList<QSharedPointer<BacnetValue>> values;
    values.append(QSharedPointer<BacnetValue>::create());
    EXPECT_FALSE(client.ReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 77, values));
    EXPECT_TRUE(values.isEmpty());
    const QList<FakeDataLink::Sent> sent = link->sent();
    ASSERT_EQ(sent.size(), 4);
    for (const FakeDataLink::Sent &s : sent) {
        EXPECT_TRUE(s.waited);
        // A resend repeats the invoke id of the first send instead of taking a new one. A fresh
        // client starts at 0.
        EXPECT_EQ(invokeIdOf(s), 0);
        EXPECT_EQ(s.npdu.at(1), 0x04) << "expecting a reply";
    }
    // Three waits of 1000 ms, each followed by a resend: 1 + 3 sends. The fourth send is not
    // waited for, otherwise the clock would stand at 4000.
    EXPECT_EQ(clock->now, 3000);
}

TEST_F(BacnetClientTest, ARequestCarriesTheHeaderTheClientIsSetTo)
{
    discover();
    client.setMaxSegments(0x70);
    client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, false);
    ASSERT_EQ(link->sent().size(), 1);
    const Octets apdu = link->sent().front().apdu();
    // 0x02 is a confirmed request that accepts a segmented answer. 0x73 joins the segment setting
    // 0x70 with the code 3 for answers of up to 480 octets, and 0x00 is the first invoke id. The
    // parentheses around the braces keep their commas from splitting the macro's arguments.
    EXPECT_EQ(Octets(apdu.begin(), apdu.begin() + 4), (Octets{0x02, 0x73, 0x00, SERVICE_CONFIRMED_READ_PROPERTY}));
    EXPECT_EQ(link->sent().front().npdu.at(1), 0x04);
}

TEST_F(BacnetClientTest, ReadsAValueAndTheObjectListByIndex)
{
    discover();
    // The answer's object instance is the index that was asked for, so reading instance 2 back
    // shows that the index went into the request and the value came out of the answer.
    answerRequests([](const FakeDataLink::Sent &sent) {
        const ReadAsked asked = readAsked(sent);
        return complexAck(invokeIdOf(sent), SERVICE_CONFIRMED_READ_PROPERTY,
                          readPropertyData(DeviceObject, asked.property,
                                           {BacnetValue(BACNET_APPLICATION_TAG_OBJECT_ID,
                                                        QVariant::fromValue(BacnetObjectId(0, asked.arrayIndex)))},
                                           asked.arrayIndex));
    });
    QList<QSharedPointer<BacnetValue>> values;
    ASSERT_TRUE(client.fetchObjectListByArrayIndex(2, values));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.front()->value.value<BacnetObjectId>().instance, 2u);
    EXPECT_EQ(readAsked(link->sent().front()).property, PROP_OBJECT_LIST);
    EXPECT_EQ(link->sent().size(), 1);
}

TEST_F(BacnetClientTest, ObjectListCountTakesOnlyOneUnsignedInteger)
{
    discover();
    struct Case
    {
        BacnetValue answer;
        bool taken;
    };
    // Both answers carry the number 4 and differ only in their tag, so the tag alone decides
    // whether the count is taken.
    const std::vector<Case> cases = {
        {BacnetValue(BACNET_APPLICATION_TAG_UNSIGNED_INT, 4u), true},
        {BacnetValue(BACNET_APPLICATION_TAG_ENUMERATED, 4u), false},
    };
    for (const Case &c : cases) {
        // The script refers to the loop's case, which is sound only because each round installs a
        // new script before it sends.
        answerRequests([&](const FakeDataLink::Sent &sent) {
            // Index 0 of a BACnet array holds its length.
            EXPECT_EQ(readAsked(sent).arrayIndex, 0u);
            return complexAck(invokeIdOf(sent), SERVICE_CONFIRMED_READ_PROPERTY,
                              readPropertyData(DeviceObject, PROP_OBJECT_LIST, {c.answer}, 0));
        });
        unsigned int count = 0;
        EXPECT_EQ(client.fetchObjectListCount(count), c.taken) << c.answer.tag;
        // A refused answer must leave the caller's count at the 0 it was set to.
        EXPECT_EQ(count, c.taken ? 4u : 0u);
    }
}

TEST_F(BacnetClientTest, AnErrorEndsOnlyTheRequestItNames)
{
    discover();
    struct Case
    {
        // Added to the request's invoke id in the error. With 0 the error names the request; with
        // 1 it names an id nobody waits for. In the second round the request has id 1 and the
        // error says 2.
        int invokeOffset;
        bool ends;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        link->device = [c](FakeDataLink &l, const FakeDataLink::Sent &sent) {
            l.deliver(DeviceStation, error(static_cast<unsigned char>(invokeIdOf(sent) + c.invokeOffset),
                                           SERVICE_CONFIRMED_READ_PROPERTY, 2, 32));
        };
        auto request = client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, true);
        // Checked before any wait: the script answers during the send, so a matching error is
        // already recorded when the Begin call returns.
        EXPECT_EQ(request->hasError(), c.ends);
        EXPECT_EQ(request->WaitForDone(1000), c.ends);
        EXPECT_EQ(request->errorText(), c.ends ? QStringLiteral("Error from device: 2 - 32") : QString());
        EXPECT_EQ(request->refusedByDevice(), c.ends);
        QList<QSharedPointer<BacnetValue>> values;
        // Fails in both rounds, for different reasons: the first request was refused, while the
        // second gets an error with a foreign id for every send and runs out of resends.
        EXPECT_FALSE(client.EndReadPropertyRequest(request, values));
    }
}

TEST_F(BacnetClientTest, ARejectEndsTheRequestWithItsReason)
{
    discover();
    link->device = [](FakeDataLink &l, const FakeDataLink::Sent &sent) {
        l.deliver(DeviceStation, reject(invokeIdOf(sent), 9));
    };
    auto request = client.BeginWritePropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 77,
                                                    {BacnetValue(BACNET_APPLICATION_TAG_REAL, 1.5f)}, true);
    EXPECT_TRUE(request->WaitForDone(1000));
    // The reject reason goes into the text as a number, and a reject counts as a refusal just as
    // an error does.
    EXPECT_EQ(request->errorText(), QStringLiteral("Reject from device: 9"));
    EXPECT_TRUE(request->refusedByDevice());
    EXPECT_FALSE(client.EndWritePropertyRequest(request));
}

TEST_F(BacnetClientTest, AWriteIsDoneWithASimpleAck)
{
    discover();
    answerRequests([](const FakeDataLink::Sent &sent) {
        return simpleAck(invokeIdOf(sent), SERVICE_CONFIRMED_WRITE_PROPERTY);
    });
    EXPECT_TRUE(client.WritePropertyRequest(BacnetObjectId(OBJECT_ANALOG_VALUE, 1), PROP_PRESENT_VALUE,
                                            {BacnetValue(BACNET_APPLICATION_TAG_REAL, 1.5f)}));
    // A single send shows that the acknowledgement ended the request before any resend.
    ASSERT_EQ(link->sent().size(), 1);
    EXPECT_EQ(link->sent().front().apdu().at(3), SERVICE_CONFIRMED_WRITE_PROPERTY);
}

// A write to the first device tells a refusal (the device answered) from
// a write that found no answer or never left.
TEST_F(BacnetClientTest, AFailedWriteTellsARefusalFromNoAnswer)
{
    discover();
    link->device = [](FakeDataLink &l, const FakeDataLink::Sent &sent) {
        l.deliver(DeviceStation, reject(invokeIdOf(sent), 9));
    };
    const QList<BacnetValue> value{BacnetValue(BACNET_APPLICATION_TAG_REAL, 1.5f)};
    // One object serves all three writes, so each failure has to overwrite both fields. The
    // refusal flag set by the first write must be false again after the second.
    BacnetClient::WriteFailure failure;
    EXPECT_FALSE(client.WritePropertyRequest(DeviceObject, 77, value, failure));
    EXPECT_EQ(failure.text, QStringLiteral("Reject from device: 9"));
    EXPECT_TRUE(failure.refusedByDevice);

    // Without a script the link still takes the messages but nothing answers, so this write fails
    // through its time-outs on the driven clock.
    link->device = nullptr;
    EXPECT_FALSE(client.WritePropertyRequest(DeviceObject, 77, value, failure));
    EXPECT_EQ(failure.text, QStringLiteral("no answer"));
    EXPECT_FALSE(failure.refusedByDevice);

    // Now the link itself reports that it did not take the message. That gives a text of its own,
    // apart from a message that left and found no answer.
    link->sendResult = BacnetMstpProtocolTransport::TimedOut;
    EXPECT_FALSE(client.WritePropertyRequest(DeviceObject, 77, value, failure));
    EXPECT_EQ(failure.text, QStringLiteral("Write Timeout"));
    EXPECT_FALSE(failure.refusedByDevice);
}

TEST_F(BacnetClientTest, AMessageTheLinkDoesNotTakeIsAWriteTimeout)
{
    discover();
    link->sendResult = BacnetMstpProtocolTransport::TimedOut;
    auto request = client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, true);
    // The failure is known as soon as the Begin call returns; no wait for an answer is needed to
    // see it.
    EXPECT_EQ(request->errorText(), QStringLiteral("Write Timeout"));
    QList<QSharedPointer<BacnetValue>> values;
    EXPECT_FALSE(client.EndReadPropertyRequest(request, values));
}

TEST_F(BacnetClientTest, ARequestLongerThanAFrameIsNotSent)
{
    discover();
    // The limit lies between this length and the 400 characters used below, each of which takes at
    // least one octet.
    const QString longText(600, QLatin1Char('x'));
    EXPECT_FALSE(client.WritePropertyRequest(DeviceObject, PROP_OBJECT_NAME,
                                             {BacnetValue(BACNET_APPLICATION_TAG_CHARACTER_STRING, longText)}));
    EXPECT_TRUE(link->sent().isEmpty());
    // One that fits goes out whole.
    auto fits = client.BeginWritePropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, PROP_OBJECT_NAME,
                                                 {BacnetValue(BACNET_APPLICATION_TAG_CHARACTER_STRING,
                                                              longText.left(400))},
                                                 true);
    EXPECT_FALSE(fits->hasError());
    ASSERT_EQ(link->sent().size(), 1);
    // More than 400 octets means that the text was not cut, since its 400 characters come on top
    // of the headers.
    EXPECT_GT(link->sent().front().npdu.size(), 400u);
}

TEST_F(BacnetClientTest, AnAnswerFromAnotherStationIsRefused)
{
    discover();
    // The acknowledgement has the right invoke id and service, and only its station is wrong.
    // Every send draws such an answer, and still the request goes through all four sends.
    answerRequests(
        [](const FakeDataLink::Sent &sent) {
            return simpleAck(invokeIdOf(sent), SERVICE_CONFIRMED_WRITE_PROPERTY);
        },
        9);
    EXPECT_FALSE(client.WritePropertyRequest(DeviceObject, 77, {BacnetValue(BACNET_APPLICATION_TAG_REAL, 1.5f)}));
    EXPECT_EQ(link->sent().size(), 4);
}

TEST_F(BacnetClientTest, InvokeIdsRunToTwoHundredFiftyFiveAndWrap)
{
    // No device is discovered first, because the Begin calls are given the address. 257 requests
    // take the ids 0 to 255 and then 0 again, as 256 % 256 is 0.
    for (int i = 0; i < 257; ++i)
        client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, false);
    client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, false, 77);
    const QList<FakeDataLink::Sent> sent = link->sent();
    ASSERT_EQ(sent.size(), 258);
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ(invokeIdOf(sent.at(i)), i % 256) << i;
    EXPECT_EQ(invokeIdOf(sent.at(257)), 77);
    client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, false);
    // After 257 counted requests the next id is 257 % 256 = 1. Had the given id moved the counter,
    // this would be 2 or 78.
    EXPECT_EQ(invokeIdOf(link->sent().last()), 1) << "a given invoke id leaves the counter alone";
}

// A ReadProperty answer of the object list, cut into segments of the given sizes.
class SegmentedAnswerTest : public BacnetClientTest
{
protected:
    SegmentedAnswerTest()
    {
        // The client has to accept segments for these tests: with the setting 0x00 it aborts a
        // segmented answer.
        client.setMaxSegments(0x70);
        discover();
    }
    std::vector<Octets> cut(const Octets &data, int parts)
    {
        std::vector<Octets> segments;
        // Rounds up so that no octets are left for an extra segment: 10 octets in 3 parts give a
        // step of 12 / 3 = 4 and segments of 4, 4 and 2. Very short data can yield fewer parts
        // than asked for, such as 2 for 4 octets in 3 parts.
        const size_t step = (data.size() + parts - 1) / parts;
        for (size_t at = 0; at < data.size(); at += step)
            segments.emplace_back(data.begin() + at, data.begin() + std::min(data.size(), at + step));
        return segments;
    }
    // The segment acknowledgements sent: (negative, sequence, window).
    std::vector<std::tuple<bool, int, int>> segmentAcks() const
    {
        std::vector<std::tuple<bool, int, int>> acks;
        for (const FakeDataLink::Sent &sent : sentOfType(0x40)) {
            const Octets apdu = sent.apdu();
            // Bit 0x02 of the first octet marks a negative acknowledgement. Octet 1, the invoke
            // id, is left out of the tuple.
            acks.emplace_back((apdu.at(0) & 0x02) != 0, apdu.at(2), apdu.at(3));
        }
        return acks;
    }
    // Only sends the request; the test then delivers the segments by hand, which lets it look at
    // the client between two of them.
    QSharedPointer<BacnetAsyncResult> requestList()
    {
        return client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, PROP_OBJECT_LIST,
                                               false);
    }
    // The given segments in windows of 2; the last part has no more following.
    void deliverSegments(const QSharedPointer<BacnetAsyncResult> &request, const std::vector<Octets> &parts,
                         const std::vector<unsigned char> &sequences)
    {
        for (unsigned char s : sequences)
            link->deliver(DeviceStation, segment(request->invokeId(), s, 2, s + 1u < parts.size(), parts.at(s)));
    }
    // How many values the assembled answer holds; -1 when it ended in failure.
    int assembledValues(const QSharedPointer<BacnetAsyncResult> &request)
    {
        QList<QSharedPointer<BacnetValue>> values;
        // Failure is -1 so that it can't be mistaken for an answer that holds no values.
        return client.EndReadPropertyRequest(request, values) ? values.size() : -1;
    }
    const Octets listData = readPropertyData(DeviceObject, PROP_OBJECT_LIST, objectIds(30));
};

TEST_F(SegmentedAnswerTest, ThreeSegmentsInWindowsOfTwoAreAcknowledgedAndAssembled)
{
    const std::vector<Octets> parts = cut(listData, 3);
    ASSERT_EQ(parts.size(), 3u);
    link->device = [&](FakeDataLink &l, const FakeDataLink::Sent &sent) {
        // The client's acknowledgements reach this script too. Without this check each of them
        // would set off the three segments again.
        if (!isConfirmedRequest(sent))
            return;
        for (unsigned char s = 0; s < 3; ++s)
            l.deliver(DeviceStation, segment(invokeIdOf(sent), s, 2, s < 2, parts[s]));
    };
    QList<QSharedPointer<BacnetValue>> values;
    ASSERT_TRUE(client.fetchNormalList(values));
    ASSERT_EQ(values.size(), 30);
    EXPECT_EQ(values.last()->value.value<BacnetObjectId>().instance, 30u);
    // Sequence 0 is acknowledged at once and settles the window. Sequence 1 draws nothing, being
    // the first of a window of two; sequence 2 fills that window and is also the last segment.
    EXPECT_EQ(segmentAcks(), (std::vector<std::tuple<bool, int, int>>{{false, 0, 2}, {false, 2, 2}}));
    EXPECT_EQ(sentOfType(0x00).size(), 1) << "one send, no resend";
}

TEST_F(SegmentedAnswerTest, EachSegmentKeepsTheRequestWaiting)
{
    const std::vector<Octets> parts = cut(listData, 3);
    auto request = requestList();
    deliverSegments(request, parts, {0});
    EXPECT_FALSE(request->WaitForDone(1000)) << "the segment alone does not end the request";
    // The whole wait went by, and the first segment must survive it: the two delivered next
    // complete the answer without the first being sent again.
    EXPECT_EQ(clock->now, 1000);
    deliverSegments(request, parts, {1, 2});
    EXPECT_TRUE(request->WaitForDone(1000));
    EXPECT_EQ(assembledValues(request), 30);
}

TEST_F(SegmentedAnswerTest, AGapIsAnsweredWithANegativeAckAndFilledAfter)
{
    struct Case
    {
        const char *what;
        int parts;
        std::vector<unsigned char> first;
        std::vector<std::tuple<bool, int, int>> acks;
        std::vector<unsigned char> resent;
    };
    // In the first case 0 is acknowledged, 1 is silent, and 3 draws a negative acknowledgement
    // naming 1, the last segment in order, so the device resends from 2. In the second case
    // nothing has come in order yet; the negative acknowledgement names 0 and the device starts
    // from 0.
    const std::vector<Case> cases = {
        {"sequence 3 after 1", 4, {0, 1, 3}, {{false, 0, 2}, {true, 1, 2}}, {2, 3}},
        {"sequence 1 without 0", 2, {1}, {{true, 0, 2}}, {0, 1}},
    };
    for (const Case &c : cases) {
        // The acknowledgements are read from everything sent, so those of the previous case have
        // to go first.
        link->clearSent();
        const std::vector<Octets> parts = cut(listData, c.parts);
        auto request = requestList();
        deliverSegments(request, parts, c.first);
        // Compared before the missing segments are delivered, because those draw acknowledgements
        // of their own.
        EXPECT_EQ(segmentAcks(), c.acks) << c.what;
        EXPECT_FALSE(request->WaitForDone(1000)) << c.what;
        // The device goes on where the gap was.
        deliverSegments(request, parts, c.resent);
        EXPECT_EQ(assembledValues(request), 30) << c.what;
    }
}

TEST_F(SegmentedAnswerTest, SegmentsTheClientCannotTakeAreAborted)
{
    struct Case
    {
        const char *what;
        unsigned char maxSegments;
        unsigned char window;
        int segmentLength;
        unsigned char reason;
    };
    // The reasons are BACnet abort codes: 7 is a window size out of range, 4 segmentation not
    // supported, 1 a buffer overflow. The setting 0x10 accepts two segments, so the third one is
    // aborted.
    const std::vector<Case> cases = {
        {"window 0", 0x70, 0, 100, 7},
        {"no segments accepted", 0x00, 2, 100, 4},
        {"beyond the two segments accepted", 0x10, 2, 100, 4},
        {"beyond the bounded total", 0x70, 127, 480, 1},
    };
    for (const Case &c : cases) {
        link->clearSent();
        client.setMaxSegments(c.maxSegments);
        auto request = requestList();
        const Octets data(static_cast<size_t>(c.segmentLength), 0x00);
        // Sequence numbers are one octet, so 256 segments run through them once. At 480 octets
        // each that makes 122880, and the bound on the total has to be met by then. The loop stops
        // at the abort, so exactly one is expected.
        for (int s = 0; s < 256 && !request->hasError(); ++s)
            link->deliver(DeviceStation, segment(request->invokeId(), static_cast<unsigned char>(s), c.window, true,
                                                 data));
        EXPECT_TRUE(request->hasError()) << c.what;
        const QList<FakeDataLink::Sent> aborts = sentOfType(0x70);
        ASSERT_EQ(aborts.size(), 1) << c.what;
        EXPECT_EQ(aborts.front().apdu(), (Octets{0x70, request->invokeId(), c.reason})) << c.what;
        EXPECT_EQ(aborts.front().destination, std::vector<unsigned char>{DeviceStation});
        // The next answer starts afresh.
        client.setMaxSegments(0x70);
        auto next = requestList();
        deliverSegments(next, cut(listData, 2), {0, 1});
        // Exactly 30 values show that nothing of the aborted answer was carried over into this
        // one.
        EXPECT_EQ(assembledValues(next), 30) << c.what;
    }
}

TEST_F(SegmentedAnswerTest, SegmentsFromAnotherStationLeaveTheAnswerAlone)
{
    const std::vector<Octets> parts = cut(listData, 2);
    auto request = requestList();
    deliverSegments(request, parts, {0});
    // The invoke id is right, the sequence is the one expected next, and the segment claims to be
    // the last. Only the station is wrong; if it were taken, the 0xEE octets would stand in for
    // the second half of the list.
    link->deliver(9, segment(request->invokeId(), 1, 2, false, Octets(20, 0xEE)));
    deliverSegments(request, parts, {1});
    EXPECT_EQ(assembledValues(request), 30);
}

TEST_F(BacnetClientTest, AllPropertiesOfADeviceOneByOneTakeTheListLengthWhenTheWholeListFails)
{
    discover();
    answerRequests([](const FakeDataLink::Sent &sent) {
        const ReadAsked asked = readAsked(sent);
        // The whole list is refused, which makes the client ask for the same property again with
        // an index. The next branch answers that second request with the length, 3.
        if (asked.property == PROP_OBJECT_LIST && asked.arrayIndex == BACNET_ARRAY_ALL)
            return error(invokeIdOf(sent), SERVICE_CONFIRMED_READ_PROPERTY, 2, 32);
        if (asked.property == PROP_OBJECT_LIST)
            return complexAck(invokeIdOf(sent), SERVICE_CONFIRMED_READ_PROPERTY,
                              readPropertyData(DeviceObject, asked.property,
                                               {BacnetValue(BACNET_APPLICATION_TAG_UNSIGNED_INT, 3u)}, 0));
        if (asked.property == PROP_OBJECT_NAME)
            return complexAck(invokeIdOf(sent), SERVICE_CONFIRMED_READ_PROPERTY,
                              readPropertyData(DeviceObject, asked.property,
                                               {BacnetValue(BACNET_APPLICATION_TAG_CHARACTER_STRING,
                                                            QStringLiteral("Room"))}));
        return error(invokeIdOf(sent), SERVICE_CONFIRMED_READ_PROPERTY, 2, 32);
    });
    QList<BacnetReadAccessResult> results;
    ASSERT_TRUE(client.ReadAllPropertiesBySingle(DeviceObject, results));
    ASSERT_EQ(results.size(), 1);
    // Properties answered with an error are left out, so only the name and the list length remain,
    // in the order they were read.
    ASSERT_EQ(results.front().values.size(), 2);
    EXPECT_EQ(results.front().values.at(0).property.propertyId, PROP_OBJECT_NAME);
    const BacnetPropertyValue &list = results.front().values.at(1);
    EXPECT_EQ(list.property.propertyId, PROP_OBJECT_LIST);
    // Index 0 tells the reader of the result that the value is the list's length and not an object
    // id.
    EXPECT_EQ(list.property.arrayIndex, 0u);
    ASSERT_EQ(list.values.size(), 1);
    EXPECT_EQ(list.values.front()->value.toUInt(), 3u);
    EXPECT_EQ(link->sent().size(), 44) << "43 properties, the list twice, each answered at once";
    // Reading one by one resends only once, as the next test shows, so the client's own setting of
    // 3 has to be back in force afterwards.
    EXPECT_EQ(client.getRetries(), 3);
}

TEST_F(BacnetClientTest, OnePropertyReadOneByOneThatStaysSilentIsSentTwice)
{
    discover();
    QList<BacnetReadAccessResult> results;
    // Succeeds although nothing answered: silence on single properties leaves an empty result for
    // the object and does not fail the whole read.
    ASSERT_TRUE(client.ReadAllPropertiesBySingle(BacnetObjectId(OBJECT_ANALOG_INPUT, 1), results));
    // 24 properties with one send and one resend each make 48 messages. Only the first send is
    // waited for, hence 24 waits of 1000 ms.
    EXPECT_EQ(link->sent().size(), 24 * 2);
    EXPECT_EQ(clock->now, 24 * 1000);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.front().values.isEmpty());
}

TEST_F(BacnetClientTest, WhoIsGoesOutThreeTimesASecondApart)
{
    MsgWhoIsSender sender(&client);
    // Runs on the test's own thread; the pauses between rounds pass on the driven clock.
    sender.run();
    const QList<FakeDataLink::Sent> sent = link->sent();
    ASSERT_EQ(sent.size(), 3);
    for (const FakeDataLink::Sent &s : sent) {
        // Protocol version 1, a control octet that expects no reply, then an unconfirmed request.
        // It goes to 0xFF, the broadcast address, so the link is not asked to wait either.
        EXPECT_EQ(s.npdu, (Octets{0x01, 0x00, 0x10, SERVICE_UNCONFIRMED_WHO_IS}));
        EXPECT_EQ(s.destination, std::vector<unsigned char>{0xFF});
        EXPECT_FALSE(s.waited);
    }
    // Three rounds with a pause after each, the last one included.
    EXPECT_EQ(clock->now, 3000);
}

TEST_F(BacnetClientTest, WhatTheClientDoesNotServeIsDropped)
{
    discover();
    // Kept open so that frames with its invoke id have something to disturb: they must neither end
    // it nor draw a reply.
    auto request = client.BeginReadPropertyRequest(FakeDataLink::address(DeviceStation), DeviceObject, 85, false);
    link->clearSent();
    const std::vector<std::pair<const char *, Octets>> frames = {
        {"confirmed request", npdu({0x00, 0x03, request->invokeId(), SERVICE_CONFIRMED_READ_PROPERTY})},
        {"COV notification", npdu({0x10, 0x02})},
        {"network layer message", {0x01, 0x80, 0x01, 0x00, 0x01}},
        {"segment ack", npdu({0x40, request->invokeId(), 0, 1})},
    };
    for (const auto &frame : frames)
        link->deliver(DeviceStation, frame.second);
    EXPECT_TRUE(link->sent().isEmpty());
    EXPECT_FALSE(request->WaitForDone(10));
    EXPECT_EQ(client.devices().size(), 1u);
}

} // namespace
