// The host on a link of every plug-in that opens TCP connections, to a
// device that is gone or refuses: nothing listening on the port (the host
// in a network namespace of its own, whose counters tell the connections it
// tried), and a listener that takes each connection and hangs up at once.
// Either way the device sees one connection a second, whatever the node's
// retries. A device that answers every request with junk gives no value,
// and the node's retries ask it no more often. And a device whose replies
// are malformed (FINS, MC): one connection a poll, its retries opening no
// other. The rows are the identity table's plug-ins; a guard names those
// left out, with why.
#include "heldport.h"
#include "hostrun.h"
#include "pluginidentityrows.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

// Six seconds of a gone device: the first attempt and one a second.
constexpr const char *runSeconds = "6";
constexpr int mostAttempts = 7;
// The node's retries: none of them may open a connection of its own.
constexpr int retries = 3;

constexpr const char *serialOnly = "its family speaks over serial lines only: it opens no connection";
constexpr const char *datagramsOnly = "its family speaks over UDP only: datagrams, no connection to open";

// The plug-ins of the identity table that open no TCP connection, each
// with why.
const std::map<std::string, const char *> &pluginsLeftOut()
{
    static const std::map<std::string, const char *> reasons = [] {
        std::map<std::string, const char *> named = {
            {"offine", "the offline simulation: it says it takes TCP links and opens none"},
            {"vehiclediag", "it says it takes TCP links and reads its records from a source of its own"},
            {"toshibalink", datagramsOnly},
            {"vigor_bin_udp_drv", datagramsOnly},
            {"internal", "the panel's own memory: no line and no connection"},
        };
        for (const char *library :
             {"s5_as511_drv", "s7_200_ppi_drv", "s7_300_mpi_drv", "mb_rtu_slave_drv", "safe_mb_rtu_slave_drv",
              "teco_modbus_servo_drv", "teco_plc_drv", "mb_ascii_slave_drv", "safe_mb_ascii_slave_drv",
              "dvp_modbus_ascii_drv", "melsec_q_serial_drv", "fr_a700_inverter_drv", "mr_j4_servo_drv",
              "fx2n_progport_drv", "winmo_plc_d_drv", "winmo_plc_c_drv", "winmo_plc_b_drv", "fx_progport_drv",
              "winmo_plc_e_drv", "winmo_plc_f_drv", "fx3u_progport_drv", "melsec_aj71_drv", "melsec_aj71_ana_drv",
              "melsec_aj71_format4_drv", "fx3u_complink_drv", "fx_complink_drv", "mc_3c_serial_drv",
              "keyence_l20v_drv", "kv1k_serial_drv", "omron_fins_hostlink_drv", "omron_hostlink_c_drv",
              "winmo_plc_a_drv", "fenmar", "fenmar_fbs_drv", "vigor_bin_drv", "vigor_ascii_drv", "yamatake_dmc_drv",
              "yamatakedcp", "yamatake_nx_drv", "yamatakesdc", "micrologix_df1_drv", "plc5_df1_drv",
              "hitachi_plc_drv", "hust_controller_drv", "koyo_directnet_drv", "panasonic_plc_drv", "ctc_bin_drv",
              "kovrin", "sir_ctl_drv", "tecoasciiservo", "lust_servo_drv", "animatics_motor_drv", "pba_varcom_drv",
              "mkscontroller", "agilent_gauge_drv", "optex_disp5_drv", "optex_disp33_drv", "zr420", "scale",
              "ledpanel", "rgblamp", "labelPrinter", "barcode", "estic_handy_drv", "gaming_mcu_drv",
              "siruba_mes_drv", "siruba_sewing_drv", "torque_tool_drv", "bacnet_bridge_drv"})
            named.emplace(library, serialOnly);
        return named;
    }();
    return reasons;
}

// Every plug-in of the identity table but those left out.
std::vector<PluginAnswers> connectingPlugins()
{
    std::vector<PluginAnswers> rows;
    for (const PluginAnswers &row : pluginIdentityRows()) {
        if (!pluginsLeftOut().count(row.library))
            rows.push_back(row);
    }
    return rows;
}

// Takes each connection on 127.0.0.1 and closes it at once, counting them,
// on a thread of its own while the test waits for the host.
class HangingUpListener : public QThread
{
public:
    HangingUpListener()
    {
        start();
        m_ready.acquire();
    }
    ~HangingUpListener() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    int connections() const { return m_connections.load(); }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                delete socket;
            }
        });
        m_port = server.serverPort();
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
    std::atomic<int> m_connections{0};
};

