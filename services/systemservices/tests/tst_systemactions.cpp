// The clock, device, power, language and screenshot actions of the system
// action processor, with every outside program recorded instead of run.
#include "abstractbuzzerinterface.h"
#include "abstracti18nengine.h"
#include "clock.h"
#include "commandrunner.h"
#include "machinechanges.h"
#include "fakelink.h"
#include "filesizelimit.h"
#include "kaction.h"
#include "khost.h"
#include "krtc.h"
#include "ksetting.h"
#include "messageboxrecorder.h"
#include "panelclock.h"
#include "platform.h"
#include "projectlanguage.h"
#include "registrystandin.h"
#include "rootfolder.h"
#include "screengrab.h"
#include "systemkactionprocessor.h"
#include "systemvariablesettings.h"
#include "tempappdir.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Parameters = QMap<QString, QVariant>;

// Stands in for the buzzer without a sound: each makeSound call leaves one line of text, so a test
// compares a whole list and with it the order. The two overloads write different forms: 1000 and
// 5800 give "1000 ms at 5800", a SoundType of value 4 gives "sound 4".
class RecordingBuzzer : public AbstractBuzzerInterface
{
public:
    bool isBuzzerEnabled() override { return enabled; }
    void setBuzzerEnabled(bool on) override { enabled = on; }
    void makeSound(int duration, int frequency) override { sounds << QString("%1 ms at %2").arg(duration).arg(frequency); }
    void makeSound(SoundType sound) override { sounds << QString("sound %1").arg(int(sound)); }
    void setLastSound(bool) override {}
    int getFrequency(int, int) override { return 0; }

    bool enabled = false;
    QStringList sounds;
};

// The host side the screenshots need: the name of the screen shown.
class NamedScreenController : public KScreenControllerInterface
{
    Q_OBJECT

public:
    int panelWidth() const override { return 800; }
    int panelHeight() const override { return 480; }
    int currentScreenID() const override { return 1; }
    QWidget *addZQDiaolg(QWidget *popup, QPoint, bool) override { return popup; }
    QWidget *getTargetWidget(QString) override { return nullptr; }
    // No override, so the compiler does not check its name or signature: being invokable, it can
    // be called by name through Qt's meta-object system. The ID is ignored, and the test decides
    // the name.
    Q_INVOKABLE QString screenName(int) { return name; }

    // Becomes the middle of the picture's file name, as in screen_Main.png. FailuresSayFail
    // empties it, and the action then fails as if no screen were shown.
    QString name = QStringLiteral("Main");
};

// Plays the object that owns the processor. BackToBiosSoundsAndEndsTheRuntime makes it the
// processor's parent and counts the calls of exit(), which is invokable so that it can be reached
// by name.
class Application : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void exit() { ++exits; }
    int exits = 0;
};

// Holds its state in a plain flag, so that a test sees which way ToggleLink went: the second
// toggle has to find isSuspended() true to resume.
class SuspendableLink : public FakeLink
{
public:
    bool isSuspended() override { return suspended; }
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    bool suspended = false;
};

// Keeps a copy of each file handed to lpr: the file goes once lpr is done.
class PrintingRunner : public RecordingCommandRunner
{
public:
    QByteArray printed;

protected:
    // The copy is taken before the base class records the command. A test that waits until
    // commands() is no longer empty can therefore read printed at once. The file is the last
    // argument, after "-P" and the queue.
    Result runProgram(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        if (program == "lpr" && !arguments.isEmpty()) {
            QFile file(arguments.last());
            if (file.open(QIODevice::ReadOnly))
                printed = file.readAll();
        }
        return RecordingCommandRunner::runProgram(program, arguments, timeoutMs);
    }
};

// Sets up a fresh root folder, clock, command record and buzzer for each test. The members are
// built before SetUp and destroyed after TearDown, so the processor, which holds a pointer to the
// buzzer and a lambda over this fixture, can be dropped while both still exist.
class SystemActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        RootFolder::setRoot(root.path());
        processor()->setBuzzer(&buzzer);
        // The map is read at the time of the lookup, so a test can put a stick in halfway through
        // by filling mounts. A type with no entry gives an empty path, which the actions treat as
        // nothing mounted.
        processor()->setMountLookup([this](int type) { return mounts.value(type); });
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
    }
    // The processor goes first, while the buzzer and the mounts it refers to are alive. The root
    // and the panel kind sit in objects that outlast the fixture, so they are set back here or the
    // next test would start with them.
    void TearDown() override
    {
        SystemKActionProcessor::drop();
        RootFolder::setRoot(QString());
        Platform::getInstance()->setPanelKind(6);
    }

    // Asked for at each use and not kept in a member, since TearDown drops the instance and a
    // stored pointer would dangle.
    static SystemKActionProcessor *processor() { return SystemKActionProcessor::instance(); }
    // The version selects the form of an action. "1" suits most tests here; those on languages and
    // screenshots pass their own, as the same parameters can mean something else or be refused
    // under another version.
    static void act(const QString &action, const Parameters &parameters = {}, const QString &version = "1")
    {
        processor()->process(action, parameters, version);
    }
    // The folder's presence under the root is what turns the test into one for an x86 panel: with
    // it the clock goes through date and hwclock and the backlight through xrandr, without it
    // through KRtc and the backlight's file. Call it before the first action. The ASSERT leaves
    // only this helper, not the calling test.
    void makeX86Panel() { ASSERT_TRUE(QDir().mkpath(RootFolder::path("/opt/quenith/bios"))); }
    QString inRoot(const QString &absolute) const { return RootFolder::path(absolute); }

    QTemporaryDir root;
    // The platform's settings file (backlight, buzzer) lives there.
    TempAppDir appDir;
    // Time stands still until a test calls advance(), which also fires the timers that fall due.
    // Expected values derive from this start: setting only the year to 2026 gives "042010152026",
    // that is 04-20 10:15 of 2026.
    SteppedClock clock{QDateTime(QDate(2024, 4, 20), QTime(10, 15, 42))};
    // The processor runs as a panel's own firmware: the commands recorded
    // are the ones a panel runs.
    MachineChanges::Scope panelFirmware{true};
    // Records the commands instead of running them. answer() gives the output a program is to
    // return, which the xrandr tests need because the processor reads the output's name from it.
    RecordingCommandRunner runner;
    RecordingBuzzer buzzer;
    QMap<int, QString> mounts;
};

