// The host program on the sample project, with no peer but a test slave
// where a recipe must reach one: bad command lines and projects, offline
// simulation, the actions it carries out or not, and the signals that end
// it.
#include "filesizelimit.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "kaction.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "tempappdir.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QThread>

#include <csignal>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A project of `count` Modbus links polled every `intervalMs`, with the tag
// t<n> on link n, and no driver plug-in of its own; no device answers.
QJsonObject modbusLinks(int count, int intervalMs)
{
    QJsonArray links, nodes, tags;
    for (int id = 1; id <= count; ++id) {
        links.append(QJsonObject{{"id", id}, {"name", QString("L%1").arg(id)}, {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"}, {"model", "Modbus TCP"}, {"interval", intervalMs}});
        // Port 1 refuses at once: a run that reaches the device ends quickly.
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"ip", "127.0.0.1"},
                                 {"ipPort", 1}});
        tags.append(QJsonObject{{"id", id}, {"name", QString("t%1").arg(id)}, {"link", id}, {"address", "HR1"}});
    }
    return QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}};
}

} // namespace

TEST(PanelHostProcess, BadRequestsEndWithAMessageAndAnExitCode)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QTemporaryDir empty;
    const QString missing = QDir(project.path()).filePath("missing");
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {{"--project", project.path(), "--watch", "hr1_u16,nosuch"}, 2,
         "cannot watch \"nosuch\": the project has no such tag"},
        {{"--project", project.path(), "--write", "nosuch=1"}, 2,
         "cannot write \"nosuch\": the project has no such tag"},
        {{"--project", project.path(), "--write", "hr1_u16=12x"}, 2,
         "cannot write \"hr1_u16\": \"12x\" is not a whole number"},
        {{"--project", project.path(), "--write", "hr1_u16=65536"}, 2,
         "cannot write \"hr1_u16\": 65536 does not fit a UINT(16) tag"},
        {{"--project", project.path(), "--write", "do1_bit=yes"}, 2,
         "cannot write \"do1_bit\": a Bit tag takes 0, 1, false or true, not \"yes\""},
        {{"--project", missing}, 1,
         QStringLiteral("cannot open the project in %1: no such folder: %1").arg(missing)},
        {{"--project", empty.path()}, 1,
         QStringLiteral("%1 holds no compiled project (compile/database/database is missing)").arg(empty.path())},
        {{"--project", project.path(), "--frobnicate"}, 2, "Unknown option 'frobnicate'."},
        {{"--project", ""}, 2, "--project wants a folder, not an empty name"},
    };
    for (const auto &c : cases) {
        const HostRun run = runHost(c.arguments + QStringList{"--duration", "10"});
        EXPECT_TRUE(run.finished) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.arguments.join(' ')) << "\n" << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(run.err);
        EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out.join('\n'));
    }
}

TEST(PanelHostProcess, DamagedProjectDatabaseOrLinkTableStopsTheStart)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QString table = project.app().filePath("compile/screens/tagscaletable");
    ASSERT_TRUE(writeFile(table, "garbage"));
    HostRun run = runHost({"--project", project.path(), "--duration", "10"});
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 is not a compiled link table").arg(table))) << qPrintable(run.err);

    QFile::remove(table);
    ASSERT_TRUE(writeFile(project.app().filePath("compile/database/database"), "garbage"));
    run = runHost({"--project", project.path(), "--duration", "10"});
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("is not a compiled project database")) << qPrintable(run.err);
}

// The block commands only speed the reads up: without them each tag is
// read alone, so a damaged block file leaves them off and the panel runs.
TEST(PanelHostProcess, ADamagedGlobalBlockLeavesBlockReadingOffAndTheTagsAreStillRead)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QString blocks = project.app().filePath("compile/screens/globalblock");
    ASSERT_TRUE(QFile::exists(blocks));
    ASSERT_TRUE(writeFile(blocks, "garbage"));
    const HostRun run = runHost({"--project", project.path(), "--simulate", "--watch", "hr1_u16,alarm_level",
                                 "--write", "alarm_level=12", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("block reading stays off: %1 is not a compiled link table; each tag is read alone").arg(blocks)))
        << qPrintable(run.err);
    EXPECT_EQ(run.values("hr1_u16").value(0), QStringLiteral("0")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue("alarm_level"), QStringLiteral("12")) << qPrintable(run.out.join('\n'));
}

// The error box of a damaged start screen waits for an operator; neither a
// timed run nor one told to end waits with it.
TEST(PanelHostProcess, ADamagedStartScreenHoldsNeitherATimedRunNorSigterm)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(writeFile(project.app().filePath("compile/screens/1"), QByteArray(40, '\xff')));
    const QByteArray box = "hmi_panel_host: Error: Compiled screen 1 is damaged";

    const HostRun timed = runHost({"--project", project.path(), "--gui", "--simulate", "--duration", "2"}, 60000);
    ASSERT_TRUE(timed.finished) << qPrintable(timed.err);
    EXPECT_EQ(timed.exitCode, 0) << qPrintable(timed.err);
    EXPECT_TRUE(timed.err.contains(box)) << qPrintable(timed.err);

    QProcess host;
    host.start(hostProgram(), {"--project", project.path(), "--gui", "--simulate"});
    ASSERT_TRUE(host.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, box, 30000)) << err.constData();
    EXPECT_GE(terminateTimed(host, 30000), 0) << (err + host.readAllStandardError()).constData();
    EXPECT_EQ(host.exitCode(), 0) << (err + host.readAllStandardError()).constData();
}

