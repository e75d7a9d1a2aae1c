// What the panel's own actions do to the machine the host runs on: on a PC
// nothing (a restart, the clock and the network are simulated and shown so
// in the message center), as a panel's own firmware the panel's commands;
// and every action's printed outcome is what became of it.
#include "commandrunner.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "machinechanges.h"
#include "messagecenter.h"
#include "messagecenterlistwidget.h"
#include "messagecenteritemwidget.h"
#include "scopedrootfolder.h"
#include "sysfsfile.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString ActionLine = QStringLiteral("hmi_panel_host: action SystemKActionProcessor %1: %2\n");

// The messages the message center window shows, as "title\ntext".
QStringList centerEntries(const InProcessHost &host)
{
    QStringList entries;
    auto *center = host.window()->findChild<MessageCenter *>();
    if (!center)
        return entries;
    MessageCenterListWidget *list = center->listWidget();
    for (int row = 0; row < list->count(); ++row) {
        if (auto *entry = qobject_cast<MessageCenterItemWidget *>(list->itemWidget(list->item(row))))
            entries << entry->message();
    }
    return entries;
}

// Everything that restarts the machine or sets its clocks or network: a
// Reboot press, a press of the language the panel takes for its own menus
// (it restarts for it), a write of S>Minute on an x86 panel (which sets the
// clock with date and hwclock), and Set IP with OK on the System screen;
// with a recording runner, so that nothing runs whatever the host does.
class PanelHostMachine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(RootFolder::path("/opt/quenith/bios")));
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    }

    void runAsPanelFirmware()
    {
        QSettings platform(project.app().filePath("platform.ini"), QSettings::IniFormat);
        platform.setValue("app/panel_firmware", 1);
        platform.sync();
    }

    void pressEverythingThatChangesTheMachine()
    {
        HostOptions options;
        options.writes = {{"S>Minute", "30"}};
        options.actions = QStringList{systemActionText("Reboot"),
                                      systemActionText("SetLanguage", {{"Language Name", 1}})};
        host = std::make_unique<InProcessHost>(project, options);
        ASSERT_TRUE(host->start()) << qPrintable(host->err());
        ASSERT_TRUE(waitUntil([&] {
            return host->err().contains("wrote S>Minute = 30") && host->err().contains("SetLanguage: ");
        })) << qPrintable(host->err());

        ASSERT_TRUE(host->clickTo("detailsButton", 2));
        ASSERT_TRUE(host->clickTo("systemButton", 60)) << qPrintable(host->err());
        bool pressedOk = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QDialog *dialog = InProcessHost::shownDialog("EthernetSettingDialog");
            auto *box = dialog ? dialog->findChild<QDialogButtonBox *>("buttonBox") : nullptr;
            if (!box)
                return;
            watch.stop();
            QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
            pressedOk = true;
        });
        watch.start(50);
        ASSERT_TRUE(host->click("setIpButton"));
        ASSERT_TRUE(waitUntil([&] { return pressedOk && !InProcessHost::shownDialog("EthernetSettingDialog"); }))
            << qPrintable(host->err());
    }

    // The commands the host asked for that change the machine.
    QList<QStringList> machineCommands() const
    {
        QList<QStringList> commands;
        for (const QStringList &command : runner.commands()) {
            if (MachineChanges::changesMachine(command.first()))
                commands << command;
        }
        return commands;
    }

    QTemporaryDir root;
    ScopedRootFolder rootFolder{root.path()};
    SampleProject project{SampleProject::NoDevice, {{"sync_sys_language_tag", "true"}}};
    RecordingCommandRunner runner;
    std::unique_ptr<InProcessHost> host;
};

