/*
 * Runs a real resource server in a thread and talks to it in two ways: through KResourceClient,
 * and through plain sockets with frames built here by hand. The raw path keeps the wire format
 * fixed independently of the client's own encoding. Results are checked in the replies, in the
 * rows of the database file and in the properties of the application object, which the server
 * shares with the tests because it runs in their process. Later tests cover hostile lengths, the
 * opening of projects, shutdown, a port already in use and the owner of a connection.
 */
#include "commandrunner.h"
#include "kresource.h"
#include "kresourceclient.h"
#include "kresourceendpoint.h"
#include "kresourceframe.h"
#include "peerprocess.h"
#include "resourcetesting.h"
#include "scopedrootfolder.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace ResourceTesting;

namespace {

const QString ServerVersion = QStringLiteral("Pirel Editor Server version 2.0.1");

// Frames and payloads written out from the wire layout, byte by byte.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// A text in the stream form: byte count, then UTF-16 big-endian.
QByteArray text(const QString &value)
{
    // The count is in bytes, twice the number of UTF-16 units: "ab" gives 00000004 00610062. A
    // null text would come out like an empty one here, so the tests write null as ffffffff by
    // hand.
    QByteArray bytes = hex("00000000");
    bytes[0] = char(value.size() * 2 >> 24);
    bytes[1] = char(value.size() * 2 >> 16);
    bytes[2] = char(value.size() * 2 >> 8);
    bytes[3] = char(value.size() * 2);
    for (QChar c : value)
        bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return bytes;
}

// Code and length go out lowest byte first, unlike the payload: frame(26, text("ab")) starts with
// 1a00 08000000, followed by the 8 payload bytes.
QByteArray frame(quint16 code, const QByteArray &payload)
{
    QByteArray bytes;
    bytes += char(code & 0xff);
    bytes += char(code >> 8);
    const quint32 length = quint32(payload.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char(length >> shift & 0xff);
    return bytes + payload;
}

// Built from ServerVersion during static initialization, so it must stay below that constant in
// this file. The 33 characters make 66 bytes of text, 70 with the count and 76 with the head.
const QByteArray VersionReply = frame(3, text(ServerVersion));

// The server is declared after the folder, so it is destroyed first and its thread never outlives
// the folder with its database.
class ResourceServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        showKernelSocketTable();
        useOwnPort();
    }

    // A client connected to the server of this test.
    std::unique_ptr<KResourceClient> client()
    {
        // A failed connection is only recorded here, because ASSERT macros need a function that
        // returns void; the caller still gets the client object.
        auto connected = std::make_unique<KResourceClient>();
        EXPECT_TRUE(connected->connect(QString()));
        return connected;
    }

    void startServer(const QString &designerProgram = QString())
    {
        // An earlier server is destroyed by this assignment, before the new one is started on the
        // next line, so a test may call this repeatedly.
        m_server = std::make_unique<ServerThread>(designerProgram);
        ASSERT_EQ(m_server->startServer(), KResourceServer::Start::Listening);
    }

    QString rows() const
    {
        // quote() keeps the stored type visible: text comes out as 'x' and bytes as X'0010FE', so
        // a value stored with the wrong type fails the comparison.
        return sqlite3(m_app.filePath("pirel.res"),
                       QStringLiteral("SELECT id || '=' || quote(value) FROM ZQEDITOR_RESOURCE_TABLE;"));
    }

    TempAppDir m_app;
    std::unique_ptr<ServerThread> m_server;
};

} // namespace

