// Keypad panels: the model test, the shrunk keyboard and the keypad LED.

#include "keyboardtesting.h"

#include "keypadpanel.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace {

using Requests = QList<QPair<unsigned long, int>>;

// The cases fix the rule: a capital "K", then any number of digits (even none), then a hyphen,
// anywhere in the name. "PanelK-" and "X K3-" pass, while "KA-1" fails on the letter before its
// hyphen and "K7" for want of one.
TEST_F(KeyboardTest, KeypadModelsAreToldByTheirName)
{
    const struct
    {
        const char *model;
        bool keypad;
    } cases[] = {
        {"K7-Pro", true}, {"ZK12-ab", true}, {"PanelK-", true}, {"K-", true},  {"k7-Pro", false},
        {"KA-1", false},  {"K7", false},     {"", false},       {"X K3-", true}, {"KK-x", true},
    };
    for (const auto &c : cases) {
        Platform::getInstance()->setModel(QLatin1String(c.model));
        EXPECT_EQ(KeypadPanel::isKeypadModel(), c.keypad) << c.model;
    }
}

TEST_F(KeyboardTest, AKeypadPanelKeepsOnlyTheEntryLineAndLabels)
{
    const struct
    {
        int orientation;
        // Each width is 10 below a side of the 800X480 panel: 790 for orientations 0 and 2, 470
        // for 1 and 3.
        QSize size;
    } cases[] = {{0, {790, 50}}, {1, {470, 50}}, {2, {790, 50}}, {3, {470, 50}}};
    for (const auto &c : cases) {
        Platform::getInstance()->setPanelSettings(QStringLiteral("K7-Pro"), c.orientation, QStringLiteral("800X480"));
        QWidget form;
        auto *entryLine = new QLineEdit(&form);
        entryLine->setGeometry(0, 0, 300, 41);
        auto *label = new QLabel(&form);
        label->setGeometry(300, 0, 100, 20);
        auto *keys = new QWidget(&form);
        keys->setGeometry(0, 41, 800, 200);
        // isVisible is false for children of an unshown form, so the form must be shown before the
        // checks below mean anything.
        form.show();
        KeypadPanel::hideKeyButtons(&form);
        EXPECT_EQ(form.size(), c.size) << c.orientation;
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        EXPECT_TRUE(entryLine->isVisible());
        EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(keys->isVisible());
    }
}

TEST_F(KeyboardTest, AKeypadPanelsKeyboardHidesItsKeysAndLightsTheLed)
{
    Platform::getInstance()->setPanelSettings(QStringLiteral("K10-A"), 0, QStringLiteral("1024X600"));
    auto keyboard = makeKeyboard({1024, 600});
    EXPECT_EQ(keyboard->minimumSize().width(), 1014);
    EXPECT_LT(keyboard->minimumSize().height(), 80);
    // The keyboard is not shown yet, so isVisible would be false in any case; isHidden tells that
    // the stack itself was hidden.
    EXPECT_TRUE(keyboard->findChild<QStackedWidget *>()->isHidden());
    EXPECT_TRUE(bridge.requests().isEmpty());

    keyboard->show();
    EXPECT_EQ(bridge.requests(), Requests({{0x1026, 1}, {0x1009, 255}}));
    keyboard->appendKey(QStringLiteral("1"));
    QLineEdit screenField;
    QTest::keyClick(&screenField, Qt::Key_Return);
    EXPECT_FALSE(keyboard->isVisible()) << "the hidden ENT key still works";
    // The list keeps growing: the two requests from show come first, then the two that closing
    // adds, in this order.
    EXPECT_EQ(bridge.requests(), Requests({{0x1026, 1}, {0x1009, 255}, {0x1026, 0}, {0x1009, 0}}));
}

TEST_F(KeyboardTest, OtherPanelsLeaveTheLedAlone)
{
    auto keyboard = makeKeyboard();
    keyboard->show();
    keyboard->close();
    EXPECT_TRUE(bridge.requests().isEmpty());
    // After close nothing is visible, so this asks whether the stack would appear along with its
    // keyboard.
    EXPECT_TRUE(keyboard->findChild<QStackedWidget *>()->isVisibleTo(keyboard.get()));
}

} // namespace
