// The bridge driver with the real bacnet_bridge_server, which the driver
// starts itself on a pty whose far end is the MS/TP relay to npm
// @bacnet-js/client's device (device 260, analog input 1 at 21.5, described
// "Grüß"): values
// read from the image, a write that lands in the device, a session that
// narrows the polling, a killed server started again, and a driver made
// again while its server runs.
#include "bridgeline.h"
#include "fakebridge.h"

#include "apppaths.h"
#include "drivertools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using Image = T24_V4202_BAC_SHM;

// Token passing settles and the device answers Who-Is within this.
constexpr int ServingMs = 60000;

class BridgeDriverServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        line.device.options = QStringList{QStringLiteral("text")};
        const QString failure = line.open();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The driver starts the server from the application's drivers folder,
        // and the server finds its port below the root folder.
        ASSERT_TRUE(QDir(line.appDirPath()).mkpath(QStringLiteral("drivers")));
        ASSERT_TRUE(QFile::link(QStringLiteral(HMI_BRIDGE_SERVER),
                                line.appDirPath() + QStringLiteral("/drivers/bacnet_bridge_server")));
        AppPaths::setApplicationDir(line.appDirPath());
        qputenv("HMI_ROOT_DIR", line.rootPath().toLocal8Bit());
        qputenv("HMI_APP_DIR", line.appDirPath().toLocal8Bit());
        m_portSetting = std::make_unique<DeviceSetting>(DEVICE_RS485, QStringLiteral("/dev/ttyO%1").arg(line.port),
                                                        38400, 8, 0, 0);
        channel.init(m_portSetting.get(), &m_station);
    }
    void TearDown() override
    {
        for (qint64 pid : m_servers)
            line.endServer(pid);
        AppPaths::setApplicationDir(QString());
        qunsetenv("HMI_ROOT_DIR");
        qunsetenv("HMI_APP_DIR");
    }

    QByteArray read(DriverBacnetBridgeClient &driver, const char *address = "AI.1.85")
    {
        return driver.read(&channel, bridgeCommand(QString::fromLatin1(address)));
    }
    // Reads until the value comes; every error text seen on the way is kept.
    bool readsValue(DriverBacnetBridgeClient &driver, const QByteArray &value, QStringList *texts = nullptr)
    {
        return waitUntil(
            [&] {
                const QByteArray got = read(driver);
                if (texts && driver.hasError() && (texts->isEmpty() || texts->last() != driver.getLastError()))
                    texts->append(driver.getLastError());
                return got == value;
            },
            ServingMs);
    }
    // The server now serving the port, ended by the test when it is done.
    qint64 serverPid()
    {
        if (!line.image().isAttached())
            line.attachImage(5000);
        const qint64 pid = Image::GetDriverProcessID(line.image());
        if (pid > 0 && !m_servers.contains(pid))
            m_servers.append(pid);
        return pid;
    }
    int requestCount() { return line.relay->control({{"op", "requests"}}).value("requests").toArray().size(); }
    QList<QPair<int, int>> objectsRequested(int skip)
    {
        QList<QPair<int, int>> objects;
        const QJsonArray requests = line.relay->control({{"op", "requests"}}).value("requests").toArray();
        for (int i = skip; i < requests.size(); ++i) {
            const QJsonObject request = requests.at(i).toObject();
            objects.append({request.value("type").toInt(-1), request.value("instance").toInt(-1)});
        }
        return objects;
    }
    QByteArray deviceOutput() { return line.device.process->output(QProcess::StandardOutput); }

    BridgeLine line;
    Interface channel;

private:
    DriverSetting m_station{500, 0, 112, 0};
    std::unique_ptr<DeviceSetting> m_portSetting;
    QList<qint64> m_servers;
};

} // namespace

