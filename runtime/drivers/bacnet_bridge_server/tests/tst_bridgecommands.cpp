// The command lines of the bridge's command server, answered against an
// image, and the values a write's bytes give.
#include "bridgeimagewriter.h"
#include "t24v4202bacipcserver.h"
#include "testimage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

using namespace BACnet;

namespace {

BacnetBitString someBits()
{
    BacnetBitString bits;
    bits.bitsUsed = 4;
    return bits;
}

// An image with the analog value 2.3 (present value REAL, out-of-service
// BOOLEAN, units ENUMERATED, a Bit String, a name, a count), the binary
// value 5.1 without a block.
class BridgeCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_image.valid);
        ASSERT_TRUE(T24_V4202_BAC_SHM::ObjectTypeInstancesToShareMem(
            m_image.shm, ObjectIdListToTypeInstances({{2, 3}, {5, 1}})));
        T24_V4202_BAC_SHM::ObjectInstanceEntry *entry = T24_V4202_BAC_SHM::FindObjectInstancesPtr(m_image.base(), 2, 3);
        ASSERT_TRUE(StoreObjectBlock(
            m_image.base(), entry,
            {property(85, BACNET_APPLICATION_TAG_REAL, 21.5f), property(81, BACNET_APPLICATION_TAG_BOOLEAN, false),
             property(117, BACNET_APPLICATION_TAG_ENUMERATED, 62u),
             property(111, BACNET_APPLICATION_TAG_BIT_STRING, QVariant::fromValue(someBits())),
             property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Flow")),
             property(1000, BACNET_APPLICATION_TAG_UNSIGNED_INT, 7u),
             property(1001, BACNET_APPLICATION_TAG_SIGNED_INT, -7), property(1002, BACNET_APPLICATION_TAG_DOUBLE, 0.5)}));
        QObject::connect(&m_server, &T24V4202BacIpcServer::startSessin,
                         [this](const BacnetObjectIdList &ids) { m_sessions.append(ids); });
        QObject::connect(&m_server, &T24V4202BacIpcServer::endSession, [this] { ++m_sessionEnds; });
        QObject::connect(&m_server, &T24V4202BacIpcServer::writeData,
                         [this](uint type, uint instance, uint propertyId, const BacnetValueList &values) {
                             m_writes.append({type, instance, propertyId, values});
                         });
    }

    QByteArray answer(const QByteArray &line, const QObject *host = nullptr)
    {
        return m_server.answer(BridgeCommand::parse(line), host ? host : &m_host);
    }
    // The objects of a session as "T.I" texts.
    static QStringList texts(const BacnetObjectIdList &ids)
    {
        QStringList result;
        for (const QSharedPointer<BacnetObjectId> &id : ids)
            result.append(QStringLiteral("%1.%2").arg(id->type).arg(id->instance));
        return result;
    }

    struct Write
    {
        uint type, instance, propertyId;
        BacnetValueList values;
    };

    TestImage m_image;
    QObject m_host;
    QThread m_unusedWorkerThread;
    T24V4202BacIpcServer m_server{99, QCoreApplication::instance(), &m_unusedWorkerThread, &m_image.shm};
    QList<BacnetObjectIdList> m_sessions;
    int m_sessionEnds = 0;
    QList<Write> m_writes;
};

} // namespace

TEST_F(BridgeCommandsTest, TheServerIsNamedForItsPort)
{
    EXPECT_EQ(m_server.serverName(), QStringLiteral("t24_v4202_bac99.server"));
}

TEST_F(BridgeCommandsTest, ASessionListsItsObjectsInTheGivenOrder)
{
    EXPECT_EQ(answer("startsession:0.1,8.5\n"), QByteArray("ok\n"));
    ASSERT_EQ(m_sessions.size(), 1);
    ASSERT_EQ(m_sessions[0].size(), 2);
    EXPECT_EQ(m_sessions[0][0]->type, 0);
    EXPECT_EQ(m_sessions[0][0]->instance, 1u);
    EXPECT_EQ(m_sessions[0][1]->type, 8);
    EXPECT_EQ(m_sessions[0][1]->instance, 5u);
    // The type keeps its low 16 bits; items may start with white space and
    // carry anything after the second number.
    EXPECT_EQ(answer("  startsession:65538.7, 3.4x\r\n"), QByteArray("ok\n"));
    ASSERT_EQ(m_sessions.size(), 2);
    EXPECT_EQ(m_sessions[1][0]->type, 2);
    EXPECT_EQ(m_sessions[1][0]->instance, 7u);
    EXPECT_EQ(m_sessions[1][1]->type, 3);
    EXPECT_EQ(m_sessions[1][1]->instance, 4u);
}

