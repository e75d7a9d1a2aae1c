// The host end to end on links whose device or driver refuses some
// addresses, against the families' scripted devices: an address the driver
// does not send (Q5 on the A-series computer link) and addresses the device
// answers with its error reply (the computer link's NAK, a FINS end code, an
// MC end code, a KV error reply, Modbus exception 2 from the libmodbus
// slave) fail alone, beside twenty good tags that read and write in the
// same run; a device that drops every connection is connected again once a
// second, not at the poll rate.
#include "deviceonport.h"
#include "hostrun.h"
#include "modbustestslave.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr int goodCount = 20;

QString dWord(int i)
{
    return QStringLiteral("D%1").arg(100 + i);
}

QString firstValue(int i)
{
    return QString::number(1000 + i);
}

QString writtenValue(int i)
{
    return QString::number(2000 + i);
}

void setGoodWords(ScriptedDevice &device, const QString &area = QStringLiteral("D"))
{
    for (int i = 0; i < goodCount; ++i)
        ASSERT_TRUE(device.set(area, 100 + i, {1000 + i}));
}

void expectWrittenWords(ScriptedDevice &device, const QString &area = QStringLiteral("D"))
{
    EXPECT_EQ(device.get(area, 100, goodCount), [] {
        QList<int> values;
        for (int i = 0; i < goodCount; ++i)
            values << 2000 + i;
        return values;
    }());
}

// One TCP family: its plug-in, its model and how its device starts.
struct TcpFamily
{
    const char *name;
    const char *driver;
    const char *model;
    const char *script;
    QStringList arguments;
    int station;
    const char *wordArea;       // "D100" is word 100 of "D"
    const char *refusedAddress; // one the device answers with an error
};

void PrintTo(const TcpFamily &family, std::ostream *os)
{
    *os << family.name;
}

class PanelHostTcpFamily : public ::testing::TestWithParam<TcpFamily>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    }

    QString word(int i) const { return QLatin1String(GetParam().wordArea) + QString::number(100 + i); }

    ScriptedDevice device{QLatin1String(GetParam().script), GetParam().arguments};
};

using PanelHostRefusedAddresses = PanelHostTcpFamily;
using PanelHostReconnectPacing = PanelHostTcpFamily;

std::string familyName(const ::testing::TestParamInfo<TcpFamily> &info)
{
    return info.param.name;
}

const TcpFamily fins{"Fins", "omron_fins_eth_drv", "Omron FINS TCP", "omron/finsdevice.py", {}, 0, "D",
                     // End code 0x1103: no such word in the area.
                     "D32768"};
const TcpFamily mcBinary{"McBinary", "mc_3e_binary_drv", "Mitsubishi QJ71E71 Series", "melsec_q/mcdevice.py",
                         {"--frame", "3e-binary"}, 0, "D",
                         // End code 4031: the head device lies beyond the timers.
                         "TN2100"};
// The ASCII frame's driver takes a refusal's reply for a malformed one
// (its data length is checked against the points first), as before.
const TcpFamily mcAscii{"McAscii", "mc_3e_ascii_drv", "Mitsubishi QJ71E71 Series(ASCII)", "melsec_q/mcdevice.py",
                        {"--frame", "3e-ascii"}, 0, "D", nullptr};
const TcpFamily kv5000{"Kv5000", "kv5k_ethernet_drv", "KEYENCE KV-5000", "keyence/kvdevice.py",
                       {"--model", "kv5000"}, 1, "DM",
                       // E0: past the data memory.
                       "DM65535"};

} // namespace

TEST_P(PanelHostRefusedAddresses, AnAddressTheDeviceRefusesFailsAloneBesideTwentyGoodTags)
{
    const QString area = QLatin1String(GetParam().wordArea);
    ASSERT_NO_FATAL_FAILURE(setGoodWords(device, area));
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, [this](int i) { return word(i); });
    tags.append(RefusedNeighbours::tag(101, "refused", 4, QLatin1String(GetParam().refusedAddress)));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, {"refused"}, writtenValue);
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, {"refused"}, firstValue));
    expectWrittenWords(device, area);
    EXPECT_EQ(device.acceptedConnections(), 1);
}