TEST_F(BridgeDriverServerTest, ReadsFromTheImageWritesToTheDeviceAndNarrowsThePolling)
{
    DriverBacnetBridgeClient driver;
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    QStringList texts;
    ASSERT_TRUE(readsValue(driver, realBytes(21.5f), &texts)) << driver.getLastError().toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("initialize..."))) << texts.join('|').toStdString();
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);

    // Reads are served from the image: a burst of them asks the line for
    // no more than the session's polls, one each pause of 30 ms at most.
    const int idle = requestCount();
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(read(driver), realBytes(21.5f)) << i;
    EXPECT_LE(requestCount() - idle, burst.elapsed() / 30 + 2);

    // A session on the input alone polls only the input.
    driver.setSessionCommand({bridgeCommand("AI.1.85"), bridgeCommand("AI.1.77"), bridgeCommand("AV.9.85")});
    const int before = requestCount();
    ASSERT_TRUE(waitUntil([&] { return requestCount() - before >= 4; }, 20000));
    for (const auto &object : objectsRequested(before + 1))
        EXPECT_EQ(object, qMakePair(0, 1));

    // A write lands in the device and comes back through the image.
    ASSERT_TRUE(driver.write(&channel, bridgeCommand("AI.1.85"), realBytes(5.0f))) << driver.getLastError().toStdString();
    EXPECT_TRUE(waitUntil([&] { return deviceOutput().contains("write 0:1 85 5"); }, 10000)) << deviceOutput().toStdString();
    EXPECT_TRUE(readsValue(driver, realBytes(5.0f))) << driver.getLastError().toStdString();

    // Text goes both ways as UTF-8.
    EXPECT_EQ(driver.read(&channel, bridgeCommand("AI.1.28", CommunicatorCommand::BlockType, 6)),
              QStringLiteral("Grüß").toUtf8());
    ASSERT_TRUE(driver.write(&channel, bridgeCommand("AI.1.28", CommunicatorCommand::BlockType, 7),
                             QStringLiteral("Grüße").toUtf8()))
        << driver.getLastError().toStdString();
    EXPECT_TRUE(deviceOutput().contains(QStringLiteral("write 0:1 28 Grüße ").toUtf8())) << deviceOutput().toStdString();

    // A write the device refuses fails with the device's error class and code.
    ASSERT_TRUE(line.relay->control({{"op", "refuse"}, {"service", 15}}).value("ok").toBool(true));
    EXPECT_FALSE(driver.write(&channel, bridgeCommand("AI.1.85"), realBytes(6.0f)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error:write refused: Error from device: 2 - 40"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    ASSERT_TRUE(line.relay->control({{"op", "refuse"}}).value("ok").toBool(true));

    // A driver made again while the server runs starts no second one.
    DriverBacnetBridgeClient again;
    EXPECT_EQ(read(again), realBytes(5.0f)) << again.getLastError().toStdString();
    EXPECT_EQ(serverPid(), pid);
    EXPECT_TRUE(ProcessIsRunning(pid));
}

TEST_F(BridgeDriverServerTest, AKilledServerIsStartedAgainAndValuesResume)
{
    DriverBacnetBridgeClient driver;
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    ASSERT_TRUE(readsValue(driver, realBytes(21.5f))) << driver.getLastError().toStdString();
    const qint64 first = serverPid();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([first] { return !ProcessIsRunning(first); }, 10000));

    // The next read notices, although the socket still counts as connected,
    // and starts one new server; a write meanwhile fails.
    EXPECT_TRUE(read(driver).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("restart BACnet IPC server..."));
    EXPECT_FALSE(driver.write(&channel, bridgeCommand("AI.1.85"), realBytes(7.0f)));
    QStringList texts;
    ASSERT_TRUE(readsValue(driver, realBytes(21.5f), &texts)) << driver.getLastError().toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("initialize..."))) << texts.join('|').toStdString();
    const qint64 second = serverPid();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    // The new server was given the session: it polls the input.
    const int before = requestCount();
    EXPECT_TRUE(waitUntil([&] { return requestCount() - before >= 3; }, 20000));
    for (const auto &object : objectsRequested(before + 1))
        EXPECT_EQ(object, qMakePair(0, 1));
    // The write that failed never reached the device.
    EXPECT_FALSE(deviceOutput().contains("write 0:1 85 7"));
}