// Takes each connection on 127.0.0.1 and answers each request (what came
// before 20 ms of quiet) with bytes of no protocol's frame, noting when each
// came, on a thread of its own.
class JunkAnsweringListener : public QThread
{
public:
    JunkAnsweringListener()
    {
        start();
        m_ready.acquire();
    }
    ~JunkAnsweringListener() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    // The requests, in polls: those closer together than `apartMs` belong
    // to one. Taken once the listener has ended.
    QList<int> requestsByPoll(qint64 apartMs) const
    {
        QList<int> polls;
        for (int index = 0; index < m_times.size(); ++index) {
            if (index == 0 || m_times.at(index) - m_times.at(index - 1) >= apartMs)
                polls.append(0);
            ++polls.last();
        }
        return polls;
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto *quiet = new QTimer(socket);
                quiet->setSingleShot(true);
                quiet->setInterval(20);
                QObject::connect(socket, &QTcpSocket::readyRead, quiet, [socket, quiet] {
                    socket->readAll();
                    quiet->start();
                });
                QObject::connect(quiet, &QTimer::timeout, socket, [this, socket, &clock] {
                    m_times.append(clock.elapsed());
                    socket->write(QByteArray::fromHex("efefefefefefefef0d0a"));
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_port = server.serverPort();
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
    QList<qint64> m_times;
};

class PanelHostReconnectPacing : public ::testing::TestWithParam<PluginAnswers>
{
protected:
    QJsonArray tags() const
    {
        return QJsonArray{RefusedNeighbours::tag(1, "watched", 4, QLatin1String(GetParam().address))};
    }
    QStringList watch(const EthernetLinkProject &project) const
    {
        return {"--project", project.path(), "--watch", "watched", "--duration", runSeconds};
    }
};

// The active opens of the network namespace the host ran in, from the last
// "Tcp:" line of its stderr; -1 when there is none.
int activeOpens(const QString &err)
{
    const QStringList lines = err.split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QStringList fields = line->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool numeric = false;
        if (fields.size() > 5 && fields.first() == QLatin1String("Tcp:") && (fields.at(5).toInt(&numeric), numeric))
            return fields.at(5).toInt();
    }
    return -1;
}

} // namespace

TEST_P(PanelHostReconnectPacing, NothingListeningSeesAConnectionASecond)
{
    const HeldPort closed;
    const EthernetLinkProject project(QLatin1String(GetParam().library), QLatin1String(GetParam().name),
                                      closed.port(), GetParam().station.stationId, tags(), retries);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    // The namespace's loopback is brought up; its counters then count the
    // host's connections alone.
    const QString script = QStringLiteral("ip link set lo up || exit 97; \"$@\"; status=$?; "
                                          "grep '^Tcp:' /proc/net/snmp | tail -n 1 >&2; exit $status");
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  QStringList{"-rn", "sh", "-c", script, "sh", hostProgram()} + watch(project));
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    const HostRun run = collect(process);
    if (run.exitCode == 97 || (run.exitCode != 0 && run.err.contains(QLatin1String("unshare"))))
        GTEST_SKIP() << "no network namespace of our own here: " << qPrintable(run.err);
    ASSERT_TRUE(run.finished) << qPrintable(run.err);
    EXPECT_TRUE(run.values("watched").isEmpty()) << qPrintable(run.out.join('\n'));
    const int opens = activeOpens(run.err);
    EXPECT_GE(opens, 1) << "the device was never tried\n" << qPrintable(run.err);
    EXPECT_LE(opens, mostAttempts) << "connections in " << runSeconds << " s";
}

TEST_P(PanelHostReconnectPacing, ADeviceThatHangsUpAtOnceSeesAConnectionASecond)
{
    HangingUpListener device;
    const EthernetLinkProject project(QLatin1String(GetParam().library), QLatin1String(GetParam().name),
                                      device.port(), GetParam().station.stationId, tags(), retries);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost(watch(project), 30000);
    ASSERT_TRUE(run.finished) << qPrintable(run.err);
    EXPECT_TRUE(run.values("watched").isEmpty()) << qPrintable(run.out.join('\n'));
    EXPECT_GE(device.connections(), 1) << "the device was never tried\n" << qPrintable(run.err);
    EXPECT_LE(device.connections(), mostAttempts) << "connections in " << runSeconds << " s";
}