// Splits at each single space, so it suits only commands whose arguments hold no space themselves.
// Write the list out for any other.
QStringList command(const QString &line)
{
    return line.split(' ');
}

// Clock

TEST_F(SystemActionsTest, ShellToolsSetTheClockWholeOrByField)
{
    makeX86Panel();
    // The argument of date reads month, day, hour, minute, year, then the seconds after a dot:
    // "030405062025.07" is 4 March 2025, 05:06:07. The seconds are there only when the action sets
    // them, in setDateTime and setSecond. As date is only recorded, the clock does not move and
    // each case starts again from 2024-04-20 10:15.
    const struct
    {
        QString action;
        Parameters parameters;
        QString date;  // the argument of "date"; empty: "date" does not run
    } cases[] = {
        {"setDateTime", {{"datetime value", "2025-03-04T05:06:07"}}, "030405062025.07"},
        {"setYear", {{"year", 2026}}, "042010152026"},
        {"setMonth", {{"month", 12}}, "122010152024"},
        {"setDay", {{"day", 3}}, "040310152024"},
        {"setHour", {{"hour", 23}}, "042023152024"},
        {"setMinute", {{"minute", 30}}, "042010302024"},
        {"setSecond", {{"second", 5}}, "042010152024.05"},
        // The 31st of April is no date.
        {"setDay", {{"day", 31}}, ""},
    };
    for (const auto &c : cases) {
        runner.clear();
        act(c.action, c.parameters);
        QList<QStringList> expected;
        if (!c.date.isEmpty())
            expected << QStringList{"date", c.date};
        // hwclock runs in every case, even for the 31st of April, where date is left out.
        expected << command("hwclock -w");
        EXPECT_EQ(runner.commands(), expected) << c.action.toStdString();
    }
}

// Four calls, two pairs of commands: the repeat of the same second runs neither date nor hwclock,
// and neither does a text that is not in ISO form. One second more counts as a new time.
TEST_F(SystemActionsTest, TheSameDateTimeTwiceOrNoDateTimeChangesNothing)
{
    makeX86Panel();
    act("setDateTime", {{"datetime value", "2025-03-04T05:06:07"}});
    act("setDateTime", {{"datetime value", "2025-03-04T05:06:07"}});
    act("setDateTime", {{"datetime value", "4 March 2025"}});
    act("setDateTime", {{"datetime value", "2025-03-04T05:06:08"}});
    EXPECT_EQ(runner.commands(), (QList<QStringList>{{"date", "030405062025.07"},
                                                      command("hwclock -w"),
                                                      {"date", "030405062025.08"},
                                                      command("hwclock -w")}));
}

TEST_F(SystemActionsTest, ThePanelClockTakesTheFieldsAsStructTm)
{
    // Each reading first moves the clock on by a second, so the 07:08:09 just set reads back with
    // second 10. That shows the clock running on from the time it was given.
    const auto reading = [this] {
        clock.advance(1000);
        tm time{};
        KRtc::getRtc(&time);
        return time;
    };
    act("setDateTime", {{"datetime value", "2031-05-06T07:08:09"}});
    tm time = reading();
    // struct tm counts years from 1900 and months from 0, while the actions take them as people
    // write them: 2031 becomes 131, May becomes 4 and, further down, December becomes 11.
    EXPECT_EQ(time.tm_year, 131);
    EXPECT_EQ(time.tm_mon, 4);
    EXPECT_EQ(time.tm_mday, 6);
    EXPECT_EQ(time.tm_hour, 7);
    EXPECT_EQ(time.tm_min, 8);
    EXPECT_EQ(time.tm_sec, 10);
    act("setMonth", {{"month", 12}});
    EXPECT_EQ(reading().tm_mon, 11);
    act("setYear", {{"year", 2024}});
    EXPECT_EQ(reading().tm_year, 124);
    act("setMinute", {{"minute", 44}});
    EXPECT_EQ(reading().tm_min, 44);
    // Out of range: nothing changes.
    act("setMonth", {{"month", 13}});
    act("setMinute", {{"minute", 60}});
    time = reading();
    EXPECT_EQ(time.tm_mon, 11);
    EXPECT_EQ(time.tm_min, 44);
    // Without the x86 folder the time goes to the panel's clock directly, so neither date nor
    // hwclock may show up in the record.
    EXPECT_TRUE(runner.commands().isEmpty());
}

// Fields set one after another within one second build on each other (no
// set reads the clock from before the last), and the panel's wall clock,
// which schedules, stamps and file names read, is the time set.
TEST_F(SystemActionsTest, FieldsSetWithinASecondAllHoldAndMoveThePanelWallClock)
{
    // No advance() between the calls, so all four fall into one second. Were setHour to start from
    // a reading older than setMonth, the month would fall back from 12 to 5.
    act("setDateTime", {{"datetime value", "2031-05-06T07:08:09"}});
    act("setMonth", {{"month", 12}});
    act("setHour", {{"hour", 23}});
    act("setMinute", {{"minute", 59}});
    tm time{};
    KRtc::getRtc(&time);
    EXPECT_EQ(QStringLiteral("%1-%2 %3:%4").arg(time.tm_mon + 1).arg(time.tm_mday).arg(time.tm_hour).arg(time.tm_min),
              "12-6 23:59");
    EXPECT_EQ(Clock::instance()->currentDateTime().toString("yyyy-MM-dd hh:mm"), "2031-12-06 23:59");
    EXPECT_TRUE(runner.commands().isEmpty());
}

