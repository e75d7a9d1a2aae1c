// The server's own work, with masters of the tests' own on 127.0.0.1 and
// no links: listening, the connection limit, the idle close, stopping and
// starting, and what it logs.
#include "clock.h"
#include "messagecapture.h"
#include "modbustagmapfile.h"
#include "modbusstatecontext.h"
#include "modbustcpmaster.h"
#include "modbustestmaster.h"
#include "platform.h"
#include "scopedrootfolder.h"
#include "slavetesting.h"
#include "tempappdir.h"
#include "testhost.h"
#include "threadstart.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Each test makes its own server over an empty project folder and an empty root folder, so no
// address is mapped unless the test writes a map file. The panel's model is set through a shared
// object, which is why the constructor sets it and the destructor clears it for the tests that
// follow.
class ModbusTcpServerTest : public testing::Test
{
protected:
    ModbusTcpServerTest()
        : root(rootDir.path())
    {
        // Not an x86 panel (no BIOS folder below the root), a model of the
        // small panels: eight masters.
        Platform::getInstance()->setModel(QStringLiteral("K7-Pro"));
    }
    ~ModbusTcpServerTest() override { Platform::getInstance()->setModel(QString()); }

    // A server on 127.0.0.1 and a port the system chose.
    std::unique_ptr<ModBusTCPMaster> startedServer(bool readCache = false, unsigned long timeoutMs = 3000)
    {
        // The listen address is set before the start, which is when the thread begins to listen.
        // Callers get the port from `listeningPort()`, nonzero once the wait below has succeeded.
        auto server = std::make_unique<ModBusTCPMaster>();
        server->setListenAddress(QStringLiteral("127.0.0.1"));
        server->startModbus(0, readCache, timeoutMs, false);
        waitUntil([&] { return server->listeningPort() != 0; }, 5000);
        return server;
    }

    // `count` masters, each served once.
    static std::vector<std::unique_ptr<ModbusTestMaster>> servedMasters(quint16 port, int count)
    {
        // Held by pointer because a `ModbusTestMaster` can be neither copied nor moved when the
        // vector grows. Each one is served before the next connects, so on return all of them hold
        // a slot.
        std::vector<std::unique_ptr<ModbusTestMaster>> masters;
        for (int index = 0; index < count; ++index) {
            masters.push_back(std::make_unique<ModbusTestMaster>());
            EXPECT_TRUE(masters.back()->connectTo(port) && served(*masters.back())) << index;
        }
        return masters;
    }

    // Whether the master is served: an unmapped register is refused with
    // exception 2.
    static bool served(ModbusTestMaster &master)
    {
        // Relies on holding register 0 having no tag, so a test that maps it cannot use this. A
        // closed or silent connection gives an empty answer, which does not match either.
        return master.ask(readRequest(3, 0, 1)) == exceptionPdu(3, 2);
    }

    // `root` is built from `rootDir.path()`, so `rootDir` has to be declared before it.
    TempAppDir app;
    QTemporaryDir rootDir;
    ScopedRootFolder root;
};

} // namespace