TEST_F(ResourceServerTest, EveryStoreCommandThroughTheClient)
{
    startServer();
    auto store = client();
    EXPECT_EQ(store->getServerVersion(), ServerVersion);
    EXPECT_EQ(store->echo(QStringLiteral("hello")), "hello");
    EXPECT_TRUE(store->echo(QString("")).isEmpty());
    // Null and empty are different values on the wire, and the difference has to survive the way
    // there and back.
    EXPECT_FALSE(store->echo(QString("")).isNull());
    EXPECT_TRUE(store->echo(QString()).isNull());

    EXPECT_FALSE(store->getValue("never").isValid());
    // A null value means removal, and there is no row to remove, so the server reports an error.
    // Further down the same call on the existing "n" succeeds and its row disappears.
    EXPECT_FALSE(store->setValue("never", QVariant())) << "an error reply";
    EXPECT_TRUE(store->setValue("a", QStringLiteral("x")));
    EXPECT_TRUE(store->setValue("n", 42));
    EXPECT_EQ(store->getValue("a"), QVariant(QStringLiteral("x")));
    // The number comes back as text: what is stored is '42', not an integer.
    EXPECT_EQ(store->getValue("n"), QVariant(QStringLiteral("42")));

    EXPECT_TRUE(store->getObjectData("none").isEmpty());
    // The length is given explicitly because the data starts with a zero byte, where a plain C
    // string would already end.
    QByteArray bytes("\x00\x10\xfe", 3);
    EXPECT_TRUE(store->setObjectData("o", bytes));
    EXPECT_EQ(store->getObjectData("o"), bytes);
    QByteArray null;
    EXPECT_FALSE(store->setObjectData("none", null));

    EXPECT_FALSE(store->setObjectKey("missing", "b"));
    // A rename must not overwrite another entry. The rows below show that "a" kept its value
    // through both refused renames and then moved to "b".
    EXPECT_FALSE(store->setObjectKey("a", "n")) << "n has rows of its own";
    EXPECT_TRUE(store->setObjectKey("a", "b"));
    EXPECT_EQ(rows(), "b='x'\nn='42'\no=X'0010FE'");

    QString system = QLocale::system().name();
    EXPECT_EQ(store->applicationLocale(), system);
    // Setting the locale that is already in effect counts as no change and returns false, even
    // though nothing has been stored yet.
    EXPECT_FALSE(store->setApplicationLocale(system));
    QString other = QStringLiteral("xx_YY");
    EXPECT_TRUE(store->setApplicationLocale(other));
    EXPECT_EQ(store->applicationLocale(), other);
    EXPECT_TRUE(store->setValue("n", QVariant()));
    EXPECT_EQ(rows(), "b='x'\no=X'0010FE'\nZQEDITOR_APPLICATION_LOCALE='xx_YY'");
}

TEST_F(ResourceServerTest, RawFramesFromTheTable)
{
    startServer();
    QTcpSocket socket;
    ASSERT_TRUE(connectRaw(socket));
    struct Case
    {
        const char *name;
        QByteArray request;
        QByteArray reply;
    };
    // The order matters: all requests use one connection and one store. "k" is missing at first,
    // then set, read and renamed to "m", while "o" is set and deleted, so that renaming it to "p"
    // finds nothing.
    const QList<Case> cases{
        {"version", frame(24, {}), VersionReply},
        {"version with a payload", frame(24, hex("0102")), VersionReply},
        {"echo", frame(26, text("ab")), frame(3, text("ab"))},
        {"echo empty", frame(26, text("")), frame(3, text(""))},
        {"echo null", frame(26, hex("ffffffff")), frame(3, hex("ffffffff"))},
        {"get never stored", frame(125, text("k")), frame(3, hex("00000000" "01" "ffffffff"))},
        {"set null without row", frame(126, text("k") + hex("00000000" "01" "ffffffff")),
         frame(4, text("Set k value error"))},
        {"set text", frame(126, text("k") + hex("0000000a" "00") + text("v")), frame(3, hex("01"))},
        {"get text", frame(125, text("k")), frame(3, hex("0000000a" "00") + text("v"))},
        {"get object never stored", frame(127, text("o")), frame(3, {})},
        {"set object", frame(128, text("o") + hex("00000003" "00ff01")), frame(3, hex("01"))},
        {"get object bytes as they are", frame(127, text("o")), frame(3, hex("00ff01"))},
        {"delete object", frame(128, text("o") + hex("ffffffff")), frame(3, hex("01"))},
        {"rename missing", frame(129, text("o") + text("p")), frame(3, hex("00"))},
        {"rename", frame(129, text("k") + text("m")), frame(3, hex("01"))},
        {"set property", frame(257, text("rawProperty") + text("on")), frame(3, hex("01"))},
        {"get property", frame(258, text("rawProperty")), frame(3, hex("0000000a" "00") + text("on"))},
        {"get unknown property", frame(258, text("noSuchProperty")), frame(3, hex("00000000" "01" "ffffffff"))},
        {"bad payload", frame(125, hex("0000")), frame(4, text("Bad request for command 125"))},
    };
    // The expected size tells exchangeRaw how much to read. Both sides are compared as hex so that
    // a failure prints readable digits.
    for (const Case &c : cases)
        EXPECT_EQ(exchangeRaw(socket, c.request, c.reply.size()).toHex(), c.reply.toHex()) << c.name;
    // Only the renamed value is left: the object was deleted, and "rawProperty" never becomes a
    // row.
    EXPECT_EQ(rows(), "m='v'");
}

