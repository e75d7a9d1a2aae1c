// The Toshiba link driver through the UDP channel against the scripted
// controller: the channel on 127.0.0.1, the controller on 127.0.0.2 with the
// port number the driver binds. Every area read and written, checked in the
// controller's memory, and the controller's misbehaviour: no wrong value
// comes in between and values resume.
#include "communicatorcommand.h"
#include "devicesetting.h"
#include "drivercommand.h"
#include "drivertoshibalink.h"
#include "driversetting.h"
#include "interface.h"
#include "linkstation.h"
#include "privateloopback.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The Toshiba link binds its controller's UDP port number for itself
// alone: a loopback of this run's own keeps the number free for it.
const PrivateLoopback ownLoopback;

const QString controllerAddress = QStringLiteral("127.0.0.2");

class ToshibaLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controller.startUdp(controllerAddress)) << qPrintable(controller.lastError());
        const quint16 port = controller.udpPort();
        device.setSocketData({{controllerAddress, QString::number(port)}});
        ASSERT_TRUE(channel.init(&device, station.setting()) && channel.connect())
            << qPrintable(channel.getLastError());
    }

    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&channel, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data, int length = 1)
    {
        return driver.write(&channel, driverCommand(address, type, length), data);
    }
    // Reads until `value` comes without an error within `waitMs`; every
    // value before must be that value too.
    bool readsResume(const char *address, const QByteArray &value, int waitMs = 12000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(waitMs)) {
            const QByteArray got = read(address, CommunicatorCommand::BitRunType, 3);
            if (!got.isEmpty() && got != value) {
                ADD_FAILURE() << "a wrong value in between: " << got.toHex().constData();
                return false;
            }
            if (got == value && !driver.hasError())
                return true;
        }
        return false;
    }

    ScriptedDevice controller{QStringLiteral("instruments/toshibacontroller.py"),
                              {"--io", "16", "--gio", "12", "--pio", "128"}};
    DeviceSetting device{DEVICE_UDP, QStringLiteral("ETHERNET"), 0, 8, 0, 0};
    Interface channel;
    LinkStation station{channel, DriverSetting(300, 0, 0, 0)};
    DriverToshibaLink driver;
};

} // namespace

TEST_F(ToshibaLine, EveryAreaIsReadAndWritten)
{
    station.waitForEveryAnswer();
    ASSERT_TRUE(controller.set(QStringLiteral("IO"), 0, {1, 0, 1}));
    ASSERT_TRUE(controller.set(QStringLiteral("GIO"), 8, {1, 1, 0, 1}));
    ASSERT_TRUE(controller.set(QStringLiteral("PIO"), 127, {1}));
    EXPECT_EQ(read("IO1", CommunicatorCommand::BitRunType, 3), QByteArray("\x05"))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(read("GIO9", CommunicatorCommand::ByteType, 1), QByteArray("\x0b"));
    EXPECT_EQ(read("PIO128", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(read("IO2", CommunicatorCommand::BitType), QByteArray(1, '\0'));

    const struct
    {
        const char *address;
        const char *area;
        int index;
        bool value;
    } cases[] = {
        {"PIO3", "PIO", 2, true}, {"IO16", "IO", 15, true}, {"GIO9", "GIO", 8, false}, {"IO1", "IO", 0, false},
        {"PIO128", "PIO", 127, false},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.address, CommunicatorCommand::BitType, QByteArray(1, char(c.value))))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(controller.get(QString::fromLatin1(c.area), c.index, 1), QList<int>{int(c.value)}) << c.address;
        EXPECT_EQ(read(c.address, CommunicatorCommand::BitType), QByteArray(1, char(c.value))) << c.address;
    }

    // A bit that already holds the value is not written again.
    ASSERT_TRUE(controller.clearLog());
    EXPECT_TRUE(write("PIO3", CommunicatorCommand::BitType, "\x01"));
    for (const QString &request : controller.requests())
        EXPECT_FALSE(QByteArray::fromHex(request.toLatin1()).contains("\x02" "010")) << qPrintable(request);

    // A run, and an address the controller does not report.
    EXPECT_TRUE(write("GIO10", CommunicatorCommand::BitRunType, "\x05", 3));
    EXPECT_EQ(controller.get(QStringLiteral("GIO"), 9, 3), QList<int>({1, 0, 1}));
    EXPECT_FALSE(write("IO17", CommunicatorCommand::BitType, "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write IO17> invalid address for write: IO17"));
}

TEST_F(ToshibaLine, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    ASSERT_TRUE(controller.set(QStringLiteral("IO"), 0, {1, 1, 0}));
    ASSERT_EQ(read("IO1", CommunicatorCommand::BitRunType, 3), QByteArray("\x03"));
    const ExpectedFault cases[] = {
        {"nak", {{"text", "E77 halted"}}, "read IO1> E77 halted"},
        {"eot", {}, "read IO1> receive EOT, try again"},
        {"other_area", {}, "read IO1> 01211000000000000"},
        {"busy", {{"times", 20}, {"pause_ms", 100}}, "read IO1> failed to read"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(controller.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        station.useTimeoutFor(c);
        EXPECT_TRUE(read("IO1", CommunicatorCommand::BitRunType, 3).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError().toStdString(), c.error) << c.mode;
        station.useShortTimeout();
        EXPECT_TRUE(readsResume("IO1", "\x03")) << c.mode;
    }
    // A silent controller: the channel's time-out.
    ASSERT_TRUE(controller.fault(QStringLiteral("silence"), 1));
    EXPECT_TRUE(read("IO1", CommunicatorCommand::BitRunType, 3).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(readsResume("IO1", "\x03"));

    // A bit write the controller is busy with is waited for.
    ASSERT_TRUE(controller.fault(QStringLiteral("busy"), 1, {{"message", "write"}, {"times", 2}}));
    EXPECT_TRUE(write("IO3", CommunicatorCommand::BitType, "\x01")) << qPrintable(driver.getLastError());
    EXPECT_EQ(controller.get(QStringLiteral("IO"), 2, 1), QList<int>{1});
}
