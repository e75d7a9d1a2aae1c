// The host end to end on the Vigor samples against the scripted PLCs of
// testing/devices/vigor: the VS serial link of sample_vigor_vs.json and the
// ASCII link of sample_vigor_ascii.json on COM1, one end of a socat pty
// pair below the host's root folder, and the VS links of
// sample_vigor_vs_udp.json and sample_vigor_vs_tcp.json on loopback. D, M,
// X, Y and HC tags are watched and written, each write checked in the
// PLC's memory; a client on the serial link's pass-through is
// answered while the host polls, and a PLC that misbehaves for a while
// gives no wrong value.
#include "devicefaults.h"
#include "devicewrites.h"
#include "fixtureproject.h"
#include "heldport.h"
#include "hostrun.h"
#include "passthroughclient.h"
#include "serialsamplehost.h"
#include "tempappdir.h"
#include "vigortesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// What every sample's PLC holds before, and shows then.
void setUpMemory(ScriptedDevice &plc)
{
    ASSERT_TRUE(plc.set("D", 100, {4660}));
    ASSERT_TRUE(plc.set("M", 5, {1}));
    ASSERT_TRUE(plc.set("X", 15, {1}));
    ASSERT_TRUE(plc.set("Y", 7, {0}));
    ASSERT_TRUE(plc.set("HC", 2, {305419896}));
}

QString tags(const char *prefix)
{
    QStringList names;
    for (const char *tag : {"d100", "m5", "x17", "y7", "hc2"})
        names << QLatin1String(prefix) + QLatin1String(tag);
    return names.join(QLatin1Char(','));
}

void expectShown(const HostRun &run, const char *prefix)
{
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"d100", "4660"}, {"m5", "1"}, {"x17", "1"}, {"y7", "0"}, {"hc2", "305419896"}};
    for (const auto &s : shown) {
        const QString tag = QLatin1String(prefix) + QLatin1String(s.tag);
        EXPECT_EQ(run.values(tag), QStringList{QLatin1String(s.value)}) << qPrintable(tag) << "\n"
                                                                        << qPrintable(run.out.join('\n'));
    }
}

