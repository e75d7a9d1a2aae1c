// The settings window offscreen, on a stepped clock, with a runner that
// answers as the panel's display and touch tools would.
#include "biosinterface.h"
#include "biosroot.h"
#include "clock.h"
#include "commandrunner.h"
#include "machinechanges.h"
#include "widgets/settingsbutton.h"
#include "widgets/startingapplicationaniationbutton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// LVDS-1 is the only right answer here: VGA-0 is disconnected, and HDMI-2 is connected but stands
// after the empty line. Reading on past that line would choose HDMI-2.
const QByteArray xrandrListing = "Screen 0: minimum 320 x 200, current 1024 x 768\n"
                                 "VGA-0 disconnected (normal left inverted right x axis y axis)\n"
                                 "LVDS-1 connected 1024x768+0+0 (normal left inverted right) 0mm x 0mm\n"
                                 "   1024x768      60.00*+\n"
                                 "\n"
                                 "HDMI-2 connected 800x600+0+0\n";

// The display and touch tools of the panel: xrandr lists its outputs,
// xinput its devices and the touch button's state as the test sets it.
class PanelTools : public RecordingCommandRunner
{
public:
    PanelTools()
    {
        answer("xrandr", xrandrListing);
        // The touch device has quotes inside its name, so a command put together as one shell
        // string would not pass it on unharmed.
        answer("xinput", "Virtual core pointer\nPenMount USB \"2\" Touch\nAT keyboard\n");
    }

    // Takes effect from the next state query on; a test sets it between two steps of the clock to
    // press or release.
    void setButton(const QByteArray &state) { m_button = state; }
    // Told when the launcher runs, while it runs.
    std::function<void()> whileLauncherRuns;

    // Compares program and arguments together, so {"xCal"} counts only the runs of xCal without
    // arguments.
    int count(const QStringList &command) const { return commands().count(command); }
    // Counts the runs of a program whatever its arguments, which makes it the right check that a
    // program did not run at all.
    int countProgram(const QString &program) const
    {
        int n = 0;
        for (const QStringList &command : commands())
            n += command.value(0) == program;
        return n;
    }

protected:
    Result runProgramSeparately(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        // The base class comes first so that the command is recorded even when its answer is
        // replaced below.
        Result result = RecordingCommandRunner::runProgramSeparately(program, arguments, timeoutMs);
        // Only the state query gets the button's state; other xinput calls, such as the device
        // search, keep the list set in the constructor.
        if (program == "xinput" && arguments.value(0) == "query-state")
            result.output = "2 classes :\nButtonClass\n\tbutton[1]=" + m_button + "\n\tbutton[2]=up\n";
        // The hook runs before this call returns, so it sees the window as it is while the
        // launcher is still being waited for.
        if (program == "/bin/sh" && whileLauncherRuns)
            whileLauncherRuns();
        return result;
    }

private:
    // Released at the start, so tests that have nothing to do with touching never set off the
    // display rescue.
    QByteArray m_button = "up";
};

// The window is not a member here: each test holds its own, made after the root, clock, scope and
// tools and destroyed before them. It needs them from its constructor on, so they must outlive it.
class BiosWindow : public ::testing::Test
{
protected:
    // A null ini leaves bios.ini as it is, while an empty but not null one, such as "", writes an
    // empty file. Tests that make several windows share one root, so a file from an earlier window
    // stays until it is replaced.
    std::unique_ptr<BiosInterface> makeWindow(const QByteArray &ini = QByteArray())
    {
        if (!ini.isNull())
            root.write("bios.ini", ini);
        return std::make_unique<BiosInterface>();
    }

    QStringList launcher() const { return {"/bin/sh", BiosFolder::file("runapp.sh")}; }

    BiosRoot root;
    SteppedClock time;
    // As on the panel: the display tools reach the recorder.
    MachineChanges::Scope asOnThePanel{true};
    PanelTools tools;
};

TEST_F(BiosWindow, StartUpFindsTheLastConnectedOutputBeforeTheFirstEmptyLine)
{
    // The window is never shown in this test: the constructor alone looks for the output, and
    // xrandr is the first command it runs.
    auto window = makeWindow();
    EXPECT_EQ(window->displayOutputName(), "LVDS-1");
    EXPECT_EQ(tools.commands().value(0), QStringList({"xrandr", "-q"}));
    EXPECT_EQ(window->currentPage(), BiosInterface::CountDownPage);
}

