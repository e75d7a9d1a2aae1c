/*
 * Drives AddMultipleTagsPanel through its child widgets, which are looked up by object name, and
 * compares the result with what the panel's getters report. CountingPanel overrides the protected
 * hook toolTipChanged, so a test can count how often a change reaches a subclass. Panels are built
 * anew for each test, and in the table test for each row, so neither settings nor counts carry
 * over.
 */
#include "addmultipletagspanel.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the calls of the hook a subclass overrides.
class CountingPanel : public AddMultipleTagsPanel
{
public:
    int changes = 0;

protected:
    void toolTipChanged() override { ++changes; }
};

void click(QAbstractButton *button)
{
    button->click();
}

// A missing child is recorded with its name and the null pointer is still returned. EXPECT_NE is
// used because the fatal ASSERT form compiles only in functions that return void.
template<typename Child>
Child *child(const QWidget *panel, const char *name)
{
    auto *found = panel->findChild<Child *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST(AddMultipleTagsPanel, ANewPanelShowsItsDefaults)
{
    AddMultipleTagsPanel panel;
    EXPECT_EQ(panel.prefix(), QStringLiteral("T"));
    EXPECT_EQ(panel.suffix(), QString());
    EXPECT_TRUE(panel.isSequential());
    EXPECT_FALSE(panel.isSameAsPLCAddress());
    EXPECT_EQ(panel.numberOfDigits(), 2);
    EXPECT_EQ(panel.startAt(), 1);
    EXPECT_EQ(panel.addressIncrement(), 1);
    EXPECT_EQ(child<QSpinBox>(&panel, "totalTagsSpinBox")->value(), 16);
    EXPECT_EQ(child<QSpinBox>(&panel, "totalTagsSpinBox")->maximum(), 65535);
    EXPECT_EQ(child<QSpinBox>(&panel, "startAtSpinBox")->maximum(), 999);
    auto *text = child<QTextEdit>(&panel, "toolTipTextEdit");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Add Multiple Tags Panel"));
}

TEST(AddMultipleTagsPanel, TheTwoNumberingsExcludeEachOther)
{
    AddMultipleTagsPanel panel;
    panel.show();
    auto *sequential = child<QRadioButton>(&panel, "sequentialRadioButton");
    auto *plcAddress = child<QRadioButton>(&panel, "sameAsPLCAddressRadioButton");
    click(plcAddress);
    EXPECT_TRUE(panel.isSameAsPLCAddress());
    EXPECT_FALSE(panel.isSequential());
    click(sequential);
    EXPECT_TRUE(panel.isSequential());
    EXPECT_FALSE(panel.isSameAsPLCAddress());
    // The setter has to move the check mark as well, so the other radio button is read directly
    // here.
    panel.setSameAsPLCAddress(true);
    EXPECT_FALSE(sequential->isChecked());
}

TEST(AddMultipleTagsPanel, EverySettingButTheTotalCallsTheHookOncePerSignal)
{
    struct Case
    {
        const char *what;
        std::function<void(QWidget *)> change;
        int calls;
    };
    // The typed rows expect two calls because keyClicks sends two separate keys. "sequential" is
    // already checked on a new panel, so its one call must come from the click and not from a
    // change of state. "unchanged increment" sets the default 1 again, which changes nothing,
    // while "total" does change its value, from 16 to 100, and must still leave the hook alone.
    const Case cases[] = {
        {"prefix", [](QWidget *p) { QTest::keyClicks(child<QLineEdit>(p, "prefixLineEdit"), "ag"); }, 2},
        {"suffix", [](QWidget *p) { QTest::keyClicks(child<QLineEdit>(p, "postfixLineEdit"), "_x"); }, 2},
        {"sequential", [](QWidget *p) { click(child<QRadioButton>(p, "sequentialRadioButton")); }, 1},
        {"plc address", [](QWidget *p) { click(child<QRadioButton>(p, "sameAsPLCAddressRadioButton")); }, 1},
        {"digits", [](QWidget *p) { child<QSpinBox>(p, "numberOfDigitsSpinBox")->setValue(5); }, 1},
        {"start", [](QWidget *p) { child<QSpinBox>(p, "startAtSpinBox")->stepUp(); }, 1},
        {"increment", [](QWidget *p) { child<QSpinBox>(p, "addressIncrementSpinBox")->setValue(4); }, 1},
        {"unchanged increment", [](QWidget *p) { child<QSpinBox>(p, "addressIncrementSpinBox")->setValue(1); }, 0},
        {"total", [](QWidget *p) { child<QSpinBox>(p, "totalTagsSpinBox")->setValue(100); }, 0},
    };
    for (const Case &c : cases) {
        CountingPanel panel;
        panel.show();
        c.change(&panel);
        EXPECT_EQ(panel.changes, c.calls) << c.what;
    }
}
