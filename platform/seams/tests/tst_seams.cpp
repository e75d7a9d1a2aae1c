// The root folder, the command runner, the clock and the process priority.
#include "clock.h"
#include "commandrunner.h"
#include "inheriteddescriptors.h"
#include "machinechanges.h"
#include "processpriority.h"
#include "rootfolder.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Puts the root back as the test found it.
class RootFolderTest : public ::testing::Test
{
protected:
    void TearDown() override { RootFolder::setRoot(saved); }

    // Read while the fixture is built, before the test body changes it. An unset variable reads as
    // an empty string, which setRoot turns back into an unset one.
    const QString saved = qEnvironmentVariable("HMI_ROOT_DIR");
};

TEST_F(RootFolderTest, PathsLieBelowTheRootThatIsSet)
{
    // Clears the variable first, as the environment of the test run may have set it.
    RootFolder::setRoot(QString());
    EXPECT_EQ(RootFolder::root(), "/");
    EXPECT_EQ(RootFolder::path("/dev/rtc"), "/dev/rtc");
    EXPECT_EQ(RootFolder::path("/"), "/");

    QTemporaryDir dir;
    // The "/./" at the end must be cleaned away, or each path built on the root would carry it.
    RootFolder::setRoot(dir.path() + "/./");
    EXPECT_EQ(RootFolder::root(), QDir::cleanPath(dir.path()));
    const struct
    {
        // A trailing slash is dropped, and "/" itself becomes the root folder without a slash at
        // its end.
        const char *absolute;
        QString expected;
    } cases[] = {{"/dev/rtc", dir.path() + "/dev/rtc"},
                 {"/run/media/sda1/", dir.path() + "/run/media/sda1"},
                 {"/", QDir::cleanPath(dir.path())}};
    for (const auto &c : cases)
        EXPECT_EQ(RootFolder::path(c.absolute), c.expected) << c.absolute;

    // "/" unsets the variable just as an empty path does.
    RootFolder::setRoot("/");
    EXPECT_EQ(RootFolder::path("/proc/diskstats"), "/proc/diskstats");
}