// Each host's session is its own: the worker polls them all, the latest
// started first and each object once, and a host's end takes its own away.
TEST_F(BridgeCommandsTest, EveryHostsSessionIsPolledUntilThatHostEndsIt)
{
    const QObject first, second;
    EXPECT_EQ(answer("startsession:0.1,8.5\n", &first), QByteArray("ok\n"));
    EXPECT_EQ(answer("startsession:2.3,0.1\n", &second), QByteArray("ok\n"));
    // The first host's session anew replaces its own alone.
    EXPECT_EQ(answer("startsession:0.1,5.2\n", &first), QByteArray("ok\n"));
    EXPECT_EQ(answer("endsession:\n", &second), QByteArray("ok\n"));
    EXPECT_EQ(answer("startsession:2.3\n", &second), QByteArray("ok\n"));
    EXPECT_EQ(answer("endsession:\n", &first), QByteArray("ok\n"));
    ASSERT_EQ(m_sessions.size(), 6);
    EXPECT_EQ(texts(m_sessions[0]), (QStringList{"0.1", "8.5"}));
    EXPECT_EQ(texts(m_sessions[1]), (QStringList{"2.3", "0.1", "8.5"}));
    EXPECT_EQ(texts(m_sessions[2]), (QStringList{"0.1", "5.2", "2.3"}));
    EXPECT_EQ(texts(m_sessions[3]), (QStringList{"0.1", "5.2"}));
    EXPECT_EQ(texts(m_sessions[4]), (QStringList{"2.3", "0.1", "5.2"}));
    EXPECT_EQ(texts(m_sessions[5]), QStringList{"2.3"});
    EXPECT_EQ(m_sessionEnds, 0);
    EXPECT_EQ(answer("endsession:\n", &second), QByteArray("ok\n"));
    EXPECT_EQ(m_sessionEnds, 1);
}

TEST_F(BridgeCommandsTest, MalformedLinesCloseWithoutAReplyAndChangeNothing)
{
    const char *lines[] = {"startsession:,0.1\n", "startsession:0.1,,8.5\n", "startsession:\n", "startsession:0\n",
                           "startsession:a.1\n",  "write:2.3,0000a040\n",   "write:\n",        "write:x.2.3,01\n"};
    for (const char *line : lines)
        EXPECT_EQ(answer(line), QByteArray()) << line;
    EXPECT_TRUE(m_sessions.isEmpty());
    EXPECT_TRUE(m_writes.isEmpty());
}

TEST_F(BridgeCommandsTest, UnknownCommandsAreAnsweredAsSuch)
{
    EXPECT_EQ(answer(" \tendsession: \n"), QByteArray("ok\n"));
    EXPECT_EQ(answer("endsession:anything\n"), QByteArray("ok\n"));
    EXPECT_EQ(m_sessionEnds, 2);
    for (const char *line : {"STARTSESSION:0.1\n", "hello\n", "\n", "start session:0.1\n"})
        EXPECT_EQ(answer(line), QByteArray("error:invalid command\n")) << line;
    // Text after a zero byte does not count.
    EXPECT_EQ(answer(QByteArray("hello\0endsession:\n", 18)), QByteArray("error:invalid command\n"));
    EXPECT_EQ(answer(QByteArray("endsession:\0garbage\n", 20)), QByteArray("ok\n"));
}

// The driver's question whether the server still answers changes nothing.
TEST_F(BridgeCommandsTest, AliveIsAnsweredAndChangesNothing)
{
    EXPECT_EQ(answer("alive:\n"), QByteArray("ok\n"));
    EXPECT_EQ(answer("ALIVE:\n"), QByteArray("error:invalid command\n"));
    EXPECT_TRUE(m_sessions.isEmpty());
    EXPECT_EQ(m_sessionEnds, 0);
    EXPECT_TRUE(m_writes.isEmpty());
}