// A screenshot is taken when the start screen is damaged too (the box waited
// out the run), and one that cannot be saved says why and fails the run.
TEST(PanelHostProcess, AScreenshotIsTakenOrSaysWhyNot)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(writeFile(project.app().filePath("compile/screens/1"), QByteArray(40, '\xff')));
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    const struct
    {
        QString file;
        int exitCode;
        QString told;
    } cases[] = {
        {shots.filePath("panel.png"), 0, "saved the window to " + shots.filePath("panel.png")},
        {shots.filePath("no/such/folder/panel.png"), 1,
         "cannot save the screenshot " + shots.filePath("no/such/folder/panel.png") + ": "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.file));
        const HostRun run = runHost({"--project", project.path(), "--gui", "--simulate", "--duration", "1",
                                     "--screenshot", c.file},
                                    60000);
        ASSERT_TRUE(run.finished) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(c.told)) << qPrintable(run.err);
        EXPECT_EQ(QImage(c.file).isNull(), c.exitCode != 0);
    }
}

// As the PC runtime the host takes the panel the project is made for from
// its panel settings and tells it, with the driver folder; without --pc the
// platform keeps the panel build's own kind.
TEST(PanelHostProcess, ThePcRuntimeTellsThePanelAndTheDriverFolder)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const HostRun run = runHost({"--project", project.path(), "--pc", "--duration", "1"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue("pc.model"), QStringLiteral("K7-Pro"));
    EXPECT_EQ(run.lastValue("pc.size"), QStringLiteral("800x480"));
    EXPECT_EQ(run.lastValue("pc.orientation"), QStringLiteral("0"));
    EXPECT_EQ(run.lastValue("pc.hmi_type"), QStringLiteral("5"));
    EXPECT_EQ(run.lastValue("pc.drivers"), QDir(project.app().filePath("drivers")).absolutePath() + '/');
    EXPECT_EQ(run.lastValue("pc.modbus_shares"), QStringLiteral("modbus_cache modbus_errLinkCnt"));

    const HostRun panel = runHost({"--project", project.path(), "--duration", "1"});
    ASSERT_EQ(panel.exitCode, 0) << qPrintable(panel.err);
    EXPECT_TRUE(panel.values("pc.model").isEmpty());
    EXPECT_TRUE(panel.values("pc.modbus_shares").isEmpty());
}