TEST(CommandRunner, RunsAProgramWithItsArgumentsAndNoShell)
{
    ProcessCommandRunner runner;
    // A shell would expand the variable and obey the semicolon.
    const CommandRunner::Result echo = runner.run("/bin/echo", {"$HOME;", "two words"});
    EXPECT_TRUE(echo.finished);
    EXPECT_EQ(echo.exitCode, 0);
    EXPECT_EQ(echo.output, "$HOME; two words\n");

    // A program that ends with an error still counts as finished; its failure shows in the exit
    // code alone.
    const CommandRunner::Result failing = runner.run("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(failing.finished);
    EXPECT_EQ(failing.exitCode, 3);

    // Without a start there is no exit code to rely on, so finished is what tells the caller.
    const CommandRunner::Result missing = runner.run("/nonexistent/program", {});
    EXPECT_FALSE(missing.finished);
}

TEST(CommandRunner, AProgramRunWithInputReadsItAndSeesItsInputEnd)
{
    ProcessCommandRunner runner;
    // cat ends only once its input is closed.
    const CommandRunner::Result cat = runner.runWithInput("/bin/cat", {}, "first\nsecond\n", 5000);
    EXPECT_TRUE(cat.finished);
    EXPECT_EQ(cat.output, "first\nsecond\n");

    // From here on the recorder is what CommandRunner::instance() returns, so the next call goes
    // through the same door as the runtime's own calls.
    RecordingCommandRunner recording;
    recording.answer("vncpasswd", "Password:", 0);
    const CommandRunner::Result answered = CommandRunner::instance()->runWithInput("vncpasswd", {"-f"}, "pw\npw\n");
    EXPECT_EQ(answered.output, "Password:");
    // The name and the arguments form one list; the input is kept apart from it, in inputs().
    EXPECT_EQ(recording.commands(), QList<QStringList>({{"vncpasswd", "-f"}}));
    EXPECT_EQ(recording.inputs(), QList<QByteArray>({"pw\npw\n"}));
    recording.clear();
    EXPECT_TRUE(recording.inputs().isEmpty());
}

TEST(CommandRunner, AProgramThatOverrunsIsEndedAndNotCountedAsFinished)
{
    ProcessCommandRunner runner;
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit is 200 ms against a sleep of 10 s. The bound of 5 s below leaves room for a slow
    // machine and still lies well under the sleep, so it fails if the runner waits for the program
    // to end by itself.
    const CommandRunner::Result result = runner.run("/bin/sleep", {"10"}, 200);
    EXPECT_FALSE(result.finished);
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST(CommandRunner, TheErrorOutputComesApartOnlyWhenAskedFor)
{
    ProcessCommandRunner runner;
    const QStringList both{"-c", "echo out; echo err >&2"};
    const CommandRunner::Result merged = runner.run("/bin/sh", both);
    // Only the presence of each line is checked, not which comes first.
    EXPECT_TRUE(merged.output.contains("out\n"));
    EXPECT_TRUE(merged.output.contains("err\n"));
    // With merged channels the separate field stays empty, so no text is reported twice.
    EXPECT_TRUE(merged.errorOutput.isEmpty());

    const CommandRunner::Result apart =
        runner.run("/bin/sh", both, CommandRunner::DefaultTimeoutMs, CommandRunner::Channels::Separate);
    EXPECT_TRUE(apart.finished);
    EXPECT_EQ(apart.output, "out\n");
    EXPECT_EQ(apart.errorOutput, "err\n");
}

TEST(CommandRunner, AnOverrunKeepsWhatTheProgramWroteSoFar)
{
    ProcessCommandRunner runner;
    // Both lines are written before the sleep begins, so they are there to be read when the 300 ms
    // are over.
    const CommandRunner::Result result = runner.run("/bin/sh", {"-c", "echo started; echo warned >&2; sleep 10"},
                                                    300, CommandRunner::Channels::Separate);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.output, "started\n");
    EXPECT_EQ(result.errorOutput, "warned\n");
}

TEST(CommandRunner, TheRecordingRunnerGivesItsErrorAnswerApartOrMerged)
{
    RecordingCommandRunner recorder;
    // The answer holds the output, the exit code and the error output, in this order.
    recorder.answer("xinput", "out\n", 1, "err\n");
    const CommandRunner::Result apart =
        CommandRunner::instance()->run("xinput", {}, -1, CommandRunner::Channels::Separate);
    EXPECT_EQ(apart.output, "out\n");
    EXPECT_EQ(apart.errorOutput, "err\n");
    EXPECT_EQ(apart.exitCode, 1);
    // The same answer serves a second call; merged, the error text follows the output.
    const CommandRunner::Result merged = CommandRunner::instance()->run("xinput", {});
    EXPECT_EQ(merged.output, "out\nerr\n");
    EXPECT_TRUE(merged.errorOutput.isEmpty());
}

TEST(CommandRunner, TheRecordingRunnerKeepsTheArgumentListsAndAnswersAsTold)
{
    // Taken before the recorder exists, to check at the end that its destruction puts the earlier
    // runner back.
    CommandRunner *before = CommandRunner::instance();
    {
        // Without this, hwclock would be answered as simulated and would not reach the recorder's
        // list.
        MachineChanges::Scope panelFirmware(true);
        RecordingCommandRunner recorder;
        ASSERT_EQ(CommandRunner::instance(), &recorder);
        recorder.answer("mount", "/dev/sda1 on /run/media/sda1 type vfat\n");
        EXPECT_EQ(CommandRunner::instance()->run("mount", {}).output, "/dev/sda1 on /run/media/sda1 type vfat\n");
        // No answer was set for hwclock: the recorder then reports success.
        EXPECT_EQ(CommandRunner::instance()->run("hwclock", {"-w"}).exitCode, 0);
        EXPECT_TRUE(CommandRunner::instance()->startDetached("beep", {"-f", "2000"}));
        EXPECT_EQ(recorder.commands(),
                  QList<QStringList>({{"mount"}, {"hwclock", "-w"}, {"beep", "-f", "2000"}}));
    }
    EXPECT_EQ(CommandRunner::instance(), before);
}

// The results a started command reports, in order.
struct EndedCommands
{
    // Connects after start() has returned, so it sees a result only when that is reported later,
    // from the event loop. The lambda holds this object's address: it must stay where it is while
    // the command can still report.
    explicit EndedCommands(StartedCommand *command)
    {
        QObject::connect(command, &StartedCommand::finished,
                         [this](const CommandRunner::Result &result) { results.append(result); });
    }
    QList<CommandRunner::Result> results;
};

// Keeps what MachineChanges tells while it lives.
class SimulatedChanges
{
public:
    // There is one listener for the process, so a second object of this kind would take over from
    // the first, and its end would leave none.
    SimulatedChanges()
    {
        MachineChanges::setListener([this](const QString &change) { changes.append(change); });
    }
    // Removes the listener, which would otherwise write into a list that is gone.
    ~SimulatedChanges() { MachineChanges::setListener({}); }

    QStringList changes;
};

// Whatever runner is installed, the built-in one or a recording one: a
// program that changes the machine runs only while that is allowed, and is
// otherwise answered as done and told.
TEST(MachineChanges, CommandsThatChangeTheMachineRunOnlyWhileAllowed)
{
    const QStringList changing{"reboot", "/sbin/reboot", "poweroff", "halt", "shutdown", "date",
                               "hwclock", "ifconfig", "route", "dhclient", "umount", "chmod"};
    // Called without arguments: for these programs the name alone decides.
    for (const QString &program : changing)
        EXPECT_TRUE(MachineChanges::changesMachine(program)) << qPrintable(program);
    // Bare mount and bare xrandr only list. "rebooted" shows that the whole name must match, not
    // just its beginning.
    for (const char *program : {"mount", "beep", "xrandr", "lpr", "sh", "rebooted", ""})
        EXPECT_FALSE(MachineChanges::changesMachine(program)) << program;
    // The display tools change the display unless they only list it.
    const struct
    {
        // The program comes first and its arguments follow; the paths among them show that the
        // folder plays no part.
        QStringList command;
        bool changes;
    } display[] = {
        {{"xrandr", "--output", "eDP-1", "--rotate", "left"}, true},
        {{"/usr/bin/xrandr", "--output", "eDP-1", "--brightness", "0.2"}, true},
        {{"xset", "s", "600"}, true},
        {{"xset", "-dpms", "s", "noexpose"}, true},
        {{"xinput", "set-prop", "touch", "Coordinate Transformation Matrix", "0", "1"}, true},
        {{"xinput", "map-to-output", "touch", "eDP-1"}, true},
        {{"ip", "addr", "add", "10.9.8.7/16", "dev", "eth0"}, true},
        {{"mount", "/dev/sda1", "/ftp/usb"}, true},
        {{"/bin/mount", "--bind", "/app/reserve/InternalMemory", "/ftp/file_mapping_memory"}, true},
        {{"umount", "/ftp/usb"}, true},
        {{"chmod", "770", "/app/alarm"}, true},
        {{"mount", "-l"}, false},
        {{"xrandr", "-q"}, false},
        {{"xrandr", "--listmonitors"}, false},
        {{"xset", "q"}, false},
        {{"xinput", "--list", "--name-only"}, false},
        {{"xinput", "query-state", "touch"}, false},
    };
    for (const auto &c : display) {
        EXPECT_EQ(MachineChanges::changesMachine(c.command.first(), c.command.mid(1)), c.changes)
            << qPrintable(c.command.join(' '));
    }

    // The expectations up to the scope further down rest on this default.
    ASSERT_FALSE(MachineChanges::allowed()) << "forbidden unless allowed";
    RecordingCommandRunner recorder;
    SimulatedChanges told;
    QObject owner;
    // Answered as a success although the recorder is not asked: its list below lacks the command.
    const CommandRunner::Result date = CommandRunner::instance()->run("date", {"093015422026.00"});
    EXPECT_TRUE(date.finished);
    EXPECT_EQ(date.exitCode, 0);
    EXPECT_TRUE(CommandRunner::instance()->startDetached("shutdown", {"-h", "now"}));
    // A simulated start also reports its end through the signal, so the code that waits for it
    // works as on a panel.
    EndedCommands reboot(CommandRunner::instance()->start("/sbin/reboot", {}, &owner));
    // Changes nothing without arguments, so it does reach the recorder and is the one entry in its
    // list.
    EXPECT_EQ(CommandRunner::instance()->run("mount", {}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return reboot.results.size() == 1; }));
    EXPECT_TRUE(reboot.results.first().finished);
    EXPECT_EQ(recorder.commands(), QList<QStringList>{{"mount"}});
    // The text keeps the program as the caller gave it: "/sbin/reboot" is judged by its name but
    // told with its path.
    EXPECT_EQ(told.changes, (QStringList{"date 093015422026.00", "shutdown -h now", "/sbin/reboot"}));

    // The process runner too: a program that is not there would not start.
    {
        ProcessCommandRunner processes;
        // The last part of the path is hwclock, so the command is simulated. Had the runner tried
        // to start it, finished would be false, as the file does not exist.
        EXPECT_TRUE(processes.run("/nonexistent/hwclock", {"-w"}).finished);
        EXPECT_EQ(told.changes.last(), "/nonexistent/hwclock -w");
    }

    // Emptied so that the last check speaks only of the time while changes are allowed.
    told.changes.clear();
    {
        MachineChanges::Scope panelFirmware(true);
        EXPECT_TRUE(MachineChanges::allowed());
        // Now handed on to the recorder, which notes the command and does not run it: the test
        // machine keeps its clock and is not restarted.
        CommandRunner::instance()->run("hwclock", {"-w"});
        EXPECT_TRUE(CommandRunner::instance()->startDetached("reboot", {}));
    }
    EXPECT_FALSE(MachineChanges::allowed());
    // The list still begins with the mount from before; date, shutdown and the first reboot are
    // absent because they were simulated.
    EXPECT_EQ(recorder.commands(), (QList<QStringList>{{"mount"}, {"hwclock", "-w"}, {"reboot"}}));
    EXPECT_TRUE(told.changes.isEmpty());
}