TEST_F(ResourceServerTest, CommandsWithoutReplyAnswerNothing)
{
    startServer();
    QTcpSocket socket;
    ASSERT_TRUE(connectRaw(socket));
    // The version reply is the first thing to come back.
    const QByteArray requests = frame(0, {}) + frame(7, text("x")) + frame(256, text("\"/nowhere\"")) + frame(24, {});
    EXPECT_EQ(exchangeRaw(socket, requests, VersionReply.size()).toHex(), VersionReply.toHex());
}

TEST_F(ResourceServerTest, TwoFramesInOneWriteAndAHeadSplitAcrossArrivals)
{
    startServer();
    QTcpSocket socket;
    ASSERT_TRUE(connectRaw(socket));
    const QByteArray both = frame(26, text("one")) + frame(26, text("two"));
    // Both texts have three characters, so each reply takes 16 bytes and doubling the first one's
    // size covers the two.
    EXPECT_EQ(exchangeRaw(socket, both, 2 * frame(3, text("one")).size()).toHex(),
              (frame(3, text("one")) + frame(3, text("two"))).toHex());

    const QByteArray request = frame(26, text("split"));
    // The request has 20 bytes; 19 go out one at a time, each flushed, so the server may see the
    // head and the payload in fragments. The last byte goes with the exchange below, which then
    // waits for the reply.
    for (char byte : request.left(request.size() - 1)) {
        socket.write(&byte, 1);
        socket.flush();
    }
    EXPECT_EQ(exchangeRaw(socket, request.right(1), frame(3, text("split")).size()).toHex(),
              frame(3, text("split")).toHex());
}

TEST_F(ResourceServerTest, OverlongFramesDropTheConnectionButNotTheServer)
{
    startServer();
    const QList<QByteArray> lengths{hex("ffffff7f"), hex("00000080"), hex("01000001")};
    for (const QByteArray &length : lengths) {
        QTcpSocket socket;
        ASSERT_TRUE(connectRaw(socket));
        // Far fewer bytes follow than the length claims, so the server has to close on the head
        // alone instead of waiting for the rest.
        socket.write(hex("1a00") + length + text("x"));
        EXPECT_TRUE(closedByPeer(socket)) << length.toHex().constData();
    }
    QTcpSocket after;
    ASSERT_TRUE(connectRaw(after));
    EXPECT_EQ(exchangeRaw(after, frame(24, {}), VersionReply.size()), VersionReply);
}

// A value whose counts claim more than its frame carries is refused and
// told, nothing is stored, and the connection and the server go on.
TEST_F(ResourceServerTest, AValueClaimingMoreThanItsFrameCarriesIsRefused)
{
    startServer();
    struct Case
    {
        const char *name;
        QByteArray value;
    };
    // The value starts with its type number and a null flag, then the element count. 7fffffff
    // claims 2147483647 elements; the nested list hides its large count one level down, and the
    // last case claims 3 elements but spells out just one.
    const QList<Case> cases{
        {"list", hex("00000009" "00" "7fffffff")},
        {"string list", hex("0000000b" "00" "7fffffff")},
        {"map", hex("00000008" "00" "7fffffff")},
        {"list in a list", hex("00000009" "00" "00000001" "00000009" "00" "10000000")},
        {"list of a few more than sent", hex("00000009" "00" "00000003" "00000002" "00" "00000001")},
    };
    const QByteArray refused = frame(4, text("Bad request for command 126"));
    QTcpSocket socket;
    ASSERT_TRUE(connectRaw(socket));
    for (const Case &c : cases) {
        // The filler belongs to the frame's payload and its length is counted in the head, so the
        // frame itself is well formed and only the value inside it is not.
        const QByteArray request = frame(126, text("claim") + c.value + QByteArray(40, 'A'));
        EXPECT_EQ(exchangeRaw(socket, request, refused.size()).toHex(), refused.toHex()) << c.name;
        // Asking for the version on the same connection shows that it is still open and that no
        // bytes of the refused value are taken for the next head.
        EXPECT_EQ(exchangeRaw(socket, frame(24, {}), VersionReply.size()), VersionReply) << c.name;
    }
    QTcpSocket after;
    ASSERT_TRUE(connectRaw(after));
    const QByteArray stored = frame(3, hex("01"));
    EXPECT_EQ(exchangeRaw(after, frame(126, text("k") + hex("0000000a" "00") + text("v")), stored.size()).toHex(),
              stored.toHex());
    // The single row is the valid one; none of the refused requests left a "claim" behind.
    EXPECT_EQ(rows(), "k='v'");
}

