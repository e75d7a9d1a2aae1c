// The MQTT clients against a real mosquitto broker on 127.0.0.1, with
// mosquitto_sub and mosquitto_pub on the other side.

#include "heldport.h"
#include "mosquittopeer.h"
#include "mqttworks.h"
#include "payloadtesting.h"
#include "publisher.h"
#include "sharedvaluecache.h"
#include "subscriber.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>

namespace {

// Runs Publisher, Subscriber and MqttWorks against mosquitto brokers that the tests start
// themselves. Connecting, subscribing and receiving take their time, so a test acts and then polls
// a state, a QSignalSpy or the peer's payload list with waitUntil. The receiving side has to be
// subscribed before anything is published, because a broker does not keep an ordinary message for
// later subscribers. MqttPeerTest supplies a plain broker, MqttWorksTest adds a project, tag
// values and settings to it, and the login and TLS tests set up brokers of their own.
const QHostAddress Localhost(QHostAddress::LocalHost);

// A publisher to "hmi/out" of the broker on `port`, connecting with `options`.
std::unique_ptr<Publisher> connectingPublisher(quint16 port, const MqttBrokerOptions &options)
{
    // The options go in before connectToHost, since they decide the login and the encryption of
    // that connection. Nothing here waits for the broker's answer, so a test can start several
    // clients side by side and then compare how they fare.
    auto client = std::make_unique<Publisher>(Localhost, port, "hmi/out");
    client->setBrokerOptions(options);
    client->connectToHost();
    return client;
}

MqttBrokerOptions login(const QString &user, const QString &password)
{
    MqttBrokerOptions options;
    options.userName = user;
    options.password = password;
    return options;
}

// An empty caFile leaves the check of the broker's certificate to the system's authorities.
MqttBrokerOptions tls(const QString &caFile)
{
    MqttBrokerOptions options;
    options.tls = true;
    options.caFile = caFile;
    return options;
}

// GoogleTest builds a new fixture for each test, so a test may stop and restart the broker without
// disturbing the next one.
class MqttPeerTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
    // running broker.
    void SetUp() override { ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError()); }

    // Connects the client and waits for the broker's answer.
    static bool connectAndWait(MqttClient &client, int timeoutMs = 5000)
    {
        client.connectToHost();
        return waitUntil([&] { return client.isConnectedToHost(); }, timeoutMs);
    }

    MosquittoBroker broker;
};

} // namespace

TEST_F(MqttPeerTest, PublishedPayloadsArriveAtMosquittoSubWithRisingIds)
{
    MosquittoSubscription sub(broker.port(), "hmi/out");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    Publisher publisher(Localhost, broker.port(), "hmi/out");
    ASSERT_TRUE(connectAndWait(publisher));
    // The id starts at 0 and goes up by one with each onPublish, so the two calls below leave it
    // at 2.
    EXPECT_EQ(publisher.getTid(), 0);
    publisher.onPublish("{\"a\":1}");
    // The length has to be given: without it the array would end at the zero byte, after 9 of the
    // 20 bytes.
    publisher.onPublish(QByteArray("two\nlines\0and a zero", 20));
    EXPECT_EQ(publisher.getTid(), 2);
    EXPECT_TRUE(waitUntil([&] { return sub.payloads().size() == 2; }));
    EXPECT_EQ(sub.payloads(), QByteArrayList({"{\"a\":1}", QByteArray("two\nlines\0and a zero", 20)}));
}

TEST_F(MqttPeerTest, MessagesFromMosquittoPubReachTheSubscriberUnchanged)
{
    Subscriber subscriber(Localhost, broker.port(), "hmi/in");
    QSignalSpy subscribed(&subscriber, &MqttClient::subscribed);
    // The overload must be named, as MqttClient also has a received signal that carries an
    // MqttMessage.
    QSignalSpy received(&subscriber, qOverload<QByteArray>(&Subscriber::received));
    subscriber.connectToHost();
    // Before the subscription is confirmed, the broker would drop a message to hmi/in for want of
    // a receiver.
    ASSERT_TRUE(waitUntil([&] { return subscribed.size() == 1; }));
    EXPECT_EQ(subscribed.first().at(0).toString(), QStringLiteral("hmi/in"));
    const QByteArray payload = "{\"tags\": [{\"tagName\": \"Motor\",\"v\": \"7\"}]}";
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/in", payload));
    // Sent between the two matching messages on purpose: if it came through, it would take second
    // place in the spy and the check for "second" would fail.
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/other", "not for us"));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/in", "second"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).at(0).toByteArray(), payload);
    EXPECT_EQ(received.at(1).at(0).toByteArray(), QByteArray("second"));
}