TEST(PanelHostProcess, SimulatedLinksRunOfflineAndTakeWrites)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Link tables in the compiled form are handed over on the way.
    QByteArray tables;
    {
        KDataStream stream(&tables, KDataStream::Write);
        KFileHead::writeFileHead(stream);
        stream << QMap<int, int>();
    }
    for (const char *file : {"globalblock", "blockresult", "tagscaletable", "paircommandtable"})
        ASSERT_TRUE(writeFile(project.app().filePath(QStringLiteral("compile/screens/") + file), tables));

    const HostRun run = runHost({"--project", project.path(), "--simulate", "--watch", "hr1_u16,hr10_float,im_w0",
                                 "--write", "hr1_u16=77", "--write", "hr10_float=-1.5", "--write", "im_w0=4321",
                                 "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("hr1_u16"), QStringList({"0", "77"}));
    EXPECT_EQ(run.values("hr10_float"), QStringList({"0", "-1.5"}));
    ASSERT_FALSE(run.values("im_w0").isEmpty());
    EXPECT_EQ(run.lastValue("im_w0"), QStringLiteral("4321"));
    EXPECT_TRUE(run.err.contains("links running: 1 InternalMemory, 2 PLC1")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("wrote hr1_u16 = 77")) << qPrintable(run.err);
}

// The sample's block tables put these tags into lanes planned for the Modbus
// driver; simulated, each still gets its first value and shows its writes.
TEST(PanelHostProcess, SimulatedTagsInsideBlockLanesGetTheirValues)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QStringList watched = {"hr1_u16", "alarm_level", "recipe_index", "plc_user_no", "plc_login_result"};
    const HostRun run = runHost({"--project", project.path(), "--simulate", "--watch", watched.join(','), "--write",
                                 "alarm_level=12", "--write", "plc_user_no=3", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (const QString &tag : watched) {
        ASSERT_FALSE(run.values(tag).isEmpty()) << qPrintable(tag) << "\n" << qPrintable(run.out.join('\n'));
        EXPECT_EQ(run.values(tag).first(), QStringLiteral("0")) << qPrintable(tag);
    }
    EXPECT_EQ(run.lastValue("alarm_level"), QStringLiteral("12"));
    EXPECT_EQ(run.lastValue("plc_user_no"), QStringLiteral("3"));
    EXPECT_EQ(run.lastValue("recipe_index"), QStringLiteral("0"));
}

TEST(PanelHostProcess, SystemTagsAreWatchedLikeOtherTags)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const HostRootFolder hostRoot(project.app().mkpath("root"));
    const HostRun run = runHost({"--project", project.path(), "--simulate", "--watch", "S>R_Year,S>Full_time,S>R_Second",
                                 "--duration", "5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("S>R_Year"), QStringList{QString::number(QDate::currentDate().year())});
    ASSERT_FALSE(run.values("S>Full_time").isEmpty());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(run.lastValue("S>Full_time")).hasMatch())
        << qPrintable(run.values("S>Full_time").join(' '));
    // Once a second: at least twice in a run of five, however slow the
    // start on a loaded machine.
    EXPECT_GE(run.values("S>R_Second").size(), 2);
}

TEST(PanelHostProcess, ASettingChangedAtRunTimeSurvivesARestart)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The run ends well within the second a change waits for its save.
    HostRun run = runHost({"--project", project.path(), "--simulate", "--setting", "12=0", "--setting", "8",
                           "--duration", "0.2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("setting12"), QStringList({"0"}));
    // A new settings memory starts with the defaults.
    EXPECT_EQ(run.values("setting8"), QStringList({"8"}));
    EXPECT_TRUE(QFile::exists(project.app().filePath("reserve/fram")));

    run = runHost({"--project", project.path(), "--simulate", "--setting", "12", "--setting", "8=15", "--duration",
                   "1.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("setting12"), QStringList({"0"}));
    EXPECT_EQ(run.values("setting8"), QStringList({"15"}));
    EXPECT_FALSE(run.err.contains("default settings")) << qPrintable(run.err);

    run = runHost({"--project", project.path(), "--simulate", "--setting", "8", "--duration", "0.2"});
    EXPECT_EQ(run.values("setting8"), QStringList({"15"}));
}

// A settings memory whose file a full disk cannot take: the change is told
// as not stored, and stored at stop once the disk has room.
TEST(PanelHostProcess, ASettingAFullDiskRefusesIsToldAndStoredAtStopOnceThereIsRoom)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QByteArray fram = QFile::encodeName(project.app().filePath("reserve/fram"));

    QProcess host;
    {
        // The host inherits a disk that takes no file beyond 20000 bytes:
        // less than the FRAM file's 32 KiB.
        const FileSizeLimit full(20000);
        host.start(hostProgram(), {"--project", project.path(), "--simulate", "--setting", "20=11"});
        ASSERT_TRUE(host.waitForStarted());
    }
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "System settings: cannot write to " + fram + ", which is full"))
        << err.constData();
    EXPECT_TRUE(err.contains("Non-volatile memory: cannot write to " + fram + ", which is full")) << err.constData();
    // The disk has room again.
    rlimit room{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &room), 0);
    ASSERT_EQ(::prlimit(pid_t(host.processId()), RLIMIT_FSIZE, &room, nullptr), 0);
    EXPECT_GE(terminateTimed(host), 0);
    err += host.readAllStandardError();
    EXPECT_TRUE(err.contains("System settings: writing to " + fram + " again; the settings are stored"))
        << err.constData();

    const HostRun run = runHost({"--project", project.path(), "--simulate", "--setting", "20", "--duration", "0.2"});
    EXPECT_EQ(run.values("setting20"), QStringList({"11"})) << qPrintable(run.err);
}

// A settings memory whose file a full disk never takes: a value asked for
// on the command line is held for the run, told as not stored with the
// reason, and the run ends failed.
TEST(PanelHostProcess, ASettingNeverStoredEndsTheRunFailed)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostRun run;
    {
        const FileSizeLimit full(20000);
        run = runHost({"--project", project.path(), "--simulate", "--setting", "20=11", "--duration", "0.3"});
    }
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_EQ(run.values("setting20"), QStringList({"11"})) << "held for the run";
    EXPECT_TRUE(run.err.contains("the settings asked for are held but not stored: System settings: cannot write to"))
        << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("the settings asked for were held but never stored")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("which is full")) << qPrintable(run.err);
}

namespace {

// A root folder whose mount table shows a USB stick at run/media/sda1, and
// the environment that gives it to the host.
struct RootWithStick
{
    RootWithStick()
    {
        made = QDir(root.path()).mkpath("run/media/sda1") && QDir(root.path()).mkpath("proc/self")
               && writeFile(root.filePath("proc/self/mounts"), "/dev/sda1 /run/media/sda1 vfat rw 0 0\n");
        environment.insert("HMI_ROOT_DIR", root.path());
    }
    QString stick() const { return root.filePath("run/media/sda1"); }

    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    bool made = false;
};

} // namespace

