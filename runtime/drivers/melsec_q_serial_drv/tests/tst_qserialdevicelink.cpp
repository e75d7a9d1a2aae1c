// The driver through the serial channel against the scripted Q CPU of
// testing/devices/melsec_q_serial on a socat pty pair: the start-up
// exchange at 9600 baud and the line's rate set back, every device row read
// and written and checked in the CPU's memory, and the CPU's misbehaviour:
// each failure is an error, nothing wrong is delivered in between, and the
// values resume.
#include "devicesetting.h"
#include "drivermelsecqserial.h"
#include "driversetting.h"
#include "interface.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "testcommands.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int timeoutMs = 300;

// The link's channel, which notes the line's baud rate at every write.
class BaudNotingChannel : public Interface
{
public:
    QList<int> baudAtWrite;

    int baudRate()
    {
        QVariant baud;
        return query(IOCTL_BAUDRATE, baud) ? baud.toInt() : -1;
    }
    int write(char *buf, int len) override
    {
        baudAtWrite.append(baudRate());
        return Interface::write(buf, len);
    }
};

class QSerialDeviceLink : public ::testing::Test
{
protected:
    void start(const QStringList &arguments = {})
    {
        device = std::make_unique<ScriptedDevice>(QStringLiteral("melsec_q_serial/qserialdevice.py"), arguments);
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(device->startSerial(pair.slaveSide())) << qPrintable(device->lastError());
        // A pty takes no parity: the line runs 8N1 at the driver's 19200 baud.
        line = std::make_unique<DeviceSetting>(DEVICE_RS232, pair.masterSide(), 19200, 8, 0, 0);
        ASSERT_TRUE(channel.init(line.get(), &station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    void useRetries(int retries)
    {
        station.retry = retries;
        channel.applyConfig(&station);
    }

    QByteArray read(const char *address, int dataType = CommunicatorCommand::WordType, int length = 1)
    {
        return driver.read(&channel, modbusCommand(dataType, length, address));
    }
    bool write(const char *address, const QByteArray &data, int dataType = CommunicatorCommand::WordType,
               int length = 1)
    {
        return driver.write(&channel, modbusCommand(dataType, length, address), data);
    }

    // Reads D100 until it gives `value`; every value before must be it too.
    bool readsResume(const QByteArray &value, int waitMs = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(waitMs)) {
            const QByteArray got = read("D100");
            if (!got.isEmpty() && got != value) {
                ADD_FAILURE() << "a wrong value in between: " << got.toHex().constData();
                return false;
            }
            if (got == value && !driver.hasError())
                return true;
        }
        return false;
    }

    std::string error() { return driver.getLastError().toStdString(); }

    PtyPair pair;
    std::unique_ptr<ScriptedDevice> device;
    DriverSetting station{timeoutMs, 0, 1, 0};
    std::unique_ptr<DeviceSetting> line;
    BaudNotingChannel channel;
    DriverMelsecQSerial driver;
};

} // namespace