// Watches the sample's tags, then writes each and finds it in the memory.
void expectWatchedAndWritten(ScriptedDevice &plc, const char *prefix,
                             const std::function<HostRun(const QStringList &)> &run)
{
    ASSERT_NO_FATAL_FAILURE(setUpMemory(plc));
    const HostRun first = run({"--watch", tags(prefix), "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, prefix);
    const QByteArray d100 = QByteArray(prefix) + "d100";
    const QByteArray m5 = QByteArray(prefix) + "m5";
    const QByteArray y7 = QByteArray(prefix) + "y7";
    const QByteArray hc2 = QByteArray(prefix) + "hc2";
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(plc, run, {
        {d100.constData(), "48879", "D", 100, {48879}},
        {m5.constData(), "0", "M", 5, {0}},
        {y7.constData(), "1", "Y", 7, {1}},
        {hc2.constData(), "16909060", "HC", 2, {16909060}},
    }));
}

// The UDP port a running host's pass-through serves, once its link is up
// and it told the ports it serves (TCP before UDP); 0 when it told none.
quint16 passThroughUdpPort(RunningHost &host)
{
    quint16 port = 0;
    host.waitFor([&](const HostRun &run) { return (port = servedPassThroughPort(run.err, "UDP")) != 0; }, 60000);
    return port;
}

class PanelHostVigorVs : public SerialSampleHost
{
protected:
    PanelHostVigorVs()
        : SerialSampleHost(HMI_VIGOR_VS_SAMPLE, "ttyO0", "vigor_bin_drv", QStringLiteral("vigor/vsdevice.py"), {})
    {
    }

    // The pass-through on 127.0.0.1, not on ports 23 and 33 of every
    // address, for the clients on 127.0.0.1 alone: TCP on a held port, UDP
    // on any free one, which the host tells (its socket binds the number
    // for itself alone, so no held number can be handed to it).
    void SetUp() override
    {
        SerialSampleHost::SetUp();
        passThroughPort = passThroughHold.port();
        ASSERT_TRUE(app.writeFile(QStringLiteral("vigor_passthrough.ini"),
                                  QStringLiteral("address=127.0.0.1\ntcp_port=%1\nudp_port=0\npeers=127.0.0.1\n")
                                      .arg(passThroughPort)
                                      .toLatin1()));
    }

    // What every sample's PLC holds, and the two words of D2345 the
    // clients read (vsReadRequest), unlike any word the panel watches.
    void setUpClientMemory()
    {
        ASSERT_NO_FATAL_FAILURE(setUpMemory(device));
        ASSERT_TRUE(device.set("D", 2345, {0xcafe, 0x5678}));
    }

    // A host watching vs_d100, once its pass-through serves: `udpPort` gets
    // the UDP port it told (0: none).
    std::unique_ptr<RunningHost> watchD100(quint16 &udpPort)
    {
        const HostRootFolder hostRoot(root.path());
        auto host = std::make_unique<RunningHost>(
            QStringList{"--project", app.path(), "--watch", "vs_d100", "--duration", "120"});
        udpPort = passThroughUdpPort(*host);
        return host;
    }

    const HeldPort passThroughHold;
    quint16 passThroughPort = 0;
};

class PanelHostVigorAscii : public SerialSampleHost
{
protected:
    PanelHostVigorAscii()
        : SerialSampleHost(HMI_VIGOR_ASCII_SAMPLE, "ttyO0", "vigor_ascii_drv", QStringLiteral("vigor/asciidevice.py"),
                           {})
    {
    }
};

// A VS link on loopback: `kind` "udp" or "tcp".
class PanelHostVigorVsEthernet : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        const bool tcp = qstrcmp(GetParam(), "tcp") == 0;
        ASSERT_TRUE(tcp ? plc.startTcp() : plc.startUdp()) << qPrintable(plc.lastError());
        const int link = tcp ? 72 : 71;
        const QMap<QString, QString> defines{
            {QStringLiteral("LINK_IP_DATA"),
             QStringLiteral("%1:127.0.0.1&%2$%").arg(link).arg(tcp ? plc.tcpPort() : plc.udpPort())}};
        const QString sample = QString::fromUtf8(tcp ? HMI_VIGOR_VS_TCP_SAMPLE : HMI_VIGOR_VS_UDP_SAMPLE);
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(sample, app.path(), defines, &error)) << qPrintable(error);
        const QString plugin = QStringLiteral("drivers/libvigor_bin_%1_drv.so").arg(QLatin1String(GetParam()));
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin),
                                app.filePath(plugin)));
        prefix = QByteArray("vs") + GetParam() + "_";
    }
    HostRun run(const QStringList &arguments) { return runHost(QStringList{"--project", app.path()} + arguments); }

    ScriptedDevice plc{QStringLiteral("vigor/vsdevice.py")};
    TempAppDir app;
    QByteArray prefix;
};

} // namespace

TEST_F(PanelHostVigorVs, TagsAreWatchedAndEachWriteReachesThePlcsMemory)
{
    ASSERT_NO_FATAL_FAILURE(expectWatchedAndWritten(device, "vs_", [this](const QStringList &a) { return run(a); }));
    ASSERT_TRUE(device.set("D", 200, {0x0400}));
    const HostRun bit = run({"--watch", "vs_d200_a", "--write", "vs_d200_a=0", "--duration", "1"});
    ASSERT_EQ(bit.exitCode, 0) << qPrintable(bit.err);
    EXPECT_EQ(device.get("D", 200, 1), QList<int>{0});
}