// Fields given to a clock at 10:20:30 on a date: what it holds afterwards.
struct ClockFieldsCase
{
    const char *name;
    QDate before;
    // Year, month, day, hour, minute, second, with -1 for a field to be left as it is. The month
    // counts from 1 and the year is written in full, unlike in struct tm. Zero is a real value for
    // hour and minute, as LeapDay shows, but not for the month.
    std::array<int, 6> values;
    // What applyFields returns. It is true as soon as the date or the time part was taken, so true
    // does not mean that both were.
    bool taken;
    QDateTime after;
};

// GoogleTest finds this by its name and argument type and prints the case's name in a failure, in
// place of the bytes of the struct.
void PrintTo(const ClockFieldsCase &c, std::ostream *out)
{
    *out << c.name;
}

class PanelClockFields : public ::testing::TestWithParam<ClockFieldsCase>
{
};

// applyFields changes the struct in place, so both its answer and the struct are checked. A
// refused case has to leave the struct at the date before and 10:20:30.
TEST_P(PanelClockFields, OnlyFieldsThatGiveARealTimeAreTaken)
{
    const ClockFieldsCase &c = GetParam();
    tm time{};
    time.tm_year = c.before.year() - 1900;
    time.tm_mon = c.before.month() - 1;
    time.tm_mday = c.before.day();
    time.tm_hour = 10;
    time.tm_min = 20;
    time.tm_sec = 30;
    EXPECT_EQ(PanelClock::applyFields(c.values, time), c.taken);
    EXPECT_EQ(QDateTime(QDate(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday),
                        QTime(time.tm_hour, time.tm_min, time.tm_sec)),
              c.after);
}

const QDate Feb10{2024, 2, 10};
// A day February lacks, even in a leap year like 2024: setting only the month to 2 would make 31
// February.
const QDate Jan31{2024, 1, 31};

// Date and time are judged apart, and the date as a whole. From 31 January, month 2 alone is
// refused, but month 2 with day 29 is taken. When 7:08:09 comes with the impossible date, the time
// is still taken. Likewise 29 February 2024 cannot become 2023 by its year alone, but can with
// month 3. The names at the end become parts of test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelClockFields,
    ::testing::Values(
        ClockFieldsCase{"OutOfRange", Feb10, {1899, 0, 30, 24, -1, 60}, false, {Feb10, {10, 20, 30}}},
        ClockFieldsCase{"LeapDay", Feb10, {-1, -1, 29, 0, 0, 59}, true, {{2024, 2, 29}, {0, 0, 59}}},
        ClockFieldsCase{"FebruaryOnTheThirtyFirst", Jan31, {-1, 2, -1, -1, -1, -1}, false, {Jan31, {10, 20, 30}}},
        ClockFieldsCase{"FebruaryOnTheThirtyFirstKeepsTheTime", Jan31, {2024, 2, -1, 7, 8, 9}, true,
                        {Jan31, {7, 8, 9}}},
        ClockFieldsCase{"FebruaryWithADayItHas", Jan31, {-1, 2, 29, -1, -1, -1}, true, {{2024, 2, 29}, {10, 20, 30}}},
        ClockFieldsCase{"FebruaryWithADayItLacks", Jan31, {-1, 2, 30, -1, -1, -1}, false, {Jan31, {10, 20, 30}}},
        ClockFieldsCase{"LeapDayIntoACommonYear", {2024, 2, 29}, {2023, -1, -1, -1, -1, -1}, false,
                        {{2024, 2, 29}, {10, 20, 30}}},
        ClockFieldsCase{"ACommonYearWithAMonthThatHasTheDay", {2024, 2, 29}, {2023, 3, -1, -1, -1, -1}, true,
                        {{2023, 3, 29}, {10, 20, 30}}}),
    [](const ::testing::TestParamInfo<ClockFieldsCase> &info) { return std::string(info.param.name); });

// Backlight and buzzer

TEST_F(SystemActionsTest, BacklightOfAnX86PanelGoesToXrandrInFifths)
{
    makeX86Panel();
    runner.answer("xrandr", "Screen 0: minimum 8 x 8\nHDMI-1 connected primary 800x480+0+0\n");
    act("SetBacklight", {{"brightness", 10}});
    EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Done);
    // The action returns before xrandr has run on the worker. Without this wait the record might
    // not hold the command yet.
    Platform::getInstance()->waitForBacklight();
    EXPECT_TRUE(runner.commands().contains({"xrandr", "--output", "HDMI-1", "--brightness", "0.5"}));
    EXPECT_EQ(Platform::getInstance()->BacklightLevel(), 50);

    // The display is set on the platform's worker: the action never waits
    // for it, and a panel without a connected output keeps the level.
    runner.answer("xrandr", "Screen 0: minimum 8 x 8\nHDMI-1 disconnected\n");
    act("SetBacklight", {{"brightness", 4}});
    EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Done);
    Platform::getInstance()->waitForBacklight();
    EXPECT_FALSE(runner.commands().contains({"xrandr", "--output", "HDMI-1", "--brightness", "0.2"}));
    EXPECT_EQ(Platform::getInstance()->BacklightLevel(), 20);
}

