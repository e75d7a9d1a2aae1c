// The debug log service on a fixture project: start-up with and without a
// backup tag, the observer side, and backups to a USB export folder.
#include "controllertesting.h"
#include "debuglog.h"
#include "debugservice.h"
#include "servicefactory.h"
#include "systemvariable.h"
#include "usbexportfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a project with one link, id 2, and two tags on it: word tag 1 at HR5 and bit tag 2 at
// DO3. The "debug_backup_tag" setting names a tag by its id, so "1" picks the word, "2" the bit,
// and "77" nothing.
QJsonObject projectWithSettings(const QJsonObject &settings)
{
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject word{{"id", 1}, {"name", "backup_word"}, {"link", 2}, {"type", 4}, {"address", "HR5"}};
    const QJsonObject bit{{"id", 2}, {"name", "backup_bit"}, {"link", 2}, {"type", 0}, {"address", "DO3"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"tags", QJsonArray{word, bit}}, {"settings", settings}};
}

// The registry with the project's settings record, dropped before the
// project goes.
class Registry
{
public:
    explicit Registry(ControllerProject &project)
    {
        // The settings are handed over before the debug service is first requested through
        // debug(), so that the service finds them in the registry's system variables.
        ServiceFactory::instance()->systemvariable()->setSettings(project.systemVariable()->settings());
    }
    // Each test declares its registry after the project, so the registry is destroyed first, while
    // the project still exists.
    ~Registry() { ServiceFactory::drop(); }

    DebugService *debug() { return ServiceFactory::instance()->debugService(); }
};

// Gives the names in the debug folder in sorted order. A folder that was never made gives an empty
// list.
QStringList debugFiles(const ControllerProject &project)
{
    return QDir(project.app().filePath("debug")).entryList(QDir::Files, QDir::Name);
}

// Skips every empty part, so blank lines are not counted and the final line end adds no entry. A
// file that cannot be opened reads as empty.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the texts of the recorded messages and checks the other two arguments on the way: the
// title must be "Debug" and the flag true. These are EXPECTs because an ASSERT cannot be used in a
// function that returns a value.
QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &message : spy) {
        EXPECT_EQ(message.at(0).toString(), QStringLiteral("Debug"));
        EXPECT_TRUE(message.at(2).toBool());
        texts << message.at(1).toString();
    }
    return texts;
}

} // namespace

// Being enabled is not enough to log: without a backup tag the service reports itself enabled, but
// takes over no messages and does not even make the folder.
TEST(DebugService, WithoutBackupTagNoLogIsKept)
{
    ControllerProject project(projectWithSettings({{"debug_enable", "1"}}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);

    registry.debug()->initRuntime(true);
    qDebug() << "not captured";
    EXPECT_TRUE(registry.debug()->isEnabled());
    EXPECT_FALSE(registry.debug()->isLogging());
    EXPECT_FALSE(QFileInfo::exists(project.app().filePath("debug")));
    // This text stands in for a path while no log file is in use.
    EXPECT_EQ(DebugLog::fileName(), QStringLiteral("nodebugmode"));
    EXPECT_EQ(registry.debug()->linkId(), -1);
}

// The backup tag names an existing tag here, yet a disabled service starts no log and its command
// stays at the empty address "S>NULL", so tag 1 is not observed.
TEST(DebugService, DisabledIgnoresTheBackupTag)
{
    ControllerProject project(projectWithSettings({{"debug_backup_tag", "1"}}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);

    registry.debug()->initRuntime(false);
    qDebug() << "not captured";
    EXPECT_FALSE(registry.debug()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(project.app().filePath("debug")));
    EXPECT_EQ(registry.debug()->command()->address, QStringLiteral("S>NULL"));
}

TEST(DebugService, BackupTagStartsTheLogAndNamesTheCommandToObserve)
{
    ControllerProject project(projectWithSettings({{"debug_enable", "1"}, {"debug_backup_tag", "2"}}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);
    DebugService *debug = registry.debug();

    debug->initRuntime(true);
    EXPECT_TRUE(debug->isLogging());
    // Sent after the start to show that ordinary Qt messages now reach the file. It must follow
    // the line that initRuntime writes itself.
    qWarning("after start");
    const QStringList files = debugFiles(project);
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(project.app().filePath("debug")).absoluteFilePath(files.first());
    EXPECT_EQ(DebugLog::fileName(), path);
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 2);
    // QDebug puts a QString in quotes, hence the quotes around the path. The path is escaped
    // because its dots and other signs would otherwise act as part of the pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Debug\\[\\d\\d:\\d\\d:\\d\\d\\]: DebugService::initRuntime \"%1\"$")
                                       .arg(QRegularExpression::escape(path)))
                    .match(lines.at(0))
                    .hasMatch())
        << qPrintable(lines.at(0));
    EXPECT_TRUE(lines.at(1).endsWith("]: after start"));

    // This 2 is the id of the link that tag 2 lies on, not the id of the tag; the two happen to be
    // equal in this project.
    EXPECT_EQ(debug->linkId(), 2);
    EXPECT_EQ(*debug->command(), tagCommand(2));
    EXPECT_TRUE(debug->isBitType());
    EXPECT_EQ(debug->numberOfCommunicateCommand(), 1);
    // The service has a single command, and even an index beyond it gives that same command.
    EXPECT_EQ(debug->commandAt(5), debug->command());
    EXPECT_TRUE(debug->testAddressHit(QStringLiteral("DO3")));
    EXPECT_FALSE(debug->testAddressHit(QStringLiteral("DO4")));
    EXPECT_FALSE(debug->isReadonce());
}