// A listed client is answered while the host polls; an unlisted one's
// write never reaches the PLC, and the host tells it.
TEST_F(PanelHostVigorVs, APassThroughClientIsAnsweredWhileTheHostPolls)
{
    ASSERT_NO_FATAL_FAILURE(setUpClientMemory());
    quint16 udpPort = 0;
    const std::unique_ptr<RunningHost> running = watchD100(udpPort);
    RunningHost &host = *running;
    ASSERT_NE(udpPort, 0);
    const QByteArray expected = vsReply(1, 0, QByteArray::fromHex("feca7856"));
    const QByteArray tcpReply = passThroughExchange("TCP", passThroughPort, vsReadRequest(1));
    const QByteArray udpReply = passThroughExchange("UDP", udpPort, vsReadRequest(1));
    const QByteArray unlistedWrite = vsWriteD100Request(1, 0x0BAD);
    PassThroughClient unlisted("UDP", udpPort, QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(unlisted.send(unlistedWrite));
    const QString refused = QStringLiteral("VS pass-through: 127.0.0.2 is not a listed peer; refused");
    EXPECT_TRUE(host.waitFor([&](const HostRun &run) { return run.err.contains(refused); }, 30000));
    // A listed read sent once the refusal was told: had the write been let
    // through, it would have reached the PLC before this read, and its reply
    // would have come back before this one.
    const QByteArray afterRefusal = passThroughExchange("UDP", udpPort, vsReadRequest(1));
    EXPECT_EQ(afterRefusal.toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(unlisted.arrived().isEmpty()) << qPrintable(unlisted.arrived().toHex(' '));
    EXPECT_FALSE(device.requests().contains(QString::fromLatin1(unlistedWrite.toHex())));
    EXPECT_TRUE(host.waitForValue("vs_d100", "4660", 30000));
    const HostRun watched = host.stop();
    EXPECT_EQ(tcpReply.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(udpReply.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(device.get("D", 100, 1), QList<int>{4660});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("vs_d100"), QStringList{"4660"}) << qPrintable(watched.out.join('\n'));
    EXPECT_TRUE(watched.err.contains(refused)) << qPrintable(watched.err);
}

TEST_F(PanelHostVigorVs, APlcThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("D", 100, {4660}));
    ASSERT_TRUE(queueFaults(device, {{"status"}, {"wrong_station"}, {"bad_sum"}, {"lone_dle"},
                            {"length", {{"value", 130}, {"fit", true}}}, {"silence"}}));
    // Each failed exchange leaves the line a time-out to go quiet: the run
    // lasts until the value came and the polls went on after it.
    const HostRun watched = runUntil({"--watch", "vs_d100"}, [this](const HostRun &run) {
        return run.values("vs_d100").contains("4660") && device.requests().size() > 12;
    });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("vs_d100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 12);
}

TEST_P(PanelHostVigorVsEthernet, TagsAreWatchedAndEachWriteReachesThePlcsMemory)
{
    ASSERT_NO_FATAL_FAILURE(
        expectWatchedAndWritten(plc, prefix.constData(), [this](const QStringList &a) { return run(a); }));
}

TEST_P(PanelHostVigorVsEthernet, SplitRepliesAndAPlcGoneAwayGiveNoWrongValue)
{
    ASSERT_TRUE(plc.set("D", 100, {4660}));
    ASSERT_TRUE(plc.fault(QStringLiteral("split"), 3, {{"at", 5}, {"pause_ms", 30}}));
    ASSERT_TRUE(plc.fault(QStringLiteral("wrong_station"), 2));
    ASSERT_TRUE(plc.goAway(800));
    const QString tag = QString::fromLatin1(prefix) + QStringLiteral("d100");
    // The PLC's return waits for the reconnect pacing: the run lasts until
    // the value came.
    const HostRun watched = runUntil({"--project", app.path(), "--watch", tag},
                                     [&tag](const HostRun &run) { return run.values(tag).contains("4660"); });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values(tag), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(UdpAndTcp, PanelHostVigorVsEthernet, ::testing::Values("udp", "tcp"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_F(PanelHostVigorAscii, TagsAreWatchedAndEachWriteReachesThePlcsMemory)
{
    ASSERT_NO_FATAL_FAILURE(expectWatchedAndWritten(device, "vb_", [this](const QStringList &a) { return run(a); }));
}

TEST_F(PanelHostVigorAscii, APlcThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("D", 100, {4660}));
    ASSERT_TRUE(queueFaults(device, {{"error", {{"code", 3}}}, {"cut", {{"keep", 5}}}, {"bad_sum"}, {"silence"}}));
    // Each failed exchange leaves the line a time-out to go quiet: the run
    // lasts until the value came and the polls went on after it.
    const HostRun watched = runUntil({"--watch", "vb_d100"}, [this](const HostRun &run) {
        return run.values("vb_d100").contains("4660") && device.requests().size() > 8;
    });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("vb_d100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 8);
}

namespace {

// What the PLC got in four seconds of a run of the host on `arguments`,
// from when its pass-through serves: the poll's requests and the
// pass-through's, while a listed client floods the pass-through on
// `transport` ("UDP" or "TCP" on `tcpPort`; none when empty) with reads of
// `station`.
struct Heard
{
    int polled = 0;
    int passedThrough = 0;
};

Heard heardWhileFlooding(ScriptedDevice &plc, const QStringList &arguments, quint16 tcpPort,
                         const QByteArray &transport, int station, HostRun &watched)
{
    RunningHost host(arguments);
    const quint16 udpPort = passThroughUdpPort(host);
    if (udpPort == 0) {
        watched = host.stop();
        ADD_FAILURE() << "the pass-through told no UDP port\n" << qPrintable(watched.err);
        return {};
    }
    EXPECT_TRUE(plc.clearLog());
    const QByteArray request = vsReadRequest(station);
    std::atomic<bool> flooding{!transport.isEmpty()};
    std::thread flood([&] {
        QUdpSocket udp;
        QTcpSocket tcp;
        while (flooding) {
            if (transport == "UDP") {
                udp.writeDatagram(request, QHostAddress::LocalHost, udpPort);
            } else if (tcp.state() != QAbstractSocket::ConnectedState) {
                tcp.abort();
                tcp.connectToHost(QHostAddress::LocalHost, tcpPort);
                tcp.waitForConnected(100);
            } else {
                tcp.write(request);
                tcp.waitForBytesWritten(100);
                tcp.readAll();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(4));
    flooding = false;
    flood.join();
    watched = host.stop();
    const QString passThroughRead = QString::fromLatin1(request.toHex());
    Heard heard;
    for (const QString &received : plc.requests())
        ++(received == passThroughRead ? heard.passedThrough : heard.polled);
    return heard;
}

} // namespace

// A listed client flooding the pass-through with reads of the panel's own
// station, which the PLC answers, or of station 2, which it leaves
// unanswered, leaves the host's poll at least half the rate it has without
// the flood: what waits goes to the PLC one request at a time, so that no
// reply is left on the line for the poll's read to meet.
TEST_F(PanelHostVigorVs, APassThroughFloodOfThePanelsOwnStationLeavesThePollHalfItsRate)
{
    ASSERT_NO_FATAL_FAILURE(setUpMemory(device));
    const HostRootFolder hostRoot(root.path());
    const QStringList watch{"--project", app.path(), "--watch", "vs_d100", "--duration", "120"};
    HostRun clean;
    const int alone = heardWhileFlooding(device, watch, passThroughPort, {}, 1, clean).polled;
    ASSERT_EQ(clean.exitCode, 0) << qPrintable(clean.err);
    ASSERT_GT(alone, 20);
    const struct
    {
        QByteArray transport;
        int station;
        int passedThroughAtLeast;
    } floods[] = {{"UDP", 1, 100}, {"TCP", 1, 100}, {"UDP", 2, 2}};
    for (const auto &flood : floods) {
        const QString row = QStringLiteral("%1 to station %2").arg(QLatin1String(flood.transport)).arg(flood.station);
        HostRun flooded;
        const Heard heard = heardWhileFlooding(device, watch, passThroughPort, flood.transport, flood.station, flooded);
        ASSERT_EQ(flooded.exitCode, 0) << qPrintable(flooded.err);
        EXPECT_GE(heard.passedThrough, flood.passedThroughAtLeast) << qPrintable(row);
        EXPECT_GE(2 * heard.polled, alone) << qPrintable(row) << ": alone " << alone << " requests, flooded "
                                           << heard.polled << "\n"
                                           << qPrintable(flooded.err);
        EXPECT_EQ(flooded.values("vs_d100"), QStringList{"4660"}) << qPrintable(row) << "\n"
                                                                  << qPrintable(flooded.out.join('\n'));
    }
}

// A listed client flooding the pass-through with reads of the panel's own
// station while the PLC answers them and leaves the panel's reads
// unanswered: the host shows the station in error with the read's cause,
// and keeps it so however well the client's exchanges go, until the PLC
// answers the panel again. The client is still served meanwhile, each of
// its replies its own.
TEST_F(PanelHostVigorVs, AStationLeavingThePanelUnansweredDuringAPassThroughFloodIsShownInError)
{
    ASSERT_NO_FATAL_FAILURE(setUpClientMemory());
    quint16 udpPort = 0;
    const std::unique_ptr<RunningHost> running = watchD100(udpPort);
    RunningHost &host = *running;
    ASSERT_NE(udpPort, 0);
    ASSERT_TRUE(host.waitForValue("vs_d100", "4660", 30000));

    // The poll's read of D100 (command, device and address as they travel).
    const QString pollRead = QStringLiteral("20a0000100");
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 1000000, {{"match", pollRead}}));
    ASSERT_TRUE(device.clearLog());
    const QByteArray request = vsReadRequest(1);
    const QByteArray expected = vsReply(1, 0, QByteArray::fromHex("feca7856"));
    std::atomic<bool> flooding{true};
    std::atomic<int> served{0};
    std::atomic<int> wrong{0};
    std::thread flood([&] {
        QUdpSocket udp;
        while (flooding) {
            udp.writeDatagram(request, QHostAddress::LocalHost, udpPort);
            while (udp.hasPendingDatagrams())
                ++(udp.receiveDatagram().data() == expected ? served : wrong);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QString during;
    const bool toldInError = host.waitFor([&](const HostRun &run) {
        during = run.err;
        return run.err.contains(QStringLiteral(" in error: "));
    }, 60000);
    // Twenty seconds with the station in error, from the client's first
    // reply since: the client's replies and the panel's reads of the
    // station meanwhile. The client's first exchange after each of the
    // panel's failed reads holds the line for a quiet wait of up to two
    // time-outs and a silence as long as the failure is old (three at
    // most), and the rest after it is two: the client is served at least
    // twice in ten seconds (time-outs of 500 ms).
    constexpr qint64 windowMs = 20000;
    constexpr int servedAtLeast = 4;
    int servedInWindow = 0;
    int pollsInWindow = 0;
    const int servedBefore = served;
    if (toldInError && host.waitFor([&](const HostRun &) { return served > servedBefore; }, 60000)) {
        const int servedFirst = served;
        const int pollsBefore = device.requests().filter(pollRead).size();
        QElapsedTimer window;
        window.start();
        host.waitFor([&](const HostRun &run) {
            during = run.err;
            return window.hasExpired(windowMs);
        }, int(2 * windowMs));
        servedInWindow = served - servedFirst;
        pollsInWindow = device.requests().filter(pollRead).size() - pollsBefore;
    }
    flooding = false;
    flood.join();
    ASSERT_TRUE(device.clearFaults());
    const bool back = host.waitFor(
        [](const HostRun &run) { return run.err.contains(QStringLiteral(" answers again")); }, 60000);
    const HostRun watched = host.stop();

    ASSERT_TRUE(toldInError) << qPrintable(during);
    EXPECT_GE(servedInWindow, servedAtLeast) << "in " << windowMs << " ms, beside " << pollsInWindow
                                             << " of the panel's reads";
    EXPECT_GE(pollsInWindow, 1);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(during.contains(QStringLiteral("link 70 station 1 in error: read D100> packet loss")))
        << qPrintable(during);
    EXPECT_FALSE(during.contains(QStringLiteral(" answers again"))) << qPrintable(during);
    EXPECT_TRUE(back) << qPrintable(watched.err);
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("vs_d100"), QStringList{"4660"}) << qPrintable(watched.out.join('\n'));
}