TEST_F(MqttPeerTest, ASubscriberHandsOnThePayloadWhateverTheTopic)
{
    // The wildcard # covers all levels below hmi, so both hmi/a/b and hmi/c match.
    Subscriber subscriber(Localhost, broker.port(), "hmi/#");
    QSignalSpy subscribed(&subscriber, &MqttClient::subscribed);
    QSignalSpy received(&subscriber, qOverload<QByteArray>(&Subscriber::received));
    subscriber.connectToHost();
    ASSERT_TRUE(waitUntil([&] { return subscribed.size() == 1; }));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/a/b", "one"));
    // With the zero byte in front, leaving out the length would make this payload empty.
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/c", QByteArray("\0two", 4)));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).at(0).toByteArray(), QByteArray("one"));
    EXPECT_EQ(received.at(1).at(0).toByteArray(), QByteArray("\0two", 4));
}

TEST_F(MqttPeerTest, AfterTheBrokerRestartsPublishingAndSubscribingResume)
{
    Publisher publisher(Localhost, broker.port(), "hmi/out");
    Subscriber subscriber(Localhost, broker.port(), "hmi/in");
    QSignalSpy received(&subscriber, qOverload<QByteArray>(&Subscriber::received));
    QSignalSpy subscribed(&subscriber, &MqttClient::subscribed);
    QSignalSpy lost(&publisher, &MqttClient::disconnected);
    ASSERT_TRUE(connectAndWait(publisher));
    subscriber.connectToHost();
    ASSERT_TRUE(waitUntil([&] { return subscribed.size() == 1; }));

    broker.stop();
    // Both clients must have noticed the loss before the broker returns. Otherwise the wait for
    // the reconnect could be met by the state of the old connection.
    ASSERT_TRUE(waitUntil([&] { return lost.size() == 1 && !subscriber.isConnectedToHost(); }));
    publisher.onPublish("while the broker is away");
    // The clients still hold the old port, so they can only find the broker if it comes back on
    // the same one.
    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());

    // The clients come back by themselves; the subscriber subscribes again.
    ASSERT_TRUE(waitUntil([&] { return publisher.isConnectedToHost() && subscribed.size() == 2; }, 15000));
    MosquittoSubscription sub(broker.port(), "hmi/out");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    publisher.onPublish("after the restart");
    EXPECT_TRUE(waitUntil([&] { return sub.payloads() == QByteArrayList({"after the restart"}); }));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/in", "back"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first().at(0).toByteArray(), QByteArray("back"));
}

// Away for long enough that a growing back-off would wait several seconds,
// a broker on this machine is published to again within 2 s of its return.
TEST_F(MqttPeerTest, ALocalBrokerIsPublishedToWithinTwoSecondsOfItsReturn)
{
    Publisher publisher(Localhost, broker.port(), "hmi/out");
    QSignalSpy lost(&publisher, &MqttClient::disconnected);
    ASSERT_TRUE(connectAndWait(publisher));
    broker.stop();
    ASSERT_TRUE(waitUntil([&] { return lost.size() == 1; }));
    QElapsedTimer away;
    away.start();
    // The condition never holds, so this is a plain pause of 7 s during which the publisher keeps
    // losing its tries to reconnect.
    waitUntil([] { return false; }, 7000);
    ASSERT_GE(away.elapsed(), 7000);

    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
    QElapsedTimer back;
    // The clock starts once the broker is up, so its own start does not count against the 2 s, but
    // the start of mosquitto_sub below does.
    back.start();
    MosquittoSubscription sub(broker.port(), "hmi/out");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    // Each poll while connected publishes once more, so several "back" may arrive; one is enough.
    EXPECT_TRUE(waitUntil(
        [&] {
            if (publisher.isConnectedToHost())
                publisher.onPublish("back");
            return !sub.payloads().isEmpty();
        },
        5000));
    // The wait above allows 5 s, more than the limit here, so a return after 3 s passes there and
    // fails here with the time it took.
    EXPECT_LT(back.elapsed(), 2000);
}