TEST_F(PanelHostMachine, OnAPcNothingRestartsOrSetsTheMachineAndTheOperatorSeesItSimulated)
{
    pressEverythingThatChangesTheMachine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(machineCommands().isEmpty()) << qPrintable(host->err());

    const QString err = host->err();
    EXPECT_EQ(err.count("hmi_panel_host: simulated: reboot\n"), 3) << qPrintable(err);
    EXPECT_TRUE(err.contains(QRegularExpression("hmi_panel_host: simulated: date \\d{6}30\\d{4}\n"))) << qPrintable(err);
    EXPECT_EQ(err.count("hmi_panel_host: simulated: hwclock -w\n"), 1) << qPrintable(err);
    EXPECT_TRUE(err.contains(ActionLine.arg("Reboot", "simulated"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(ActionLine.arg("SetLanguage", "simulated"))) << qPrintable(err);
    EXPECT_FALSE(err.contains("running as the panel's firmware"));

    // One entry of each kind, the latest.
    const QStringList entries = centerEntries(*host);
    EXPECT_EQ(entries.count("simulated\nreboot"), 1) << qPrintable(entries.join(" | "));
    EXPECT_EQ(entries.count("simulated\nhwclock -w"), 1) << qPrintable(entries.join(" | "));
    EXPECT_EQ(entries.filter(QRegularExpression("^simulated\ndate \\d{12}$")).size(), 1)
        << qPrintable(entries.join(" | "));
    host->shutDown();
    EXPECT_FALSE(MachineChanges::allowed());
}

TEST_F(PanelHostMachine, AsAPanelsOwnFirmwareTheHostRunsThePanelsCommands)
{
    runAsPanelFirmware();
    pressEverythingThatChangesTheMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return machineCommands().count({"reboot"}) == 3; }))
        << qPrintable(host->err());

    const QList<QStringList> commands = machineCommands();
    ASSERT_EQ(commands.size(), 5) << qPrintable(host->err());
    const int hwclock = commands.indexOf({"hwclock", "-w"});
    ASSERT_GE(hwclock, 1) << qPrintable(host->err());
    const QStringList date = commands.at(hwclock - 1);
    // Month, day, hour, the minute written and the year: "date" sets no seconds.
    ASSERT_EQ(date.size(), 2) << qPrintable(date.join(' '));
    EXPECT_EQ(date.first(), "date");
    EXPECT_TRUE(QRegularExpression("^\\d{6}30\\d{4}$").match(date.last()).hasMatch()) << qPrintable(date.last());
    EXPECT_EQ(commands.count({"hwclock", "-w"}), 1);

    const QString err = host->err();
    EXPECT_TRUE(err.contains("running as the panel's firmware")) << qPrintable(err);
    EXPECT_FALSE(err.contains("simulated")) << qPrintable(err);
    EXPECT_TRUE(err.contains(ActionLine.arg("Reboot", "done"))) << qPrintable(err);
    EXPECT_TRUE(MachineChanges::allowed());
    host->shutDown();
    EXPECT_FALSE(MachineChanges::allowed()) << "as before the host started";
}

// An x86 panel sets its brightness with xrandr on the connected output. On a
// PC that carries the panel's folder the change is simulated, and the action
// says so; as the panel's firmware it is run, and the action is done.
TEST_F(PanelHostMachine, TheBrightnessOfAnX86PanelIsReportedAsWhatBecameOfIt)
{
    const struct
    {
        bool firmware;
        int level;
        const char *brightness;
        const char *outcome;
    } cases[] = {{false, 4, "0.2", "simulated"}, {true, 6, "0.3", "done"}};
    runner.answer("xrandr", "Screen 0: minimum 320 x 200\nVGA-1 disconnected\neDP-1 connected primary 800x480+0+0\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outcome);
        if (c.firmware)
            runAsPanelFirmware();
        runner.clear();
        HostOptions options;
        options.actions = QStringList{systemActionText("SetBacklight", {{"brightness", c.level}})};
        host = std::make_unique<InProcessHost>(project, options);
        ASSERT_TRUE(host->start()) << qPrintable(host->err());
        ASSERT_TRUE(waitUntil([&] { return host->err().contains("SetBacklight: "); })) << qPrintable(host->err());
        const QString set = QStringLiteral("xrandr --output eDP-1 --brightness %1").arg(c.brightness);
        const QString err = host->err();
        EXPECT_TRUE(err.contains(ActionLine.arg("SetBacklight", c.outcome))) << qPrintable(err);
        EXPECT_EQ(err.contains("simulated: " + set + "\n"), !c.firmware) << qPrintable(err);
        const QStringList command = set.split(' ');
        if (c.firmware)
            EXPECT_TRUE(waitUntil([&] { return runner.commands().contains(command); })) << qPrintable(err);
        host->shutDown();
        EXPECT_EQ(runner.commands().contains(command), c.firmware);
        EXPECT_EQ(host->err().count("simulated: " + set), c.firmware ? 0 : 1) << "nothing told after the outcome";
    }
}

