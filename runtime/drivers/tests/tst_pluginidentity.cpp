// Every driver plug-in loaded as link control loads it: its entry points,
// its class, what it says of itself and the port and station it proposes;
// and on a link, an address it refuses before sending anything. A new
// plug-in adds a row to both tables: a guard holds the identity table
// against the plug-ins the build makes.
#include "abstractdeviceinterface.h"
#include "communicator.h"
#include "communicatorstatus.h"
#include "devicesetting.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "pluginidentityrows.h"
#include "replychecks.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

class PluginIdentity : public ::testing::TestWithParam<PluginAnswers>
{
};

using PluginRefusal = PluginIdentity;

// An address each plug-in refuses before it sends anything, or why it has
// none (docs/drivers.md lists the same).
struct UnsentAddress
{
    const char *address;
    const char *noneBecause = nullptr;
};

const char asksFirst[] = "asks the device before its first access, so on a peer that never answers it fails there";
const char sendsAnyText[] = "sends whatever address text it is given: the device's reply is the refusal";
// Its own refusals, through the host: tst_panelhostlogixrefusals.cpp.
const char logixTypes[] = "reads its tags' types from the project database first, and tells its refusals itself";
const char listener[] =
    "takes every address text: its device is heard unasked, by a listener of its own on the line";
const char everyPrefixHasAnArea[] =
    "every address text names double words: a prefix the controller does not name counts bits from double word 0";

const std::map<std::string, UnsentAddress> unsentAddresses = {
    {"s5_as511_drv", {nullptr, asksFirst}},
    {"s7_200_ppi_drv", {"D99999999"}},
    {"s7_300_mpi_drv", {nullptr, "its exchanges go through the MPI adapter, not the link's channel"}},
    {"s7_iso_tcp_drv", {nullptr, asksFirst}},
    {"mb_rtu_slave_drv", {"ZZ0"}},
    {"safe_mb_rtu_slave_drv", {"ZZ0"}},
    {"teco_modbus_servo_drv", {nullptr, sendsAnyText}},
    {"teco_plc_drv", {"M99999999"}},
    {"mb_ascii_slave_drv", {"ZZ0"}},
    {"safe_mb_ascii_slave_drv", {"ZZ0"}},
    {"dvp_modbus_ascii_drv", {"ZZ0"}},
    {"mb_rtu_over_tcp_drv", {"ZZ0"}},
    {"safe_mb_rtu_over_tcp_drv", {"ZZ0"}},
    {"mb_tcp_slave_drv", {"ZZ0"}},
    {"safe_mb_tcp_slave_drv", {"ZZ0"}},
    {"melsec_q_serial_drv", {"ZZ0"}},
    {"fr_a700_inverter_drv", {"ZZ0"}},
    {"mr_j4_servo_drv", {"ALM1"}},
    {"fx2n_progport_drv", {"ZZ0"}},
    {"winmo_plc_d_drv", {"ZZ0"}},
    {"winmo_plc_c_drv", {"ZZ0"}},
    {"winmo_plc_b_drv", {"ZZ0"}},
    {"fx_progport_drv", {"ZZ0"}},
    {"winmo_plc_e_drv", {"ZZ0"}},
    {"winmo_plc_f_drv", {"ZZ0"}},
    {"fx3u_progport_drv", {"ZZ0"}},
    {"melsec_aj71_drv", {"ZZ0"}},
    {"melsec_aj71_ana_drv", {"ZZ0"}},
    {"melsec_aj71_format4_drv", {"ZZ0"}},
    {"fx3u_complink_drv", {"D99999999"}},
    {"fx_complink_drv", {"D99999999"}},
    {"fx3u_eth_adapter_drv", {"TS5"}},
    {"fx5u_builtin_eth_drv", {"D99999999"}},
    {"mc_3e_binary_drv", {"ZZ0"}},
    {"mc_3e_ascii_drv", {"ZZ0"}},
    {"mc_3c_serial_drv", {"ZZ0"}},
    {"kv5k_ethernet_drv", {"ZZ0"}},
    {"kv8k_ethernet_drv", {"ZZ0"}},
    {"keyence_l20v_drv", {"ZZ0"}},
    {"kv1k_serial_drv", {"D99999999"}},
    {"omron_fins_eth_drv", {"ZZ0"}},
    {"omron_fins_hostlink_drv", {nullptr, asksFirst}},
    {"omron_hostlink_c_drv", {nullptr, asksFirst}},
    {"winmo_plc_a_drv", {nullptr, asksFirst}},
    {"fenmar", {"D99999999"}},
    {"fenmar_fbs_drv", {nullptr, sendsAnyText}},
    {"fenmar_fbs_tcp_drv", {nullptr, sendsAnyText}},
    {"vigor_bin_drv", {"D99999999"}},
    {"vigor_bin_udp_drv", {"D99999999"}},
    {"vigor_bin_tcp_drv", {"D99999999"}},
    {"vigor_ascii_drv", {"ZZ0"}},
    {"yamatake_dmc_drv", {nullptr, "reads its controllers' table from the project database first"}},
    {"yamatakedcp", {"ZZ0"}},
    {"yamatake_nx_drv", {"D99999999"}},
    {"yamatakesdc", {"ZZ0"}},
    {"micrologix_df1_drv", {"ZZ0"}},
    {"plc5_df1_drv", {"ZZ0"}},
    {"compactlogix_eip_drv", {nullptr, logixTypes}},
    {"micro800_eip_drv", {nullptr, logixTypes}},
    {"hitachi_plc_drv", {"ZZ0"}},
    {"hitachi_plc_eth_drv", {"ZZ0"}},
    {"hust_controller_drv", {nullptr, everyPrefixHasAnArea}},
    {"koyo_directnet_drv", {"ZZ0"}},
    {"panasonic_plc_drv", {"ZZ0"}},
    {"fam3_pclink_tcp_drv", {"D99999999"}},
    {"toshibalink", {"ZZ0"}},
    {"ctc_bin_drv", {"ZZ0"}},
    {"kovrin", {"ZZ0"}},
    {"sir_ctl_drv", {"ZZ0"}},
    {"tecoasciiservo", {"D99999999"}},
    {"lust_servo_drv", {"ZZ0"}},
    {"animatics_motor_drv", {nullptr, sendsAnyText}},
    {"pba_varcom_drv", {nullptr, asksFirst}},
    {"vehiclediag", {"ZZ0"}},
    {"mkscontroller", {"D99999999"}},
    {"agilent_gauge_drv", {"ZZ0"}},
    {"optex_disp5_drv", {nullptr, asksFirst}},
    {"optex_disp33_drv", {"ZZ0"}},
    {"zr420", {"ZZ0"}},
    {"scale", {"ZZ0"}},
    {"ledpanel", {"ZZ0"}},
    {"rgblamp", {"ZZ0"}},
    {"labelPrinter", {"ZZ0"}},
    {"offine", {nullptr, "the simulation answers every address text"}},
    {"ipp_link_drv", {"ZZ0"}},
    {"barcode", {"ZZ0"}},
    {"estic_handy_drv", {"ZZ0"}},
    {"gaming_mcu_drv", {nullptr, listener}},
    {"siruba_mes_drv", {nullptr, listener}},
    {"siruba_sewing_drv", {nullptr, listener}},
    {"torque_tool_drv", {nullptr, listener}},
    {"bacnet_bridge_drv", {nullptr, "its exchanges go through the BACnet bridge server, not the link's channel"}},
    {"internal",
     {nullptr, "its read answers every address text from the panel's memory, by design: its validation, "
               "not its read, tells an address it takes from one it does not"}},
};

} // namespace