TEST_F(MqttPeerTest, SyncSettingSubscribesToANewTopicOnlyAndKeepsTheOldOne)
{
    Publisher publisher(Localhost, broker.port(), "hmi/a");
    // A Publisher subscribes to its own topic as well, which lets this one client show both the
    // subscriptions and what arrives through them.
    QSignalSpy subscribed(&publisher, &MqttClient::subscribed);
    QSignalSpy received(&publisher, qOverload<const MqttMessage &>(&MqttClient::received));
    ASSERT_TRUE(connectAndWait(publisher));
    ASSERT_TRUE(waitUntil([&] { return subscribed.size() == 1; }));

    // The topic is already subscribed, so this call must add nothing. Only the next one raises the
    // count from 1 to 2, with hmi/b as the second entry.
    publisher.syncSetting(Localhost, broker.port(), "hmi/a");
    publisher.syncSetting(Localhost, broker.port(), "hmi/b");
    ASSERT_TRUE(waitUntil([&] { return subscribed.size() == 2; }));
    EXPECT_EQ(subscribed.at(1).at(0).toString(), QStringLiteral("hmi/b"));
    // Arrives only if the move to hmi/b left the subscription to hmi/a in place.
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/a", "old"));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/b", "new"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).at(0).value<MqttMessage>().payload(), QByteArray("old"));
    EXPECT_EQ(received.at(1).at(0).value<MqttMessage>().topic(), QStringLiteral("hmi/b"));
    // Checked again after the messages have made their round trip, to catch a repeated
    // subscription that was confirmed late.
    EXPECT_EQ(subscribed.size(), 2);
}

TEST_F(MqttPeerTest, ANewBrokerAddressTakesEffectAtTheNextConnect)
{
    MosquittoBroker second;
    ASSERT_TRUE(second.start()) << qPrintable(second.lastError());
    // Listens at the second broker, so a payload seen here proves that the publisher has moved.
    MosquittoSubscription sub(second.port(), "hmi/out");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    Publisher publisher(Localhost, broker.port(), "hmi/out");
    ASSERT_TRUE(connectAndWait(publisher));
    publisher.syncSetting(Localhost, second.port(), "hmi/out");
    // The new port alone does not cut the running connection; it is used when connectToHost is
    // called again.
    EXPECT_TRUE(publisher.isConnectedToHost());
    ASSERT_TRUE(connectAndWait(publisher));
    publisher.onPublish("moved");
    EXPECT_TRUE(waitUntil([&] { return sub.payloads() == QByteArrayList({"moved"}); }));
}

TEST(MqttLogin, BrokerUserAndPasswordAreSentWhenSet)
{
    MosquittoBroker broker(QStringLiteral("panel"), QStringLiteral("s3cret"));
    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
    // This broker wants a login from its peers too, so mosquitto_sub gets the same user and
    // password.
    MosquittoSubscription sub(broker.port(), "hmi/out", {"-u", "panel", "-P", "s3cret"});
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());

    const auto anonymous = connectingPublisher(broker.port(), MqttBrokerOptions());
    const auto guessing = connectingPublisher(broker.port(), login("panel", "guess"));
    const auto publisher = connectingPublisher(broker.port(), login("panel", "s3cret"));
    // Waiting for the right login first shows that the broker is answering, so the other two stay
    // out because they are refused and not because nobody is there.
    ASSERT_TRUE(waitUntil([&] { return publisher->isConnectedToHost(); }));
    // The refused ones stay out, also after another try.
    EXPECT_FALSE(waitUntil([&] { return anonymous->isConnectedToHost() || guessing->isConnectedToHost(); }, 1500));
    publisher->onPublish("logged in");
    EXPECT_TRUE(waitUntil([&] { return sub.payloads() == QByteArrayList({"logged in"}); }));
}

TEST(MqttTls, TheBrokerIsCheckedAgainstTheGivenAuthority)
{
    MosquittoBroker broker(QString(), QString(), MosquittoBroker::Tls);
    ASSERT_TRUE(broker.start()) << qPrintable(broker.lastError());
    MosquittoSubscription sub(broker.port(), "hmi/out", {"--cafile", broker.caFile()});
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    // Never started: only its authority file is used, a real one that did not sign the certificate
    // of the broker under test.
    MosquittoBroker other(QString(), QString(), MosquittoBroker::Tls);

    const auto plain = connectingPublisher(broker.port(), MqttBrokerOptions());
    // The system's authorities do not know the test's own.
    const auto systemAuthorities = connectingPublisher(broker.port(), tls(QString()));
    const auto otherAuthority = connectingPublisher(broker.port(), tls(other.caFile()));
    const auto publisher = connectingPublisher(broker.port(), tls(broker.caFile()));
    ASSERT_TRUE(waitUntil([&] { return publisher->isConnectedToHost(); }));
    // Polls for the whole 1.5 s and fails as soon as one of the three gets in, so a late success
    // on a retry is caught too.
    EXPECT_FALSE(waitUntil([&] {
        return plain->isConnectedToHost() || systemAuthorities->isConnectedToHost()
               || otherAuthority->isConnectedToHost();
    }, 1500));
    publisher->onPublish("over TLS");
    EXPECT_TRUE(waitUntil([&] { return sub.payloads() == QByteArrayList({"over TLS"}); }));
}

