// The FTP service with its outside programs recorded: the folder tree, the
// server's accounts and scripts, and the work queue.
#include "alarmservice.h"
#include "filesysservice.h"
#include "filetesting.h"
#include "ftpaccounts.h"
#include "ftptesting.h"
#include "recipeservice.h"
#include "rootfolder.h"
#include "servicefactory.h"
#include "testhost.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Qt reports the rights of a file's owner and those of the current user as separate flags. For
// files the test process owns both sets are present, so an exact comparison has to name both;
// together they are mode 700.
constexpr QFileDevice::Permissions Owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
// Mode 770, the same rights that the recorded "chmod 770" gives to the folders bound into the
// tree.
constexpr QFileDevice::Permissions GroupReadWrite =
    Owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;

// The tree lies below the test's own root folder; an empty path gives the top of the tree.
QString ftp(const QString &path)
{
    return RootFolder::path("/ftp" + path);
}

// The curl runs recorded, each as its arguments.
QList<QStringList> transfers(const QList<QStringList> &commands)
{
    QList<QStringList> runs;
    for (const QStringList &command : commands) {
        // The first element of a recorded command is the program, so mid(1) leaves the arguments
        // alone. The queue tests rely on the runs keeping their recorded order.
        if (command.first() == "curl")
            runs << command.mid(1);
    }
    return runs;
}