TEST(PanelHostProcess, TheStorageWatcherReportsTheSticksOfTheRootFolder)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    RootWithStick plant;
    ASSERT_TRUE(plant.made);
    QTemporaryDir &root = plant.root;

    QProcess host;
    host.setProcessEnvironment(plant.environment);
    host.start(hostProgram(), {"--project", project.path(), "--simulate", "--duration", "8"});
    ASSERT_TRUE(host.waitForStarted());
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "links running")) << err.constData();
    EXPECT_TRUE(err.contains("USB stick at " + QFile::encodeName(root.filePath("run/media/sda1")))) << err.constData();

    ASSERT_TRUE(QDir(root.path()).mkpath("run/media/mmcblk0p1"));
    ASSERT_TRUE(writeFile(root.filePath("proc/self/mounts"), "/dev/sda1 /run/media/sda1 vfat rw 0 0\n"
                                                             "/dev/mmcblk0p1 /run/media/mmcblk0p1 vfat rw 0 0\n"));
    EXPECT_TRUE(waitForErrorText(host, err, "SD card at", 4000)) << err.constData();
    ASSERT_TRUE(writeFile(root.filePath("proc/self/mounts"), "/dev/mmcblk0p1 /run/media/mmcblk0p1 vfat rw 0 0\n"));
    ASSERT_TRUE(QDir(root.filePath("run/media/sda1")).removeRecursively());
    EXPECT_TRUE(waitForErrorText(host, err, "USB stick removed", 4000)) << err.constData();
    host.terminate();
    EXPECT_TRUE(host.waitForFinished(10000));
}

// What a power cut left of whole-file writes, hidden beside the files they
// were to replace, is gone after the next start: on the flash and on a
// stick that is there at start. Other hidden files stay.
TEST(PanelHostProcess, WritesACutLeftUnfinishedAreSweptAtTheNextStart)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    RootWithStick plant;
    const QString stick = plant.stick();
    ASSERT_TRUE(plant.made && QDir(stick).mkpath("shots"));
    const QStringList cut{project.app().filePath(".settings.partial-Ab12Cd"), stick + "/shots/.shot.png.partial-x9Y8z7"};
    const QStringList kept{project.app().filePath(".notes"), stick + "/shots/.shot.png.partial-"};
    for (const QString &path : cut + kept)
        ASSERT_TRUE(writeFile(path, "left by a cut"));

    QProcess host;
    host.setProcessEnvironment(plant.environment);
    host.start(hostProgram(), {"--project", project.path(), "--simulate", "--duration", "0.3"});
    ASSERT_TRUE(host.waitForFinished(20000));
    const HostRun run = collect(host);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (const QString &path : cut)
        EXPECT_FALSE(QFile::exists(path)) << qPrintable(path);
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
    EXPECT_TRUE(run.err.contains("removed 1 unfinished file(s) a cut left in " + QDir::toNativeSeparators(stick)))
        << qPrintable(run.err);
    EXPECT_EQ(run.err.count("removed 1 unfinished file(s) a cut left in"), 2) << "the flash and the stick";
}

// The recipe service starts with the project and reads the compiled
// recipe.db: group, fields and each recipe's values as the tags show them.
TEST(PanelHostProcess, PrintsTheSampleRecipesFromTheCompiledRecipeDatabase)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const HostRun run = runHost({"--project", project.path(), "--simulate", "--recipes", "--duration", "1"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.out, QStringList({"recipe group 1 \"Mixes\": Speed (hr1_u16), Ratio (hr10_float), Label (hr20_text)",
                                    "recipe 1/10 \"Slow\": 20 0.25 slow", "recipe 1/20 \"Medium\": 50 0.5 medium",
                                    "recipe 1/30 \"Fast\": 90 0.75 fast"}));
    EXPECT_TRUE(run.err.contains("recipes: 1 group(s)")) << qPrintable(run.err);

    // Without its recipe database the project runs without recipes.
    ASSERT_TRUE(QFile::remove(project.app().filePath(QStringLiteral("reserve/Recipe/recipe.db"))));
    const HostRun without = runHost({"--project", project.path(), "--simulate", "--recipes", "--duration", "1"});
    ASSERT_EQ(without.exitCode, 0) << qPrintable(without.err);
    EXPECT_TRUE(without.out.isEmpty()) << qPrintable(without.out.join('\n'));
    EXPECT_FALSE(without.err.contains("recipes:"));
    EXPECT_TRUE(without.err.contains("the project has no recipes to print")) << qPrintable(without.err);
    EXPECT_TRUE(QDir(project.app().filePath(QStringLiteral("reserve/Recipe"))).exists());
}

// The listing alone ends once printed; with a watch the project runs on,
// and the host says so.
TEST(PanelHostProcess, TheRecipeListingAloneEndsAndOtherwiseSaysTheProjectRunsOn)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const HostRun alone = runHost({"--project", project.path(), "--simulate", "--recipes"});
    ASSERT_TRUE(alone.finished) << qPrintable(alone.err);
    EXPECT_EQ(alone.exitCode, 0) << qPrintable(alone.err);
    EXPECT_EQ(alone.out.value(0), "recipe group 1 \"Mixes\": Speed (hr1_u16), Ratio (hr10_float), Label (hr20_text)");
    EXPECT_EQ(alone.out.size(), 4);
    EXPECT_FALSE(alone.err.contains("keeps running")) << qPrintable(alone.err);

    QProcess host;
    host.start(hostProgram(), {"--project", project.path(), "--simulate", "--recipes", "--watch", "hr1_u16"});
    ASSERT_TRUE(host.waitForStarted());
    QByteArray err;
    EXPECT_TRUE(waitForErrorText(host, err, "recipes printed; the project keeps running until a signal ends it"))
        << err.constData();
    EXPECT_EQ(host.state(), QProcess::Running);
    EXPECT_GE(terminateTimed(host), 0);
}

