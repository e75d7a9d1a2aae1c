// The host end to end on a BACnet line (testing/fixtures/sample_bacnet_bridge.json):
// its COM1 is one end of a socat pty pair below the host's root folder, the
// MS/TP relay to npm @bacnet-js/client's device (analog input 1 at 21.5,
// analog value 3 at 20, binary value 4 inactive) the other. The link's
// driver starts the bridge server on the port; the host watches the input
// and the device's vendor number, and writes the analog value. A later host
// run finds the server running and starts no second one.
#include "bridgeline.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The server's start-up: the line's token passing and the device search.
constexpr int ServingMs = 60000;

class PanelHostBacnetBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // COM1 is port 0: its image and command socket are this test's.
        line.port = 0;
        line.device.options = QStringList{QStringLiteral("values")};
        const QString failure = line.open();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_BACNET_BRIDGE_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        for (const QString &file : {QStringLiteral("drivers/libbacnet_bridge_drv.so"),
                                    QStringLiteral("drivers/bacnet_bridge_server")})
            ASSERT_TRUE(QFile::copy(built.filePath(file), app.filePath(file))) << qPrintable(file);
    }
    void TearDown() override
    {
        for (qint64 pid : servers)
            line.endServer(pid);
    }

    HostRun run(const QStringList &arguments, int timeoutMs = 20000)
    {
        HostRootFolder hostRoot(line.rootPath());
        return runHost(QStringList{"--project", app.path()} + arguments, timeoutMs);
    }
    qint64 serverPid()
    {
        if (!line.image().isAttached() && !line.attachImage(1000))
            return 0;
        const qint64 pid = T24_V4202_BAC_SHM::GetDriverProcessID(line.image());
        if (pid > 0 && !servers.contains(pid))
            servers.append(pid);
        return pid;
    }

    BridgeLine line;
    TempAppDir app;
    QList<qint64> servers;
};

} // namespace

TEST_F(PanelHostBacnetBridge, WatchesObjectsThroughTheServerItStartsOnce)
{
    // The first run frees the port, starts the server and waits for it to serve.
    const HostRun first = run({"--watch", "bac_ai1,bac_vendor", "--duration", "45"}, ServingMs + 30000);
    serverPid();
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_TRUE(first.values("bac_ai1").contains(QStringLiteral("21.5"))) << qPrintable(first.out.join('\n'));
    EXPECT_TRUE(first.values("bac_vendor").contains(QStringLiteral("260"))) << qPrintable(first.out.join('\n'));
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(T24_V4202_BAC_SHM::HasCommError(line.image())) << T24_V4202_BAC_SHM::GetCommError(line.image()).toStdString();

    // A later run goes on with the same server: values come at once.
    const HostRun second = run({"--watch", "bac_ai1", "--duration", "8"});
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(second.values("bac_ai1"), QStringList{"21.5"}) << qPrintable(second.out.join('\n'));
    // The same server served both runs.
    EXPECT_EQ(serverPid(), pid);
    EXPECT_TRUE(ProcessIsRunning(pid));
}

// The bridge takes its time to find the device: the write waits for the
// first values, then lands in the device and comes back through the image.
TEST_F(PanelHostBacnetBridge, AWrittenAnalogValueLandsInTheDevice)
{
    const HostRun written = run({"--watch", "bac_av3,bac_bv4", "--write", "bac_av3=27.5", "--write-wait", "50",
                                 "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3 = 27.5"))) << qPrintable(written.err);
    const QStringList values = written.values("bac_av3");
    ASSERT_FALSE(values.isEmpty()) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(values.first(), QStringLiteral("20"));
    EXPECT_EQ(values.last(), QStringLiteral("27.5"));
    EXPECT_EQ(written.values("bac_bv4"), QStringList{"0"});
    EXPECT_TRUE(line.device.process->output(QProcess::StandardOutput).contains("write 2:3 85 27.5"))
        << line.device.process->output(QProcess::StandardOutput).toStdString();
}
