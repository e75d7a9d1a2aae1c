// The plug-ins that start threads of their own, each on a link in a child
// process whose user may start no more threads: the station is in error
// with the cause, told once; no crash, no hang, no silent driver.
#include "abstractdeviceinterface.h"
#include "communicator.h"
#include "communicatorstatus.h"
#include "devicesetting.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "pluginidentityrows.h"
#include "userofitsown.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The thread each plug-in starts beside the poll, as its refusal names it.
// Left out: the bridge driver (bacnet_bridge_drv), whose threads run in the
// bridge server's process, which tells the driver through the image (the
// server's own test refuses each of them); the Logix drivers and the DMC
// (compactlogix_eip_drv, micro800_eip_drv, yamatake_dmc_drv), which read
// their definitions from the project's database before their thread starts
// (the Logix drivers' own test refuses their session thread).
const std::map<std::string, const char *> threadOf = {
    {"vigor_bin_drv", "VS pass-through"},
    {"yamatakedcp", "program file"},
    {"hust_controller_drv", "reader"},
    {"estic_handy_drv", "listener"},
    {"gaming_mcu_drv", "server link"},
    {"siruba_mes_drv", "listener"},
    {"siruba_sewing_drv", "listener"},
    {"torque_tool_drv", "listener"},
};

std::vector<PluginAnswers> threadStartingRows()
{
    std::vector<PluginAnswers> rows;
    for (const PluginAnswers &row : pluginIdentityRows()) {
        if (threadOf.count(row.library))
            rows.push_back(row);
    }
    return rows;
}

const char *const ChildPlugin = "HMI_THREADLESS_PLUGIN";

class PluginThreads : public ::testing::TestWithParam<PluginAnswers>
{
};

} // namespace

TEST_P(PluginThreads, AThreadTheSystemRefusesPutsTheStationInErrorWithTheCause)
{
    const PluginAnswers &answers = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ChildPlugin), QLatin1String(answers.library));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList user = asUserOfItsOwn(home.path());
    const QStringList command = user
        + QStringList{QCoreApplication::applicationFilePath(), "--gtest_filter=PluginThreadsChild.*"};
    child.start(command.first(), command.mid(1));
    ASSERT_TRUE(child.waitForStarted(10000)) << qPrintable(child.errorString());
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << "hangs\n" << qPrintable(output);
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(output);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(output);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PluginThreads, ::testing::ValuesIn(threadStartingRows()), pluginRowName);

// Every row names a built plug-in.
TEST(PluginThreadsCoverage, EveryRowIsAPlugin)
{
    EXPECT_EQ(threadStartingRows().size(), threadOf.size());
}

// The child's side: the plug-in of the environment on a link to a peer
// that never answers, under a limit of threads the process has reached.
TEST(PluginThreadsChild, RunsThePluginItIsGivenWithoutThreads)
{
    const QByteArray library = qgetenv(ChildPlugin);
    if (library.isEmpty())
        GTEST_SKIP() << "run by PluginThreads in a process of its own";
    const auto &rows = pluginIdentityRows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const PluginAnswers &answers) { return library == answers.library; });
    ASSERT_NE(row, rows.end());
    // The drivers that serve a panel only start their workers in one.
    qApp->setProperty("wxr_env", true);
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));

    const rlimit none{1, 1};
    ASSERT_EQ(setrlimit(RLIMIT_NPROC, &none), 0);
    // Loaded as link control loads it (the identity test checks the rest,
    // with programs this process may no longer start).
    QLibrary plugin(builtDriverPath(QLatin1String(row->library)));
    QString error;
    const CreateDriverFunction create = loadCreateDriver(plugin, &error);
    ASSERT_TRUE(create) << qPrintable(error);
    std::unique_ptr<DriverInterface> driver(create());
    ASSERT_TRUE(driver);
    auto *device = new DeviceSetting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0);
    device->setSocketData({{QStringLiteral("127.0.0.1"), QString::number(peer.serverPort())}});
    const int station = row->station.stationId;
    auto *setting = new DriverSetting(300, 0, station, 0);
    Communicator link;
    link.init(driver.get(), device, {{station, setting}}, setting);
    link.setLinkId(1);
    // The serial families read an open line.
    link.getCommunicationInterface()->connect();
    QSignalSpy changes(&link, &Communicator::statusChanged);
    CommunicatorCommand command;
    command.address = QLatin1String(row->address);
    command.dataType = CommunicatorCommand::WordType;
    command.length = 1;

    for (int poll = 0; poll < 3; ++poll)
        EXPECT_TRUE(link.readdata(command).isEmpty());
    EXPECT_FALSE(link.writeToDriver(command, QByteArray(2, '\0')));
    const QString cause = QStringLiteral("cannot start the %1 thread: the system allows no more threads")
                              .arg(QLatin1String(threadOf.at(row->library)));
    EXPECT_EQ(link.status(station), int(CommunicatorStatus::Error)) << qPrintable(link.getErrorDescription(station));
    EXPECT_EQ(link.getErrorDescription(station).toStdString(), cause.toStdString());
    EXPECT_EQ(changes.size(), 1) << "told once";
    link.closeCommunicator();
}