TEST_F(ModbusTcpServerTest, ServesUnmappedAnswersWithoutMapFiles)
{
    auto server = startedServer();
    ASSERT_NE(server->listeningPort(), 0);
    ModbusTestMaster master;
    ASSERT_TRUE(master.connectTo(server->listeningPort()));
    struct Case
    {
        QByteArray request;
        QByteArray answer;
    };
    // The rows also fix which refusal wins. A write of 124 registers is refused for its quantity
    // (3) although its addresses are unmapped, but a read of 126 gets the 2 of an unmapped
    // address. Function 8 is refused as a function (1) before its address counts.
    const Case cases[] = {
        {readRequest(1, 0, 8), exceptionPdu(1, 2)},
        {readRequest(2, 100, 1), exceptionPdu(2, 2)},
        {readRequest(3, 0, 125), exceptionPdu(3, 2)},
        {readRequest(4, 65535, 1), exceptionPdu(4, 2)},
        {readRequest(3, 0, 126), exceptionPdu(3, 2)},
        {writeRegistersRequest(0, QVector<quint16>(124, 1)), exceptionPdu(16, 3)},
        {readRequest(8, 0, 0), exceptionPdu(8, 1)},
        {writeSingleRequest(6, 3, 77), exceptionPdu(6, 2)},
        {writeSingleRequest(5, 3, 0xFF00), exceptionPdu(5, 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(master.ask(c.request), c.answer) << c.request.toHex().constData();
    // Unmapped addresses of a multiple write write nothing, and succeed.
    EXPECT_EQ(master.ask(writeRegistersRequest(7, {1, 2})), QByteArray::fromHex("1000070002"));
    // A request for another unit is not answered.
    master.send(readRequest(3, 0, 1), 2);
    EXPECT_TRUE(master.response(300).isEmpty());
    // Also shows that nothing came late for the other unit: a stray answer would be taken for this
    // request's.
    EXPECT_TRUE(served(master));
}

TEST_F(ModbusTcpServerTest, MapsAnswerTheTagIdStreamedLast)
{
    ASSERT_TRUE(app.writeFile("compile/hr_tag_id_map", tagMapFile({{10, 1}, {11, 2}, {10, 3}})));
    ASSERT_TRUE(app.writeFile("compile/coil_tag_id_map", tagMapFile({{0, 4}})));
    ASSERT_TRUE(app.writeFile("compile/discrete_tag_id_map", QByteArray("damaged")));
    // Never started: the lookups and the defaults below need the map files, written beforehand,
    // but no running thread.
    ModBusTCPMaster server;
    // Address 10 is streamed with tag 1 and again with tag 3; the later entry wins. -1 means that
    // no tag is mapped, whether the address, the file or its contents are missing.
    EXPECT_EQ(server.hrTagId(10), 3);
    EXPECT_EQ(server.hrTagId(11), 2);
    EXPECT_EQ(server.hrTagId(12), -1);
    EXPECT_EQ(server.coilTagId(0), 4);
    EXPECT_EQ(server.irTagId(10), -1) << "no file";
    EXPECT_EQ(server.discreteId(0), -1) << "a damaged file";
    EXPECT_EQ(server.comsValue(2), nullptr);
    EXPECT_EQ(server.tagsRwTimeout(), 3000u);
    EXPECT_FALSE(server.forceUsingReadCache());
    EXPECT_FALSE(server.preventTimeout());
}

// The ninth master is closed at once, told with its address and why.
TEST_F(ModbusTcpServerTest, TheNinthMasterOfASmallPanelIsClosedAtOnce)
{
    MessageCapture log;
    auto server = startedServer();
    ASSERT_EQ(server->connectionLimit(), 8);
    const auto masters = servedMasters(server->listeningPort(), 8);
    ModbusTestMaster ninth;
    // Connecting succeeds even for a master that is turned away: the system completes the
    // handshake, and the server can close the connection only after that. The refusal therefore
    // shows as a close.
    ASSERT_TRUE(ninth.connectTo(server->listeningPort()));
    EXPECT_TRUE(ninth.closedByServer(5000));
    // The eight have just been served, so none has been idle long enough to give way to the
    // newcomer.
    EXPECT_EQ(server->connectionCount(), 8);
    // The master's port is chosen by the system, so the line is checked by its beginning and its
    // end, with the port between them left open.
    const QStringList told = log.linesContaining("Modbus Server: closing the connection of 127.0.0.1:");
    ASSERT_EQ(told.size(), 1) << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(told.first().endsWith(QStringLiteral(": the server serves 8 masters at once"))) << qPrintable(told.first());
    // One of the eight ends; a new master takes its place.
    masters.front()->close();
    // Without this wait the next master could arrive while the server still counts eight, and be
    // refused.
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 7; }, 5000));
    ModbusTestMaster next;
    ASSERT_TRUE(next.connectTo(server->listeningPort()));
    EXPECT_TRUE(served(next));
    for (size_t index = 1; index < masters.size(); ++index)
        EXPECT_TRUE(served(*masters[index])) << index;
}

