// Hardware keys reaching a shown keyboard through the application's filter.

#include "keyboardtesting.h"

#include "keyboardhandler.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

class HardwareKeysTest : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        keyboard = makeKeyboard();
        screenField.resize(100, 30);
        keyboard->show();
        buzzer.sounds.clear();
    }

    std::unique_ptr<InputPanel> keyboard;
    // Where key presses would go without the keyboard.
    QLineEdit screenField;
};

TEST_F(HardwareKeysTest, CharactersAreTypedAndNeverReachTheScreen)
{
    QTest::keyClicks(&screenField, QStringLiteral("7g;~"));
    QTest::keyClick(&screenField, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(&screenField, 'c');
    QTest::keyClick(&screenField, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(entry(*keyboard), QStringLiteral("7g;~AC-")) << "A to F always in upper case";
    EXPECT_TRUE(screenField.text().isEmpty());
    EXPECT_EQ(buzzer.sounds, QVector<int>(7, ButtonBuzzer::KeyboardKeySound).toList());
}

TEST_F(HardwareKeysTest, FunctionKeysClickTheirOnScreenKeys)
{
    QSignalSpy generated(keyboard.get(), &InputPanel::characterGenerated);
    QTest::keyClicks(&screenField, QStringLiteral("abc"));
    QTest::keyClick(&screenField, Qt::Key_Backspace);
    EXPECT_EQ(entry(*keyboard), QStringLiteral("AB"));
    QTest::keyClick(&screenField, Qt::Key_Delete);
    EXPECT_TRUE(entry(*keyboard).isEmpty());
    QTest::keyClicks(&screenField, QStringLiteral("42"));
    QTest::keyClick(&screenField, Qt::Key_Enter);
    ASSERT_EQ(generated.size(), 1);
    EXPECT_EQ(generated.first().first().toString(), QStringLiteral("42"));
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(buzzer.sounds.size(), 8) << "one beep per handled key, none from the on-screen clicks";

    QTest::keyClick(&screenField, 'x');
    EXPECT_EQ(screenField.text(), QStringLiteral("x")) << "a closed keyboard takes no keys";
}

TEST_F(HardwareKeysTest, ReturnAndEscapeActAsTheirKeys)
{
    QSignalSpy closed(keyboard.get(), &InputPanel::closeWidget);
    QTest::keyClick(&screenField, Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
    keyboard->show();
    QSignalSpy generated(keyboard.get(), &InputPanel::characterGenerated);
    QTest::keyClick(&screenField, Qt::Key_Return);
    EXPECT_EQ(generated.size(), 1);
}

TEST_F(HardwareKeysTest, TheSpaceBarAndUnknownKeysPassOn)
{
    QTest::keyClick(&screenField, Qt::Key_Space);
    QTest::keyClick(&screenField, Qt::Key_F5);
    EXPECT_TRUE(entry(*keyboard).isEmpty());
    EXPECT_EQ(screenField.text(), QStringLiteral(" "));
    EXPECT_TRUE(buzzer.sounds.isEmpty());
}

TEST_F(HardwareKeysTest, AModalWidgetTakesTheKeysItself)
{
    QDialog box;
    box.setModal(true);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    QTest::keyClick(&screenField, '5');
    box.hide();
    EXPECT_TRUE(entry(*keyboard).isEmpty());
    QTest::keyClick(&screenField, '5');
    EXPECT_EQ(entry(*keyboard), QStringLiteral("5"));
}

TEST_F(HardwareKeysTest, AKeyValueWithADisabledKeyIsSwallowedWithABeep)
{
    // The handler knows the "CLR" key of the sign page, the last one made.
    for (QPushButton *clear : keyboard->findChildren<QPushButton *>()) {
        if (KeyTable::keyValue(clear) == QStringLiteral("CLR"))
            clear->setEnabled(false);
    }
    keyboard->appendKey(QStringLiteral("Z"));
    QTest::keyClick(&screenField, Qt::Key_Delete);
    EXPECT_EQ(entry(*keyboard), QStringLiteral("Z"));
    EXPECT_EQ(buzzer.sounds.size(), 1);
    EXPECT_TRUE(screenField.text().isEmpty());
}

TEST(KeyBoardHandler, NumericKeypadsMapKeysToTheirKeyValues)
{
    // A stand-in for a keypad: a keyboard that reports a numeric kind.
    class Keypad : public InputPanel
    {
    public:
        explicit Keypad(int type) : m_type(type) {}
        int checkType() const override { return m_type; }

    private:
        int m_type;
    };
    const struct
    {
        int type;
        int key;
        const char *value;
        bool typed;
    } cases[] = {
        {1, Qt::Key_5, "", true},        {1, Qt::Key_Minus, "-", false}, {1, Qt::Key_Period, ".", false},
        {1, Qt::Key_C, "", false},       {2, Qt::Key_C, "C", false},     {2, Qt::Key_G, "", false},
        {2, Qt::Key_Enter, "ENT", false}, {1, Qt::Key_Delete, "CLR", false}, {3, Qt::Key_Space, "", false},
        {4, Qt::Key_Period, "", true},   {7, Qt::Key_5, "", false},      {7, Qt::Key_Escape, "", false},
    };
    for (const auto &c : cases) {
        Keypad keypad(c.type);
        KeyBoardHandler handler(&keypad);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString(QChar(c.key)));
        QString value;
        EXPECT_EQ(handler.filterKey(&press, value), c.typed) << c.type << " " << c.key;
        EXPECT_EQ(value, QLatin1String(c.value)) << c.type << " " << c.key;
    }
}

} // namespace