// Off the panel the display of the machine it runs on keeps its brightness,
// and the change is told by the time the action ends. (A level other than
// the one stored, which the platform keeps from any test before, even a
// repeat of this one: setting that level again would change nothing.)
TEST_F(SystemActionsTest, OffThePanelTheBrightnessOfAnX86PanelIsToldNotSet)
{
    makeX86Panel();
    runner.answer("xrandr", "Screen 0: minimum 8 x 8\neDP-1 connected primary 800x480+0+0\n");
    // Level 3 gives 15 percent and 0.15, level 4 gives 20 percent and 0.2. Whichever of the two is
    // not stored at the moment is used, so the change is a real one however often the test runs in
    // one process.
    const bool storedIsFifteen = Platform::getInstance()->BacklightLevel() == 15;
    const int brightness = storedIsFifteen ? 4 : 3;
    const QStringList expected{storedIsFifteen ? "xrandr --output eDP-1 --brightness 0.2"
                                               : "xrandr --output eDP-1 --brightness 0.15"};
    QStringList told;
    MachineChanges::setListener([&told](const QString &change) { told << change; });
    {
        // Overrides the fixture's panelFirmware until the block ends. The wait for the backlight
        // stands inside the block, so that the worker finishes its part while the scope still
        // holds.
        const MachineChanges::Scope offThePanel(false);
        act("SetBacklight", {{"brightness", brightness}});
        EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Done);
        EXPECT_EQ(told, expected) << "told before the action ended";
        Platform::getInstance()->waitForBacklight();
    }
    // The listener refers to the local list told, so it has to be taken out before the test
    // returns.
    MachineChanges::setListener({});
    // Compared again after the wait: the worker must not tell the change a second time. The one
    // command that did run is the query for the output, which changes nothing.
    EXPECT_EQ(told, expected);
    EXPECT_EQ(runner.commands(), (QList<QStringList>{{"xrandr", "-q"}}));
}

TEST_F(SystemActionsTest, BacklightOfAnArmPanelTakesLevelsUpToTwentyAndTellsWhatBecameOfThem)
{
    using Outcome = KActionProcessor::Outcome;
    const QString file = inRoot("/sys/class/backlight/backlight/brightness");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // Reads what the panel's file holds now, and gives an empty array when there is no such file.
    const auto level = [&file] {
        QFile brightness(file);
        return brightness.open(QIODevice::ReadOnly) ? brightness.readAll().trimmed() : QByteArray();
    };
    TestMessageCenter messages;
    KHost::setMessageCenter(&messages);
    // The level is written as it is, not as a percentage. The cases build on each other: after 10
    // the refused 21, 25 and -1 must leave "10" in the file. Both ends of the range, 0 and 20, are
    // taken.
    const struct
    {
        int level;
        Outcome outcome;
        QByteArray shown;
    } cases[] = {{10, Outcome::Done, "10"}, {21, Outcome::Refused, "10"}, {25, Outcome::Refused, "10"},
                 {-1, Outcome::Refused, "10"}, {20, Outcome::Done, "20"}, {0, Outcome::Done, "0"}};
    for (const auto &c : cases) {
        act("SetBacklight", {{"brightness", c.level}});
        EXPECT_EQ(processor()->lastOutcome(), c.outcome) << c.level;
        EXPECT_EQ(level(), c.shown) << c.level;
    }
    // A refused level posts no message; only the failure below, where a valid level could not be
    // written, reaches the operator.
    EXPECT_TRUE(messages.posted().isEmpty());

    // Without the backlight's file the level is not taken: the operator is told.
    ASSERT_TRUE(QDir(inRoot("/sys")).removeRecursively());
    act("SetBacklight", {{"brightness", 5}});
    EXPECT_EQ(processor()->lastOutcome(), Outcome::Failed);
    ASSERT_EQ(messages.posted().size(), 1);
    EXPECT_EQ(messages.posted().first().title + ": " + messages.posted().first().text,
              "Backlight: The backlight did not take level 5.");
    // The message center is a local of this test, so the host must let go of it before the test
    // ends.
    KHost::setMessageCenter(nullptr);
    EXPECT_TRUE(runner.commands().isEmpty());
}

TEST_F(SystemActionsTest, BuzzerSwitch)
{
    act("setBuzz", {{"OnOff", 1}});
    EXPECT_TRUE(buzzer.enabled);
    act("setBuzz", {{"OnOff", 0}});
    EXPECT_FALSE(buzzer.enabled);
}

TEST_F(SystemActionsTest, ToggleBuzzerSoundsEveryTwoSecondsUntilSwitchedOff)
{
    // Switching off what is not on does nothing, and the second "on" neither sounds again nor
    // starts a second timer: one sound in the list after three actions.
    act("ToggleBuzzer", {{"BuzzerOnOff", false}});
    EXPECT_FALSE(processor()->isBuzzerToggling());
    act("ToggleBuzzer", {{"BuzzerOnOff", true}});
    act("ToggleBuzzer", {{"BuzzerOnOff", true}});
    EXPECT_EQ(buzzer.sounds, QStringList{"1000 ms at 5800"});
    // The repeat is due at 2000 ms: nothing at 1999, the second sound one step later and the third
    // at 4000. After switching off, 10000 ms more would hold five further sounds if the timer
    // still ran.
    clock.advance(1999);
    EXPECT_EQ(buzzer.sounds.size(), 1);
    clock.advance(1);
    clock.advance(2000);
    EXPECT_EQ(buzzer.sounds.size(), 3);
    act("ToggleBuzzer", {{"BuzzerOnOff", false}});
    clock.advance(10000);
    EXPECT_EQ(buzzer.sounds.size(), 3);
    EXPECT_FALSE(processor()->isBuzzerToggling());
}

// The first sound keeps the usual 5800 and only the repeat drops to half of it, 2900.
TEST_F(SystemActionsTest, ToggleBuzzerOfAnX86PanelRepeatsLower)
{
    makeX86Panel();
    act("ToggleBuzzer", {{"BuzzerOnOff", true}});
    clock.advance(2000);
    EXPECT_EQ(buzzer.sounds, (QStringList{"1000 ms at 5800", "1000 ms at 2900"}));
}

// Links, calibration, ways out

TEST_F(SystemActionsTest, ToggleLinkSuspendsAndResumes)
{
    // No links have been handed over yet, so the result is false. Once the map is set, even number
    // 7, which has no link in it, gives true.
    EXPECT_FALSE(processor()->processToggleCommunicator(2));
    SuspendableLink link;
    processor()->setCommunicatorInterfaces({{2, &link}});
    act("ToggleLink", {{"ToggleLink", 2}});
    EXPECT_TRUE(link.suspended);
    act("ToggleLink", {{"ToggleLink", 2}});
    EXPECT_FALSE(link.suspended);
    EXPECT_TRUE(processor()->processToggleCommunicator(7));
}

