// The sample's "Scanner" screen in the host's window: the sample with its
// barcode reader added, the reader played by the test scanner on a
// pseudo-terminal below the host's root folder, and the pictures of the
// codes served by a file server of the test.
#include "fakescanner.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "kstaticpicture.h"
#include "ktextinputdisplay.h"
#include "modbustestslave.h"
#include "scopedrootfolder.h"
#include "simplefileserver.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString keyboardEntry()
{
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    InputPanel *panel = context ? context->currentVisibleInputPanel() : nullptr;
    auto *entry = panel ? panel->findChild<QLineEdit *>() : nullptr;
    return entry ? entry->text() : QString();
}

TEST(PanelHostScanner, AScanShowsItsCodeItsWordsAndItsPictureOrGoesIntoTheOpenKeyboard)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ScopedRootFolder hostRoot(root.path());
    FakeScanner scanner;
    ASSERT_TRUE(scanner.isOpen()) << qPrintable(scanner.lastError());
    ASSERT_TRUE(scanner.linkBelow(root.path(), "ttyO1"));
    SimpleFileServer pictures(QStringLiteral(HMI_SCANNER_PICTURES));
    ASSERT_TRUE(pictures.listen());

    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(project.add(QStringLiteral(HMI_SAMPLE_SCANNER), {{"SCAN_FILE_PORT", QString::number(pictures.port())}}))
        << qPrintable(project.error());
    // The test scanner's driver stands in for the reader's.
    ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath("drivers/libtest_scanner_drv.so"),
                            project.app().filePath("drivers/libbarcode.so")));

    HostOptions options;
    options.watchedTags = QStringList{"scan_word1", "scan_word2"};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("link 100 reads a barcode reader")) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("scannerButton", 100));
    auto *code = host.shown<KTextInputDisplay>("scanText");
    auto *picture = host.shown<KStaticPicture>("scanPicture");
    ASSERT_TRUE(code && picture);
    const auto heading = [picture] {
        return picture->pixmap().isNull() ? QColor() : picture->pixmap().toImage().pixelColor(100, 5);
    };

    ASSERT_TRUE(scanner.scan("PART-2"));
    EXPECT_TRUE(waitUntil([&] { return code->text() == "PART-2"; }, 3000)) << qPrintable(code->text());
    // The picture of PART-2 has a green heading.
    EXPECT_TRUE(waitUntil([&] { return heading() == QColor(0x2f, 0x8c, 0x3c); }, 3000)) << qPrintable(host.err());
    // "PA" and "RT", each a little-endian word.
    EXPECT_TRUE(waitUntil([&] {
        const QStringList values = host.printedValues();
        return values.contains("16720") && values.contains("21586");
    })) << qPrintable(host.out());

    // With the keyboard open, the next code is its entry and no tag's.
    QTest::mouseClick(code, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] {
        auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
        return context && context->currentVisibleInputPanel();
    }));
    ASSERT_TRUE(scanner.scan("PART-3"));
    EXPECT_TRUE(waitUntil([] { return keyboardEntry() == "PART-3"; }, 3000)) << qPrintable(keyboardEntry());
    EXPECT_EQ(code->text(), "PART-2");
    // The picture still follows the code.
    EXPECT_TRUE(waitUntil([&] { return heading() == QColor(0x28, 0x46, 0xb4); }, 3000));
    EXPECT_EQ(pictures.requests(), QStringList({"PART-2", "PART-3"}));
    host.shutDown();
}

} // namespace