TEST(MqttTls, AClientAskedForTlsNeverTalksPlain)
{
    // This broker speaks no TLS, so a client that fell back to an unencrypted connection would get
    // in here and be noticed.
    MosquittoBroker plainBroker;
    ASSERT_TRUE(plainBroker.start()) << qPrintable(plainBroker.lastError());
    const auto withSystemAuthorities = connectingPublisher(plainBroker.port(), tls(QString()));
    // An authority file that cannot be read must not lead to a connection without TLS either.
    const auto withMissingAuthority = connectingPublisher(plainBroker.port(), tls("/nonexistent/ca.pem"));
    // The counterpart without TLS, which shows that the broker does accept clients.
    const auto plain = connectingPublisher(plainBroker.port(), MqttBrokerOptions());
    ASSERT_TRUE(waitUntil([&] { return plain->isConnectedToHost(); }));
    EXPECT_FALSE(waitUntil(
        [&] { return withSystemAuthorities->isConnectedToHost() || withMissingAuthority->isConnectedToHost(); }, 1500));
}

TEST(MqttClient, WithoutABrokerItNeitherConnectsNorHoldsUpItsEnd)
{
    const HeldPort refusing;
    const quint16 port = refusing.port();
    QElapsedTimer timer;
    // Runs until after the block below, so it also covers the publisher's destructor: of the 3 s,
    // 1.5 s go to the wait, and the rest is the most that tearing down an unconnected client may
    // take.
    timer.start();
    {
        Publisher publisher(Localhost, port, "t");
        publisher.connectToHost();
        EXPECT_FALSE(waitUntil([&] { return publisher.isConnectedToHost(); }, 1500));
        publisher.onPublish("lost");
        // The id is used up even though nothing could be sent.
        EXPECT_EQ(publisher.getTid(), 1);
    }
    EXPECT_LT(timer.elapsed(), 3000);

    Subscriber noAddress(QHostAddress(), 1883, "t");
    noAddress.connectToHost();
    // A null address is given as an empty text.
    EXPECT_EQ(noAddress.getIP(), QString());
    EXPECT_EQ(Subscriber(Localhost, 1883, "t").getIP(), QStringLiteral("127.0.0.1"));
}

TEST(MqttClient, TransactionIdsWrapAfter65535)
{
    // Keeps debug output quiet during the 65536 calls below.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // The ids do not depend on a connection, so connectToHost is never called here.
    Publisher publisher(QHostAddress(), 0, "t");
    for (int i = 0; i < 65535; ++i)
        publisher.onPublish("x");
    EXPECT_EQ(publisher.getTid(), 65535);
    // One more than a 16-bit number can hold: after 65535 comes 0 again.
    publisher.onPublish("x");
    EXPECT_EQ(publisher.getTid(), 0);
    // The filter rules hold for the whole process, so they are cleared for the tests that follow.
    QLoggingCategory::setFilterRules(QString());
}