TEST_F(ModbusTcpServerTest, ALargePanelServesThirtyTwoMasters)
{
    // Replaces the small panel's model from the fixture, and does so before the server is made.
    Platform::getInstance()->setModel(QStringLiteral("M12C"));
    auto server = startedServer();
    ASSERT_EQ(server->connectionLimit(), 32);
    const auto masters = servedMasters(server->listeningPort(), 32);
    ModbusTestMaster extra;
    ASSERT_TRUE(extra.connectTo(server->listeningPort()));
    EXPECT_TRUE(extra.closedByServer(5000));
}

// The idle time is 30 s unless set; the close is told with the master's
// address and why.
TEST_F(ModbusTcpServerTest, AMasterSilentForTheIdleTimeIsClosedAndTold)
{
    // 0 stands for leaving the idle time unset, so the first round checks the default of 30000 ms
    // and the second a time of its own.
    for (const quint64 idle : {quint64(0), quint64(5000)}) {
        const quint64 expected = idle == 0 ? 30000 : idle;
        // Idle time passes by `advance`, so the test need not sit through 30 s.
        SteppedClock clock;
        MessageCapture log;
        auto server = std::make_unique<ModBusTCPMaster>();
        server->setListenAddress(QStringLiteral("127.0.0.1"));
        if (idle != 0)
            server->setIdleTimeout(idle);
        server->startModbus(0, false, 3000, false);
        ASSERT_TRUE(waitUntil([&] { return server->listeningPort() != 0; }, 5000));
        ModbusTestMaster silent;
        ModbusTestMaster talking;
        ASSERT_TRUE(silent.connectTo(server->listeningPort()));
        ASSERT_TRUE(talking.connectTo(server->listeningPort()));
        // Both must be counted before the clock moves; a master accepted after the step would
        // start its idle time later and not be closed when expected.
        ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 2; }, 5000));
        clock.advance(qint64(expected) - 1);
        // The 600 ms are real time, given to the server's thread to act wrongly if it were going
        // to.
        EXPECT_FALSE(silent.closedByServer(600)) << "one millisecond short of " << expected;
        // Restarts this master's idle time one millisecond before the limit. After the next step
        // it has been idle for 1 ms, the silent one for the full time.
        EXPECT_TRUE(served(talking));
        clock.advance(1);
        EXPECT_TRUE(silent.closedByServer(5000)) << expected;
        EXPECT_FALSE(talking.closedByServer(600)) << "its request counted as activity";
        EXPECT_TRUE(served(talking));
        EXPECT_EQ(server->connectionCount(), 1);
        const QStringList told = log.linesContaining("Modbus Server: closing the connection of 127.0.0.1:");
        ASSERT_EQ(told.size(), 1) << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(told.first().endsWith(QStringLiteral(": nothing was asked or answered for %1 ms").arg(expected)))
            << qPrintable(told.first());
    }
}

namespace {

// A master of an attacker's: connected, and sending its request one byte
// now and then.
class TricklingMaster
{
public:
    explicit TricklingMaster(quint16 port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Uses a plain socket, as the bytes are to go out one at a time and no answer is read.
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = m_socket >= 0 && ::connect(m_socket, reinterpret_cast<sockaddr *>(&server), sizeof server) == 0;
    }
    ~TricklingMaster()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // A copy would close the same descriptor a second time.
    TricklingMaster(const TricklingMaster &) = delete;
    TricklingMaster &operator=(const TricklingMaster &) = delete;

    // The next byte of a read request's frame.
    bool sendNextByte()
    {
        // Twelve bytes: transaction 1, protocol 0, length 6, unit 1, then function 3 for one
        // register at address 0. The position wraps after the last byte, so the thirteenth call
        // begins a new frame.
        static const QByteArray frame = QByteArray::fromHex("000100000006010300000001");
        const char byte = frame.at(m_sent++ % frame.size());
        // `MSG_NOSIGNAL` makes a send on a connection the server has closed fail with an error;
        // otherwise SIGPIPE could end the whole test program.
        return m_connected && ::send(m_socket, &byte, 1, MSG_NOSIGNAL) == 1;
    }

private:
    int m_socket;
    bool m_connected = false;
    int m_sent = 0;
};

} // namespace

