// The Miscellaneous page and the display settings that start-up applies:
// mouse, buzzer, orientation, screen saver, brightness and the clock.
#include "machinechanges.h"
#include "pages/miscsettingspage.h"
#include "settingswindow.h"
#include "widgets/radiobutton.h"

#include <QComboBox>
#include <QDateTimeEdit>

namespace {

// Opens the page on a given bios.ini, with programs recorded instead of run and a clock that the
// test moves by hand. Results are read from the controls, the stored keys and the recorded
// commands.
class MiscPageTest : public SettingsWindowTest
{
protected:
    void openMisc(const QByteArray &ini)
    {
        makeWindow(ini);
        // Start-up has already run xset and xrandr; clearing here leaves just what the page itself
        // does.
        tools.clear();
        openPage("Miscellaneous:6");
        ASSERT_EQ(window->currentPage(), BiosInterface::MiscellaneousPage);
    }

    // The name is put together from the row: "mouse" and true give mouse_first_radioButton. The
    // first button means Enable, or landscape in the orientation row.
    RadioButton *choice(const char *row, bool first) const
    {
        return child<RadioButton>(QByteArray(row) + (first ? "_first_radioButton" : "_second_radioButton"));
    }
    void pick(const char *row, bool first)
    {
        RadioButton *button = choice(row, first);
        // Clicks near the left edge, because the default spot is the widget's centre, which need
        // not lie on the part of a radio button that reacts.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
        ASSERT_TRUE(button->isChecked()) << row;
    }
    QComboBox *screenSaving() const { return child<QComboBox>("screen_saving_comboBox"); }
    QComboBox *brightness() const { return child<QComboBox>("brightness_comboBox"); }
    QDateTimeEdit *clockRow() const { return child<QDateTimeEdit>("time_dateTimeEdit"); }
};

TEST_F(MiscPageTest, StartUpAppliesTheStoredDisplaySettings)
{
    // The stored screen saver time is in minutes and xset takes seconds: 15 gives 900. No key, 0
    // and a text that is no number all switch the saver off. Orientation is read without regard to
    // case or surrounding blanks.
    const struct
    {
        QByteArray ini;
        QStringList saver;
        QString rotation;
        QString level;
    } cases[] = {
        {"", {"xset", "-dpms", "s", "noexpose"}, "normal", "1"},
        {"app.screensaving=15\n", {"xset", "s", "900"}, "normal", "1"},
        {"app.screensaving=0\n", {"xset", "-dpms", "s", "noexpose"}, "normal", "1"},
        {"app.screensaving=soon\n", {"xset", "-dpms", "s", "noexpose"}, "normal", "1"},
        {"app.orientation= VERTICAL \n", {"xset", "-dpms", "s", "noexpose"}, "left", "1"},
        {"app.orientation=upside\n", {"xset", "-dpms", "s", "noexpose"}, "left", "1"},
        {"app.orientation=Horizontal\n", {"xset", "-dpms", "s", "noexpose"}, "normal", "1"},
        {"bios.brightness=0.55\n", {"xset", "-dpms", "s", "noexpose"}, "normal", "0.55"},
    };
    for (const auto &c : cases) {
        // Commands pile up from one window to the next; cleared before each start, the positions
        // below count from this start-up.
        tools.clear();
        makeWindow(c.ini);
        const QList<QStringList> run = tools.commands();
        // After the output listing: screen saver, brightness, rotation.
        ASSERT_GE(run.size(), 4) << c.ini.constData();
        EXPECT_EQ(run.at(0), QStringList({"xrandr", "-q"}));
        EXPECT_EQ(run.at(1), c.saver) << c.ini.constData();
        EXPECT_EQ(run.at(2), QStringList({"xrandr", "--output", "LVDS-1", "--brightness", c.level}))
            << c.ini.constData();
        EXPECT_EQ(run.at(3), QStringList({"xrandr", "--output", "LVDS-1", "--rotate", c.rotation}))
            << c.ini.constData();
    }
}

// On a PC the start-up leaves the PC's own display as it is: the screen
// saver, the brightness and the rotation are only told.
TEST_F(MiscPageTest, OffThePanelStartUpOnlyTellsTheDisplaySettings)
{
    // Holds until the end of the test, so the whole start-up runs as on a PC.
    const MachineChanges::Scope offThePanel(false);
    QStringList told;
    MachineChanges::setListener([&told](const QString &change) { told << change; });
    tools.clear();
    makeWindow("app.orientation=vertical\nbios.brightness=0.2\napp.screensaving=15\n");
    // The listener refers to a local list, so it is taken off before that list goes out of scope.
    MachineChanges::setListener({});
    // The query changes nothing on the display and therefore still runs.
    EXPECT_EQ(tools.commands().value(0), QStringList({"xrandr", "-q"}));
    for (const QStringList &command : tools.commands())
        EXPECT_FALSE(MachineChanges::changesMachine(command.first(), command.mid(1))) << qPrintable(command.join(' '));
    // Each change is told as its command line, with the values already worked out: 15 minutes
    // appear as 900 seconds.
    for (const char *change : {"xset s 900", "xrandr --output LVDS-1 --brightness 0.2",
                               "xrandr --output LVDS-1 --rotate left"})
        EXPECT_TRUE(told.contains(change)) << change << " in " << qPrintable(told.join(" | "));
}

TEST_F(MiscPageTest, TheControlsShowTheStoredKeys)
{
    // An orientation of "upside" shows as landscape here, although start-up turns the display left
    // for it. Brightness is a fraction shown in percent, 0.3 as "30%", and both 1 and a missing
    // key read as "Full Light".
    const struct
    {
        QByteArray ini;
        bool mouse;
        bool buzzer;
        bool landscape;
        QString saver;
        QString level;
    } cases[] = {
        // Without keys both read Disable, though the page was built on Enable.
        {"", false, false, true, "Close", "Full Light"},
        {"app.mouse=1\napp.buzzer=1\napp.orientation=vertical\n", true, true, false, "Close", "Full Light"},
        {"app.orientation= VERTICAL \napp.screensaving=20\nbios.brightness=0.3\n", false, false, false, "20 Mins",
         "30%"},
        {"app.orientation=upside\napp.screensaving=60\nbios.brightness=0\n", false, false, true, "60 Mins", "0%"},
        {"app.screensaving=0\nbios.brightness=1\n", false, false, true, "Close", "Full Light"},
    };
    for (const auto &c : cases) {
        openMisc(c.ini);
        EXPECT_EQ(choice("mouse", true)->isChecked(), c.mouse) << c.ini.constData();
        // Checked apart from the first button, since a row with neither button checked would
        // otherwise pass as Disable.
        EXPECT_EQ(choice("mouse", false)->isChecked(), !c.mouse) << c.ini.constData();
        EXPECT_EQ(choice("buzzer", true)->isChecked(), c.buzzer) << c.ini.constData();
        EXPECT_EQ(choice("orientation", true)->isChecked(), c.landscape) << c.ini.constData();
        EXPECT_EQ(screenSaving()->currentText(), c.saver) << c.ini.constData();
        EXPECT_EQ(brightness()->currentText(), c.level) << c.ini.constData();
    }
}

TEST_F(MiscPageTest, AValueThatNoEntryOffersKeepsTheChoiceButReachesTheDisplay)
{
    openMisc("app.screensaving=15\nbios.brightness=0.55\n");
    // Neither 15 minutes nor 0.55 is in the lists. The indexes set here stand for "30 Mins" and
    // "80%"; on reopening no entry matches the stored values, so both choices stay.
    screenSaving()->setCurrentIndex(4);
    brightness()->setCurrentIndex(2);
    pressTitleBar("cancel");
    openPage("Miscellaneous:6");
    EXPECT_EQ(screenSaving()->currentText(), "30 Mins");
    EXPECT_EQ(brightness()->currentText(), "80%");
    // Yields an empty list when xset was not run at all.
    EXPECT_EQ(tools.commandsOf("xset").value(0), QStringList()) << "the page applies nothing until saved";
}

TEST_F(MiscPageTest, ASaveStoresTheKeysAndAppliesThemWithoutTouchingTheClock)
{
    // The debug key belongs to no control of this page and has to survive the save.
    openMisc("app.mouse=1\napp.screensaving=10\nbios.debug=0\n");
    pick("mouse", false);
    pick("buzzer", true);
    pick("orientation", false);
    screenSaving()->setCurrentIndex(0);
    brightness()->setCurrentIndex(3);
    // Five seconds pass with the page open; the clock moving by itself must not lead to a date
    // command.
    time.advance(5000);
    tools.clear();
    pressTitleBar("ok");

    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    // "Close" and a disabled mouse remove their keys.
    EXPECT_EQ(root.read("bios.ini"), "app.buzzer=1\napp.orientation=vertical\nbios.brightness=0.7\nbios.debug=0\n");
    // A save turns the display before it sets the brightness, the reverse of the order at
    // start-up.
    EXPECT_EQ(tools.commands(), QList<QStringList>({{"xset", "-dpms", "s", "noexpose"},
                                                    {"xrandr", "--output", "LVDS-1", "--rotate", "left"},
                                                    {"xrandr", "--output", "LVDS-1", "--brightness", "0.7"}}));
}

TEST_F(MiscPageTest, AnEditedTimeSetsTheSystemClockThenTheHardwareClock)
{
    openMisc("");
    // As the operator sets it: 5 March, 14:07.
    clockRow()->setDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 2)));
    screenSaving()->setCurrentIndex(1);
    tools.clear();
    pressTitleBar("ok");
    const QList<QStringList> run = tools.commands();
    // Screen saver, rotation and brightness come first, then the two clock commands.
    ASSERT_EQ(run.size(), 5);
    // The argument is month, day, hour, minute and year: 03 05 14 07 2026. The two seconds are
    // dropped.
    EXPECT_EQ(run.at(3), QStringList({"date", "030514072026"}));
    // Copies the system time to the hardware clock, so it has to come after date.
    EXPECT_EQ(run.at(4), QStringList({"hwclock", "-w"}));
    EXPECT_EQ(root.read("bios.ini"), "app.orientation=horizontal\napp.screensaving=5\nbios.brightness=1\n");
}