// A system file lands below the root folder: on a PC only when one is set,
// never in the machine's own "/etc"; the write is told all the same.
TEST_F(RootFolderTest, ASystemFileIsWrittenOnAPcOnlyBelowARootFolderThatIsSet)
{
    QTemporaryDir dir;
    // Cleaned because systemFile returns a cleaned path, and the two are compared as text.
    const QString below = QDir::cleanPath(dir.path()) + "/etc/network/interfaces";
    const struct
    {
        QString root;
        bool allowed;
        // An empty path means that nothing may be written.
        QString expected;
        bool told;
    } cases[] = {
        {QString(), false, QString(), true},
        {dir.path(), false, below, true},
        {dir.path(), true, below, false},
        {QString(), true, "/etc/network/interfaces", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(QString("root %1, allowed %2").arg(c.root).arg(c.allowed)));
        RootFolder::setRoot(c.root);
        // Lives for one round of the loop, so each row starts from the flag as it was before the
        // test.
        const MachineChanges::Scope scope(c.allowed);
        SimulatedChanges told;
        // In the first row the root is "/" and changes are forbidden, so the write is told and the
        // result is empty. The second row differs only in its root, which gives the write a place
        // to land; it is told all the same.
        EXPECT_EQ(MachineChanges::systemFile("/etc/network/interfaces"), c.expected);
        EXPECT_EQ(told.changes, c.told ? QStringList{"write /etc/network/interfaces"} : QStringList());
    }
}