// Eight masters that send a byte now and then (each byte counting as
// activity, so the idle rule never closes them) hold every slot; once a
// request is not complete 5 s after its first byte its master is closed,
// told, and a real master is served.
TEST_F(ModbusTcpServerTest, TricklingMastersAreClosedSoThatARealOneIsServed)
{
    SteppedClock clock;
    MessageCapture log;
    auto server = startedServer();
    const quint16 port = server->listeningPort();
    ASSERT_EQ(server->connectionLimit(), 8);
    std::vector<std::unique_ptr<TricklingMaster>> tricklers;
    // The clock stands still in this loop, so all eight requests begin at the same moment and run
    // out together.
    for (int index = 0; index < server->connectionLimit(); ++index) {
        tricklers.push_back(std::make_unique<TricklingMaster>(port));
        ASSERT_TRUE(tricklers.back()->sendNextByte()) << index;
    }
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 8; }, 5000));
    {
        ModbusTestMaster shutOut;
        ASSERT_TRUE(shutOut.connectTo(port));
        EXPECT_TRUE(shutOut.closedByServer(5000)) << "the server had a slot free";
    }
    // The second byte, sent after 4000 ms, is activity but must not restart the request's time,
    // which runs from the first byte.
    clock.advance(4000);
    for (const auto &trickler : tricklers)
        ASSERT_TRUE(trickler->sendNextByte());
    // Brings the total to one millisecond short of the limit: 4000 + (5000 - 4001) = 4999. The
    // step of 1 below then reaches it exactly.
    clock.advance(ModbusStateContext::RequestTimeoutMs - 4001);
    EXPECT_FALSE(waitUntil([&] { return server->connectionCount() < 8; }, 600)) << "closed before its time";
    clock.advance(1);
    EXPECT_TRUE(waitUntil([&] { return server->connectionCount() == 0; }, 5000));
    ModbusTestMaster real;
    ASSERT_TRUE(real.connectTo(port));
    EXPECT_TRUE(served(real));
    const QStringList told =
        log.linesContaining(QStringLiteral(": the request was not complete %1 ms after its first byte")
                                .arg(ModbusStateContext::RequestTimeoutMs));
    // One line for each trickling master. The master shut out earlier was closed for another
    // reason and does not count here.
    EXPECT_EQ(told.size(), 8) << qPrintable(log.lines().join('\n'));
}

TEST_F(ModbusTcpServerTest, StopAndStartKeepTheConnections)
{
    auto server = startedServer();
    const quint16 port = server->listeningPort();
    ModbusTestMaster master;
    ASSERT_TRUE(master.connectTo(port));
    ASSERT_TRUE(served(master));
    // Ends the thread and the listening but leaves accepted connections open, which the rest of
    // the test depends on.
    server->stopModbus();
    EXPECT_FALSE(server->isRunning());
    EXPECT_EQ(server->listeningPort(), 0);
    ModbusTestMaster refused;
    EXPECT_FALSE(refused.connectTo(port)) << "nobody listens while stopped";
    // Nobody reads now, so the request waits in the connection's receive buffer until the next
    // start picks it up.
    master.send(readRequest(3, 0, 1));
    // Names the old port instead of 0, which could bring a different one.
    server->startModbus(port, false, 3000, false);
    EXPECT_EQ(master.response(), exceptionPdu(3, 2)) << "the request sent while stopped";
    EXPECT_TRUE(served(master));
    EXPECT_EQ(server->listeningPort(), port);
}

TEST_F(ModbusTcpServerTest, TellsItsStartsAndStops)
{
    ModBusTCPMaster server;
    {
        MessageCapture log;
        // Stopping a server that was never started is allowed and logs nothing. The block ends
        // this capture before the next one begins.
        server.stopModbus();
        EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join('\n'));
    }
    MessageCapture log;
    server.setListenAddress(QStringLiteral("127.0.0.1"));
    server.startModbus(0, false, 3000, false);
    // A second start while the server runs is told like the first.
    server.startModbus();
    EXPECT_EQ(log.linesContaining("ModBus Started"), QStringList({"ModBus Started", "ModBus Started"}));
    server.stopModbus();
    // `stopModbus` returns only after the thread has ended, so no wait is needed here.
    EXPECT_TRUE(server.isFinished());
    // Skips the two start lines. What remains must be exactly these two in this order, the
    // thread's own line before that of the stop.
    EXPECT_EQ(log.lines().mid(2), QStringList({"Modbus has Finished", "ModBus Stopped"}));
}