TEST_F(ResourceServerTest, AFrameOfTheLargestLengthIsServed)
{
    startServer();
    auto store = client();
    // The id's stream form (10 bytes) and the bytes' (4 + n) fill the largest payload.
    QByteArray largest(KResourceFrame::MaxPayload - 14, 'z');
    EXPECT_TRUE(store->setObjectData("big", largest));
    // The size is measured inside the database, so the large value need not be printed and read
    // back.
    EXPECT_EQ(sqlite3(m_app.filePath("pirel.res"), "SELECT length(value) FROM ZQEDITOR_RESOURCE_TABLE;"),
              QString::number(largest.size()));
}

TEST_F(ResourceServerTest, ConnectedPropertiesEndWithTheirConnection)
{
    startServer();
    auto watcher = client();
    auto first = client();
    auto second = client();
    EXPECT_TRUE(first->setConnectedProperty("shared", "1"));
    EXPECT_TRUE(second->setConnectedProperty("shared", "2"));
    EXPECT_TRUE(first->setConnectedProperty("emptied", "value"));
    EXPECT_TRUE(first->setConnectedProperty("emptied", ""));
    // The connections share one set of names, so a third client sees the value written last.
    EXPECT_EQ(watcher->getConnectedProperty("shared"), "2");
    EXPECT_TRUE(watcher->getConnectedProperty("never").isEmpty());

    first.reset();
    // The property goes although the second connection wrote its current value and is still open.
    // The server notices the closing in its own thread, hence the wait; isNull tells a removed
    // property from an emptied one.
    EXPECT_TRUE(waitUntil([&] { return watcher->getConnectedProperty("shared").isNull(); }))
        << "the first connection to close removes it";
    EXPECT_EQ(watcher->getConnectedProperty("emptied"), "") << "an emptied property outlives its connection";
    EXPECT_FALSE(watcher->getConnectedProperty("emptied").isNull());
    watcher.reset();
    second.reset();
    m_server.reset();
    // The emptied property stays on the application object after the server is gone, so it is
    // cleared here to keep it from later tests in the same process.
    qApp->setProperty("emptied", QVariant());
}

TEST_F(ResourceServerTest, TheProcessOwnPropertiesAreNeverReplaced)
{
    qApp->setProperty("processOwnObject", QVariant::fromValue<QObject *>(qApp));
    startServer();
    auto peer = client();
    EXPECT_FALSE(peer->setConnectedProperty("processOwnObject", "12345"));
    EXPECT_FALSE(peer->setConnectedProperty("objectName", "renamed")) << "a declared property";
    // Read as a C string, this name ends at the zero character and becomes "processOwnObject", so
    // a check of the full text alone would let it through.
    EXPECT_FALSE(peer->setConnectedProperty(QString("processOwnObject") + QChar(0) + "x", "1"))
        << "the name as the application object reads it";
    // The server's thread is ended first, so the properties are read when nothing else can be
    // changing them.
    m_server.reset();
    EXPECT_EQ(qApp->property("processOwnObject").value<QObject *>(), qApp);
    EXPECT_NE(qApp->objectName(), "renamed");
    qApp->setProperty("processOwnObject", QVariant());
}

