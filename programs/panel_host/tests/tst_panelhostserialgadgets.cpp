// The host end to end on the label printer, RGB lamp and barcode reader
// samples (testing/fixtures/sample_label_printer.json, sample_rgblamp.json,
// sample_barcode.json): the link's COM1 is one end of a socat pty pair
// below the host's root folder, the test plays the device at the other
// end. Tag writes become the printer's job and the lamp's frames; a code
// the reader sends reaches its tag through the serial input service.
#include "heldlinehost.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using PanelHostSerialGadgets = HeldLineHost;

} // namespace

TEST_F(PanelHostSerialGadgets, WrittenValuesArePrintedIntoTheCommandFilesJob)
{
    ASSERT_NO_FATAL_FAILURE(build(HMI_LABEL_PRINTER_SAMPLE, {"labelPrinter"}));
    ASSERT_TRUE(app.writeFile("labelPrinter/labelPrinter_setting.prn", "^XA^FD(#S0)^FS^FD(#V3)/(#V4)^FS(x)^XZ\r\n"));
    const HostRun printed = run({"--write", "label_count=25", "--write", "label_offset=-7", "--write", "label_lot=LOT-42",
                                 "--write", "label_print=1", "--watch", "label_printed,label_no_file",
                                 "--duration", "1.5"});
    EXPECT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
    EXPECT_EQ(line.device().drain(500), QByteArray("^XA^FDLOT-42^FS^FD25/-7^FS(x)^XZ\r\n"));
    EXPECT_EQ(printed.lastValue("label_printed"), QStringLiteral("1")) << qPrintable(printed.out.join('\n'));
    EXPECT_EQ(printed.lastValue("label_no_file"), QStringLiteral("0"));
}

TEST_F(PanelHostSerialGadgets, APrintWithoutCommandFileIsAFailedWriteAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(build(HMI_LABEL_PRINTER_SAMPLE, {"labelPrinter"}));
    const HostRun refused = run({"--write", "label_print=1", "--watch", "label_no_file", "--duration", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("failed to write label_print")) << qPrintable(refused.err);
    EXPECT_EQ(refused.lastValue("label_no_file"), QStringLiteral("1"));
    EXPECT_TRUE(line.device().drain(300).isEmpty());
}

// The console host has no screen for the file dialog: loading a command
// file fails and the one there stays.
TEST_F(PanelHostSerialGadgets, LoadingACommandFileWithoutScreenFailsAndKeepsTheFile)
{
    ASSERT_NO_FATAL_FAILURE(build(HMI_LABEL_PRINTER_SAMPLE, {"labelPrinter"}));
    ASSERT_TRUE(app.writeFile("labelPrinter/labelPrinter_setting.prn", "old"));
    const HostRun refused = run({"--write", "label_set_file=1", "--watch", "label_set_file,label_no_file",
                                 "--duration", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("failed to write label_set_file")) << qPrintable(refused.err);
    EXPECT_EQ(refused.lastValue("label_set_file"), QStringLiteral("0"));
    EXPECT_EQ(refused.lastValue("label_no_file"), QStringLiteral("0"));
    QFile kept(app.filePath("labelPrinter/labelPrinter_setting.prn"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

TEST_F(PanelHostSerialGadgets, LampLevelsWrittenBecomeOneColourFrameEach)
{
    ASSERT_NO_FATAL_FAILURE(build(HMI_RGBLAMP_SAMPLE, {"rgblamp"}));
    const HostRun lit = run({"--write", "lamp_address=3", "--write", "lamp_red=200", "--write", "lamp_blue=50",
                             "--watch", "lamp_red,lamp_blue", "--duration", "1.5"});
    EXPECT_EQ(lit.exitCode, 0) << qPrintable(lit.err);
    // 3 + 6 + 160 + 200 = 369: checksum 71; with blue 50: A3.
    EXPECT_EQ(line.device().drain(500).toHex(), "a50603a0c80000715a"
                                                "a50603a0c80032a35a");
    EXPECT_EQ(lit.lastValue("lamp_red"), QStringLiteral("200")) << qPrintable(lit.out.join('\n'));
    EXPECT_EQ(lit.lastValue("lamp_blue"), QStringLiteral("50"));
}

TEST_F(PanelHostSerialGadgets, ACodeTheReaderSendsReachesItsTag)
{
    ASSERT_NO_FATAL_FAILURE(build(HMI_BARCODE_SAMPLE, {"barcode", "internal"}));
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", app.path(), "--watch", "barcode_code", "--duration", "5"});
    // The reader scans until the host has opened its line and shows the code.
    QElapsedTimer scanning;
    scanning.start();
    bool shown = false;
    while (!shown && !scanning.hasExpired(4500)) {
        ASSERT_TRUE(line.device().send("4006381333931\r"));
        shown = host.waitForValue("barcode_code", "4006381333931\r", 700);
    }
    EXPECT_TRUE(shown) << qPrintable(host.values("barcode_code").join('|'));
    const HostRun finished = host.finish();
    EXPECT_TRUE(finished.err.contains("link 63 reads a barcode reader")) << qPrintable(finished.err);
}