// A thread the system refuses: told, nothing listens, and the next start
// serves.
TEST_F(ModbusTcpServerTest, ARefusedThreadIsToldAndNothingListens)
{
    TestHost host;
    ModBusTCPMaster server;
    server.setListenAddress(QStringLiteral("127.0.0.1"));
    // Every thread start is refused while this is set, so it is lifted right after the one start
    // it is meant for and before the checks, some of which may end the test.
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    const bool started = server.startModbus(0, false, 3000, false);
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.listeningPort(), 0);
    // The message may be posted a little after `startModbus` has returned, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !host.messageCenter().posted().isEmpty(); }));
    EXPECT_EQ(host.messageCenter().posted().first().text,
              QStringLiteral("cannot start the Modbus server thread: the system allows no more threads"));

    ASSERT_TRUE(server.startModbus());
    EXPECT_TRUE(waitUntil([&] { return server.listeningPort() != 0; }));
    server.stopModbus();
}

TEST_F(ModbusTcpServerTest, DestroyingARunningServerStopsItsThread)
{
    MessageCapture log;
    auto server = startedServer();
    ModbusTestMaster master;
    ASSERT_TRUE(master.connectTo(server->listeningPort()));
    ASSERT_TRUE(served(master));
    // No `stopModbus` before it: the destructor has to end the thread by itself.
    server.reset();
    EXPECT_TRUE(log.contains("ModBus Stopped"));
    EXPECT_EQ(log.linesContaining(": the server ends").size(), 1) << qPrintable(log.lines().join('\n'));
    // Being last, it shows that the thread had stopped, and the connection had been closed, before
    // the destructor finished.
    EXPECT_EQ(log.lines().last(), "ModBus Dead");
    EXPECT_TRUE(master.closedByServer(5000)) << "its connections go with it";
}

TEST_F(ModbusTcpServerTest, ListensOnceThePortIsFree)
{
    // Another program holds the port first.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and `bind` takes one the system chooses; `getsockname` below writes
    // that port back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr *>(&address), &length), 0);
    // The structure holds the port in network byte order, while `startModbus` takes it in the
    // host's.
    const quint16 port = ntohs(address.sin_port);

    MessageCapture log;
    ModBusTCPMaster server;
    server.setListenAddress(QStringLiteral("127.0.0.1"));
    server.startModbus(port, false, 3000, false);
    ASSERT_TRUE(waitUntil([&] { return log.contains("cannot listen"); }, 5000));
    // Real time for further attempts at the port held by the other program; the log must still
    // have the one line.
    QThread::msleep(2500);
    EXPECT_EQ(log.linesContaining("cannot listen").size(), 1) << "reported once";
    EXPECT_FALSE(log.contains("select() error")) << "the missing socket is not waited on";
    // The failure does not end the thread, which is what lets it take the port below without
    // another start.
    EXPECT_TRUE(server.isRunning());
    ::close(holder);
    ASSERT_TRUE(waitUntil([&] { return server.listeningPort() == port; }, 5000));
    ModbusTestMaster master;
    ASSERT_TRUE(master.connectTo(port));
    EXPECT_TRUE(served(master));
}