QString argumentAfter(const QStringList &arguments, const QString &option)
{
    const int at = arguments.indexOf(option);
    // An option that is missing or stands last gives an empty string instead of an index past the
    // end.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

TEST_F(FtpServiceTest, GetPathMakesTheFolderOfATypeWithTheTreesRightsAndGivesTheRootForAnyOther)
{
    EXPECT_EQ(FtpService::getPath(0), ftp(""));
    EXPECT_EQ(FtpService::getPath(9), ftp(""));
    // With the tree gone, each call below has to make its folder anew, so the rights compared are
    // those the service sets.
    QDir(ftp("")).removeRecursively();
    const QList<QPair<int, QString>> types = {{FtpService::RECIPE, "/recipe"},
                                              {FtpService::DATALOG, "/datalog"},
                                              {FtpService::PROJECT, "/project"},
                                              {FtpService::SCREENSHOT, "/screenshot"},
                                              {FtpService::ALARM, "/alarm"}};
    for (const auto &type : types) {
        EXPECT_EQ(FtpService::getPath(type.first), ftp(type.second));
        EXPECT_EQ(QFile::permissions(ftp(type.second)), GroupReadWrite) << type.second.toStdString();
    }
    // The top of the tree came into being along with the first type's folder. Its mode is 750: the
    // group may list and enter it but not create anything beside the type folders.
    EXPECT_EQ(QFile::permissions(ftp("")), Owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

// The recipe export writes into "KExport_Data" on the stick; "/ftp/recipe"
// shows that folder.
TEST_F(FtpServiceTest, TheRecipeExportFolderIsBoundOntoTheRecipeFolder)
{
    const QString exports = storage.plugUsb() + "/KExport_Data";
    ServiceFactory::instance();
    RecipeService::instance();
    service()->initDir();
    // A bound folder shows the rights of its source, so the mode has to be set on the export
    // folder itself.
    EXPECT_TRUE(runner.commands().contains({"chmod", "770", exports})) << qPrintable(exports);
    EXPECT_TRUE(runner.commands().contains({"mount", exports, ftp("/recipe")}));
    FtpService::drop();
    ServiceFactory::drop();
}

TEST_F(FtpServiceTest, TheTreeGivesGroupRightsOnlyBindsTheExportFoldersAndMountsTheStick)
{
    const QString stick = storage.plugUsb();
    ServiceFactory::instance()->alarmService()->settingHistorySaveOptions(true, AlarmService::Local);
    const QString alarms = app.mkpath("alarm");
    const QString memory = app.filePath("reserve/InternalMemory");
    // The ARM round has to come first: the folder that marks an x86 panel is made in the second
    // round and stays.
    for (bool x86 : {false, true}) {
        if (x86) {
            ASSERT_TRUE(QDir().mkpath(RootFolder::path("/opt/quenith/bios")));
            layServerScripts();
        }
        // Each round lays the tree from nothing, so folders or rights left by the round before
        // cannot satisfy the checks.
        QDir(ftp("")).removeRecursively();
        runner.clear();
        service()->initDir();
        for (const char *folder : {"/recipe", "/datalog", "/project", "/alarm", "/screenshot"})
            EXPECT_EQ(QFile::permissions(ftp(folder)), GroupReadWrite) << folder;
        EXPECT_EQ(QFile::permissions(ftp("")), Owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        for (const char *folder : {"/usb", "/sd", "/file_mapping_memory"})
            EXPECT_TRUE(QFileInfo(ftp(folder)).isDir()) << folder;
        QStringList bindMemory{"mount", memory, ftp("/file_mapping_memory")};
        QStringList bindAlarms{"mount", alarms, ftp("/alarm")};
        // Only the binding of folders differs between the panels: on x86 the command becomes
        // "mount --bind source target". The stick is mounted with the same command on both.
        if (x86) {
            bindMemory.insert(1, "--bind");
            bindAlarms.insert(1, "--bind");
        }
        // The whole list is compared, so the order counts: each source folder gets its mode before
        // it is bound, and an extra or repeated command fails the test.
        EXPECT_EQ(runner.commands(),
                  QList<QStringList>({{"chmod", "770", memory},
                                      bindMemory,
                                      {"chmod", "770", alarms},
                                      bindAlarms,
                                      {"mount", stick, ftp("/usb")}}))
            << (x86 ? "x86" : "ARM");
        // The mounts go with the service that made them.
        runner.clear();
        // The stop script runs although this round never started the server, and it comes before
        // the unmounts. The next round's service() call then works with a new service.
        dropService();
        EXPECT_EQ(runner.commands(), QList<QStringList>({{"sh", FtpService::stopScript(), FtpAccounts::serverFilePath()},
                                                         {"umount", ftp("/alarm")},
                                                         {"umount", ftp("/file_mapping_memory")},
                                                         {"umount", ftp("/usb")}}))
            << (x86 ? "x86" : "ARM");
    }
    FtpService::drop();
    ServiceFactory::drop();
}

TEST_F(FtpServiceTest, TheServerGetsTheAccountsOfItsGroupExactlyInAPrivateFileAndItsScripts)
{
    // The users cover the ways a group can match "Operators": anna by the same name, bert by the
    // last part of a path. "Operator" and "Op" are mere beginnings of it and must not match. emil
    // is in the group but gets no password, so he has no account either.
    addUser("anna", "Operators");
    addUser("bert", "Shop/Operators");
    addUser("carl", "Operator");
    addUser("dora", "Op");
    addUser("emil", "Operators");
    addUser("fritz", "");
    setFtpPasswords({{"anna", "a pass"}, {"bert", "b-pass"}, {"carl", "c"}, {"dora", "d"}});
    FtpSettingStream stream;
    stream.userGroup = "Operators";
    applySetting(stream);
    EXPECT_EQ(service()->accounts(), (QMap<QString, QString>{{"anna", "a pass"}, {"bert", "b-pass"}}));

    // No group, no accounts: not even the users of no group.
    setFtpPasswords({{"anna", "a pass"}, {"bert", "b-pass"}, {"carl", "c"}, {"dora", "d"}, {"fritz", "f"}});
    // fritz now has a password and belongs to no group. An empty setting compared plainly with his
    // empty group would let him in, so an empty group has to mean no accounts at all.
    FtpSettingStream noGroup;
    noGroup.userGroup.clear();
    applySetting(noGroup);
    EXPECT_TRUE(service()->accounts().isEmpty());
    stream.userGroup = "Operators";
    applySetting(stream);

    runner.clear();
    service()->start();
    const QString accounts = FtpAccounts::serverFilePath();
    // One line per account: the name, a blank, the password. A password may hold blanks itself, as
    // "a pass" does, so only the first blank separates.
    EXPECT_EQ(fileBytes(accounts), "anna a pass\nbert b-pass\n");
    // The file holds passwords in plain text, so it is mode 600, in a folder of mode 700.
    EXPECT_EQ(QFile::permissions(accounts), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QFile::permissions(QFileInfo(accounts).path()), Owner);
    // The start script comes last, after whatever commands laid the tree.
    EXPECT_EQ(runner.commands().last(),
              QStringList({"sh", RootFolder::path("/veltrane/tools/ftpd/startftp.sh"), accounts}));
    EXPECT_TRUE(service()->isServerRunning());

    runner.clear();
    service()->stop();
    EXPECT_FALSE(service()->isServerRunning());
    // The stop script runs first, so the server is gone before the folder it serves is unmounted.
    EXPECT_EQ(runner.commands(),
              QList<QStringList>({{"sh", RootFolder::path("/veltrane/tools/ftpd/stopftp.sh"), accounts},
                                  {"umount", ftp("/file_mapping_memory")}}));
    // The settings applied with the server off took down what never ran
    // without a word; only the server that ran is told stopping.
    EXPECT_EQ(messages(), QStringList({"Server starting...", "Server started", "Server stopping...", "Server stopped"}));
}

// FtpStart on a running server leaves it running: no script runs again and
// its sessions stay; the accounts file it serves is written again.
TEST_F(FtpServiceTest, ASecondStartLeavesTheRunningServerAlone)
{
    addUser("anna", "Operators");
    setFtpPasswords({{"anna", "a pass"}});
    FtpSettingStream stream;
    stream.userGroup = "Operators";
    applySetting(stream);
    service()->process(QStringLiteral("FtpStart"), {}, QString());
    ASSERT_TRUE(service()->isServerRunning());
    runner.clear();
    // Removing the file is what shows the second start writing it again; its old content would
    // look the same.
    QFile::remove(FtpAccounts::serverFilePath());
    service()->process(QStringLiteral("FtpStart"), {}, QString());
    EXPECT_TRUE(service()->isServerRunning());
    EXPECT_EQ(runner.commands(), QList<QStringList>()) << "no script ran again";
    EXPECT_EQ(fileBytes(FtpAccounts::serverFilePath()), "anna a pass\n");
    EXPECT_EQ(messages(), QStringList({"Server starting...", "Server started", "Server already running"}));
}

TEST_F(FtpServiceTest, ASettingWithTheServerOffStopsARunningServerAndTellsIt)
{
    applySetting(FtpSettingStream());
    // start() works although the applied setting has the server off; that setting takes effect
    // only when it is applied, as the second applySetting() shows.
    service()->start();
    ASSERT_TRUE(service()->isServerRunning());
    applySetting(FtpSettingStream());
    EXPECT_FALSE(service()->isServerRunning());
    EXPECT_EQ(messages(), QStringList({"Server starting...", "Server started", "Server stopping...", "Server stopped"}));
}

TEST_F(FtpServiceTest, WithoutAServerTheTreeIsLaidButNothingIsMountedOrStarted)
{
    // A panel counts as having an FTP server by the presence of its start script.
    QFile::remove(FtpService::startScript());
    storage.plugUsb();
    applySetting(FtpSettingStream());
    service()->start();
    service()->stop();
    EXPECT_TRUE(runner.commands().isEmpty());
    EXPECT_TRUE(QFileInfo(ftp("/alarm")).isDir());
    EXPECT_FALSE(service()->isServerRunning());
    // stop() tells its two messages even when nothing ran, unlike a setting with the server off,
    // which is silent then.
    EXPECT_EQ(messages(), QStringList({"This panel has no FTP server", "Server stopping...", "Server stopped"}));
}

// The stick is mounted with the tree; one that goes while the server runs
// is unmounted, the other mounts staying as they are.
TEST_F(FtpServiceTest, AStorageChangeRebuildsTheTreeOnlyWhileTheServerRuns)
{
    const QString stick = storage.plugUsb();
    applySetting(FtpSettingStream());
    // Applying a setting lays the tree and mounts the stick even with the server off.
    EXPECT_TRUE(runner.commands().contains({"mount", stick, ftp("/usb")}));
    runner.clear();
    // While the server is off, a change of storage runs no command, not even for a stick that is
    // plugged in.
    service()->deviceChanged(1, 0, true);
    EXPECT_TRUE(runner.commands().isEmpty());
    service()->start();
    runner.clear();
    storage.unplugUsb();
    // The watcher tells the service itself.
    EXPECT_TRUE(waitUntil([&] { return !runner.commands().isEmpty(); }, 10000));
    EXPECT_EQ(runner.commands(), (QList<QStringList>{{"umount", ftp("/usb")}}));
    EXPECT_EQ(messages().last(), "Device change detected");
    runner.clear();
    // The mount was already taken down, so a repeated notice must not unmount a second time.
    service()->deviceChanged(1, 0, false);
    EXPECT_TRUE(runner.commands().isEmpty()) << "nothing more to take down";
}

TEST_F(FtpServiceTest, AFolderUploadQueuesEachFileRunsThemOneByOneAndTellsWhenAllAreDone)
{
    addUser("operator", "FTP");
    // The quote and the backslash in the password are there to test the escaping in curl's config
    // file.
    setFtpPasswords({{"operator", "se\"cr\\et"}});
    FtpSettingStream stream;
    stream.uploadTypes = 2;
    stream.hosts = QStringList{"192.168.1.20", "192.168.1.21"};
    stream.remoteFolder = "panel\\logs";
    applySetting(stream);
    for (const char *name : {"a.csv", "b.csv", "c d.csv"}) {
        QFile file(FtpService::getPath(FtpService::DATALOG) + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A subfolder is not uploaded: the queue holds the three files only.
    QDir().mkpath(FtpService::getPath(FtpService::DATALOG) + "/sub");
    QSignalSpy counts(service(), &FtpService::queuCountChanged);
    runner.clear();
    service()->process("FtpIU", {}, {});

    // The running transfer still counts as queued: three are in the queue while a single curl run
    // has been recorded.
    EXPECT_EQ(service()->queueCount(), 3);
    EXPECT_EQ(service()->runningStatus(), 1);
    QList<QStringList> runs = transfers(runner.commands());
    ASSERT_EQ(runs.size(), 1);
    const QString login = argumentAfter(runs.first(), "--config");
    // The config file puts a backslash before each quote and backslash, so the password se"cr\et
    // is written as se\"cr\\et. It is read here because the file is gone once the queue is empty.
    EXPECT_EQ(fileBytes(login), "user = \"operator:se\\\"cr\\\\et\"\n");
    // Masking out the owner's bits leaves what group and others may do, which must be nothing.
    EXPECT_EQ(QFile::permissions(login) & ~Owner, QFileDevice::Permissions());

    ASSERT_TRUE(waitUntil([&] { return service()->queueCount() == 0; }));
    EXPECT_FALSE(QFile::exists(login));
    runs = transfers(runner.commands());
    ASSERT_EQ(runs.size(), 3);
    QStringList uploaded;
    for (const QStringList &run : runs) {
        // curl honours this option only as its first argument; it keeps a curlrc file of the
        // machine from changing the transfer.
        EXPECT_EQ(run.first(), "--disable");
        EXPECT_FALSE(run.join(' ').contains("cr\\et"));
        const QString local = argumentAfter(run, "--upload-file");
        uploaded << QFileInfo(local).fileName();
        const QString name = QString(QUrl::toPercentEncoding(QFileInfo(local).fileName()));
        // Every file goes to the first of the two hosts. The folder "panel\logs" became
        // "panel/logs/", and the name is percent-encoded, so "c d.csv" ends as "c%20d.csv".
        EXPECT_EQ(run.last(), "ftp://192.168.1.20/panel/logs/" + name);
    }
    uploaded.sort();
    EXPECT_EQ(uploaded, QStringList({"a.csv", "b.csv", "c d.csv"}));
    QList<int> signalled;
    for (const QList<QVariant> &count : counts)
        signalled << count.first().toInt();
    // The signalled values never reach 3, although queueCount() does. The list fixes their number
    // and order, repeats included, and ends at 0.
    EXPECT_EQ(signalled, QList<int>({1, 1, 2, 2, 1, 0}));
    // The message belongs to the whole batch: it comes once, after the last file, and not once per
    // file.
    EXPECT_EQ(messages().filter("Upload work done").size(), 1);
    EXPECT_EQ(messages().last(), "Upload work done");
}

TEST_F(FtpServiceTest, AFailedTransferIsToldAndTheNextOneRuns)
{
    // Every curl run now gives this output and exit code 67, so both transfers below fail.
    runner.answer("curl", "curl: (67) Access denied: 530\n", 67);
    QFile file(app.filePath("a.b.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    service()->pushFile("10.0.0.1", file.fileName());
    service()->pushFile("10.0.0.1", file.fileName(), "b.csv", "guest");
    ASSERT_TRUE(waitUntil([&] { return service()->queueCount() == 0 && messages().contains("Upload work done"); }));
    const QList<QStringList> runs = transfers(runner.commands());
    ASSERT_EQ(runs.size(), 2);
    // Without a remote name the file goes as its name less the last extension, in no folder.
    EXPECT_EQ(runs.at(0).last(), "ftp://10.0.0.1/a.b");
    // Without a user there is no login to pass, so no config file is named.
    EXPECT_FALSE(runs.at(0).contains("--config"));
    // The messages carry the local file's name, which is why the second transfer, sent as "b.csv",
    // matches too.
    EXPECT_EQ(messages().filter("The upload of a.b.csv to 10.0.0.1 failed: curl: (67) Access denied: 530").size(), 2);
}

TEST_F(FtpServiceTest, NothingIsQueuedForAMissingFileABadHostOrNoHostAtAll)
{
    QFile file(app.filePath("a.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    service()->pushFile("10.0.0.1", app.filePath("missing.csv"));
    // A host is a name or address with an optional port. A user part, a path, an empty text, a
    // blank and a port above 65535 are each turned down.
    for (const char *host : {"user@10.0.0.1", "10.0.0.1/x", "", "10.0.0.1 -o", "10.0.0.1:99999"})
        service()->pushFile(host, file.fileName());
    // A line break ends an FTP command, so the rest of such a name would be read as a command of
    // its own.
    service()->pushFile("10.0.0.1", file.fileName(), "a\nDELE x");
    // curl splits a login at the first colon: "us:er" with "pw" would log in as "us" with the
    // password "er:pw".
    service()->pushFile("10.0.0.1", file.fileName(), "a.csv", "us:er", "pw");
    service()->fetchFile("10.0.0.1?x", "a.csv", app.filePath("b.csv"));
    EXPECT_EQ(service()->queueCount(), 0);
    EXPECT_TRUE(transfers(runner.commands()).isEmpty());
    // Five hosts, one remote name and one user make seven. The missing file is not among them,
    // since its name is another.
    EXPECT_EQ(messages().filter("Cannot upload a.csv").size(), 7);
    EXPECT_EQ(messages().filter("Cannot download a.csv").size(), 1);

    // Both type bits clear: the start is told and nothing else happens.
    applySetting(FtpSettingStream());
    // The messages so far are kept, so that the checks below see only what each upload adds.
    const QStringList before = messages();
    FtpSettingStream none;
    none.uploadTypes = 0;
    service()->loadProjectSetting(none.bytes());
    service()->doInstantUpload();
    EXPECT_EQ(messages().mid(before.size()), QStringList({"Instant upload started"}));
    FtpSettingStream noHost;
    // Both type bits are set, so the request for a host address is told twice, once per type.
    noHost.uploadTypes = 3;
    service()->loadProjectSetting(noHost.bytes());
    service()->doDailyUpload();
    EXPECT_EQ(messages().mid(before.size() + 1),
              QStringList({"Daily upload started", "Please set IP address in FTP setting",
                           "Please set IP address in FTP setting"}));
}

TEST_F(FtpServiceTest, ADownloadReplacesItsTargetOnlyOnceItIsWhole)
{
    const QString target = app.filePath("recipe.csv");
    ASSERT_TRUE(app.writeFile("recipe.csv", "old"));
    // Exit code 28 makes the download fail after part of the file has been stored.
    runner.answer("curl", "curl: (28) timed out\n", 28);
    service()->fetchFile("10.0.0.1", "in/recipe.csv", target, "operator", "pw");
    const QStringList run = transfers(runner.commands()).first();
    const QString partial = argumentAfter(run, "--output");
    EXPECT_NE(partial, target);
    EXPECT_EQ(run.last(), "ftp://10.0.0.1/in/recipe.csv");
    // The recorded curl writes no file, so the test puts one where --output points. This has to
    // happen before the wait, during which the end of the run is handled and the partial file is
    // looked at.
    ASSERT_TRUE(app.writeFile("recipe.csv.part", "half"));
    ASSERT_TRUE(waitUntil([&] { return service()->queueCount() == 0; }));
    // After a failure the old target is untouched and the partial file is removed.
    EXPECT_EQ(fileBytes(target), "old");
    EXPECT_FALSE(QFile::exists(partial));

    runner.answer("curl", "", 0);
    service()->fetchFile("10.0.0.1", "in/recipe.csv", target);
    ASSERT_TRUE(app.writeFile("recipe.csv.part", "new"));
    ASSERT_TRUE(waitUntil([&] { return service()->queueCount() == 0; }));
    // With exit code 0 the partial file takes the place of the existing target.
    EXPECT_EQ(fileBytes(target), "new");
}

TEST_F(FtpServiceTest, TheActionsAreNamedAndRouted)
{
    // Called twice on purpose: the list must hold each action once.
    service()->setSupportedKActionList();
    service()->setSupportedKActionList();
    EXPECT_EQ(service()->supportedKActionList(), QStringList({"FtpDialog", "FtpStart", "FtpStop", "FtpIU"}));
    EXPECT_EQ(service()->kActionProcessorName(), "FtpService");
    service()->process("FtpStart", {}, {});
    EXPECT_TRUE(service()->isServerRunning());
    service()->process("FtpStop", {}, {});
    EXPECT_FALSE(service()->isServerRunning());
    service()->process("Unknown", {}, {});
    // Two messages come from the start and two from the stop; the unknown action adds none.
    EXPECT_EQ(messages().size(), 4);
}

} // namespace

namespace {

// The mount points of this process's mount table below `folder`.
QStringList mountsBelow(const QString &folder)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable table gives a list that is not empty, so a test expecting no mounts fails
    // instead of passing unchecked.
    if (!table.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no mount table)")};
    QStringList below;
    for (const QByteArray &line : table.readAll().split('\n')) {
        // The mount point is the fifth field, after two ids, the device number and the root within
        // the mounted file system. The empty piece after the last line break gives an empty text
        // here and never matches.
        const QString point = QString::fromUtf8(line.split(' ').value(4));
        // The added slash keeps "/tmp/ab" from counting as below "/tmp/a"; the folder itself is
        // not counted either.
        if (point.startsWith(folder + QLatin1Char('/')))
            below << point;
    }
    return below;
}

// The machine changes told as simulated while it lives.
struct SimulatedChanges
{
    SimulatedChanges()
    {
        MachineChanges::setListener([this](const QString &change) { told.append(change); });
    }
    // The listener points to this object, so it has to be cleared here, or a later change would be
    // appended to a list that is gone.
    ~SimulatedChanges() { MachineChanges::setListener({}); }

    QStringList told;
};

} // namespace

// On a PC (not a panel's firmware) the service changes nothing of the
// machine, however often its server starts: every mount, unmount and mode
// change goes to the command runner, which tells it as simulated and runs
// none. The setting, two starts and the end: one mount a folder, each
// taken down at the end.
TEST_F(FtpServiceTest, OnAPcTwoStartsAndTheEndMountNothingAndLeaveNothing)
{
    MachineChanges::Scope pc(false);
    SimulatedChanges changes;
    const QString stick = storage.plugUsb();
    const QString memory = app.filePath("reserve/InternalMemory");
    FtpSettingStream stream;
    stream.serverEnabled = true;
    applySetting(stream);
    service()->start();
    service()->start();
    EXPECT_TRUE(service()->isServerRunning());
    dropService();

    const QString accounts = FtpAccounts::serverFilePath();
    const QStringList start{"sh", FtpService::startScript(), accounts};
    // The scripts still reach the runner, and the start script does so once despite two starts.
    EXPECT_EQ(runner.commands(), QList<QStringList>({start, {"sh", FtpService::stopScript(), accounts}}))
        << "nothing else reached the runner";
    // Applying the setting and both starts lay the tree, yet each mount is told once: what is
    // already mounted is not mounted again.
    EXPECT_EQ(changes.told, QStringList({"chmod 770 " + memory, "mount " + memory + " " + ftp("/file_mapping_memory"),
                                         "mount " + stick + " " + ftp("/usb"),
                                         "umount " + ftp("/file_mapping_memory"), "umount " + ftp("/usb")}));
    // The kernel's own table confirms it, independently of what was recorded.
    EXPECT_EQ(mountsBelow(RootFolder::root()), QStringList());
}

// The service's messages reach the host's message center from the first
// one, whether the center was there before the service or came after it.
TEST_F(FtpServiceTest, TheFirstMessagesReachTheMessageCenter)
{
    for (const bool centerFirst : {true, false}) {
        std::unique_ptr<TestHost> host;
        if (centerFirst)
            host = std::make_unique<TestHost>();
        // The first call builds the service, so its place between the two branches decides which
        // of the two exists first.
        service();
        if (!centerFirst)
            host = std::make_unique<TestHost>();
        service()->doInstantUpload();
        service()->start();
        QStringList texts;
        for (const TestMessageCenter::Message &message : host->messageCenter().posted()) {
            EXPECT_EQ(message.owner, service());
            EXPECT_EQ(message.title, "FTP");
            texts << message.text;
        }
        // No setting was loaded, so no upload type is chosen and the instant upload tells its
        // start only.
        EXPECT_EQ(texts, QStringList({"Instant upload started", "Server starting...", "Server started"}))
            << (centerFirst ? "center first" : "service first");
        // The service goes while the host still exists, and the next round needs a new one to test
        // the other order.
        dropService();
    }
}
