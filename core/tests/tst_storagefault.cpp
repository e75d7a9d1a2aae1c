// What an owner tells of a storage that refuses its writes, and files
// written whole.
#include "filesizelimit.h"
#include "storagefault.h"
#include "storagesync.h"
#include "testhost.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace {

QStringList textsOf(const TestMessageCenter &center)
{
    QStringList texts;
    for (const auto &message : center.posted())
        texts << message.title + ": " + message.text;
    return texts;
}

TEST(StorageFault, AFaultIsToldOnceAsItStartsAndOnceWithItsCountWhenWritingResumes)
{
    TestHost host;
    StorageFault fault(QStringLiteral("Datalog"), QStringLiteral("Datalog group Oven"), QStringLiteral("sample(s)"));
    fault.resumed();
    fault.leftOut(3);
    EXPECT_TRUE(host.messageCenter().posted().isEmpty());
    EXPECT_EQ(fault.leftOutCount(), 0);

    fault.failed(QStringLiteral("/flash"), StorageFault::Full, 1, QStringLiteral("write fail 2"));
    for (int i = 0; i < 50; ++i) {
        fault.failed(QStringLiteral("/flash"), StorageFault::Full);
        fault.leftOut();
    }
    EXPECT_TRUE(fault.isActive());
    EXPECT_EQ(fault.leftOutCount(), 101);
    fault.resumed();
    fault.resumed();
    EXPECT_EQ(textsOf(host.messageCenter()),
              (QStringList{"Datalog: Datalog group Oven: cannot write to /flash, which is full (write fail 2)",
                           "Datalog: Datalog group Oven: writing to /flash again; 101 sample(s) could not be stored "
                           "while it was full"}));
    for (const auto &message : host.messageCenter().posted())
        EXPECT_EQ(message.owner, &fault);

    // Another cause while a fault lasts is a new fault, told; the count goes on.
    fault.failed(QStringLiteral("/flash"), StorageFault::Full);
    fault.failed(QStringLiteral("/flash"), StorageFault::ReadOnly);
    fault.resumed(QStringLiteral("nothing was lost"));
    EXPECT_EQ(textsOf(host.messageCenter()).mid(2),
              (QStringList{"Datalog: Datalog group Oven: cannot write to /flash, which is full",
                           "Datalog: Datalog group Oven: cannot write to /flash, which is read-only",
                           "Datalog: Datalog group Oven: writing to /flash again; nothing was lost"}));
}

// A fault that starts on a worker thread and ends on the application's:
// the entry ends with the end, as the message center gets them in order.
TEST(StorageFault, MessagesFromAnotherThreadKeepTheirOrder)
{
    TestHost host;
    StorageFault fault(QStringLiteral("Datalog"), QStringLiteral("Group"), QStringLiteral("sample(s)"));
    std::thread worker([&fault] { fault.failed(QStringLiteral("/flash"), StorageFault::Full); });
    worker.join();
    fault.resumed();
    EXPECT_TRUE(waitUntil([&host] { return host.messageCenter().posted().size() == 2; }));
    EXPECT_EQ(textsOf(host.messageCenter()),
              (QStringList{"Datalog: Group: cannot write to /flash, which is full",
                           "Datalog: Group: writing to /flash again; 1 sample(s) could not be stored while it was full"}));
}

TEST(StorageFault, TheCauseComesFromTheErrorElseFromTheStorage)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("log"));
    const struct
    {
        QString path;
        int error;
        StorageFault::Cause cause;
    } cases[] = {
        {file, ENOSPC, StorageFault::Full},
        {file, EDQUOT, StorageFault::Full},
        {file, EFBIG, StorageFault::Full},
        {file, EROFS, StorageFault::ReadOnly},
        {file, ENOENT, StorageFault::Missing},
        {file, ENODEV, StorageFault::Missing},
        // A stick pulled: its folder is gone.
        {folder.filePath(QStringLiteral("gone/log")), EIO, StorageFault::Missing},
        {file, EIO, StorageFault::WriteError},
        {file, 0, StorageFault::WriteError},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StorageFault::causeOf(c.path, c.error), c.cause) << qPrintable(c.path) << " " << c.error;
}