TEST_F(MiscPageTest, TheClockRowRunsWhileThePageIsOpenAndTheEditRunsOnWithIt)
{
    openMisc("");
    EXPECT_EQ(clockRow()->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30)));
    time.advance(3000);
    EXPECT_EQ(clockRow()->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 33)));
    EXPECT_FALSE(window->miscSettingsPage()->timeEdited()) << "the ticks are no edit";

    // The edited time runs on: 61 seconds after 23:59:00 on 31 December 2027 it is 00:00:01 on 1
    // January 2028, which gives 010100002028.
    clockRow()->setDateTime(QDateTime(QDate(2027, 12, 31), QTime(23, 59, 0)));
    time.advance(61000);
    tools.clear();
    pressTitleBar("ok");
    EXPECT_EQ(tools.commandsOf("date"), QList<QStringList>({{"date", "010100002028"}}));

    // Closed, the row stands still; opened again, it shows the clock anew.
    time.advance(5000);
    openPage("Miscellaneous:6");
    // The test's clock began at 14:07:30 and has moved by 3, 61 and 5 seconds, 69 in all. The date
    // command was just recorded, so the edited time has not reached it.
    EXPECT_EQ(clockRow()->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 8, 39)));
    EXPECT_FALSE(window->miscSettingsPage()->timeEdited());
}

} // namespace