TEST(CommandRunner, AStartedProgramReportsItsEndOnceAndAProgramThatCannotStartToo)
{
    ProcessCommandRunner runner;
    QObject owner;
    // The command gets the owner as its parent, so it is deleted with it if the test ends early.
    StartedCommand *echo = runner.start("/bin/sh", {"-c", "echo out; echo err >&2; exit 4"}, &owner);
    EXPECT_EQ(echo->parent(), &owner);
    EndedCommands echoEnd(echo);
    EndedCommands missing(runner.start("/nonexistent/program", {}, &owner));
    // Waits for both ends, as the order in which they come is not fixed.
    ASSERT_TRUE(waitUntil([&] { return echoEnd.results.size() == 1 && missing.results.size() == 1; }));
    EXPECT_TRUE(echoEnd.results.first().finished);
    EXPECT_EQ(echoEnd.results.first().exitCode, 4);
    EXPECT_EQ(echoEnd.results.first().output, "out\nerr\n");
    // A program that could not start reports through the same signal, so a caller need not handle
    // that case apart.
    EXPECT_FALSE(missing.results.first().finished);
    // Once the program has ended its id is 0, as the system may give the old number to another
    // process.
    EXPECT_EQ(echo->processId(), 0);
}

TEST(CommandRunner, DeletingAStartedCommandEndsItsProgram)
{
    ProcessCommandRunner runner;
    // Has no parent, so the test itself must delete it.
    auto *sleeper = runner.start("/bin/sleep", {"30"}, nullptr);
    // The id may not be known as soon as start() returns, so the test waits for it before building
    // the path.
    ASSERT_TRUE(waitUntil([&] { return sleeper->processId() > 0; }));
    const QString proc = QStringLiteral("/proc/%1").arg(sleeper->processId());
    ASSERT_TRUE(QFileInfo::exists(proc));
    delete sleeper;
    // A process that was killed but not yet waited for would still have its entry here. That it is
    // gone at once shows that the destructor ends the program and also collects it.
    EXPECT_FALSE(QFileInfo::exists(proc));
}