// A write to a sound station goes once that station answers: a watched
// tag of another link, whose device accepts the connection and never
// answers, holds it up neither for the whole --write-wait nor for that
// link's time-outs.
TEST(PanelHostProcess, AWriteToASoundStationDoesNotWaitForASilentNeighbour)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto link = [](int id) {
        return QJsonObject{{"id", id}, {"name", QStringLiteral("PLC%1").arg(id)}, {"port", 2000},
                           {"driver", "mb_tcp_slave_drv"}, {"model", "Modbus TCP"}};
    };
    const auto node = [](int id) {
        return QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"timeout", 3000}, {"retry", 1},
                           {"default", 1}, {"name", QStringLiteral("Station %1").arg(id)}};
    };
    const QJsonObject description{
        {"links", QJsonArray{link(1), link(2)}},
        {"nodes", QJsonArray{node(1), node(2)}},
        {"tags", QJsonArray{QJsonObject{{"id", 1}, {"name", "good"}, {"link", 1}, {"type", 4}, {"address", "HR50"}},
                            QJsonObject{{"id", 2}, {"name", "quiet"}, {"link", 2}, {"type", 4}, {"address", "HR50"}}}},
        {"settings", QJsonObject{{"link_ip_data", loopbackLinkAddress(1, slave.port())
                                                      + loopbackLinkAddress(2, silent.serverPort())}}},
    };
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(description, app.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(copyBuiltPlugins(app, {"mb_tcp_slave_drv"}, &error)) << qPrintable(error);

    // The silent station takes 3 s a try, two tries: the write must not wait for them.
    const HostRun run = runHost({"--project", app.path(), "--watch", "quiet,good", "--write", "good=77",
                                 "--write-wait", "30", "--duration", "4"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("wrote good = 77")) << qPrintable(run.err);
    EXPECT_EQ(slave.readRegister(49), 77);
    EXPECT_EQ(run.lastValue("good"), "77");
    EXPECT_TRUE(run.values("quiet").isEmpty());
}

TEST(PanelHostProcess, AProjectWithoutSystemSettingsSaysSoOnceAndStillRuns)
{
    const QString notice = QStringLiteral("the project has no system settings");
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostRun run = runHost({"--project", project.path(), "--simulate", "--duration", "1"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(notice)) << qPrintable(run.err);

    const QString settings = project.app().filePath("compile/systemsettings");
    ASSERT_TRUE(QFile::remove(settings));
    run = runHost({"--project", project.path(), "--simulate", "--duration", "1"});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.err.count(notice), 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 is missing").arg(settings))) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("link_ip_data")) << qPrintable(run.err);
}

TEST(PanelHostProcess, ARunThatEndsBeforeItsWritesSaysSo)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    KAction addOne;
    QMap<QString, QVariant> imW0PlusOne{{"AccessTag", 6}, {"AddValue", 1}};
    addOne.addServiceItem("IOAccessorKActionProcessor", "AddValue", "001", imW0PlusOne, "000");
    // The watched tag's device never answers: the writes wait for its first
    // value longer than the run lasts.
    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16", "--write", "im_w0=5",
                                 "--action", addOne.exportStringData(), "--duration", "0.3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("the run ended before it wrote im_w0 = 5")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("the run ended before it ran the action")) << qPrintable(run.err);
}

// Each item of an action is reported as it went: a screen that exists is
// shown, one that does not is refused, a backlight level on a PC is
// simulated, and an action the runtime has not built, or
// no processor for it, is not available.
TEST(PanelHostProcess, TheActionsItRunsAreReportedAsTheyWent)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const auto action = [](const QString &processor, const QString &name, QMap<QString, QVariant> parameters) {
        KAction one;
        one.addServiceItem(processor, name, "0", parameters, "000");
        return one.exportStringData();
    };
    const HostRun run = runHost({"--project", project.path(), "--gui", "--duration", "0.5",
                                 "--action", action("SystemKActionProcessor", "ChangeScreen", {{"Screen Num", 2}}),
                                 "--action", action("SystemKActionProcessor", "ChangeScreen", {{"Screen Num", 999}}),
                                 "--action", action("SystemKActionProcessor", "SetBacklight", {}),
                                 "--action", action("NoSuchProcessor", "Anything", {})});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (const char *line : {"action SystemKActionProcessor ChangeScreen: done",
                             "action SystemKActionProcessor ChangeScreen: refused",
                             "action SystemKActionProcessor SetBacklight: simulated",
                             "action NoSuchProcessor Anything: not available in this runtime"})
        EXPECT_TRUE(run.err.contains(QLatin1String(line))) << line << "\n" << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QLatin1String("ran action"))) << qPrintable(run.err);
}