// Only reboot and shutdown reach the record, each argument as an entry of its own. The two
// external process actions leave nothing in it.
TEST_F(SystemActionsTest, PowerActionsRunTheirProgramsAsArgumentLists)
{
    act("Reboot");
    act("ShutdownSystem");
    act("ExternalProcess", {{"ProcessPath", "/bin/rm -rf /"}});
    act("ExternalProcessSuspendLink", {{"ProcessPath", "/bin/true"}, {"ToggleLink", 1}});
    EXPECT_EQ(runner.commands(), (QList<QStringList>{{"reboot"}, command("shutdown -h now")}));
}

TEST_F(SystemActionsTest, BackToBiosSoundsAndEndsTheRuntime)
{
    Application application;
    // The runtime to be ended is the processor's parent. It has to be detached again before
    // application goes out of scope, since a QObject deletes its children and would take the
    // processor with it.
    processor()->setParent(&application);
    act("BacktoBIOS");
    processor()->setParent(nullptr);
    EXPECT_EQ(buzzer.sounds, QStringList{"sound 4"});
    EXPECT_EQ(application.exits, 1);
    // Override cursors belong to the whole application and would stay on for later tests. The call
    // does nothing when none is set.
    QApplication::restoreOverrideCursor();
}

TEST_F(SystemActionsTest, WiFiSetUpHoldsTheWindowUntilTheScriptEnds)
{
    ASSERT_TRUE(QDir().mkpath(inRoot("/veltrane/tools")));
    // An empty file will do: the action checks that the script exists, and the runner only records
    // the call. The check looks below the test's root, while the recorded command names the path
    // as the panel knows it.
    QFile script(inRoot("/veltrane/tools/init_wireless.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    QWidget window;
    KHost::setMainWindow(&window);
    act("Set WiFi");
    EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Done);
    // The action is Done as soon as the script is started, with the window disabled. It is enabled
    // again only when the end of the script is handled, which needs the event loop that waitUntil
    // runs.
    EXPECT_FALSE(window.isEnabled());
    EXPECT_TRUE(waitUntil([&window] { return window.isEnabled(); }));
    KHost::setMainWindow(nullptr);
    EXPECT_EQ(runner.commands(), (QList<QStringList>{{"sh", "/veltrane/tools/init_wireless.sh"}}));
}

// A panel without the set-up script says so; off the panel the set-up
// would change this machine's network and is only told.
TEST_F(SystemActionsTest, WiFiSetUpFailsWithoutItsScriptAndIsSimulatedOffThePanel)
{
    TestMessageCenter messages;
    KHost::setMessageCenter(&messages);
    act("Set WiFi");
    EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Failed);
    ASSERT_EQ(messages.posted().size(), 1);
    EXPECT_EQ(messages.posted().first().text, "The Wi-Fi set-up /veltrane/tools/init_wireless.sh is missing.");

    QStringList told;
    MachineChanges::setListener([&told](const QString &change) { told << change; });
    {
        // The script is still missing here, yet the action is Done: off the panel the command is
        // told to the listener without looking for the file.
        const MachineChanges::Scope offThePanel(false);
        act("Set WiFi");
        EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Done);
    }
    MachineChanges::setListener({});
    KHost::setMessageCenter(nullptr);
    EXPECT_EQ(told, QStringList{"sh /veltrane/tools/init_wireless.sh"});
    EXPECT_TRUE(runner.commands().isEmpty());
}

