// The numeric keypads driven from a panel's hardware keys, and on keypad
// panels, whose on-screen keys are hidden.

#include "messageboxrecorder.h"
#include "numinputpanel.h"
#include "platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace NumericKeypad;

namespace {

class NumericHardwareKeys : public ::testing::Test
{
protected:
    void SetUp() override { MessageBoxRecorder::clear(); }
    void TearDown() override { Platform::getInstance()->setModel(QString()); }

    void open(BaseSystem base)
    {
        keypad = std::make_unique<NumInputPanel>(base, UnsignedInt, 0, 4095, QSize(800, 480));
        keypad->show();
    }
    QString entry() const { return keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->text(); }

    std::unique_ptr<NumInputPanel> keypad;
    // Where key presses would go without the keypad.
    QLineEdit screenField;
};

TEST_F(NumericHardwareKeys, DecimalDigitsSignAndEnter)
{
    open(Decimal);
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    QTest::keyClicks(&screenField, QStringLiteral("12"));
    QTest::keyClick(&screenField, Qt::Key_Period);
    QTest::keyClick(&screenField, Qt::Key_Minus);
    EXPECT_EQ(entry(), "-12.");
    QTest::keyClick(&screenField, Qt::Key_Return);
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"out of range"});

    QTest::keyClicks(&screenField, QStringLiteral("40"));
    QTest::keyClick(&screenField, Qt::Key_Enter);
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "40");
    EXPECT_TRUE(screenField.text().isEmpty());
}

TEST_F(NumericHardwareKeys, OctalDigitsBypassTheBlankKeys)
{
    open(Octal);
    QTest::keyClick(&screenField, Qt::Key_Minus);
    EXPECT_TRUE(entry().isEmpty()) << "the sign key is disabled";
    QTest::keyClick(&screenField, Qt::Key_8);
    EXPECT_EQ(entry(), "8");
    QTest::keyClick(&screenField, Qt::Key_Return);
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"format is incorrect"});
}

TEST_F(NumericHardwareKeys, BcdLettersFollowTheirKeys)
{
    open(Bcd);
    QTest::keyClick(&screenField, Qt::Key_A);
    EXPECT_TRUE(entry().isEmpty()) << "A is disabled";
    QTest::keyClick(&screenField, Qt::Key_C);
    EXPECT_EQ(entry(), "C") << "a hidden key still types";
}

TEST_F(NumericHardwareKeys, KeypadPanelShowsOnlyEntryAndRange)
{
    Platform::getInstance()->setModel(QStringLiteral("K7-T"));
    Platform::getInstance()->setOrientation(0);
    Platform::getInstance()->setScreenSize(800, 480);
    keypad = std::make_unique<NumInputPanel>(Hexadecimal, UnsignedInt, 0, 255, QSize(800, 480));

    for (QPushButton *key : keypad->findChildren<QPushButton *>())
        EXPECT_TRUE(key->isHidden()) << key->objectName().toStdString();
    EXPECT_FALSE(keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->isHidden());
    EXPECT_FALSE(keypad->findChild<QLabel *>("max_label")->isHidden());
    EXPECT_EQ(keypad->minimumSize(), QSize(790, 73)) << "the range label's last line is y 63";

    keypad->show();
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    QTest::keyClicks(&screenField, QStringLiteral("ff"));
    QTest::keyClick(&screenField, Qt::Key_Return);
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "255");
}

} // namespace