TEST_F(ModbusTcpServerTest, NewLinksEndTheConnectionsOfTheOldOnes)
{
    // Declared before the server and so destroyed after it: the server gives its sockets back to
    // the link when it ends.
    SlaveTestLink link;
    auto server = startedServer();
    ModbusTestMaster master;
    ASSERT_TRUE(master.connectTo(server->listeningPort()));
    ASSERT_TRUE(served(master));
    MessageCapture log;
    // Refused because the server runs: it is told in the log, and no socket is borrowed from the
    // link.
    server->setComs({{1, &link}});
    EXPECT_TRUE(log.contains("cannot change while serving"));
    EXPECT_EQ(link.socketsLent, 0);
    server->stopModbus();
    server->setComs({{1, &link}});
    // Sockets are taken for all eight records at once, not as masters connect.
    EXPECT_EQ(link.socketsLent, server->connectionLimit()) << "one socket a record";
    EXPECT_TRUE(master.closedByServer(5000)) << "its record went with the old links";
    server->startModbus();
    ASSERT_TRUE(waitUntil([&] { return server->listeningPort() != 0; }, 5000));
    ModbusTestMaster next;
    ASSERT_TRUE(next.connectTo(server->listeningPort()));
    EXPECT_TRUE(served(next));
    // Destroyed here rather than at the end of the test, so that the returned sockets can be
    // counted.
    server.reset();
    EXPECT_EQ(link.socketsReturned, link.socketsLent) << "the sockets go back to the link";
}

// Eight masters hold every slot and leave them unused: from one peer,
// connected and silent; from eight peers, each sending one complete
// request and then nothing for long (one every 25 s), or trickling one.
// A real master that comes is served, and the master giving way is told.
TEST_F(ModbusTcpServerTest, MastersHoldingSlotsUnusedGiveWayToARealOne)
{
    // The flags choose how the eight holders behave: `onePeer` gives them one shared address,
    // `oneRequest` has each served once, `trickle` has each send a single byte.
    struct Case { const char *what; bool onePeer; bool oneRequest; bool trickle; };
    const Case cases[] = {
        {"one peer, silent", true, false, false},
        {"eight peers, one request each", false, true, false},
        {"eight peers, trickling", false, false, true},
    };
    for (const Case &c : cases) {
        SteppedClock clock;
        MessageCapture log;
        auto server = startedServer();
        const quint16 port = server->listeningPort();
        ASSERT_EQ(server->connectionLimit(), 8);
        std::vector<std::unique_ptr<ModbusTestMaster>> holders;
        for (int index = 0; index < 8; ++index) {
            holders.push_back(std::make_unique<ModbusTestMaster>());
            ASSERT_TRUE(holders.back()->connectTo(port, c.onePeer ? 2 : 2 + index)) << c.what;
            if (c.oneRequest)
                ASSERT_TRUE(served(*holders.back())) << c.what;
            if (c.trickle)
                ASSERT_TRUE(holders.back()->sendRaw(QByteArray(1, '\0'))) << c.what;
        }
        ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 8; }, 5000)) << c.what;
        // A single peer with all eight slots is over its share and loses one at once, without the
        // clock moving. Eight peers with one slot each are level with one another, so a slot is
        // given up only after `GiveWayIdleMs` without activity.
        if (!c.onePeer) {
            // Busy enough still: a newcomer is refused.
            ModbusTestMaster early;
            ASSERT_TRUE(early.connectTo(port, 1));
            EXPECT_TRUE(early.closedByServer(5000)) << c.what;
            // Exactly the required idle time, so reaching it is enough.
            clock.advance(ModBusTCPMaster::GiveWayIdleMs);
        }
        ModbusTestMaster real;
        ASSERT_TRUE(real.connectTo(port, 1)) << c.what;
        // Asked twice: the second answer shows that the newcomer keeps its slot after the first.
        EXPECT_TRUE(served(real)) << c.what;
        EXPECT_TRUE(served(real)) << c.what;
        // One went and one came, so the server is full again and not above its limit.
        EXPECT_EQ(server->connectionCount(), 8) << c.what;
        const QStringList told = log.linesContaining(QStringLiteral(", which came while every slot was held"));
        // The early newcomer was itself refused and displaced nobody, so it adds no such line.
        EXPECT_EQ(told.size(), 1) << c.what << qPrintable(log.lines().join('\n'));
        int closed = 0;
        for (const auto &holder : holders)
            closed += holder->closedByServer(200);
        // Just one holder pays for the newcomer; the other seven stay connected.
        EXPECT_EQ(closed, 1) << c.what;
    }
}