TEST_F(SystemActionsTest, CalibrationCopyToTheUsbStick)
{
    act("CopyCalibration2USB");
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).text,
              "The system cannot detect the USB Flash Drive! Please check it!");

    QTemporaryDir stick;
    // Type 1 is the USB stick, the same number that GrabScreenStorage uses; type 2 is the SD card.
    mounts[1] = stick.path();
    ASSERT_TRUE(QDir().mkpath(inRoot("/veltrane/configs")));
    QFile source(inRoot("/veltrane/configs/tspointercal"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("1 2 3 4 5 6 65536\n");
    source.close();
    // The copy is named after the milliseconds of the wall clock, so .371 gives TouchFile_371. As
    // the clock then stands still, the next copy meets the same name and has to fail instead of
    // replacing the file.
    clock.setWallTime(QDateTime(QDate(2024, 4, 20), QTime(10, 15, 42, 371)));
    act("CopyCalibration2USB");
    QFile copy(stick.filePath("TouchFile_371"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("1 2 3 4 5 6 65536\n"));
    EXPECT_TRUE(MessageBoxRecorder::requests().last().text.endsWith("The file name is [TouchFile_371]"));
    // The copy does not overwrite.
    act("CopyCalibration2USB");
    EXPECT_TRUE(MessageBoxRecorder::requests().last().text.startsWith(
        "Copy the config file of calibration to USB Memory fail."));
}

// Language

class LanguageTest : public SystemActionsTest
{
protected:
    // The engine is a singleton and may hold languages of an earlier test, so it is emptied first.
    // That makes Eng index 0 and Deu index 1, the numbers the tests pass. The project and the
    // database connection bear the same name; keep the two equal.
    void SetUp() override
    {
        SystemActionsTest::SetUp();
        AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
        while (engine->supportLocaleCount() > 0)
            engine->removeLocaleIndex(0);
        engine->addLocaleName("Eng", "English");
        engine->addLocaleName("Deu", "Deutsch");
        engine->setCurrentLocaleName("Eng");
        KHost::setCurrentProject("language-test");
        db = QSqlDatabase::addDatabase("QSQLITE", "language-test");
        db.setDatabaseName(root.filePath("project.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE IIOP_TABLE (id INTEGER PRIMARY KEY, value BLOB)");
    }
    // Qt wants no QSqlDatabase object left on a connection that is removed, hence the empty
    // assignment between close and removeDatabase. The screen_locale property sits on the
    // application and would otherwise reach the next test, one of which expects it unset.
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("language-test");
        KHost::setCurrentProject(QString());
        qApp->setProperty("screen_locale", QVariant());
        SystemActionsTest::TearDown();
    }
    static QString current() { return AbstractI18NEngine::getInstance()->findCurrentLocaleName(); }
    // Counts the rows that hold the stored language. A query that fails gives -1, so it cannot
    // pass for "nothing stored", which is 0.
    int storedRows()
    {
        QSqlQuery query(db);
        query.exec("SELECT COUNT(*) FROM IIOP_TABLE WHERE id = 6");
        return query.next() ? query.value(0).toInt() : -1;
    }

    QSqlDatabase db;
};

TEST_F(LanguageTest, SwitchIsStoredAnnouncedAndSurvivesARestart)
{
    // The language is given by index here and by its display name "English" under version "2"
    // below.
    act("SetLanguage", {{"Language Name", 1}}, "NONE");
    EXPECT_EQ(current(), "Deu");
    EXPECT_EQ(qApp->property("screen_locale").toString(), "Deu");
    EXPECT_EQ(storedRows(), 1);

    // A restart: the engine comes up in its first language and reads the project.
    AbstractI18NEngine::getInstance()->setCurrentLocaleName("Eng");
    ASSERT_TRUE(ProjectLanguage::load(db));
    EXPECT_EQ(current(), "Deu");

    // The same round in the other direction: the engine is put on Deu before loading, so load()
    // cannot pass by leaving things alone. The row count stays at 1, as the second switch replaces
    // the stored row.
    act("SetLanguage", {{"Language Name", "English"}}, "2");
    EXPECT_EQ(current(), "Eng");
    AbstractI18NEngine::getInstance()->setCurrentLocaleName("Deu");
    ASSERT_TRUE(ProjectLanguage::load(db));
    EXPECT_EQ(current(), "Eng");
    EXPECT_EQ(storedRows(), 1);
}

TEST_F(LanguageTest, UnknownOrUnchangedLanguagesChangeNothing)
{
    using Outcome = KActionProcessor::Outcome;
    TestMessageCenter messages;
    KHost::setMessageCenter(&messages);
    // A language the project lacks is refused with the reason; the one
    // shown already is done, nothing to change.
    const struct
    {
        QVariant parameter;
        QString version;
        Outcome outcome;
    } cases[] = {{"Français", "2", Outcome::Refused}, {0, "0", Outcome::Done},       {2, "1", Outcome::Refused},
                 {-1, "1", Outcome::Refused},       {1, "-1", Outcome::Refused}, {QVariant(), "0", Outcome::Refused}};
    int refused = 0;
    for (const auto &c : cases) {
        Parameters parameters;
        if (c.parameter.isValid())
            parameters.insert("Language Name", c.parameter);
        act("SetLanguage", parameters, c.version);
        const std::string name = c.parameter.toString().toStdString() + " " + c.version.toStdString();
        EXPECT_EQ(current(), "Eng") << name;
        EXPECT_EQ(processor()->lastOutcome(), c.outcome) << name;
        // Adds 1 for each case expected to be refused, five in all, to be matched by one message
        // each.
        refused += c.outcome == Outcome::Refused;
    }
    ASSERT_EQ(messages.posted().size(), refused);
    EXPECT_EQ(messages.posted().first().title + ": " + messages.posted().first().text,
              QString::fromUtf8("Change Language: The project has no language \"Français\": the language stays as it is."));
    KHost::setMessageCenter(nullptr);
    EXPECT_EQ(storedRows(), 0);
    EXPECT_FALSE(qApp->property("screen_locale").isValid());
}

TEST_F(LanguageTest, PanelLanguageFollowsAndThePanelRestartsWhenAsked)
{
    RegistryStandIn services;
    // With the synchronising setting still off, the switch changes the project's language alone:
    // no message box and no reboot.
    act("SetLanguage", {{"Language Name", 1}}, "0");
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_TRUE(runner.commands().isEmpty());

    SystemVariableSettings settings;
    settings.setBoolData(SYNC_SYS_LANGUAGE_TAG, true);
    services.variables.setSettings(settings);
    // Brings the engine to six languages, with the new ones at indexes 2 to 5.
    for (int i = 2; i < 6; ++i)
        AbstractI18NEngine::getInstance()->addLocaleName(QString("L%1").arg(i), QString("Language %1").arg(i));
    // The panel setting does not follow every index: 5 is stored as 0, while 3 is stored as 3.
    // Both switches announce and ask for a reboot, which is only recorded, so the test runs on.
    act("SetLanguage", {{"Language Name", 5}}, "0");
    EXPECT_EQ(KSetting::getInstance()->getSettingValue(ProjectLanguage::PanelLanguageSetting), 0);
    act("SetLanguage", {{"Language Name", 3}}, "0");
    EXPECT_EQ(KSetting::getInstance()->getSettingValue(ProjectLanguage::PanelLanguageSetting), 3);
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 2);
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).title, "Change Language");
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).text, "The system has changed system language and will reboot.");
    EXPECT_EQ(runner.commands(), (QList<QStringList>{{"reboot"}, {"reboot"}}));
}

// Screenshots and printing

class ScreenshotTest : public SystemActionsTest
{
protected:
    // The picture is taken of the active window, so the window is shown and made active. One flat
    // colour and a fixed size of 120 by 80 let a test check the picture by its size and a single
    // pixel.
    void SetUp() override
    {
        SystemActionsTest::SetUp();
        KHost::setScreenController(&controller);
        KHost::setMessageCenter(&messages);
        window.resize(120, 80);
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(200, 30, 10));
        window.setPalette(palette);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The controller and the message center are members of this fixture, so the host has to forget
    // them before they are destroyed.
    void TearDown() override
    {
        KHost::setMessageCenter(nullptr);
        KHost::setScreenController(nullptr);
        SystemActionsTest::TearDown();
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &message : messages.posted())
            texts << message.title + ": " + message.text;
        return texts;
    }

    NamedScreenController controller;
    TestMessageCenter messages;
    QWidget window;
};