// The screen saver's action is carried out by the host's own services.
// What a PC does not do, what the project cannot do and what waits for
// an earlier one is printed as such, with why.
TEST(PanelHostProcess, ActionsThatAreNotCarriedOutSaySoAndWhy)
{
    // The second write finds the first under way: the recipe of three
    // fields goes to a slave that takes each, with a pause after each.
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    const auto action = [](const QString &processor, const QString &name, QMap<QString, QVariant> parameters,
                           const QString &version = "0") {
        KAction one;
        one.addServiceItem(processor, name, version, parameters, "000");
        return one.exportStringData();
    };
    const QMap<QString, QVariant> noGroup{{"Recipe Group", 0}};
    const QMap<QString, QVariant> mixes{{"Recipe Group", 1}};
    const HostRun run = runHost({"--project", sample.project.path(), "--duration", "0.5",
                                 "--action", action("SystemKActionProcessor", "Set WiFi", {}),
                                 "--action", action("SystemKActionProcessor", "RunMacro", {{"Macro Name", "Nope"}}),
                                 "--action", action("RecipeService", "AppendRecipe", noGroup, "2"),
                                 "--action", action("RecipeService", "WriteRecipeToPLC", mixes, "2"),
                                 "--action", action("RecipeService", "WriteRecipeToPLC", mixes, "2")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (const char *line : {
             "hmi_panel_host: simulated: sh /veltrane/tools/init_wireless.sh\n",
             "action SystemKActionProcessor Set WiFi: simulated\n",
             "hmi_panel_host: RunMacro: the project has no macro named \"Nope\"\n",
             "action SystemKActionProcessor RunMacro: refused\n",
             "hmi_panel_host: Recipe: There is no keyboard to ask for the new recipe's name: no recipe was inserted.\n",
             "action RecipeService AppendRecipe: refused\n",
             "action RecipeService WriteRecipeToPLC: done\n",
             "hmi_panel_host: Recipe: Recipe Database is busy. The action will be cancel.\n",
             "action RecipeService WriteRecipeToPLC: refused\n",
         })
        EXPECT_TRUE(run.err.contains(QLatin1String(line))) << line << "\n" << qPrintable(run.err);
}

// A button's link control and file actions from the command line, as an
// operator's presses reach them: the sub-link window opens where a screen
// shows and says why not elsewhere, a copy runs below the host's root
// folder, and the file manager without its folders says why.
TEST(PanelHostProcess, LinkControlAndFileActionsOfAButtonRunFromTheCommandLine)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QString root = project.app().mkpath("root");
    const HostRootFolder hostRoot(root);
    ASSERT_TRUE(project.app().writeFile("root/media/sda1/report.csv", "a;b\n"));
    const auto action = [](const QString &processor, const QString &name, QMap<QString, QVariant> parameters = {}) {
        KAction one;
        one.addServiceItem(processor, name, "0", parameters, "000");
        return one.exportStringData();
    };
    const QString show = action("CommunicatorController", "ShowSublinkInformationDialog");
    const QString copy = action("FileSysService", "CopyFile",
                                {{"srcPath", "/media/sda1/report.csv"}, {"destPath", "/ftp/project/report.csv"}});
    const QString files = systemActionText("FileSystem_Dialog_Show");
    const HostRun shown = runHost({"--project", project.path(), "--simulate", "--gui", "--duration", "1", "--action",
                                   show, "--action", copy, "--action", files});
    ASSERT_TRUE(shown.finished);
    EXPECT_EQ(shown.exitCode, 0) << qPrintable(shown.err);
    for (const char *line : {"action CommunicatorController ShowSublinkInformationDialog: done\n",
                             "action FileSysService CopyFile: done\n",
                             "No folder is given to show (root-fs).\n",
                             "action SystemKActionProcessor FileSystem_Dialog_Show: refused\n"})
        EXPECT_TRUE(shown.err.contains(QLatin1String(line))) << line << "\n" << qPrintable(shown.err);
    EXPECT_TRUE(QFileInfo(QDir(root).filePath("ftp/project/report.csv")).isFile());

    const HostRun headless = runHost({"--project", project.path(), "--simulate", "--duration", "0.5", "--action", show});
    ASSERT_TRUE(headless.finished);
    for (const char *line : {"The sub-link information window needs a screen: nothing shows.\n",
                             "action CommunicatorController ShowSublinkInformationDialog: refused\n"})
        EXPECT_TRUE(headless.err.contains(QLatin1String(line))) << line << "\n" << qPrintable(headless.err);
}

TEST(PanelHostProcess, TheScreenSaverActionIsCarriedOut)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const HostRun run = runHost({"--project", project.path(), "--gui", "--duration", "0.5", "--action",
                                 systemActionText(QStringLiteral("Call Screen Saver"))});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // It darkens the backlight, which a PC simulates.
    EXPECT_TRUE(run.err.contains("action SystemKActionProcessor Call Screen Saver: simulated")) << qPrintable(run.err);
}

