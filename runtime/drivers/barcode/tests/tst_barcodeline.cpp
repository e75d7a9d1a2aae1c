// The barcode reader driver on the serial channel, the reader's end of a
// socat pty pair held by the test: codes as the reader sends them, and a
// poll with nothing scanned that waits one time-out.
#include "devicesetting.h"
#include "driverbarcode.h"
#include "driversetting.h"
#include "interface.h"
#include "ptyline.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class BarcodeLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        port = std::make_unique<DeviceSetting>(DEVICE_RS232, line.runtimeSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(port.get(), &station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    QByteArray poll() { return reader.read(&channel, CommunicatorCommand()); }

    PtyLine line;
    DriverSetting station{100, 3, 0, 0};
    std::unique_ptr<DeviceSetting> port;
    Interface channel;
    DriverBarcode reader;
};

} // namespace

TEST_F(BarcodeLine, APollAnswersTheLastCodeScannedSinceTheOneBefore)
{
    ASSERT_TRUE(line.device().send("4006381333931\r"));
    EXPECT_EQ(poll(), QByteArray("4006381333931\r"));
    ASSERT_TRUE(line.device().send("PART-1\rPART-2\r"));
    EXPECT_EQ(poll(), QByteArray("PART-2\r"));

    QElapsedTimer quiet;
    quiet.start();
    EXPECT_TRUE(poll().isEmpty());
    EXPECT_GE(quiet.elapsed(), 90);
    EXPECT_EQ(reader.lastCode(), QByteArray("PART-2\r"));
}