TEST_F(ScreenshotTest, GrabScreenStoresTheWindowInTheFtpFolderRedAndBlueExchanged)
{
    // Taken twice under one name: in the FTP folder the second picture replaces the first, whereas
    // on a stick it would get a number.
    for (int i = 0; i < 2; ++i)
        act("GrabScreen", {}, "1");
    const QString file = inRoot("/ftp/screenshot/screen_Main.png");
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(120, 80));
    // The window is 200, 30, 10 and the stored picture 10, 30, 200: red and blue change places,
    // green stays.
    EXPECT_EQ(QColor(image.pixel(60, 40)), QColor(10, 30, 200));
    EXPECT_EQ(QDir(inRoot("/ftp/screenshot")).entryList(QDir::Files), QStringList{"screen_Main.png"});
    EXPECT_EQ(messageTexts(), (QStringList{"Grab Screen: Success", "Grab Screen: Success"}));
    // The folders are made as the FTP tree makes them: the server's group
    // may write the screenshots, the rest of the machine may not see them.
    constexpr QFileDevice::Permissions Owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                               | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // In octal terms 0750 for the outer folder and 0770 for the screenshots. Qt reports the rights
    // of the current user as well as those of the owner, so the expected value must contain both
    // sets of flags.
    EXPECT_EQ(QFile::permissions(inRoot("/ftp")), Owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    EXPECT_EQ(QFile::permissions(inRoot("/ftp/screenshot")),
              Owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);

    // Version 2 without storage goes to the same folder.
    QFile::remove(file);
    act("GrabScreen", {}, "2");
    EXPECT_TRUE(QFile::exists(file));
}

// A form or a storage the action does not know takes no picture and says
// so; a picture that could not be stored is a failure.
TEST_F(ScreenshotTest, WhatTakesNoScreenshotIsToldWithItsReasonNeverDone)
{
    using Outcome = KActionProcessor::Outcome;
    const struct
    {
        QString version;
        QVariant storage;
        Outcome outcome;
        QString message;
    } cases[] = {
        {"0", QVariant(), Outcome::Refused, "Grab Screen: Grab Screen has no form \"0\": no screenshot is taken."},
        {"3", QVariant(), Outcome::Refused, "Grab Screen: Grab Screen has no form \"3\": no screenshot is taken."},
        {"", QVariant(), Outcome::Refused, "Grab Screen: Grab Screen has no form \"\": no screenshot is taken."},
        {"2", 3, Outcome::Refused,
         "Grab Screen: Grab Screen knows no storage 3 (0 FTP, 1 USB stick, 2 SD card): no screenshot is taken."},
        {"2", -1, Outcome::Refused,
         "Grab Screen: Grab Screen knows no storage -1 (0 FTP, 1 USB stick, 2 SD card): no screenshot is taken."},
        // No stick is in.
        {"2", 1, Outcome::Failed, "Grab Screen to USB Storage: Fail: no USB storage is mounted"},
        {"2", 0, Outcome::Done, "Grab Screen: Success"},
    };
    for (const auto &c : cases) {
        // Cleared before each case, so that a picture found afterwards can only come from this
        // one.
        QDir(inRoot("/ftp/screenshot")).removeRecursively();
        Parameters parameters;
        if (c.storage.isValid())
            parameters.insert("GrabScreenStorage", c.storage);
        act("GrabScreen", parameters, c.version);
        const std::string name = c.version.toStdString() + " " + c.storage.toString().toStdString();
        EXPECT_EQ(processor()->lastOutcome(), c.outcome) << name;
        // value() gives an empty string when no message was posted, so the comparison fails with
        // the case's name, where last() on an empty list would not be allowed.
        EXPECT_EQ(messageTexts().value(messageTexts().size() - 1), c.message) << name;
        EXPECT_EQ(QFile::exists(inRoot("/ftp/screenshot/screen_Main.png")), c.outcome == Outcome::Done) << name;
    }
}