// A storage that cannot take the file leaves the file it had, and no new
// name beside it.
TEST(WholeFile, AFileIsReplacedWholeOrNotAtAll)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(writeWholeFile(path, QByteArray("old")).ok);
    {
        const FileSizeLimit full(1000);
        const StorageResult refused = writeWholeFile(path, QByteArray(5000, 'x'));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error, EFBIG);
        EXPECT_FALSE(refused.reason.isEmpty());
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export.txt"});

    // A link in the file's place is refused, neither followed nor replaced.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeWholeFile(elsewhere, QByteArray("mine")).ok);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    const StorageResult linked = writeWholeFile(path, QByteArray("new"));
    EXPECT_FALSE(linked.ok);
    EXPECT_TRUE(linked.reason.endsWith(QStringLiteral("export.txt is a link"))) << qPrintable(linked.reason);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("mine"));

    EXPECT_EQ(writeWholeFile(folder.filePath(QStringLiteral("gone/export.txt")), QByteArray("x")).error, ENOENT);
}

// The child's half of the cut below: a whole-file write of the file at
// $HMI_CUT_WRITE that has written and synced everything and waits to be
// killed before its rename.
TEST(WholeFile, ChildCutBeforeItsRename)
{
    const QString path = qEnvironmentVariable("HMI_CUT_WRITE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by AWriteCutBeforeItsRenameLeavesNothingAfterTheNextStart";
    writeWholeFile(path, [](QFileDevice &file) {
        file.write(QByteArray(4096, 's'));
        if (!file.flush() || !syncToStorage(static_cast<QFile &>(file)))
            return false;
        std::printf("synced\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        return true;
    });
}

// A process killed between a whole-file write's sync and its rename leaves
// its new file, hidden, beside the one it replaces: the next start sweeps
// it, and so does the next write of the same file. Nothing else of the
// kind is touched: another hidden file, or a link of the same form.
TEST(WholeFile, AWriteCutBeforeItsRenameLeavesNothingAfterTheNextStart)
{
    QTemporaryDir stick;
    ASSERT_TRUE(QDir(stick.path()).mkpath(QStringLiteral("export/screens")));
    const QString folder = stick.filePath(QStringLiteral("export/screens"));
    const QString path = folder + QStringLiteral("/shot.png");
    ASSERT_TRUE(writeWholeFile(path, QByteArray("before")).ok);
    const auto cut = [&] {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HMI_CUT_WRITE"), path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WholeFile.ChildCutBeforeItsRename")});
        QByteArray said;
        const bool synced = waitUntil(
            [&] {
                child.waitForReadyRead(50);
                said += child.readAllStandardOutput();
                return said.contains("synced\n");
            },
            30000);
        child.kill();
        child.waitForFinished();
        return synced;
    };
    const auto hidden = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    ASSERT_TRUE(cut()) << "the child synced its new file";
    ASSERT_EQ(hidden().size(), 2) << qPrintable(hidden().join(' '));
    ASSERT_TRUE(QFile(folder + QStringLiteral("/.notes")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(path, folder + QStringLiteral("/.shot.png.partial-abcdef")));

    EXPECT_EQ(sweepPartialWholeFiles(stick.path(), 3), 1);
    EXPECT_EQ(hidden(), (QStringList{".notes", ".shot.png.partial-abcdef", "shot.png"}));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("before")) << "the file the cut write was to replace stays";

    ASSERT_TRUE(cut());
    ASSERT_EQ(hidden().size(), 4);
    ASSERT_TRUE(writeWholeFile(path, QByteArray("after")).ok);
    EXPECT_EQ(hidden(), (QStringList{".notes", ".shot.png.partial-abcdef", "shot.png"}))
        << "the next write of the file sweeps what a cut left of it";
}

} // namespace