TEST_P(PanelHostReconnectPacing, ADeviceThatDropsEveryConnectionIsConnectedAgainOnceASecond)
{
    ASSERT_TRUE(device.fault("drop", 100000));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station,
                                      RefusedNeighbours::goodTags(2, 4, [this](int i) { return word(i); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0,good1", "--duration", "4"});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.values("good0").isEmpty()) << qPrintable(run.out.join('\n'));
    // A read a second, each of the node's two attempts on a connection of
    // its own; room for one more read of a slow start.
    const int connections = device.acceptedConnections();
    EXPECT_GE(connections, 2);
    EXPECT_LE(connections, 12) << "connections in 4 s";
    EXPECT_EQ(run.err.count(QStringLiteral("station %1 in error").arg(GetParam().station)), 1)
        << qPrintable(run.err);
}

// The host tells the station's error when it comes and when it goes.
TEST_P(PanelHostReconnectPacing, TheStationsErrorIsToldWhenItComesAndWhenItGoes)
{
    ASSERT_NO_FATAL_FAILURE(setGoodWords(device, QLatin1String(GetParam().wordArea)));
    ASSERT_TRUE(device.fault("drop", 2));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station,
                                      RefusedNeighbours::goodTags(1, 4, [this](int i) { return word(i); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0", "--duration", "4"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("good0"), QStringList{"1000"}) << qPrintable(run.out.join('\n'));
    const QString station = QStringLiteral("link 1 station %1 ").arg(GetParam().station);
    const int failed = run.err.indexOf(station + QStringLiteral("in error: "));
    const int answered = run.err.indexOf(station + QStringLiteral("answers again"));
    EXPECT_GE(failed, 0) << qPrintable(run.err);
    EXPECT_GT(answered, failed) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostRefusedAddresses, ::testing::Values(fins, mcBinary, kv5000),
                         familyName);
INSTANTIATE_TEST_SUITE_P(Families, PanelHostReconnectPacing, ::testing::Values(fins, mcBinary, mcAscii, kv5000),
                         familyName);

// The A-series computer link on a pty pair: Q5 is no address the link
// carries, D9300 lies past the PLC's D area (NAK 06).
TEST(PanelHostComplinkRefusals, AnAddressTheDriverOrThePlcRefusesFailsAloneBesideTwentyGoodTags)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    DeviceOnPort line{QStringLiteral("melsec_complink/complinkdevice.py"),
                      {QStringLiteral("--line"), QStringLiteral("a"), QStringLiteral("--format"), QStringLiteral("1")}};
    ASSERT_NO_FATAL_FAILURE(line.start(root.path(), "ttyO0"));
    ASSERT_NO_FATAL_FAILURE(setGoodWords(line.device));
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, dWord);
    tags.append(RefusedNeighbours::tag(101, "q5", 4, "Q5"));
    tags.append(RefusedNeighbours::tag(102, "d9300", 4, "D9300"));
    const SerialLinkProject project({{"melsec_aj71_drv", "Mitsubishi AJ71", 19200}}, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    const QStringList refused{"q5", "d9300"};
    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, refused, writtenValue, "4");
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, refused, firstValue));
    expectWrittenWords(line.device);
}

// HR20000 lies past the slave's 10000 holding registers: exception 2. HR100
// is the slave's register 99.
TEST(PanelHostModbusRefusals, ARegisterTheSlaveDoesNotHaveFailsAloneBesideTwentyGoodTags)
{
    QStringList sets;
    for (int i = 0; i < goodCount; ++i)
        sets << QStringLiteral("HR:%1=%2").arg(99 + i).arg(1000 + i);
    ModbusTestSlave slave(sets);
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, [](int i) { return QStringLiteral("HR%1").arg(100 + i); });
    tags.append(RefusedNeighbours::tag(101, "refused", 4, "HR20000"));
    const EthernetLinkProject project(QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("Modbus TCP"), slave.port(), 1,
                                      tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, {"refused"}, writtenValue);
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, {"refused"}, firstValue));
    QVector<quint16> written;
    for (int i = 0; i < goodCount; ++i)
        written << quint16(2000 + i);
    EXPECT_EQ(slave.readRegisters(99, goodCount), written);
}
