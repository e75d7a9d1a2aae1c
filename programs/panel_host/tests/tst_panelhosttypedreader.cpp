// A reader that types like a keyboard, in the host's window: the sample with
// only such a reader configured (no barcode link), its codes typed as key
// clicks on the window.
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanel.h"
#include "ktextinputdisplay.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void typeCode(QWidget *window, const char *code)
{
    QTest::keyClicks(window, code);
    QTest::keyClick(window, Qt::Key_Return);
}

TEST(PanelHostTypedReader, CodesTypedAtTheWindowReachTheTagUnlessTheKeyboardIsOpen)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    ASSERT_TRUE(sample.project.add(QStringLiteral(HMI_SAMPLE_TYPED_READER))) << qPrintable(sample.project.error());

    HostOptions options;
    options.watchedTags = QStringList{"typed_code"};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("go to the serial input service")) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("scannerButton", 100));
    auto *typed = host.shown<KTextInputDisplay>("typedCode");
    ASSERT_NE(typed, nullptr);

    typeCode(host.window(), "PART-7");
    EXPECT_TRUE(waitUntil([&] { return typed->text() == "PART-7"; }, 3000)) << qPrintable(typed->text());
    EXPECT_TRUE(waitUntil([&] { return host.latestValues().value("typed_code") == "PART-7"; }))
        << qPrintable(host.out());
    // A shorter code after a longer one: the rest of the tag is cleared.
    typeCode(host.window(), "Q1");
    EXPECT_TRUE(waitUntil([&] { return typed->text() == "Q1"; }, 3000)) << qPrintable(typed->text());

    // With the keyboard open, typing is the keyboard's.
    auto *code = host.shown<KTextInputDisplay>("scanText");
    ASSERT_NE(code, nullptr);
    QTest::mouseClick(code, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return InProcessHost::shownKeyboard() != nullptr; }));
    auto *entry = InProcessHost::shownKeyboard()->findChild<QLineEdit *>();
    ASSERT_NE(entry, nullptr);
    QTest::keyClicks(host.window(), "XYZ");
    EXPECT_EQ(entry->text(), "XYZ");
    // Return enters it into the code's input.
    QTest::keyClick(host.window(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return code->text() == "XYZ"; }, 3000)) << qPrintable(code->text());
    EXPECT_EQ(typed->text(), "Q1");
    host.shutDown();
}

} // namespace