TEST_F(BiosWindow, WithoutATapTheLauncherRunsAfterSixSecondsAndPageOneShowsWhenItReturns)
{
    auto window = makeWindow();
    // Minus one is no page of the window, so the check below also fails if the hook was never
    // called.
    int pageWhileRunning = -1;
    tools.whileLauncherRuns = [&] { pageWhileRunning = window->currentPage(); };
    window->show();
    auto *countDown = window->findChild<StartingApplicationAniationButton *>();
    ASSERT_TRUE(countDown);
    EXPECT_EQ(countDown->count(), 5);

    time.advance(1000);
    EXPECT_EQ(countDown->count(), 4);
    // The clock now stands at 5950 ms. The count has been at 0 since about five seconds, but zero
    // is still shown for its own second before the launcher starts.
    time.advance(4950);
    EXPECT_EQ(countDown->count(), 0);
    EXPECT_EQ(tools.count(launcher()), 0);
    EXPECT_EQ(window->currentPage(), BiosInterface::CountDownPage);

    // This takes the clock to 6050 ms, just past the sixth second.
    time.advance(100);
    EXPECT_EQ(tools.count(launcher()), 1);
    // The page is changed before the launcher starts, not after it ends, so the main page is
    // already current while the launcher runs.
    EXPECT_EQ(pageWhileRunning, BiosInterface::MainSettingsPage);
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    // Ten more seconds show that the count-down does not start over once the launcher has
    // returned.
    time.advance(10000);
    EXPECT_EQ(tools.count(launcher()), 1);
}