// A level the backlight does not have is refused. On a PC a level is
// simulated and recorded below the root folder; as the panel's firmware one
// its device does not take failed, and the message center says so, and one
// it takes is done.
TEST(PanelHostBacklight, EachLevelIsReportedAsWhatBecameOfIt)
{
    const struct
    {
        bool firmware;
        bool backlightFile;
        QList<int> levels;
        QStringList printed;
        QByteArray recorded;  // "missing" for no file
    } cases[] = {
        {false,
         false,
         {25, 5},
         {ActionLine.arg("SetBacklight", "refused"), ActionLine.arg("SetBacklight", "simulated"),
          "hmi_panel_host: simulated: write /sys/class/backlight/backlight/brightness 5\n"},
         "5\n"},
        {true,
         false,
         {5},
         {ActionLine.arg("SetBacklight", "failed"), "hmi_panel_host: Backlight: The backlight did not take level 5.\n"},
         "missing"},
        {true, true, {5}, {ActionLine.arg("SetBacklight", "done")}, "5\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.firmware ? "as the panel's firmware" : "on a PC",
                                                   c.backlightFile ? "with the backlight's file" : "without it")
                         .toStdString());
        QTemporaryDir root;
        ScopedRootFolder rootFolder(root.path());
        const QString brightness = RootFolder::path("/sys/class/backlight/backlight/brightness");
        if (c.backlightFile) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(brightness).path()));
        }
        SampleProject project(SampleProject::NoDevice);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        if (c.firmware) {
            QSettings platform(project.app().filePath("platform.ini"), QSettings::IniFormat);
            platform.setValue("app/panel_firmware", 1);
            platform.sync();
        }
        HostOptions options;
        for (int level : c.levels)
            options.actions << systemActionText("SetBacklight", {{"brightness", level}});
        InProcessHost host(project, options);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        ASSERT_TRUE(waitUntil([&] { return host.err().count("action SystemKActionProcessor") == c.levels.size(); }))
            << qPrintable(host.err());
        for (const QString &line : c.printed)
            EXPECT_TRUE(host.err().contains(line)) << qPrintable(line) << "\nin\n" << qPrintable(host.err());
        QFile file(brightness);
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing"), c.recorded);
        if (c.firmware && !c.backlightFile) {
            EXPECT_TRUE(centerEntries(host).contains("Backlight\nThe backlight did not take level 5."))
                << qPrintable(centerEntries(host).join(" | "));
        }
        host.shutDown();
    }
}

// A PC start opens none of the machine's kernel files for writing (the
// backlight's, the buzzer's PWM channel): with no root folder of its own
// nothing at all, as the PC runtime only files below its root folder; the
// backlight level set is simulated. The file writer records instead of
// opening, so that nothing of this machine's changes whatever the host does.
TEST(PanelHostKernelFiles, APcStartOpensNoneOfTheMachinesKernelFiles)
{
    QStringList opened;
    QMutex openedLock;
    SysfsFile::setWriter([&](const QString &path, const QByteArray &) {
        QMutexLocker locker(&openedLock);
        opened << path;
        return true;
    });
    RecordingCommandRunner runner;
    const struct
    {
        bool pc;
        bool ownRoot;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pc ? "as the PC runtime, below a root folder" : "with no root folder");
        QTemporaryDir root;
        ScopedRootFolder rootFolder(c.ownRoot ? root.path() : QString());
        SampleProject project(SampleProject::NoDevice);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        HostOptions options;
        options.pc = c.pc;
        options.actions << systemActionText("SetBacklight", {{"brightness", 5}});
        InProcessHost host(project, options);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        ASSERT_TRUE(waitUntil([&] { return host.err().contains("SetBacklight: "); })) << qPrintable(host.err());
        EXPECT_TRUE(host.err().contains(ActionLine.arg("SetBacklight", "simulated"))) << qPrintable(host.err());
        EXPECT_TRUE(host.err().contains("simulated: write /sys/class/backlight/backlight/brightness 5\n"))
            << qPrintable(host.err());
        host.shutDown();
        QMutexLocker locker(&openedLock);
        if (c.ownRoot) {
            EXPECT_FALSE(opened.isEmpty()) << "recorded below the root folder";
            for (const QString &path : qAsConst(opened))
                EXPECT_TRUE(path.startsWith(root.path() + "/sys/")) << qPrintable(path);
        } else {
            EXPECT_TRUE(opened.isEmpty()) << qPrintable(opened.join('\n'));
        }
        opened.clear();
    }
    SysfsFile::setWriter({});
}

// The text tags the panel acts on take whole texts: the name of a user
// command, an ISO 8601 date-time, which sets the clock of an x86 panel
// (on a PC simulated).
TEST(PanelHostTextTags, TheTextTagsThePanelActsOnTakeWholeTexts)
{
    QTemporaryDir root;
    ScopedRootFolder rootFolder(root.path());
    ASSERT_TRUE(QDir().mkpath(RootFolder::path("/opt/quenith/bios")));
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    RecordingCommandRunner runner;
    HostOptions options;
    options.watchedTags = QStringList{"S>User_Command"};
    options.writes = {{"S>User_Command", "ab"}, {"S>Set_DateTime", "2030-01-02T03:04:05"}};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(waitUntil([&] { return host.latestValues().value("S>User_Command") == "ab"; }))
        << qPrintable(host.out());
    EXPECT_TRUE(waitUntil([&] {
        return host.err().contains("wrote S>User_Command = ab\n")
               && host.err().contains("wrote S>Set_DateTime = 2030-01-02T03:04:05\n");
    })) << qPrintable(host.err());
    // The setting ends with the hardware clock: the panel clock is set by then.
    EXPECT_TRUE(waitUntil([&] {
        return host.err().contains("simulated: date 010203042030.05\n")
               && host.err().contains("simulated: hwclock -w\n");
    })) << qPrintable(host.err());
    for (const QStringList &command : runner.commands())
        EXPECT_FALSE(MachineChanges::changesMachine(command.first())) << qPrintable(command.join(' '));
    host.shutDown();
}

} // namespace