TEST_F(ScreenshotTest, ScreenshotsOnAStickAreNumbered)
{
    QTemporaryDir stick;
    act("GrabScreen", {{"GrabScreenStorage", 1}}, "2");
    EXPECT_EQ(messageTexts().last(), "Grab Screen to USB Storage: Fail: no USB storage is mounted");
    mounts[1] = stick.path();
    // The plain name and number 1 are taken by empty files, so the next picture must become
    // screen_Main(2).png and leave both alone.
    for (const char *name : {"screen_Main.png", "screen_Main(1).png"}) {
        QFile existing(stick.filePath(name));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    act("GrabScreen", {{"GrabScreenStorage", 1}}, "2");
    EXPECT_FALSE(QImage(stick.filePath("screen_Main(2).png")).isNull());
    EXPECT_EQ(messageTexts().last(), "Grab Screen to USB Storage: Success");
    act("GrabScreen", {{"GrabScreenStorage", 2}}, "2");
    EXPECT_EQ(messageTexts().last(), "Grab Screen to SD Card: Fail: no SD card is mounted");
}

// A stick that cannot take the picture keeps no file of it, empty or
// partial; the action says "Fail" with why, and the storage fault is told
// once, then with the count of lost screenshots when one is stored again.
TEST_F(ScreenshotTest, AFullStickKeepsNoPartOfAScreenshotAndSaysFailWithWhy)
{
    QTemporaryDir stick;
    mounts[1] = stick.path();
    {
        // No file may grow past 200 bytes while this lives, less than the picture needs, so
        // writing fails partway. The limit ends with the block, and the same stick then takes the
        // picture.
        const FileSizeLimit full(200);
        for (int i = 0; i < 2; ++i)
            act("GrabScreen", {{"GrabScreenStorage", 1}}, "2");
    }
    EXPECT_EQ(QDir(stick.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QString storage = QDir::toNativeSeparators(stick.path());
    // Three messages for two attempts: the storage fault comes once, ahead of the first "Fail".
    // The later mid(3) skips these three and finds the recovery note, with its count of 2, before
    // the success.
    EXPECT_EQ(messageTexts(),
              (QStringList{"Grab Screen: Screenshots: cannot write to " + storage + ", which is full (File too large)",
                           "Grab Screen to USB Storage: Fail: File too large",
                           "Grab Screen to USB Storage: Fail: File too large"}));

    act("GrabScreen", {{"GrabScreenStorage", 1}}, "2");
    EXPECT_FALSE(QImage(stick.filePath("screen_Main.png")).isNull());
    EXPECT_EQ(messageTexts().mid(3),
              (QStringList{"Grab Screen: Screenshots: writing to " + storage
                               + " again; 2 screenshot(s) could not be stored while it was full",
                           "Grab Screen to USB Storage: Success"}));
}

// A stick laid to lead the picture elsewhere: a dangling link with the
// screenshot's name is a taken name, and no link is written through.
TEST_F(ScreenshotTest, LinksOnAStickLeadNowhere)
{
    QTemporaryDir stick;
    QTemporaryDir elsewhere;
    // QFile::exists() follows links and says no for one whose target is missing, so a search for a
    // free name by that test alone would take this name as free. The picture has to go to number 1
    // instead.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("planted.png"), stick.filePath("screen_Main.png")));
    mounts[1] = stick.path();
    act("GrabScreen", {{"GrabScreenStorage", 1}}, "2");
    EXPECT_EQ(messageTexts().last(), "Grab Screen to USB Storage: Success");
    EXPECT_FALSE(QImage(stick.filePath("screen_Main(1).png")).isNull());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // Here the link's own path is given as the target, past the search for a free name: the grab
    // must fail and still create nothing at the other end.
    EXPECT_FALSE(grabScreen(stick.filePath("screen_Main.png")));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(ScreenshotTest, FreeNamesEndAtNineHundredNinetyNine)
{
    QTemporaryDir stick;
    // The slash in the screen's name becomes an underscore, so the name cannot lead out of the
    // folder.
    EXPECT_EQ(ScreenGrab::freeFileName(stick.path(), "../Main"), stick.filePath("screen_.._Main.png"));
    // Takes every name, from the plain one at number 0 up to and including MaxNumber. With none
    // left, freeFileName returns an empty string and the screenshot to the SD card fails.
    for (int number = 0; number <= ScreenGrab::MaxNumber; ++number) {
        QFile existing(stick.filePath(ScreenGrab::fileName("Main", number)));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(ScreenGrab::freeFileName(stick.path(), "Main").isEmpty());
    mounts[2] = stick.path();
    EXPECT_FALSE(processor()->screenShotToSd());
}

TEST_F(ScreenshotTest, PrintingHandsAPictureToLprAsOneArgumentEach)
{
    // Takes the commands in place of the fixture's runner, and is therefore the one whose record
    // is checked.
    PrintingRunner printer;
    act("PrintScreenViaLpdServer", {{"SharedPrinterName", "office; rm -rf / 'x'"}, {"LPDServerAddress", "10.0.0.9"}});
    ASSERT_TRUE(waitUntil([&printer] { return !printer.commands().isEmpty(); }));
    const QStringList lpr = printer.commands().at(0);
    ASSERT_EQ(lpr.size(), 4);
    // Printer and server are joined as name@address in one argument. The spaces, quotes and
    // semicolon arrive unchanged, since no shell reads the line.
    EXPECT_EQ(lpr.mid(0, 3), (QStringList{"lpr", "-P", "office; rm -rf / 'x'@10.0.0.9"}));
    EXPECT_TRUE(lpr.at(3).endsWith(".pnm"));
    QImage printed;
    ASSERT_TRUE(printed.loadFromData(printer.printed, "PPM"));
    // Unlike the PNG of GrabScreen, the printed picture keeps red and blue in their places.
    EXPECT_EQ(QColor(printed.pixel(60, 40)), QColor(200, 30, 10));
    // The file goes once lpr is done.
    EXPECT_TRUE(waitUntil([&lpr] { return !QFile::exists(lpr.at(3)); }));
    EXPECT_EQ(messageTexts(), QStringList{"Print screen with office; rm -rf / 'x': ......"});
}

TEST_F(ScreenshotTest, FailuresSayFail)
{
    PrintingRunner printer;
    // A reply with exit code 1. lpr ends after the action has returned, so "Fail" comes as a
    // second message behind the "......" of the start and has to be waited for.
    printer.answer("lpr", "lpr: no such queue", 1);
    act("PrintScreenViaLpdServer", {{"SharedPrinterName", "office"}, {"LPDServerAddress", "10.0.0.9"}});
    EXPECT_TRUE(waitUntil([this] { return messageTexts().size() == 2; }));
    EXPECT_EQ(messageTexts().last(), "Print screen with office: Fail");

    // With no active window there is nothing to grab: the print action fails at once, without
    // starting lpr and without the "......" message, so one line each is left for printing and
    // grabbing.
    window.hide();
    QApplication::setActiveWindow(nullptr);
    printer.clear();
    act("PrintScreenViaLpdServer", {{"SharedPrinterName", "office"}, {"LPDServerAddress", "10.0.0.9"}});
    EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Failed);
    act("GrabScreen", {}, "1");
    EXPECT_EQ(processor()->lastOutcome(), KActionProcessor::Outcome::Failed);
    EXPECT_TRUE(printer.commands().isEmpty());
    EXPECT_EQ(messageTexts().mid(2),
              (QStringList{"Print screen with office: Fail", "Grab Screen: Fail: no screen is shown"}));

    // The window is back, but the screen has no name: the reason given is the same as with no
    // window at all.
    controller.name.clear();
    window.show();
    QApplication::setActiveWindow(&window);
    act("GrabScreen", {}, "1");
    EXPECT_EQ(messageTexts().last(), "Grab Screen: Fail: no screen is shown");
}

} // namespace

#include "tst_systemactions.moc"