TEST_F(ResourceServerTest, OpensOnlyExistingProjectsWithTheNamedProgram)
{
    const QString project = m_app.filePath("project.wxr");
    ASSERT_TRUE(m_app.writeFile("project.wxr", "x"));
    struct Case
    {
        const char *name;
        QString program;
        QString path;
        QList<QStringList> started;
    };
    const QList<Case> cases{
        {"existing file", "designer-program", project, {{"designer-program", project}}},
        {"no such file", "designer-program", m_app.filePath("missing.wxr"), {}},
        {"a folder", "designer-program", m_app.path(), {}},
        {"no program set", QString(), project, {}},
    };
    for (const Case &c : cases) {
        // Created before the server and destroyed after the reset at the end of the round, so it
        // is there for as long as the server may start a program.
        RecordingCommandRunner runner;
        startServer(c.program);
        auto peer = client();
        // openWXR puts quotes around the path in the caller's variable, so it gets a copy and the
        // case keeps the plain path for the comparison.
        QString path = c.path;
        peer->openWXR(path);
        EXPECT_EQ(path, '"' + c.path + '"') << c.name;
        // Opening gives no reply to wait for. Requests of one connection are handled in order, so
        // once the version arrives the recorded commands are complete.
        ASSERT_EQ(peer->getServerVersion(), ServerVersion) << "after the open was handled";
        EXPECT_EQ(runner.commands(), c.started) << c.name;
        peer.reset();
        m_server.reset();
    }
}

TEST_F(ResourceServerTest, ShutdownEndsTheServersLoop)
{
    startServer();
    auto peer = client();
    peer->shutdownServer();
    EXPECT_TRUE(m_server->endsWithin(5000)) << "through the client";

    startServer();
    QTcpSocket socket;
    ASSERT_TRUE(connectRaw(socket));
    // Code 0x19 is 25, with an empty payload.
    socket.write(hex("1900" "00000000"));
    // No event loop runs in this thread, so the write would stay in the socket's buffer without
    // this call.
    socket.waitForBytesWritten(5000);
    EXPECT_TRUE(m_server->endsWithin(5000)) << "as a raw frame";
}

TEST_F(ResourceServerTest, ASecondServerFindsTheFirstAndStaysIdle)
{
    startServer();
    ServerThread second;
    EXPECT_EQ(second.startServer(), KResourceServer::Start::AnotherServerRunning);
}

TEST_F(ResourceServerTest, AnotherProgramOnThePortLeavesItTaken)
{
    QTcpServer foreign;
    // The system completes connections to a listening socket by itself, but nothing here reads or
    // answers them. The server therefore finds a port that is in use without a resource server
    // behind it.
    ASSERT_TRUE(foreign.listen(QHostAddress::LocalHost, KResourceEndpoint::port()));
    KResourceEndpoint::setWaits({3, 2000, 300});
    ServerThread server;
    EXPECT_EQ(server.startServer(), KResourceServer::Start::PortTaken);
}

TEST_F(ResourceServerTest, ConnectionsOfOtherUsersAreClosedAtOnce)
{
    startServer();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ScopedRootFolder ownRoot(root.path());
    ASSERT_TRUE(QDir().mkpath(root.filePath("proc/net")));
    const quint16 serverPort = KResourceEndpoint::port();
    // The table writes ports as four uppercase hex digits: 45000 becomes AFC8.
    const auto hexPort = [](quint16 port) { return QString::asprintf("%04X", port); };

    struct Case
    {
        const char *name;
        // The owner of the client's socket in the table; -1: no line for it.
        qint64 owner;
        bool served;
    };
    const QList<Case> cases{
        {"our user", qint64(::geteuid()), true},
        {"another user", qint64(::geteuid()) + 1, false},
        {"not in the table", -1, false},
    };
    for (const Case &c : cases) {
        // The client's end is bound first, so that the table names its port.
        QTcpSocket socket;
        // Binding without a port lets the system pick a free one, which is known before
        // connecting. The server may look up the owner as soon as the connection arrives, so the
        // table has to be complete by then.
        ASSERT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost))) << c.name;
        const quint16 clientPort = socket.localPort();
        QByteArray table = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
                           "timeout inode\n";
        if (c.owner >= 0)
            table += QString("   1: 0100007F:%1 0100007F:%2 01 00000000:00000000 00:00000000 00000000 %3        0 "
                             "4242 1 0000000000000000 20 4 30 10 -1\n")
                         .arg(hexPort(clientPort), hexPort(serverPort))
                         .arg(c.owner)
                         .toLatin1();
        QFile file(root.filePath("proc/net/tcp"));
        // Truncating removes the line of the case before, so each table describes at most one
        // connection.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(table);
        file.close();

        ASSERT_TRUE(connectRaw(socket)) << c.name;
        if (c.served)
            EXPECT_EQ(exchangeRaw(socket, frame(24, {}), VersionReply.size()), VersionReply) << c.name;
        else
            EXPECT_TRUE(closedByPeer(socket)) << c.name;
    }
}
