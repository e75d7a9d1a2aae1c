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
#include <QPair>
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
    // That stick without an export folder yet.
    FreshMountedStick,
    // The SD card the panel finds in its mount table, with its export
    // folder, and without one.
    MountedSd,
    FreshMountedSd,
};

struct Writer
{
    const char *name;
    QJsonObject projectSettings;
    // Keys the project's description takes besides the sample's.
    QJsonObject description;
    Storage storage;
    // "%stick" stands for the stick's folder, "%mounted" for the mounted
    // stick's, "%sd" for the SD card's.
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

// The folders of the storages a row's texts name.
struct Folders
{
    QString stick;
    QString mounted;
    QString sd;

    QStringList in(const QStringList &texts) const
    {
        QStringList replaced;
        for (const QString &text : texts)
            replaced << QString(text)
                            .replace(QLatin1String("%stick"), stick)
                            .replace(QLatin1String("%mounted"), mounted)
                            .replace(QLatin1String("%sd"), sd);
        return replaced;
    }
};

// The USB stick and the SD card of the host's root folder: in its mount
// table as writable vfat, so that only the storage itself refuses. Their
// folders, each with its export folder; empty when they cannot be made.
QPair<QString, QString> mountedStorages()
{
    const QDir root(qEnvironmentVariable("HMI_ROOT_DIR"));
    const QString stick = root.filePath("run/media/sda1");
    const QString sd = root.filePath("run/media/mmcblk0p1");
    QFile mounts(root.filePath("proc/self/mounts"));
    if (!root.mkpath("proc/self") || !QDir(stick).mkpath("KExport_Data") || !QDir(sd).mkpath("KExport_Data")
        || !mounts.open(QIODevice::WriteOnly)
        || mounts.write("/dev/sda1 /run/media/sda1 vfat rw 0 0\n/dev/mmcblk0p1 /run/media/mmcblk0p1 vfat rw 0 0\n") <= 0)
        return {};
    return {stick, sd};
}

// Gives the read-only `stick` its export folder, or takes it away.
bool giveExportFolder(const QString &stick, bool given)
{
    QDir folder(stick + "/KExport_Data");
    const bool changed = ReadOnlyMount::setReadOnly(stick, false) && (given ? folder.mkpath(".") : folder.removeRecursively());
    return ReadOnlyMount::setReadOnly(stick, true) && changed;
}

} // namespace

