// The host's writers against a storage that is really mounted read-only
// (a user and mount namespace of the test's own, see readonlymount.h):
// each tells its failure once with the cause and what was lost, reports
// nothing as done, and the run goes on to its end with what it holds.
#include "hostrun.h"
#include "readonlymount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Where the refused writes go.
enum class Storage {
    // The project's reserve folder on the flash: the settings memory.
    Reserve,
    // A stick's folder, given to the host on its command line.
    Stick,
    // The USB stick the panel finds in its mount table, with its export
    // folder from earlier exports.
    MountedStick,
};

struct Writer
{
    const char *name;
    QJsonObject projectSettings;
    // Keys the project's description takes besides the sample's.
    QJsonObject description;
    Storage storage;
    // "%stick" stands for the stick's folder, "%mounted" for the mounted
    // stick's.
    QStringList arguments;
    int exitCode;
    // Each told exactly once.
    QStringList toldOnce;
    // Never told.
    QStringList never;
    // How the cause is named.
    QString cause;
    // Files of the project folder that must still be there after the run.
    QString keptFolder;
};

QStringList withSticks(const QStringList &arguments, const QString &stick, const QString &mounted)
{
    QStringList replaced;
    for (const QString &argument : arguments)
        replaced << QString(argument)
                        .replace(QLatin1String("%stick"), stick)
                        .replace(QLatin1String("%mounted"), mounted);
    return replaced;
}

// The USB stick of the host's root folder: in its mount table as a
// writable vfat, so that only the storage itself refuses.
QString mountedStick()
{
    const QDir root(qEnvironmentVariable("HMI_ROOT_DIR"));
    const QString stick = root.filePath("run/media/sda1");
    QFile mounts(root.filePath("proc/self/mounts"));
    if (!root.mkpath("proc/self") || !QDir(stick).mkpath("KExport_Data") || !mounts.open(QIODevice::WriteOnly)
        || mounts.write("/dev/sda1 /run/media/sda1 vfat rw 0 0\n") <= 0)
        return QString();
    return stick;
}

} // namespace

TEST(PanelHostReadOnlyStorage, EveryWriterTellsItsLossOnceAndTheRunGoesOn)
{
    if (!ReadOnlyMount::inChild()) {
        QTemporaryDir base;
        // The stick has its export folder from earlier exports.
        ASSERT_TRUE(base.isValid() && QDir(base.path()).mkpath("stick/KExport_Data"));
        const ReadOnlyMount::Run run = ReadOnlyMount::runThisTest(base.filePath("stick"));
        if (!run.skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(run.skipReason);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
        return;
    }
    const QString stick = ReadOnlyMount::folder();
    const QString mounted = mountedStick();
    ASSERT_FALSE(mounted.isEmpty());
    ASSERT_TRUE(ReadOnlyMount::setReadOnly(mounted, true));
    // A group of one element, logged every 50 ms and backed up to the USB
    // stick after each 5 records.
    const QJsonObject backedUpToTheStick{
        {"id", 3}, {"name", "Fast"}, {"maxRecords", 2000},
        {"elements", QJsonArray{QJsonObject{{"name", "hr1"}, {"tag", 1}}}},
        {"backup", QJsonObject{{"enabled", true}, {"byTime", false}, {"count", 5}, {"destination", 1},
                               {"fileName", "fast"}, {"perDay", true}}},
        {"trigger", QJsonObject{{"highPrecision", 50}}}};
    const Writer writers[] = {
        {"settings", {}, {}, Storage::Reserve,
         {"--simulate", "--setting", "20=11", "--duration", "0.3"}, 1,
         {"the settings asked for were held but never stored: System settings: cannot write to"},
         {"the settings are stored"}, "which is read-only", {}},
        {"screenshot", {}, {}, Storage::Stick,
         {"--gui", "--simulate", "--duration", "1", "--screenshot", "%stick/panel.png"}, 1,
         {"cannot save the screenshot %stick/panel.png: "},
         {"saved the window to"}, "Read-only file system", {}},
        {"debug log backup", {{"debug_enable", "true"}, {"debug_backup_tag", "7"}}, {}, Storage::Stick,
         {"--simulate", "--usb", "%stick", "--watch", "im_b", "--write", "im_b=1", "--duration", "2"}, 0,
         {"Debug: Starting copy debug files", "could not be copied to %stick/KExport_Data, which is read-only"},
         {"Debug: Debug files copy process done!"}, "read-only", "debug"},
        {"screenshot action", {}, {}, Storage::MountedStick,
         {"--gui", "--simulate", "--duration", "1", "--action",
          actionText("SystemKActionProcessor", "GrabScreen", "2", {{"GrabScreenStorage", 1}})},
         0,
         {"cannot write to %mounted, which is read-only", "action SystemKActionProcessor GrabScreen: failed"},
         {"GrabScreen: done"}, "read-only", {}},
        {"data-log backup", {}, {{"dataloggers", QJsonArray{backedUpToTheStick}}}, Storage::MountedStick,
         {"--simulate", "--duration", "2"}, 0,
         {"Datalog group Fast backup: cannot write to %mounted/KExport_Data, which is read-only"},
         {"Fast backup done", "backup fail"}, "read-only", {}},
    };
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        SampleProject project(SampleProject::NoDevice, writer.projectSettings);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        if (!writer.description.isEmpty())
            ASSERT_TRUE(project.arriveAgain(writer.description)) << qPrintable(project.error());
        if (writer.storage == Storage::Reserve)
            ASSERT_TRUE(ReadOnlyMount::setReadOnly(project.app().filePath("reserve"), true));
        const QStringList arguments = withSticks(writer.arguments, stick, mounted);
        const HostRun run = runHost(QStringList{"--project", project.path()} + arguments, 60000);
        // Writable again, so that the next row's project is not refused; the
        // bind mount itself goes with this child, and its folder with the
        // parent's temp folder.
        if (writer.storage == Storage::Reserve)
            EXPECT_TRUE(ReadOnlyMount::setReadOnly(project.app().filePath("reserve"), false));
        ASSERT_TRUE(run.finished) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, writer.exitCode) << qPrintable(run.err);
        for (const QString &line : withSticks(writer.toldOnce, stick, mounted))
            EXPECT_EQ(run.err.count(line), 1) << qPrintable(line) << "\n" << qPrintable(run.err);
        for (const QString &line : writer.never)
            EXPECT_FALSE(run.err.contains(line)) << qPrintable(line) << "\n" << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(writer.cause)) << qPrintable(run.err);
        if (!writer.keptFolder.isEmpty())
            EXPECT_FALSE(QDir(project.app().filePath(writer.keptFolder)).isEmpty()) << "the records stay";
    }
}