namespace {

using namespace payload;

// The works of a project's settings, with the broker's address in a text tag.
class MqttWorksTest : public MqttPeerTest
{
protected:
    void SetUp() override
    {
        // Comes first because the works below need the port of the running broker.
        MqttPeerTest::SetUp();
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        SharedValueCache::publish(qApp, std::make_shared<SharedValueCache>());
        setValue(Host, QByteArray("127.0.0.1"));
        setValue(Temp, 21.5);
        setValue(Motor, 3);
        MqttWork publisher;
        publisher.name = "Pub";
        publisher.role = "Publisher";
        publisher.topic = "hmi/tags";
        publisher.port = broker.port();
        publisher.tagIDs = {Temp, Motor};
        // A work names the tag that holds the broker's address, not the address itself, so the
        // text set for Host above decides where the clients connect.
        publisher.hostTagId = Host;
        // As a copy, the subscriber shares the port, the tags and the host tag; only name, role
        // and topic differ.
        MqttWork subscriber = publisher;
        subscriber.name = "Sub";
        subscriber.role = "Subscriber";
        subscriber.topic = "hmi/in";
        setting.setEnabled(true);
        setting.setMqttWorks({publisher, subscriber});
        // Only Temp gets a nickname, so a payload shows both cases: "temperature" for Temp and the
        // tag's own name, "Motor", for the other.
        setting.setNicknameList({{Temp, QStringLiteral("temperature")}});
    }
    // The cache hangs on the application object, which outlives the fixture, so it is taken away
    // after each test.
    void TearDown() override { SharedValueCache::publish(qApp, nullptr); }

    // Encodes the value as the tag's bytes and puts them in the link's cache under the key of the
    // tag's command, as if they had been read from the controller.
    void setValue(int tagId, const QVariant &value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        link.cached[tagCommand(tagId).stringKey()] = bytes;
    }

    ControllerProject project{projectDescription(), {}};
    CachedLink link;
    RestApiSetting setting;
};

} // namespace

TEST_F(MqttWorksTest, APublisherWorkPublishesItsTagsAsTheDevicePayload)
{
    MosquittoSubscription sub(broker.port(), "hmi/tags");
    ASSERT_TRUE(sub.start()) << qPrintable(sub.lastError());
    // The works get a pointer to the link, so a later setValue shows in the next request.
    MqttWorks works(setting, {{2, &link}});
    // Only a publisher's work can be requested: a subscriber's name is turned down just like an
    // unknown one.
    EXPECT_FALSE(works.request("Sub"));
    EXPECT_FALSE(works.request("nobody"));
    ASSERT_TRUE(works.request("Pub"));
    // The first payload must be out before Motor changes, or it might already carry the 4.
    ASSERT_TRUE(waitUntil([&] { return sub.payloads().size() == 1; }));
    setValue(Motor, 4);
    ASSERT_TRUE(works.request("Pub"));
    ASSERT_TRUE(waitUntil([&] { return sub.payloads().size() == 2; }));

    const QByteArrayList payloads = sub.payloads();
    for (int i = 0; i < 2; ++i) {
        const QByteArray parsed = parsedByPython(payloads.at(i));
        // Motor's value and the id both follow the loop: "3" with tid "0", then "4" with tid "1".
        // The comparison stops at "ts", since the time differs from run to run.
        EXPECT_TRUE(parsed.startsWith(
            QStringLiteral("{\"device_id\": \"HMI_001\", \"tags\": [{\"quality\": \"Good\", \"tagName\": "
                           "\"temperature\", \"v\": \"21.5\"}, {\"quality\": \"Good\", \"tagName\": \"Motor\", "
                           "\"v\": \"%1\"}], \"tid\": \"%2\", \"ts\": ")
                .arg(3 + i)
                .arg(i)
                .toLatin1()))
            << parsed.constData();
    }
}

TEST_F(MqttWorksTest, NothingRunsWhileTheServiceIsDisabled)
{
    setting.setEnabled(false);
    MqttWorks works(setting, {{2, &link}});
    EXPECT_FALSE(works.request("Pub"));
    // Besides turning the request down, the disabled service must not have created a client.
    EXPECT_EQ(works.client("Pub"), nullptr);
}

TEST_F(MqttWorksTest, ASubscriberWorkHandsOnWhatArrives)
{
    MqttWorks works(setting, {{2, &link}});
    QSignalSpy received(&works, &MqttWorks::received);
    works.generateSubscribers();
    // The client exists only after generateSubscribers, and the spy below needs a real object to
    // attach to.
    ASSERT_NE(works.client("Sub"), nullptr);
    QSignalSpy subscribed(works.client("Sub"), &MqttClient::subscribed);
    ASSERT_TRUE(waitUntil([&] { return subscribed.size() == 1; }));
    ASSERT_TRUE(publishWithMosquittoPub(broker.port(), "hmi/in", "payload"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    // The signal gives the work's name first, which tells a receiver of several works whose
    // payload it is.
    EXPECT_EQ(received.first().at(0).toString(), QStringLiteral("Sub"));
    EXPECT_EQ(received.first().at(1).toByteArray(), QByteArray("payload"));
}