TEST_F(BridgeCommandsTest, WritesAreCheckedAgainstTheImageAndConvertedByTheStoredKind)
{
    struct Case
    {
        const char *line;
        const char *reply;
        unsigned int tag;
        QVariant value;
    };
    const Case cases[] = {
        {"write:2.3.85,0000a040\n", "ok\n", BACNET_APPLICATION_TAG_REAL, 5.0f},
        {"write:2.3.1000,01\n", "ok\n", BACNET_APPLICATION_TAG_UNSIGNED_INT, 1u},
        {"write:2.3.1000,01020304ff\n", "ok\n", BACNET_APPLICATION_TAG_UNSIGNED_INT, 0x04030201u},
        {"write:2.3.1001,feffffff\n", "ok\n", BACNET_APPLICATION_TAG_SIGNED_INT, -2},
        {"write:2.3.1002,000000000000f03f\n", "ok\n", BACNET_APPLICATION_TAG_DOUBLE, 1.0},
        {"write:2.3.117,3e\n", "ok\n", BACNET_APPLICATION_TAG_ENUMERATED, 62u},
        {"write:2.3.81,00\n", "ok\n", BACNET_APPLICATION_TAG_BOOLEAN, false},
        {"write:2.3.81,ff00\n", "ok\n", BACNET_APPLICATION_TAG_BOOLEAN, true},
        {"write:2.3.77,48690057\n", "ok\n", BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Hi")},
        {"write:2.3.77,4869\n", "ok\n", BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Hi")},
        // Text is UTF-8 where it is valid UTF-8, else Latin-1.
        {"write:2.3.77,4772c3bcc39f\n", "ok\n", BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Grüß")},
        {"write:2.3.77,4772fcdf\n", "ok\n", BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Grüß")},
        // A REAL or Double property takes the number an integer tag holds,
        // by the tag's size: a byte, a 16-bit integer, a float, a double.
        {"write:2.3.85,0500\n", "ok\n", BACNET_APPLICATION_TAG_REAL, 5.0f},
        {"write:2.3.85,fbff\n", "ok\n", BACNET_APPLICATION_TAG_REAL, -5.0f},
        {"write:2.3.85,c8\n", "ok\n", BACNET_APPLICATION_TAG_REAL, 200.0f},
        {"write:2.3.85,0000000000000440\n", "ok\n", BACNET_APPLICATION_TAG_REAL, 2.5f},
        {"write:2.3.1002,0500\n", "ok\n", BACNET_APPLICATION_TAG_DOUBLE, 5.0},
        {"write:2.3.1002,0000a040\n", "ok\n", BACNET_APPLICATION_TAG_DOUBLE, 5.0},
        // A 16-bit tag's sign goes to a Signed property.
        {"write:2.3.1001,feff\n", "ok\n", BACNET_APPLICATION_TAG_SIGNED_INT, -2},
        // What the property cannot hold is refused before anything is sent:
        // a double beyond a REAL's range, a size no tag has.
        {"write:2.3.85,9c7500883ce4377e\n", "error:invalid address\n", 0, {}},
        {"write:2.3.85,00000000000000f0c7\n", "error:invalid address\n", 0, {}},
        {"write:2.3.85,000000\n", "error:invalid address\n", 0, {}},
        {"write:2.3.1002,000000\n", "error:invalid address\n", 0, {}},
        {"write:9.9.85,01\n", "error:invalid address\n", 0, {}},
        {"write:5.1.85,01\n", "error:invalid address\n", 0, {}},
        {"write:2.3.86,01\n", "error:invalid address\n", 0, {}},
        {"write:2.3.111,0102\n", "error:invalid address\n", 0, {}},
        {"write:2.3.85,\n", "error:invalid address\n", 0, {}},
        {"write:2.3.85\n", "error:invalid address\n", 0, {}},
    };
    for (const Case &c : cases) {
        m_writes.clear();
        EXPECT_EQ(answer(c.line), QByteArray(c.reply)) << c.line;
        if (c.tag == 0) {
            EXPECT_TRUE(m_writes.isEmpty()) << c.line;
            continue;
        }
        ASSERT_EQ(m_writes.size(), 1) << c.line;
        ASSERT_EQ(m_writes[0].values.size(), 1);
        EXPECT_EQ(m_writes[0].type, 2u);
        EXPECT_EQ(m_writes[0].instance, 3u);
        EXPECT_EQ(m_writes[0].values[0].tag, c.tag) << c.line;
        EXPECT_EQ(m_writes[0].values[0].value, c.value) << c.line;
    }
}

TEST(BridgeValues, EmptyBytesAndOtherKindsAreRefused)
{
    for (unsigned int tag = 0; tag < 16; ++tag) {
        QList<BacnetValue> values;
        EXPECT_FALSE(getSafeData(tag, QByteArray(), values)) << tag;
        const bool writable = tag == 1 || tag == 2 || tag == 3 || tag == 4 || tag == 5 || tag == 7 || tag == 9;
        EXPECT_EQ(getSafeData(tag, QByteArray("\1", 1), values), writable) << tag;
        EXPECT_EQ(values.size(), writable ? 1 : 0) << tag;
    }
}