// What the runtime holds open without close-on-exec (a library's socket
// and pipe) stays out of the programs the runner starts, in each of its
// ways of starting them.
TEST(CommandRunner, ProgramsGetNoDescriptorOfTheRuntimeButTheStandardOnes)
{
    // What is open already is taken out of the comparison, so descriptors of the test's own
    // surroundings do not count.
    const QSet<QString> before = openDescriptorTargets();
    int pipe[2];
    // Plain pipe and socket set no close-on-exec flag, which is what makes them pass to a child by
    // default.
    ASSERT_EQ(::pipe(pipe), 0);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    // The pipe's two ends name one pipe.
    const QSet<QString> held = openDescriptorTargets() - before;
    // Three descriptors but two targets: one pipe and one socket.
    ASSERT_EQ(held.size(), 2);
    // A program started without the runner holds them.
    ASSERT_EQ(descriptorTargetsOfAChild() & held, held);

    ProcessCommandRunner runner;
    // The program lists its own descriptors, since /proc/self is the process that reads it.
    const CommandRunner::Result ran = runner.run("/bin/ls", {"-l", "/proc/self/fd"});
    ASSERT_TRUE(ran.finished);
    // An empty listing would share nothing with the held ones and so pass the next check for the
    // wrong reason.
    ASSERT_FALSE(listedDescriptorTargets(ran.output).isEmpty());
    EXPECT_TRUE((listedDescriptorTargets(ran.output) & held).isEmpty()) << ran.output.toStdString();

    QObject owner;
    // The second way of starting: the same listing, but collected through the signal.
    EndedCommands started(runner.start("/bin/ls", {"-l", "/proc/self/fd"}, &owner));
    ASSERT_TRUE(waitUntil([&] { return started.results.size() == 1; }));
    const QByteArray startedListing = started.results.first().output;
    ASSERT_FALSE(listedDescriptorTargets(startedListing).isEmpty());
    EXPECT_TRUE((listedDescriptorTargets(startedListing) & held).isEmpty()) << startedListing.toStdString();

    // A detached program writes down what its shell holds.
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("descriptors"));
    // The argument after the script becomes $0, here the file to write, and $$ is the shell's own
    // process id. The listing goes to a ".part" file that is then renamed within the folder, so
    // the awaited name appears only once its content is complete.
    ASSERT_TRUE(runner.startDetached("/bin/sh", {"-c", R"(ls -l /proc/$$/fd > "$0.part" && mv "$0.part" "$0")", written}));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(written); }));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray detachedListing = file.readAll();
    ASSERT_FALSE(listedDescriptorTargets(detachedListing).isEmpty());
    EXPECT_TRUE((listedDescriptorTargets(detachedListing) & held).isEmpty()) << detachedListing.toStdString();

    ::close(pipe[0]);
    ::close(pipe[1]);
    ::close(socket);
}

TEST(CommandRunner, ADetachedProgramIsLookedUpInThePathAndAMissingOneDoesNotStart)
{
    ProcessCommandRunner runner;
    QTemporaryDir folder;
    const QString touched = folder.filePath(QStringLiteral("touched"));
    // The bare name has no folder, so it must be found through PATH.
    EXPECT_TRUE(runner.startDetached("touch", {touched}));
    // A true result says that the program started, not that it has done its work, so the file is
    // awaited.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(touched); }));
    // A program named by its path must report the failed start to the caller, though it runs
    // detached.
    EXPECT_FALSE(runner.startDetached("/nonexistent/program", {}));
    EXPECT_FALSE(runner.startDetached("no-such-program-on-this-path", {}));
    // Found but not a program it may run.
    EXPECT_FALSE(runner.startDetached(folder.path(), {}));
}