// The offline driver's first generator steps "@inc1" by one every 300 ms;
// station 2 has a node of its own, so the link switches stations.
TEST(PanelHostProcess, SimulationMovesTheGeneratorsAndServesEveryStation)
{
    const QJsonArray links{QJsonObject{{"id", 1}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}};
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", 1}, {"station", 1}, {"default", 1}},
                           QJsonObject{{"id", 2}, {"link", 1}, {"station", 2}, {"timeout", 500}}};
    const QJsonArray tags{QJsonObject{{"id", 1}, {"name", "rising"}, {"link", 1}, {"address", "@inc1"}},
                          QJsonObject{{"id", 2}, {"name", "st2"}, {"link", 1}, {"address", "2-HR5"}},
                          QJsonObject{{"id", 3}, {"name", "st1"}, {"link", 1}, {"address", "HR6"}}};
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}}, app.path(),
                                      &error))
        << qPrintable(error);
    const QDir built(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath("drivers"));
    ASSERT_TRUE(QFile::copy(built.filePath("liboffine.so"), app.filePath("drivers/liboffine.so")));

    const HostRun run = runHost({"--project", app.path(), "--simulate", "--watch", "rising,st2,st1", "--write",
                                 "st2=321", "--write", "st1=12", "--duration", "2.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("wrote st2 = 321")) << qPrintable(run.err);
    EXPECT_EQ(run.values("st2"), QStringList({"0", "321"}));
    EXPECT_EQ(run.values("st1"), QStringList({"0", "12"}));

    // Changes only: each printed value is above the one before, and the
    // ticks between the first and the last change came at the period.
    QList<int> rising;
    QList<QTime> times;
    for (const QString &line : run.out) {
        const QStringList fields = line.split(' ');
        if (fields.value(1) == "rising") {
            rising << fields.value(2).toInt();
            times << QTime::fromString(fields.value(0), "hh:mm:ss.zzz");
        }
    }
    ASSERT_GE(rising.size(), 4) << qPrintable(run.out.join('\n'));
    for (int i = 1; i < rising.size(); ++i)
        EXPECT_GT(rising.at(i), rising.at(i - 1)) << qPrintable(run.out.join('\n'));
    const int ticks = rising.last() - rising.first();
    const int elapsedMs = times.first().msecsTo(times.last());
    ASSERT_GT(ticks, 0);
    EXPECT_GE(elapsedMs / ticks, 200) << qPrintable(run.out.join('\n'));
    EXPECT_LE(elapsedMs / ticks, 450) << qPrintable(run.out.join('\n'));
}

TEST(PanelHostProcess, DebugModeLogsAndTheBackupTagMovesTheLogToTheUsbDisk)
{
    // The backup tag is im_b, a bit of the internal memory.
    SampleProject project(SampleProject::NoDevice, {{"debug_enable", "true"}, {"debug_backup_tag", "7"}});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QTemporaryDir usb;
    const HostRun run = runHost({"--project", project.path(), "--simulate", "--usb", usb.path(), "--watch", "im_b",
                                 "--write", "im_b=1", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("im_b"), QStringList({"0", "1"}));
    EXPECT_TRUE(run.err.contains("debug log in")) << qPrintable(run.err);
    // One write, one backup.
    EXPECT_EQ(run.err.count("Debug: Starting copy debug files"), 1) << qPrintable(run.err);
    EXPECT_EQ(run.err.count("Debug: Debug files copy process done!"), 1) << qPrintable(run.err);
    // The runtime's messages went to the file, not to the terminal.
    EXPECT_FALSE(run.err.contains("init link")) << qPrintable(run.err);

    const QDir exported(QDir(usb.path()).filePath("KExport_Data"));
    const QStringList moved = exported.entryList({"*_qdebug"}, QDir::Files);
    ASSERT_FALSE(moved.isEmpty());
    QFile first(exported.filePath(moved.first()));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QString firstLog = QString::fromUtf8(first.readAll());
    EXPECT_TRUE(firstLog.startsWith("Debug[")) << qPrintable(firstLog.left(200));
    EXPECT_TRUE(firstLog.contains("DebugService::initRuntime")) << qPrintable(firstLog.left(200));
    EXPECT_TRUE(firstLog.contains("]: init link # 1")) << qPrintable(firstLog.left(400));

    const QStringList kept = QDir(project.app().filePath("debug")).entryList(QDir::Files);
    ASSERT_FALSE(kept.isEmpty());
    QFile current(QDir(project.app().filePath("debug")).filePath(kept.last()));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(current.readAll()).contains("]: DebugService::runBackup() done"));
}

TEST(PanelHostProcess, SigintAndSigtermShutTheHostDown)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    for (int signalNumber : {SIGINT, SIGTERM}) {
        QProcess host;
        host.start(hostProgram(), {"--project", project.path(), "--simulate", "--watch", "hr1_u16"});
        ASSERT_TRUE(host.waitForStarted(5000));
        // Running: the first value is out.
        ASSERT_TRUE(host.waitForReadyRead(10000)) << signalNumber;
        // An ended host has no id, and kill(0) would signal the whole group.
        ASSERT_GT(host.processId(), 0) << signalNumber;
        ASSERT_EQ(::kill(pid_t(host.processId()), signalNumber), 0);
        ASSERT_TRUE(host.waitForFinished(10000)) << signalNumber;
        const HostRun run = collect(host);
        EXPECT_TRUE(run.finished) << signalNumber;
        EXPECT_EQ(run.exitCode, 0) << signalNumber << qPrintable(run.err);
        EXPECT_EQ(run.values("hr1_u16"), QStringList({"0"})) << signalNumber;
    }
}