TEST(PanelHostReadOnlyStorage, EveryWriterTellsItsLossOnceAndTheRunGoesOn)
{
    if (!ReadOnlyMount::inChild()) {
        QTemporaryDir base;
        // The stick has its export folder from earlier exports.
        ASSERT_TRUE(base.isValid() && QDir(base.path()).mkpath("stick/KExport_Data"));
        // A stick that has none yet.
        ASSERT_TRUE(QDir(base.path()).mkpath("stick/fresh"));
        const ReadOnlyMount::Run run = ReadOnlyMount::runThisTest(base.filePath("stick"));
        if (!run.skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(run.skipReason);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
        return;
    }
    const QPair<QString, QString> storages = mountedStorages();
    const Folders folders{ReadOnlyMount::folder(), storages.first, storages.second};
    ASSERT_FALSE(folders.mounted.isEmpty());
    ASSERT_TRUE(ReadOnlyMount::setReadOnly(folders.mounted, true));
    ASSERT_TRUE(ReadOnlyMount::setReadOnly(folders.sd, true));
    // The data logger's backup destinations.
    constexpr int ToTheSd = 0;
    constexpr int ToTheStick = 1;
    // A group of one element, logged every 50 ms and backed up to
    // `destination` after each 5 records.
    const auto backedUpTo = [](int destination) {
        return QJsonObject{
            {"id", 3}, {"name", "Fast"}, {"maxRecords", 2000},
            {"elements", QJsonArray{QJsonObject{{"name", "hr1"}, {"tag", 1}}}},
            {"backup", QJsonObject{{"enabled", true}, {"byTime", false}, {"count", 5}, {"destination", destination},
                                   {"fileName", "fast"}, {"perDay", true}}},
            {"trigger", QJsonObject{{"highPrecision", 50}}}};
    };
    // A group logged every 200 ms whose text export to `destination` is
    // asked for by its backup tag, im_b.
    const auto exportedByItsTagTo = [](int destination) {
        return QJsonObject{
            {"id", 4}, {"name", "Slow"}, {"maxRecords", 2000},
            {"elements", QJsonArray{QJsonObject{{"name", "hr1"}, {"tag", 1}}}},
            {"backup", QJsonObject{{"enabled", true}, {"byTime", true}, {"destination", destination},
                                   {"fileName", "slow"}}},
            {"trigger", QJsonObject{{"highPrecision", 200}, {"backupTag", 7}}}};
    };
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
        {"data-log backup", {}, {{"dataloggers", QJsonArray{backedUpTo(ToTheStick)}}}, Storage::MountedStick,
         {"--simulate", "--duration", "2"}, 0,
         {"Datalog group Fast backup: cannot write to %mounted/KExport_Data, which is read-only"},
         {"Fast backup done", "backup fail"}, "read-only", {}},
        {"alarm history export", {{"alarm_save_media", "0"}}, {}, Storage::MountedStick,
         {"--simulate", "--duration", "1", "--action", actionText("AlarmService", "BackupAlarmHistory", "0", {})}, 0,
         {"Cannot write %mounted/KExport_Data/history_"},
         {"Export done!"}, "Read-only file system", {}},
        {"data-log export", {}, {{"dataloggers", QJsonArray{exportedByItsTagTo(ToTheStick)}}}, Storage::MountedStick,
         {"--simulate", "--watch", "im_b", "--write", "im_b=1", "--duration", "2"}, 0,
         {"Datalog group Slow backup: cannot write to %mounted/KExport_Data, which is read-only"},
         {"Slow backup done", "backup fail"}, "read-only", {}},
        {"alarm history export to a fresh stick", {{"alarm_save_media", "0"}}, {}, Storage::FreshMountedStick,
         {"--simulate", "--duration", "1", "--action", actionText("AlarmService", "BackupAlarmHistory", "0", {})}, 0,
         {"Cannot write %mounted/KExport_Data/history_"},
         {"Export done!", "export path not exist"}, "the folder cannot be made, the storage is read-only", {}},
        {"data-log export to a fresh stick", {}, {{"dataloggers", QJsonArray{exportedByItsTagTo(ToTheStick)}}},
         Storage::FreshMountedStick, {"--simulate", "--watch", "im_b", "--write", "im_b=1", "--duration", "2"}, 0,
         {"Datalog group Slow backup: cannot write to %mounted/KExport_Data, which is read-only"},
         {"Slow backup done"}, "the folder cannot be made", {}},
        {"debug log backup to a fresh stick", {{"debug_enable", "true"}, {"debug_backup_tag", "7"}}, {},
         Storage::Stick,
         {"--simulate", "--usb", "%stick/fresh", "--watch", "im_b", "--write", "im_b=1", "--duration", "2"}, 0,
         {"could not be copied to %stick/fresh/KExport_Data, which is read-only"},
         {"USB not found.", "Debug: Debug files copy process done!"}, "read-only", "debug"},
        {"screenshot action to the SD card", {}, {}, Storage::MountedSd,
         {"--gui", "--simulate", "--duration", "1", "--action",
          actionText("SystemKActionProcessor", "GrabScreen", "2", {{"GrabScreenStorage", 2}})},
         0,
         {"cannot write to %sd, which is read-only", "action SystemKActionProcessor GrabScreen: failed"},
         {"GrabScreen: done"}, "read-only", {}},
        {"data-log backup to the SD card", {}, {{"dataloggers", QJsonArray{backedUpTo(ToTheSd)}}}, Storage::MountedSd,
         {"--simulate", "--duration", "2"}, 0,
         {"Datalog group Fast backup: cannot write to %sd/KExport_Data, which is read-only"},
         {"Fast backup done", "backup fail"}, "read-only", {}},
        {"alarm history export to the SD card", {{"alarm_save_media", "1"}}, {}, Storage::MountedSd,
         {"--simulate", "--duration", "1", "--action", actionText("AlarmService", "BackupAlarmHistory", "0", {})}, 0,
         {"Cannot write %sd/KExport_Data/history_"},
         {"Export done!"}, "Read-only file system", {}},
        {"alarm history export to a fresh SD card", {{"alarm_save_media", "1"}}, {}, Storage::FreshMountedSd,
         {"--simulate", "--duration", "1", "--action", actionText("AlarmService", "BackupAlarmHistory", "0", {})}, 0,
         {"Cannot write %sd/KExport_Data/history_"},
         {"Export done!", "export path not exist"}, "the folder cannot be made, the storage is read-only", {}},
        {"data-log export to a fresh SD card", {}, {{"dataloggers", QJsonArray{exportedByItsTagTo(ToTheSd)}}},
         Storage::FreshMountedSd, {"--simulate", "--watch", "im_b", "--write", "im_b=1", "--duration", "2"}, 0,
         {"Datalog group Slow backup: cannot write to %sd/KExport_Data, which is read-only"},
         {"Slow backup done"}, "the folder cannot be made", {}},
    };
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        SampleProject project(SampleProject::NoDevice, writer.projectSettings);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        if (!writer.description.isEmpty())
            ASSERT_TRUE(project.arriveAgain(writer.description)) << qPrintable(project.error());
        if (writer.storage == Storage::Reserve)
            ASSERT_TRUE(ReadOnlyMount::setReadOnly(project.app().filePath("reserve"), true));
        // The storage whose export folder the row takes away, if any.
        const QString fresh = writer.storage == Storage::FreshMountedStick ? folders.mounted
                              : writer.storage == Storage::FreshMountedSd  ? folders.sd
                                                                           : QString();
        if (!fresh.isEmpty())
            ASSERT_TRUE(giveExportFolder(fresh, false));
        const QStringList arguments = folders.in(writer.arguments);
        const HostRun run = runHost(QStringList{"--project", project.path()} + arguments, 60000);
        // Writable again, so that the next row's project is not refused; the
        // bind mount itself goes with this child, and its folder with the
        // parent's temp folder.
        if (writer.storage == Storage::Reserve)
            EXPECT_TRUE(ReadOnlyMount::setReadOnly(project.app().filePath("reserve"), false));
        if (!fresh.isEmpty())
            ASSERT_TRUE(giveExportFolder(fresh, true));
        ASSERT_TRUE(run.finished) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, writer.exitCode) << qPrintable(run.err);
        for (const QString &line : folders.in(writer.toldOnce))
            EXPECT_EQ(run.err.count(line), 1) << qPrintable(line) << "\n" << qPrintable(run.err);
        for (const QString &line : writer.never)
            EXPECT_FALSE(run.err.contains(line)) << qPrintable(line) << "\n" << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(writer.cause)) << qPrintable(run.err);
        if (!writer.keptFolder.isEmpty())
            EXPECT_FALSE(QDir(project.app().filePath(writer.keptFolder)).isEmpty()) << "the records stay";
    }
}