TEST_F(BiosWindow, ATapBeforeZeroOpensTheSettingsAndTheLauncherNeverRuns)
{
    auto window = makeWindow();
    window->show();
    auto *countDown = window->findChild<StartingApplicationAniationButton *>();
    ASSERT_TRUE(countDown);
    time.advance(3000);
    QTest::mouseClick(countDown, Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_FALSE(countDown->isCounting());
    // Far beyond the six seconds at which an untouched count-down would have started the launcher.
    time.advance(10000);
    EXPECT_EQ(tools.count(launcher()), 0);
}

TEST_F(BiosWindow, TheHomeKeyButtonStandsOnlyAtADebugLevelAboveZeroAndOpensPageTen)
{
    const struct
    {
        // "yes" is not a number and counts like level 0, and so does an empty file without the
        // key.
        QByteArray ini;
        bool placed;
    } cases[] = {{"", false}, {"bios.debug=0\n", false}, {"bios.debug=yes\n", false}, {"bios.debug=1\n", true}};
    for (const auto &c : cases) {
        auto window = makeWindow(c.ini);
        window->show();
        auto *homeKey = window->findChild<SettingsButton *>("Home Key:10");
        ASSERT_TRUE(homeKey);
        // The button exists at any debug level and is only hidden, so finding it proves nothing.
        // Its own hidden flag is asked because isVisible would also be false while the main page
        // is still behind the count-down.
        EXPECT_EQ(!homeKey->isHidden(), c.placed) << c.ini.constData();
        if (!c.placed)
            continue;
        // The main page can only be used after the count-down has been tapped away.
        QTest::mouseClick(window->findChild<StartingApplicationAniationButton *>(), Qt::LeftButton);
        ASSERT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
        QTest::mouseClick(homeKey, Qt::LeftButton);
        EXPECT_EQ(window->currentPage(), BiosInterface::HomeKeyPage);
        // OK saves nothing here and goes back to the main page.
        const auto ok = window->findChildren<SettingsButton *>("ok");
        // Several pages have a button named "ok", and findChildren returns those of hidden pages
        // too; the visible one belongs to the page shown.
        auto visibleOk = std::find_if(ok.begin(), ok.end(), [](SettingsButton *b) { return b->isVisible(); });
        ASSERT_NE(visibleOk, ok.end());
        QTest::mouseClick(*visibleOk, Qt::LeftButton);
        EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
        EXPECT_EQ(root.read("bios.ini"), c.ini);
    }
}

TEST_F(BiosWindow, TheMainPageShowsItsSixButtonsAndLeavesThreeOut)
{
    auto window = makeWindow();
    window->show();
    for (const char *name : {"Install Fonts:11", "Ethernet:3", "File Transfer:4", "System Status:9",
                             "Miscellaneous:6", "Calibration:7"}) {
        auto *button = window->findChild<SettingsButton *>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(!button->isHidden() && button->isEnabled()) << name;
    }
    for (const char *name : {"COM Port:2", "Backlight:5", "Volume:8"}) {
        auto *button = window->findChild<SettingsButton *>(name);
        ASSERT_TRUE(button) << name;
        // Passes only when the button is both hidden and disabled. It has to exist as well, which
        // the line above makes sure of.
        EXPECT_FALSE(!button->isHidden() || button->isEnabled()) << name;
    }
}

TEST_F(BiosWindow, TheCalibrationPageRunsXCalEachTimeItOpens)
{
    auto window = makeWindow();
    window->show();
    QTest::mouseClick(window->findChild<StartingApplicationAniationButton *>(), Qt::LeftButton);
    auto *calibration = window->findChild<SettingsButton *>("Calibration:7");
    ASSERT_TRUE(calibration);
    // The second round shows that the run belongs to opening the page and not to building it: the
    // total is 1 after the first opening and 2 after the second.
    for (int opening = 1; opening <= 2; ++opening) {
        QTest::mouseClick(calibration, Qt::LeftButton);
        EXPECT_EQ(window->currentPage(), BiosInterface::CalibrationPage);
        EXPECT_EQ(tools.count({"xCal"}), opening);
        const auto cancels = window->findChildren<SettingsButton *>("cancel");
        // Cancel has to close the page before it can be opened again, and only the shown page's
        // button can be tapped.
        auto shown = std::find_if(cancels.begin(), cancels.end(), [](SettingsButton *b) { return b->isVisible(); });
        ASSERT_NE(shown, cancels.end());
        QTest::mouseClick(*shown, Qt::LeftButton);
        EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    }
}

TEST_F(BiosWindow, TheWindowSizeComesFromTheIniWhenBothPartsAreNumbersOfAtLeastOne)
{
    const QSize desktop = QGuiApplication::primaryScreen()->size();
    // The refused values fall back to the desktop size. If that were 640x480 itself, a refused
    // value could not be told from an accepted one.
    ASSERT_NE(desktop, QSize(640, 480));
    const struct
    {
        QByteArray value;
        QSize expected;
    } cases[] = {{"640X480", {640, 480}}, {"640x480", {640, 480}}, {"640x0", desktop},
                 {"640", desktop},        {"640x480x2", desktop},  {"ax480", desktop}};
    // Either case of the x is accepted. "640x480x2" has three parts and "640" one, "ax480" has a
    // part that is no number, and "640x0" a part below one, so these four give the desktop size.
    for (const auto &c : cases) {
        auto window = makeWindow("bios.screen.size=" + c.value + "\n");
        EXPECT_EQ(window->size(), c.expected) << c.value.constData();
    }
}

TEST_F(BiosWindow, SmallPanelsGetTheSmallerWindowFont)
{
    const struct
    {
        // "M34" gets 20 pixels but "M34C" gets 28, so a test for names that begin with "M34" would
        // be wrong.
        QByteArray model;
        int pixelSize;
    } cases[] = {{"M34", 20}, {"M30", 20}, {"M34C", 28}, {"TR-M34C", 28}, {"M37", 28}};
    for (const auto &c : cases) {
        root.write("model", c.model);
        auto window = makeWindow();
        EXPECT_EQ(window->font().pixelSize(), c.pixelSize) << c.model.constData();
        EXPECT_TRUE(window->font().bold());
    }
}

TEST_F(BiosWindow, HoldingTheTouchScreenOverTwoSecondsRescuesTheDisplayOnce)
{
    root.write("bios.ini", "bios.brightness=0.3\napp.buzzer=1\n");
    auto window = makeWindow();
    tools.setButton("down");
    // Exactly 2000 ms of clock time is not enough: the device has been found and queried, but the
    // hold must be longer than the limit.
    time.advance(2000);
    EXPECT_EQ(window->touchDevice(), "PenMount USB \"2\" Touch");
    // The device name is one argument, quotes and all.
    EXPECT_GT(tools.count({"xinput", "query-state", "PenMount USB \"2\" Touch"}), 0);
    EXPECT_EQ(tools.countProgram("xCal"), 0);

    // With a poll every 200 ms this leaves room for the poll that first sees the limit passed.
    time.advance(400);
    EXPECT_EQ(tools.count({"xrandr", "--output", "LVDS-1", "--brightness", "1"}), 1);
    EXPECT_EQ(tools.count({"xCal"}), 1);
    // The rescue also replaces the stored brightness of 0.3 with 1, so the dark setting does not
    // come back from the file; other keys are kept.
    EXPECT_EQ(root.read("bios.ini"), "app.buzzer=1\nbios.brightness=1\n");
    // Once per run: the poll has stopped.
    tools.clear();
    time.advance(5000);
    EXPECT_TRUE(tools.commands().isEmpty());
}

TEST_F(BiosWindow, ReleasingBeforeTwoSecondsStartsTheMeasurementAgain)
{
    auto window = makeWindow();
    tools.setButton("down");
    time.advance(1800);
    tools.setButton("up");
    // One poll has to see the button up. If it were pressed again before a poll, the two presses
    // would look like a single long one.
    time.advance(200);
    tools.setButton("down");
    // Down again from 2200: 2000 ms later it is not yet over the limit.
    time.advance(2000);
    EXPECT_EQ(tools.countProgram("xCal"), 0);
    // The clock goes from 4000 to 4400 ms, which is 2200 ms after the poll that saw the second
    // press, and so over the limit.
    time.advance(400);
    EXPECT_EQ(tools.count({"xCal"}), 1);
}

TEST_F(BiosWindow, WithoutAPenMountDeviceTheSearchIsRepeatedEachPoll)
{
    // Replaces the device list from the PanelTools constructor and leaves no PenMount name to
    // find.
    tools.answer("xinput", "Virtual core pointer\n");
    auto window = makeWindow();
    time.advance(600);
    // The word "null" is an ordinary text that stands for no device; it is not a null string.
    EXPECT_EQ(window->touchDevice(), "null");
    // Three searches in 600 ms: one for each poll of 200 ms. A device that appears later is
    // therefore still found.
    EXPECT_EQ(tools.count({"xinput", "--list", "--name-only"}), 3);
    EXPECT_EQ(tools.countProgram("xCal"), 0);
}

} // namespace