// No poll interval, however long, and no number of links keeps the host
// from ending at once on SIGTERM: a pause wakes when its link stops, and
// the links stop side by side.
TEST(PanelHostProcess, SigtermEndsTheHostAtOnceWhateverThePollInterval)
{
    const struct {
        int links;
        int intervalMs;
        bool watch;
    } cases[] = {
        {1, 30000, true},   // in the pause after a read
        {1, 30000, false},  // idle: four intervals between cycles
        {10, 2000, true},
    };
    for (const auto &c : cases) {
        TempAppDir app;
        QString error;
        ASSERT_TRUE(FixtureProject::build(modbusLinks(c.links, c.intervalMs), app.path(), &error)) << qPrintable(error);
        QStringList arguments{"--project", app.path(), "--simulate"};
        if (c.watch)
            arguments << "--watch" << QString("t%1").arg(c.links);
        QProcess host;
        host.start(hostProgram(), arguments);
        ASSERT_TRUE(host.waitForStarted(5000));
        QByteArray err;
        ASSERT_TRUE(waitForErrorText(host, err, "links running")) << err.constData();
        // Past the first cycle of every link.
        QThread::msleep(300);

        const qint64 elapsed = terminateTimed(host);
        EXPECT_GE(elapsed, 0) << c.links << " " << c.intervalMs << ": the host did not end";
        EXPECT_LT(elapsed, 1000) << c.links << " links at " << c.intervalMs << " ms";
        EXPECT_EQ(host.exitCode(), 0) << (err + host.readAllStandardError()).constData();
    }
}

// A project built elsewhere brings no driver plug-ins: the host uses the
// ones installed beside it, and names in one line a library that neither
// place has.
TEST(PanelHostProcess, ProjectWithoutDriversUsesTheHostsAndNamesAMissingOne)
{
    QJsonObject description = modbusLinks(2, 50);
    QJsonArray links = description["links"].toArray();
    QJsonObject missing = links[1].toObject();
    missing["driver"] = "no_such_drv";
    links[1] = missing;
    description["links"] = links;
    description["settings"] = QJsonObject();
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(description, app.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(QDir(app.filePath("drivers")).isEmpty());

    const HostRun run = runHost({"--project", app.path(), "--duration", "1"});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("links running: 1 L1\n")) << qPrintable(run.err);
    const QString hostDrivers = QDir(QFileInfo(hostProgram()).absolutePath()).filePath("drivers");
    const QString expected = QStringLiteral("link 2 did not start: driver library libno_such_drv.so not found in %1 nor in %2\n")
                                 .arg(app.filePath("drivers"), hostDrivers);
    EXPECT_TRUE(run.err.contains(expected)) << qPrintable(run.err) << "\nexpected: " << qPrintable(expected);
    EXPECT_EQ(run.err.count('\n'), 2) << qPrintable(run.err);

    // The offline driver of a simulation comes from there too.
    const HostRun simulated = runHost({"--project", app.path(), "--simulate", "--duration", "1"});
    EXPECT_TRUE(simulated.err.contains("links running: 1 L1, 2 L2\n")) << qPrintable(simulated.err);
}

// Each link keeps sixteen socket pairs for its tag clients: a project of
// many links needs more descriptors than a low soft limit allows, and the
// host raises that limit before it builds the links.
TEST(PanelHostProcess, ManyLinksGetTheirLineProtocolUnderALowDescriptorLimit)
{
    QJsonArray links, nodes, tags;
    for (int id = 1; id <= 12; ++id) {
        links.append(QJsonObject{{"id", id}, {"name", QString("L%1").arg(id)}, {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"}, {"model", "Modbus TCP"}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1}});
        tags.append(QJsonObject{{"id", id}, {"name", QString("t%1").arg(id)}, {"link", id}, {"address", "HR1"}});
    }
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}}, app.path(), &error))
        << qPrintable(error);
    const QDir built(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath("drivers"));
    ASSERT_TRUE(QFile::copy(built.filePath("liboffine.so"), app.filePath("drivers/liboffine.so")));

    QProcess host;
    host.start("/bin/sh", {"-c", "ulimit -Sn 256 && exec \"$0\" \"$@\"", hostProgram(), "--project", app.path(),
                           "--simulate", "--watch", "t12", "--duration", "1"});
    ASSERT_TRUE(host.waitForFinished(20000));
    const HostRun run = collect(host);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("links running: 1 L1")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("12 L12")) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("line protocol unusable")) << qPrintable(run.err);
    EXPECT_EQ(run.values("t12"), QStringList({"0"}));
}
