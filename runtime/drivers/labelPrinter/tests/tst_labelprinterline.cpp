// The label printer driver on the serial channel, the printer's end of a
// socat pty pair held by the test: the job arrives whole, and a print on a
// line that is gone fails instead of counting as printed.
#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "labelprinter.h"
#include "labelprintertesting.h"
#include "ptyline.h"
#include "tempappdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class LabelPrinterLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        port = std::make_unique<DeviceSetting>(DEVICE_RS232, line.runtimeSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(port.get(), &station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    bool writeCommandFile(const QByteArray &content)
    {
        return app.writeFile(QStringLiteral("labelPrinter/labelPrinter_setting.prn"), content);
    }

    TempAppDir app;
    PtyLine line;
    DriverSetting station{500, 3, 0, 0};
    std::unique_ptr<DeviceSetting> port;
    Interface channel;
};

} // namespace

TEST_F(LabelPrinterLine, ThePrinterReceivesTheFilledJob)
{
    // A job with bytes of every value, the printer commands around them.
    QByteArray commandFile("^XA^FO50,50^FD(#S1)^FS^FO50,90^FD(#V10)^FS");
    for (int byte = 0; byte < 256; ++byte)
        commandFile.append(char(byte == '(' ? ' ' : byte));
    commandFile.append(QByteArray(1500, 'x'));
    commandFile.append("^XZ");
    ASSERT_TRUE(writeCommandFile(commandFile));
    LabelPrinter printer;
    ASSERT_TRUE(printer.write(&channel, driverCommand("S1", CommunicatorCommand::BlockType, 8), "LOT-42"));
    ASSERT_TRUE(
        printer.write(&channel, driverCommand("V10", CommunicatorCommand::WordType), QByteArray("\x30\xf8", 2)));
    ASSERT_TRUE(printer.write(&channel, bitCommand("print"), on())) << qPrintable(printer.getLastError());

    QByteArray expected = commandFile;
    expected.replace("(#S1)", "LOT-42").replace("(#V10)", "-2000");
    EXPECT_EQ(line.device().receive(expected.size()), expected);
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "01");
}

TEST_F(LabelPrinterLine, APrintOnALineThatIsGoneFails)
{
    ASSERT_TRUE(writeCommandFile("^XA(#V0)^XZ"));
    LabelPrinter printer;
    line.cut();
    EXPECT_FALSE(printer.write(&channel, bitCommand("print"), on()));
    EXPECT_TRUE(printer.hasError());
    EXPECT_TRUE(printer.getLastError().startsWith("The printer took 0 of the 7 bytes"))
        << qPrintable(printer.getLastError());
    EXPECT_EQ(printer.read(&channel, bitCommand("printFinished")).toHex(), "00");
}