TEST_P(PluginIdentity, ThePluginGivesTheDriverWithItsFixedAnswers)
{
    ASSERT_NO_FATAL_FAILURE(expectPluginAnswers(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Drivers, PluginIdentity, ::testing::ValuesIn(pluginIdentityRows()), pluginRowName);

// The table is the build's: every plug-in in the application's drivers
// folder but the tests' own has its row, and every row's plug-in is there.
// So a new plug-in joins the table, and each table over it, by itself.
TEST(PluginIdentityCoverage, EveryPluginTheBuildMakesHasARowAndEveryRowIsBuilt)
{
    const QDir drivers(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers")));
    const QStringList libraries = drivers.entryList({QStringLiteral("lib*.so")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(libraries.isEmpty()) << qPrintable(drivers.path());
    const QStringList testsOwn = QStringLiteral(HMI_TESTS_OWN_PLUGINS).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_FALSE(testsOwn.isEmpty());
    std::set<std::string> rows;
    for (const PluginAnswers &row : pluginIdentityRows()) {
        EXPECT_TRUE(rows.insert(row.library).second) << row.library << " has two rows";
        EXPECT_TRUE(QFileInfo::exists(builtDriverPath(QLatin1String(row.library))))
            << row.library << " is not built in " << qPrintable(drivers.path());
    }
    for (const QString &file : libraries) {
        const QString plugin = file.mid(3, file.size() - 6);
        if (!testsOwn.contains(plugin)) {
            EXPECT_TRUE(rows.count(plugin.toStdString())) << qPrintable(plugin) << " has no row";
        }
    }
    for (const QString &plugin : testsOwn)
        EXPECT_FALSE(rows.count(plugin.toStdString())) << qPrintable(plugin) << " is the tests' own";
}

// Each plug-in says how what its device sends is checked (replychecks.h),
// once, and that table names no plug-in this one lacks.
TEST(PluginReplyChecks, EveryPluginSaysOnceHowItsRepliesAreChecked)
{
    std::map<std::string, int> entries;
    for (const PluginReplyCheck &check : pluginReplyChecks())
        ++entries[check.library];
    for (const PluginAnswers &plugin : pluginIdentityRows()) {
        EXPECT_EQ(entries[plugin.library], 1) << plugin.library;
        entries.erase(plugin.library);
    }
    for (const auto &entry : entries)
        ADD_FAILURE() << entry.first << " is no plug-in of the identity table";
}

// How long the peer waits for what the machine has already sent it: only a
// hung kernel or test takes this long.
constexpr int DeliveredWithinMs = 30000;

// What reached `peer` from the link whose channel is `channel`, read up to
// the end of each connection: the channel is closed first, so whatever the
// driver wrote lies ahead of that end in its stream, however late a busy
// machine delivers it. A connection of the test's own, made after, is
// accepted after every connection the driver made.
QByteArray sentBeforeTheLinkClosed(QTcpServer &peer, AbstractDeviceInterface &channel)
{
    channel.disconnect();
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, peer.serverPort());
    if (!control.waitForConnected(DeliveredWithinMs)) {
        ADD_FAILURE() << "the peer took no connection of the test's own";
        return {};
    }
    QByteArray sent;
    while (peer.hasPendingConnections() || peer.waitForNewConnection(DeliveredWithinMs)) {
        QTcpSocket *connection = peer.nextPendingConnection();
        if (connection->peerPort() == control.localPort())
            return sent;
        while (connection->state() == QAbstractSocket::ConnectedState
               && connection->waitForReadyRead(DeliveredWithinMs))
            sent += connection->readAll();
        sent += connection->readAll();
    }
    ADD_FAILURE() << "the test's own connection never reached the peer";
    return sent;
}

// On a link to a loopback peer that never answers: the driver's refusal
// fails the read and the write alone, with a reason told once, the station
// never in error, and not a byte reaches the peer.
TEST_P(PluginRefusal, AnAddressTheDriverRefusesUnsentFailsAloneOnALink)
{
    const PluginAnswers &answers = GetParam();
    const auto unsent = unsentAddresses.find(answers.library);
    ASSERT_NE(unsent, unsentAddresses.end()) << "name an address it refuses unsent, or why it has none";
    const UnsentAddress &probe = unsent->second;
    if (probe.noneBecause)
        GTEST_SKIP() << probe.noneBecause;
    QLibrary library;
    std::unique_ptr<DriverInterface> driver;
    ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QLatin1String(answers.library), answers.className, driver,
                                            answers.extraExports));
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    auto *device = new DeviceSetting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0);
    device->setSocketData({{QStringLiteral("127.0.0.1"), QString::number(peer.serverPort())}});
    const int station = answers.station.stationId;
    auto *setting = new DriverSetting(300, 0, station, 0);
    Communicator link;
    ASSERT_TRUE(link.init(driver.get(), device, {{station, setting}}, setting));
    link.setLinkId(1);
    QSignalSpy refusals(&link, &Communicator::addressRefused);
    CommunicatorCommand command;
    command.address = QLatin1String(probe.address);
    command.dataType = CommunicatorCommand::WordType;
    command.length = 1;

    for (int poll = 0; poll < 3; ++poll)
        EXPECT_TRUE(link.readdata(command).isEmpty());
    EXPECT_NE(link.status(station), int(CommunicatorStatus::Error)) << qPrintable(link.getErrorDescription(station));
    ASSERT_EQ(refusals.size(), 1) << "reads refused, told once";
    EXPECT_FALSE(refusals.at(0).at(3).toString().isEmpty());
    EXPECT_TRUE(link.refusedAddresses(station).startsWith(command.address + QStringLiteral(": ")));
    EXPECT_FALSE(link.writeToDriver(command, QByteArray(2, '\0')));
    EXPECT_NE(link.status(station), int(CommunicatorStatus::Error)) << qPrintable(link.getErrorDescription(station));
    link.closeCommunicator();
    EXPECT_EQ(sentBeforeTheLinkClosed(peer, *link.getCommunicationInterface()).toHex(' ').toStdString(), "")
        << "sent to the device";
}

INSTANTIATE_TEST_SUITE_P(Drivers, PluginRefusal, ::testing::ValuesIn(pluginIdentityRows()), pluginRowName);