TEST(CommandRunner, TheRecordingRunnerAnswersStartedProgramsFromTheEventLoopAndPassesChosenOnesThrough)
{
    RecordingCommandRunner recorder;
    // Curl is answered from this entry and is not run; echo, passed through below, really runs.
    recorder.answer("curl", "refused\n", 67);
    recorder.passThrough("/bin/echo");
    QObject owner;
    EndedCommands curl(recorder.start("curl", {"-T", "a.csv"}, &owner));
    // The result must not come before start() has returned, or the caller could not connect to the
    // signal in time.
    EXPECT_TRUE(curl.results.isEmpty());
    EndedCommands echo(recorder.start("/bin/echo", {"real"}, &owner));
    // Passing through holds for run as well as for start.
    EXPECT_EQ(recorder.run("/bin/echo", {"too"}).output, "too\n");
    ASSERT_TRUE(waitUntil([&] { return curl.results.size() == 1 && echo.results.size() == 1; }));
    EXPECT_EQ(curl.results.first().exitCode, 67);
    EXPECT_EQ(curl.results.first().output, "refused\n");
    EXPECT_EQ(echo.results.first().output, "real\n");
    // A program passed through is recorded too, in the order of the calls.
    EXPECT_EQ(recorder.commands(),
              QList<QStringList>({{"curl", "-T", "a.csv"}, {"/bin/echo", "real"}, {"/bin/echo", "too"}}));
}

TEST(Clock, TheSystemClockMovesAndSleeps)
{
    Clock *clock = Clock::instance();
    // With no other clock installed, the instance is the system's.
    ASSERT_NE(dynamic_cast<SystemClock *>(clock), nullptr);
    const qint64 before = clock->monotonicMs();
    clock->sleepMs(20);
    // One millisecond less than the sleep, as leeway for the two readings.
    EXPECT_GE(clock->monotonicMs() - before, 19);
    // The two times are read one after the other, so they may differ a little; a second is ample.
    EXPECT_LE(qAbs(clock->wallMs() - QDateTime::currentMSecsSinceEpoch()), 1000);
}

TEST(Clock, ASteppedClockStandsStillUntilStepped)
{
    // Half a second before midnight, so that a step of 600 ms also crosses the date: 23:59:59.500
    // becomes 00:00:00.100.
    const QDateTime start(QDate(2023, 12, 25), QTime(23, 59, 59, 500));
    SteppedClock clock(start);
    ASSERT_EQ(Clock::instance(), &clock);
    const qint64 t0 = clock.monotonicMs();
    EXPECT_EQ(clock.currentDateTime(), start);
    clock.advance(600);
    EXPECT_EQ(clock.monotonicMs(), t0 + 600);
    EXPECT_EQ(clock.currentDateTime(), QDateTime(QDate(2023, 12, 26), QTime(0, 0, 0, 100)));
    // Sleeping moves the stepped clock instead of waiting: 600 and 400 make the 1000 expected
    // next.
    clock.sleepMs(400);
    EXPECT_EQ(clock.monotonicMs(), t0 + 1000);
    // Setting the wall time back leaves the monotonic time alone, so what is measured by the
    // latter does not jump.
    clock.setWallTime(start);
    EXPECT_EQ(clock.currentDateTime(), start);
    EXPECT_EQ(clock.monotonicMs(), t0 + 1000);
}

TEST(Clock, TimersOnASteppedClockFireAtTheirDeadlinesInOrder)
{
    // Declared before the timers, so it is destroyed after them.
    SteppedClock clock;
    ClockTimer late, early, stopped, restarted;
    QList<QPair<QString, qint64>> fired;
    // Makes one handler for each timer. The name is copied into it, since the parameter is gone
    // when the timer fires; the list and the clock are held by reference and outlive the timers.
    const auto record = [&](const char *name) {
        return [&fired, &clock, name] { fired.append({name, clock.monotonicMs()}); };
    };
    QObject::connect(&late, &ClockTimer::timeout, record("late"));
    QObject::connect(&early, &ClockTimer::timeout, record("early"));
    QObject::connect(&stopped, &ClockTimer::timeout, record("stopped"));
    QObject::connect(&restarted, &ClockTimer::timeout, record("restarted"));
    const qint64 t0 = clock.monotonicMs();
    late.start(1000);
    early.start(300);
    stopped.start(100);
    restarted.start(200);
    // Stopped before its 100 ms are reached, so it must not appear in the list at all.
    stopped.stop();
    // Stays short of the first deadline of restarted, at 200, so that starting it again replaces a
    // deadline still to come.
    clock.advance(150);
    restarted.start(200);  // now due at t0 + 350
    EXPECT_TRUE(late.isActive());
    // 150 and 849 make 999, one millisecond before the late timer is due.
    clock.advance(849);
    // The times noted are the deadlines, 300 and 350, not the 999 at which the step ends: the
    // clock shows each timer its own moment.
    EXPECT_EQ(fired, (QList<QPair<QString, qint64>>{{"early", t0 + 300}, {"restarted", t0 + 350}}));
    EXPECT_TRUE(late.isActive());
    clock.advance(1);
    EXPECT_EQ(fired.size(), 3);
    EXPECT_EQ(fired.last(), qMakePair(QString("late"), t0 + 1000));
    EXPECT_FALSE(late.isActive());
    // A timer fires once for each start, so a long step adds nothing.
    clock.advance(5000);
    EXPECT_EQ(fired.size(), 3);
}