// A device that answers every request with junk: no value, the junk is a
// damaged reply that puts the station in error rather than an error answer
// of the device, and the node's retries are spent in its first poll at most:
// each poll after it asks once, as a node's without retries. (Most plug-ins
// close the connection on a damaged reply and ask again only on the next
// one; those that keep it retry within the poll, as on their serial lines.)
TEST_P(PanelHostReconnectPacing, AJunkReplyIsNoValueAndIsNotAskedAgainInItsPoll)
{
    // Retries follow their junk at once; polls, paced, are a second apart:
    // a loaded machine only stretches the gaps between polls.
    constexpr qint64 pollsApartMs = 500;
    const auto junkRun = [this](int nodeRetries, QList<int> &polls) {
        HostRun run;
        {
            JunkAnsweringListener device;
            const EthernetLinkProject project(QLatin1String(GetParam().library), QLatin1String(GetParam().name),
                                              device.port(), GetParam().station.stationId, tags(), nodeRetries);
            EXPECT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
            run = runHost({"--project", project.path(), "--watch", "watched", "--duration", "3"}, 30000);
            device.quit();
            device.wait();
            polls = device.requestsByPoll(pollsApartMs);
        }
        EXPECT_TRUE(run.finished) << qPrintable(run.err);
        EXPECT_TRUE(run.values("watched").isEmpty()) << qPrintable(run.out.join('\n'));
        EXPECT_TRUE(run.err.contains(QStringLiteral(" in error"))) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains(QStringLiteral("watched refused: "))) << qPrintable(run.err);
    };
    QList<int> once, withRetries;
    ASSERT_NO_FATAL_FAILURE(junkRun(0, once));
    ASSERT_NO_FATAL_FAILURE(junkRun(retries, withRetries));
    const auto text = [](const QList<int> &polls) {
        QStringList counts;
        for (int count : polls)
            counts.append(QString::number(count));
        return counts.join(QLatin1Char(' ')).toStdString();
    };
    ASSERT_FALSE(once.isEmpty()) << "the device was never asked";
    ASSERT_FALSE(withRetries.isEmpty()) << "the device was never asked";
    const auto onceEach = [](const QList<int> &polls) {
        return std::all_of(polls.cbegin(), polls.cend(), [](int count) { return count == 1; });
    };
    EXPECT_TRUE(onceEach(once)) << "requests a poll without retries: " << text(once);
    EXPECT_LE(withRetries.first(), 1 + retries) << text(withRetries);
    EXPECT_TRUE(onceEach(withRetries.mid(1))) << "requests a poll with " << retries << " retries: " << text(withRetries);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostReconnectPacing, ::testing::ValuesIn(connectingPlugins()),
                         pluginRowName);

// A plug-in is paced above or left out with its reason, which its
// communication flags bear out: a row takes TCP links, one left out for
// its serial lines or datagrams takes no TCP link (and UDP for datagrams).
// No name is left out that the identity table lacks.
TEST(PanelHostReconnectPacingCoverage, EveryPluginIsPacedOrLeftOutWithATrueReason)
{
    std::set<std::string> plugins;
    for (const PluginAnswers &plugin : pluginIdentityRows()) {
        plugins.insert(plugin.library);
        const bool tcp = plugin.communicationFlags & DEVICE_TCP;
        const auto leftOut = pluginsLeftOut().find(plugin.library);
        if (leftOut == pluginsLeftOut().end()) {
            EXPECT_TRUE(tcp) << plugin.library << " takes no TCP link: leave it out, with its reason";
        } else if (leftOut->second == serialOnly || leftOut->second == datagramsOnly) {
            EXPECT_FALSE(tcp) << plugin.library << " takes TCP links: give it its row";
            EXPECT_EQ(bool(plugin.communicationFlags & DEVICE_UDP), leftOut->second == datagramsOnly)
                << plugin.library;
        }
    }
    for (const auto &entry : pluginsLeftOut())
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
}

namespace {

// A family whose driver closes the connection after a malformed reply.
struct FramingFamily
{
    const char *name;
    const char *driver;
    const char *model;
    const char *script;
    QStringList arguments;
    int station;
    const char *address;
};

void PrintTo(const FramingFamily &family, std::ostream *os)
{
    *os << family.name;
}

class PanelHostFramingFault : public ::testing::TestWithParam<FramingFamily>
{
};

std::string framingName(const ::testing::TestParamInfo<FramingFamily> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(PanelHostFramingFault, OnePollOpensOneConnectionWhateverTheRetries)
{
    ScriptedDevice device{QLatin1String(GetParam().script), GetParam().arguments};
    ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    // Every reply is bytes of no frame.
    ASSERT_TRUE(device.fault("replace", 100000, QJsonObject{{"hex", "ffffffffffffffffffffffffffffffff"}}));
    const EthernetLinkProject project(
        QLatin1String(GetParam().driver), QLatin1String(GetParam().model), device.tcpPort(), GetParam().station,
        QJsonArray{RefusedNeighbours::tag(1, "watched", 4, QLatin1String(GetParam().address))}, retries);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "watched", "--duration", runSeconds}, 30000);
    ASSERT_TRUE(run.finished) << qPrintable(run.err);
    EXPECT_TRUE(run.values("watched").isEmpty()) << qPrintable(run.out.join('\n'));
    const int connections = device.acceptedConnections();
    EXPECT_GE(connections, 1);
    EXPECT_LE(connections, mostAttempts) << "connections in " << runSeconds << " s";
    // Each connection carried the one request its fault closed it after.
    EXPECT_LE(device.requests().size(), connections + 1) << qPrintable(device.requests().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Families, PanelHostFramingFault,
    ::testing::Values(FramingFamily{"Fins", "omron_fins_eth_drv", "Omron FINS TCP", "omron/finsdevice.py", {}, 0,
                                    "D100"},
                      FramingFamily{"McBinary", "mc_3e_binary_drv", "Mitsubishi QJ71E71 Series",
                                    "melsec_q/mcdevice.py", {"--frame", "3e-binary"}, 0, "D100"}),
    framingName);