// Having a backup tag set is what starts the log, not finding that tag: 77 is not in the project,
// so there is nothing to observe and no link, but the file is still made.
TEST(DebugService, BackupTagNamingNoTagStillStartsTheLog)
{
    ControllerProject project(projectWithSettings({{"debug_enable", "1"}, {"debug_backup_tag", "77"}}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);

    registry.debug()->initRuntime(true);
    EXPECT_EQ(registry.debug()->command()->address, QStringLiteral("S>NULL"));
    EXPECT_EQ(registry.debug()->linkId(), -1);
    EXPECT_FALSE(registry.debug()->isBitType());
    EXPECT_EQ(debugFiles(project).size(), 1);
}

// The size setting counts in units of 1024 bytes. Each message takes 78 bytes: 17 for type and
// time, 60 of text and the line end. Thirteen of them make 1014 bytes and a fourteenth would pass
// 1024, which is why a full file lies between 900 and 1024.
TEST(DebugService, SizeLimitComesFromTheSettings)
{
    ControllerProject project(projectWithSettings({{"debug_enable", "1"},
                                                   {"debug_backup_tag", "1"},
                                                   {"debug_log_max_size", "1"},
                                                   {"debug_log_rotated_files", "1"}}),
                              {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);

    registry.debug()->initRuntime(true);
    for (int n = 0; n < 100; ++n)
        qDebug("%s", qPrintable(QString(60, QLatin1Char('x'))));
    const QString path = DebugLog::fileName();
    EXPECT_LE(QFileInfo(path).size(), 1024);
    EXPECT_LE(QFileInfo(path + ".1").size(), 1024);
    EXPECT_GT(QFileInfo(path + ".1").size(), 900);
    // The 100 messages fill the file several times over, but with one rotated file allowed only
    // the current file and ".1" remain.
    EXPECT_EQ(debugFiles(project).size(), 2);
}

// A word counts as on when either of its bytes is not zero, so 01 00 and 00 01 both start a
// backup. The lengths are given explicitly because a byte array made from a plain C string would
// end at the first zero byte.
TEST(DebugService, OnlyValuesThatAreOnStartABackup)
{
    ControllerProject project(projectWithSettings({}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);
    DebugService *debug = registry.debug();
    QSignalSpy messages(debug, &DebugService::showMessage);

    const struct {
        bool bit;
        QByteArray word;
        bool on;
        bool backup;
    } cases[] = {
        {false, QByteArray("\x00\x00", 2), false, false},
        {false, QByteArray("\x01\x00", 2), false, true},
        {false, QByteArray("\x00\x01", 2), false, true},
        {true, QByteArray(), false, false},
        {true, QByteArray(), true, true},
    };
    for (const auto &c : cases) {
        // Each case starts with the tag off.
        debug->bitupdate(nullptr, QString(), false);
        // Drops whatever was recorded up to here, so that the check below sees the messages of
        // this case alone.
        messages.clear();
        if (c.bit)
            debug->bitupdate(nullptr, QString(), c.on);
        else
            debug->update(nullptr, QString(), c.word);
        // Without a debug folder a backup says so and stops.
        const QStringList expected = c.backup ? QStringList({"Starting copy debug files",
                                                             "debug not exist! stop copying."})
                                              : QStringList();
        EXPECT_EQ(messageTexts(messages), expected) << c.word.toHex().constData() << c.on;
    }
}

// A link delivers the same value more than once (the read back of a write,
// a forced update): the tag has to go off before the next backup.
TEST(DebugService, OnlyTheTagTurningOnStartsABackup)
{
    ControllerProject project(projectWithSettings({}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);
    DebugService *debug = registry.debug();
    QSignalSpy messages(debug, &DebugService::showMessage);
    // Counts the message that opens each backup. The spy is not cleared in this test, so the
    // expected numbers are running totals.
    const auto backups = [&messages] { return messageTexts(messages).count("Starting copy debug files"); };

    const QByteArray on("\x01\x00", 2);
    const QByteArray otherOn("\x02\x00", 2);
    const QByteArray off("\x00\x00", 2);
    debug->update(nullptr, QString(), on);
    debug->update(nullptr, QString(), on);
    // Going from 1 to 2 changes the value but not the state: the tag was on and stays on, so the
    // total remains at one.
    debug->update(nullptr, QString(), otherOn);
    EXPECT_EQ(backups(), 1);
    debug->update(nullptr, QString(), off);
    debug->update(nullptr, QString(), on);
    EXPECT_EQ(backups(), 2);

    // The word and bit calls share one on/off state. The word left it on, so it has to go off here
    // before the bit can start the third backup; the repeated "on" after that adds nothing.
    debug->bitupdate(nullptr, QString(), false);
    debug->bitupdate(nullptr, QString(), true);
    debug->bitupdate(nullptr, QString(), true);
    EXPECT_EQ(backups(), 3);
    debug->bitupdate(nullptr, QString(), false);
    // A repeated "off" does no harm and starts nothing; the next "on" is again a single change and
    // makes the fourth backup.
    debug->bitupdate(nullptr, QString(), false);
    debug->bitupdate(nullptr, QString(), true);
    EXPECT_EQ(backups(), 4);
}

// Three files wait in the debug folder: the running log, an older log and "B_taken", whose name
// already exists on the disk with other contents. The first two must move, while the third stays
// on the panel and the disk's copy keeps its text.
TEST(DebugService, BackupMovesTheFilesButNeverOverwrites)
{
    ControllerProject project(projectWithSettings({{"debug_enable", "1"}, {"debug_backup_tag", "1"}}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);
    DebugService *debug = registry.debug();
    QTemporaryDir usb;
    MountedUsbExportFolder exportFolder(usb.path());
    debug->setUsbExportFolder(&exportFolder);
    QSignalSpy messages(debug, &DebugService::showMessage);

    debug->initRuntime(true);
    // Noted before the backup, which moves this file to the disk. Afterwards the log's file name
    // is that of the log the service goes on with.
    const QString firstLog = QFileInfo(DebugLog::fileName()).fileName();
    ASSERT_TRUE(project.app().writeFile("debug/20200101_000000_qdebug", "older\n"));
    ASSERT_TRUE(project.app().writeFile("debug/B_taken", "panel copy\n"));
    // Backups go into this subfolder of the disk. The test makes it beforehand only to place the
    // clashing file in it.
    const QString exportPath = QDir(usb.path()).filePath("KExport_Data");
    ASSERT_TRUE(QDir().mkpath(exportPath));
    QFile taken(QDir(exportPath).filePath("B_taken"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("already on the disk\n");
    // Closed so that the contents are on the disk before the backup looks at the file.
    taken.close();

    debug->bitupdate(nullptr, QString(), true);

    EXPECT_EQ(messageTexts(messages), QStringList({"Starting copy debug files", "Debug files copy process done!"}));
    const QStringList exported = QDir(exportPath).entryList(QDir::Files, QDir::Name);
    QStringList expected{"20200101_000000_qdebug", "B_taken", firstLog};
    // The name of the first log depends on the clock, so the expected names are sorted to match
    // the sorted folder listing. Names starting with digits come before "B_taken".
    expected.sort();
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(fileLines(QDir(exportPath).filePath("B_taken")), QStringList({"already on the disk"}));
    EXPECT_EQ(fileLines(QDir(exportPath).filePath("20200101_000000_qdebug")), QStringList({"older"}));
    // Left on the panel: the file the disk already had, and the new log.
    const QStringList kept = debugFiles(project);
    ASSERT_EQ(kept.size(), 2) << qPrintable(kept.join(' '));
    EXPECT_TRUE(kept.contains("B_taken"));
    const QString newLog = DebugLog::fileName();
    EXPECT_TRUE(kept.contains(QFileInfo(newLog).fileName()));
    const QStringList lines = fileLines(newLog);
    ASSERT_FALSE(lines.isEmpty());
    // The closing line is found in the new log, so logging continues there after the old file has
    // been moved away.
    EXPECT_TRUE(lines.last().endsWith("]: DebugService::runBackup() done")) << qPrintable(lines.last());
}

TEST(DebugService, BackupWithoutUsbDiskMovesNothing)
{
    ControllerProject project(projectWithSettings({{"debug_enable", "1"}, {"debug_backup_tag", "1"}}), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Registry registry(project);
    DebugService *debug = registry.debug();
    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    MountedUsbExportFolder noDisk{QString()};
    debug->setUsbExportFolder(&noDisk);
    QSignalSpy messages(debug, &DebugService::showMessage);

    debug->initRuntime(true);
    const QString log = DebugLog::fileName();
    debug->update(nullptr, QString(), QByteArray("\x01\x00", 2));
    EXPECT_EQ(messageTexts(messages), QStringList({"Starting copy debug files", "USB not found."}));
    // The missing disk is noticed before the running log is switched or moved, so the same file
    // stays in use and remains the only one in the folder.
    EXPECT_EQ(DebugLog::fileName(), log);
    EXPECT_EQ(debugFiles(project), QStringList({QFileInfo(log).fileName()}));
}