TEST(Clock, TimersOnTheSystemClockFireOnTheEventLoop)
{
    ClockTimer timer;
    bool fired = false;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { fired = true; });
    timer.start(10);
    EXPECT_TRUE(timer.isActive());
    // The limit of 2000 ms is far above the 10 ms asked for, so a busy machine does not fail the
    // test.
    EXPECT_TRUE(waitUntil([&] { return fired; }, 2000));
    EXPECT_FALSE(timer.isActive());
}

} // namespace

TEST(ProcessPriority, OffThePanelTheSchedulerIsLeftAsItIs)
{
    ASSERT_FALSE(MachineChanges::allowed());
    SimulatedChanges told;
    // The real values of this process, read from the system rather than from the object under
    // test, to be compared at the end.
    const int niceBefore = ::getpriority(PRIO_PROCESS, 0);
    const int policyBefore = ::sched_getscheduler(0);

    ProcessPriority *installed = ProcessPriority::instance();
    ASSERT_NE(dynamic_cast<SimulatedProcessPriority *>(installed), nullptr);
    // Starts at a value that is not success, so the 0 expected below must have been written by the
    // call.
    int error = -1;
    installed->nice(-20 - installed->nice(0, error), error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(installed->setRealTimePriority(installed->highestRealTimePriority()), 0);

    // An object of the test's own begins at nice value 0, whatever the shared one holds by now.
    SimulatedProcessPriority priority(false);
    EXPECT_EQ(priority.nice(0, error), 0);
    EXPECT_EQ(priority.nice(-20, error), -20);
    // The sum would be -40 and is held at -20; the change is still told with the increment that
    // was asked for.
    EXPECT_EQ(priority.nice(-20, error), -20) << "the nice value bottoms out";
    EXPECT_EQ(priority.highestRealTimePriority(), 99);
    EXPECT_EQ(priority.setRealTimePriority(99), 0);
    ASSERT_GE(told.changes.size(), 4);
    EXPECT_EQ(told.changes.mid(told.changes.size() - 4),
              (QStringList{"chrt --fifo 99", "nice -20", "nice -20", "chrt --fifo 99"}));

    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), niceBefore);
    EXPECT_EQ(::sched_getscheduler(0), policyBefore);

    // Allowed only now that the calls are over: the system's object is looked up, but nothing is
    // asked of it.
    MachineChanges::Scope panelFirmware(true);
    EXPECT_NE(dynamic_cast<SystemProcessPriority *>(ProcessPriority::instance()), nullptr);
}

TEST(ProcessPriority, TheStandInRefusesAsAnUnprivilegedProcessIsRefused)
{
    SimulatedChanges told;
    SimulatedProcessPriority refusing(true);
    int error = 0;
    EXPECT_EQ(refusing.nice(0, error), 0) << "reading is no change";
    // Here -1 means failure, which the error number has to confirm, since -1 can also be a new
    // nice value.
    EXPECT_EQ(refusing.nice(-1, error), -1);
    EXPECT_EQ(error, EPERM);
    EXPECT_EQ(refusing.setRealTimePriority(99), EPERM);
    // A refused call returns before it tells anything: the listener hears of changes that would
    // have succeeded.
    EXPECT_TRUE(told.changes.isEmpty());

    // The installed object is not owned and lives on this test's stack, so it must be taken out
    // again before the test ends.
    ProcessPriority::setInstance(&refusing);
    EXPECT_EQ(ProcessPriority::instance(), &refusing);
    ProcessPriority::setInstance(nullptr);
    EXPECT_NE(ProcessPriority::instance(), &refusing);
}
