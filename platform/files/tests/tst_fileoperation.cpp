// The file worker on temporary folders: numbering, folder trees, links,
// deletions and a full target.
#include "fileoperation.h"

#include "fakestorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>

// Runs the copy, move and delete worker directly on temporary folders, in the test's own thread,
// so a call's work is finished when it returns. Copies and deletions answer with a bool and an
// error list, a move with the done signal carrying task, success and errors. A full disk is
// produced twice, by a tiny tmpfs where mounting is allowed and by a file size limit on the
// process. The PrintTo overloads sit in Qt's namespace, where GoogleTest finds them through
// argument-dependent lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// Prints a list on one line, such as (a, b); an empty one shows as ().
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '(' << list.join(QStringLiteral(", ")).toStdString() << ')';
}
QT_END_NAMESPACE

namespace {

// Each test gets its own folder, worker and error list. Within a test the list is passed on from
// call to call, so a later check also sees earlier errors.
class FileOperationTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString at(const QString &relative) const { return dir.filePath(relative); }

    // Makes the parent folders first, so a test can name a deep path at once. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void write(const QString &relative, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(at(relative)).path());
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(at(relative));
        // The marker tells a missing file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList entries(const QString &relative) const
    {
        // Hidden brings in dot files and System brings in broken links, so an empty result means
        // that nothing at all is left in the folder.
        return QDir(at(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                            QDir::Name);
    }

    QTemporaryDir dir;
    FileOperation worker;
    QStringList errors;
};

TEST(FileOperationNumbering, ACollidingNameGetsTheNextNumber)
{
    const struct
    {
        const char *name;
        const char *next;
    } cases[] = {
        {"report.txt", "report(1).txt"},       {"report(1).txt", "report(2).txt"},
        {"archive.tar.gz", "archive(1).tar.gz"}, {"log(7).csv", "log(8).csv"},
        {"data", "data(1)."},                   {"x(99999999999).txt", "x(999).txt"},
        {"x(999).txt", "x(1000).txt"},          {"a(1)b(2).txt", "a(3)b(3).txt"},
    };
    // The number goes before the first dot, so archive.tar.gz becomes archive(1).tar.gz, and a
    // name without a dot gains one: data(1). An existing number is raised by one. With several,
    // all take the highest plus one: a(1)b(2) gives 3 in both places. The eleven-digit number is
    // replaced by 999, from where counting goes on to 1000.
    for (const auto &c : cases)
        EXPECT_EQ(FileOperation::numberedName(QStringLiteral("/usb/") + c.name), QStringLiteral("/usb/") + c.next)
            << c.name;
}

TEST_F(FileOperationTest, ACopyNeverOverwrites)
{
    write("src/report.txt", "new");
    write("dest/report.txt", "old");
    write("dest/report(1).txt", "older");
    // The target is an existing folder, so the file keeps its name inside it. report.txt and
    // report(1).txt are taken, which leaves report(2).txt.
    EXPECT_TRUE(worker.copyFile(at("src/report.txt"), at("dest"), errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(',').toStdString();
    EXPECT_EQ(read("dest/report(2).txt"), "new");
    EXPECT_EQ(read("dest/report.txt"), "old");
    EXPECT_EQ(read("dest/report(1).txt"), "older");

    write("src/x(99999999999).txt", "big");
    write("dest/x(99999999999).txt");
    write("dest/x(999).txt");
    // Here the target is a full file path, and numbering takes two steps: the long number turns
    // into 999, which is taken as well, then into 1000.
    EXPECT_TRUE(worker.copyFile(at("src/x(99999999999).txt"), at("dest/x(99999999999).txt"), errors));
    EXPECT_EQ(read("dest/x(1000).txt"), "big");
}

TEST_F(FileOperationTest, ACopyToAMissingPlaceMakesItsFolders)
{
    write("src/a.csv", "abc");
    EXPECT_TRUE(worker.copyFile(at("src/a.csv"), at("new/deep/b.csv"), errors));
    EXPECT_EQ(read("new/deep/b.csv"), "abc");
    // A missing source gives false, exactly one error and no empty target file.
    EXPECT_FALSE(worker.copyFile(at("src/missing.csv"), at("new/c.csv"), errors));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(at("new/c.csv")));
}

TEST_F(FileOperationTest, FolderCopies)
{
    write("hidden/.secret");
    // A folder holding only a dot file counts as nothing to copy: the result is false, but no
    // error is listed.
    EXPECT_FALSE(worker.copyFile(at("hidden"), at("hidden-copy"), errors));
    EXPECT_TRUE(errors.isEmpty());

    write("data/a.txt", "a");
    write("data/sub/b.txt", "b");
    write("data/sub/deeper/c.txt", "c");
    // The missing target becomes the copy itself; the files land in data2, not in data2/data.
    EXPECT_TRUE(worker.copyFile(at("data"), at("data2"), errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(read("data2/a.txt"), "a");
    EXPECT_EQ(read("data2/sub/deeper/c.txt"), "c");

    // Into itself: the files, an empty folder per sub-folder, one error.
    EXPECT_TRUE(worker.copyFile(at("data"), at("data/inner"), errors));
    EXPECT_EQ(errors, QStringList{FileOperation::subFolderError()});
    EXPECT_EQ(read("data/inner/a.txt"), "a");
    EXPECT_EQ(entries("data/inner/sub"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(at("data/inner/inner/a.txt")));
}

TEST_F(FileOperationTest, LinksAreCopiedAndRemovedAsLinks)
{
    write("elsewhere/precious.txt", "keep");
    write("stick/data/own.txt", "own");
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("stick/data/link-to-folder")));
    ASSERT_TRUE(QFile::link(QStringLiteral("own.txt"), at("stick/data/relative-link")));
    // A link back up the tree would make a copy loop if it were followed.
    ASSERT_TRUE(QFile::link(at("stick"), at("stick/data/loop")));

    EXPECT_TRUE(worker.copyFile(at("stick/data"), at("copy"), errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(',').toStdString();
    EXPECT_TRUE(QFileInfo(at("copy/link-to-folder")).isSymLink());
    // The link's own text has to be copied. "own.txt" then resolves beside the copy; a target made
    // absolute would still point into the stick.
    EXPECT_EQ(QFileInfo(at("copy/relative-link")).symLinkTarget(), at("copy/own.txt"));
    EXPECT_TRUE(QFileInfo(at("copy/loop")).isSymLink());

    // Deletion must unlink the links without descending into them, or the file in elsewhere would
    // go too.
    EXPECT_TRUE(worker.deleteFile(at("stick/data"), errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(entries("stick/data"), QStringList());
    EXPECT_EQ(read("elsewhere/precious.txt"), "keep");
    // The same holds when the link itself is the path to delete, although it leads to a folder.
    EXPECT_TRUE(worker.deleteFile(at("copy/link-to-folder"), errors));
    EXPECT_EQ(read("elsewhere/precious.txt"), "keep");
}

TEST_F(FileOperationTest, Deletions)
{
    write("tree/a.txt");
    write("tree/sub/b.txt");
    write("tree/sub/deeper/c.txt");
    // Deleting a folder empties it; the folder itself stays.
    EXPECT_TRUE(worker.deleteFile(at("tree"), errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QFileInfo(at("tree")).isDir());
    EXPECT_EQ(entries("tree"), QStringList());

    // With nothing left to remove the result is false, yet no error is added.
    EXPECT_FALSE(worker.deleteFile(at("tree"), errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QFileInfo(at("tree")).isDir());

    // A path that does not exist is an error, unlike the empty folder above.
    EXPECT_FALSE(worker.deleteFile(at("nothing.txt"), errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("3. ") + at("nothing.txt"))) << errors.first().toStdString();
}

TEST_F(FileOperationTest, AMoveReportsItsTaskAndRemovesTheSource)
{
    write("src/a.txt", "a");
    write("src/sub/b.txt", "b");
    // The signal is emitted during the call below, so the spy has to be connected first.
    QSignalSpy done(&worker, &FileOperation::done);
    worker.procMoveFile(at("src"), at("dest"), QStringLiteral("42"));
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().at(0).toString(), "42");
    EXPECT_TRUE(done.first().at(1).toBool());
    EXPECT_TRUE(done.first().at(2).toStringList().isEmpty());
    EXPECT_EQ(read("dest/sub/b.txt"), "b");
    // As with a deletion, the source folder remains and only its content is gone.
    EXPECT_EQ(entries("src"), QStringList());
}

// A file system with no free block; the free-block figure is the test's.
class FullTarget : public FileOperation
{
protected:
    // Returning true marks the figure as valid, so the worker sees zero free blocks whatever the
    // real disk holds.
    bool freeBlocks(const QString &, quint64 *blocks) const override
    {
        *blocks = 0;
        return true;
    }
};

// Writes beyond `bytes` fail as on a full disk, while the object lives.
class FileSizeLimit
{
public:
    // The limit applies to the whole process, not to one file or thread, so other writes fail too
    // while the object lives.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // worker can handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. Keeping the hard one lets the destructor raise the limit
        // again without privileges.
        struct rlimit limit = {bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the handler returns, so no write can meet the low limit with
        // the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    struct rlimit m_saved = {};
    void (*m_handler)(int) = nullptr;
};

// Shared by both kinds of full disk: the move must fail with the disk space error alone, keep the
// source byte for byte and leave no target file.
void expectTheMoveToAFullTargetKeepsEverything(FileOperation &worker, const QString &source, const QString &target,
                                                const QByteArray &content)
{
    QSignalSpy done(&worker, &FileOperation::done);
    worker.procMoveFile(source, target + QStringLiteral("/big.bin"), QStringLiteral("full"));
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done.first().at(1).toBool());
    EXPECT_EQ(done.first().at(2).toStringList(), QStringList{FileOperation::diskSpaceError()});
    QFile kept(source);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/big.bin"))) << "a half file stayed behind";
}

TEST_F(FileOperationTest, AMoveToAFullDiskKeepsTheSourceAndLeavesNoHalfFile)
{
    // 256 KiB exceeds both the 64k mount and the 16 KiB limit, so the copy breaks off after part
    // of the data could be written.
    const QByteArray content(256 * 1024, 'z');
    write("big.bin", content);
    QDir().mkpath(at("stick"));
    // A real small file system where the machine allows it.
    if (::mount("tmpfs", QFile::encodeName(at("stick")).constData(), "tmpfs", 0, "size=64k") == 0) {
        // Mounting usually needs privileges; without them this part is skipped and the simulated
        // one below still runs.
        FileOperation real;
        expectTheMoveToAFullTargetKeepsEverything(real, at("big.bin"), at("stick"), content);
        ::umount(QFile::encodeName(at("stick")).constData());
    }
    FullTarget full;
    // Set only after the source has been written, because writing big.bin would hit the limit
    // itself.
    FileSizeLimit limit(16 * 1024);
    expectTheMoveToAFullTargetKeepsEverything(full, at("big.bin"), at("stick"), content);
}

TEST_F(FileOperationTest, TheFreeBlockTestAsksTheTargetsFileSystem)
{
    // The file need not exist; the answer concerns the file system its folder is on.
    EXPECT_FALSE(worker.isDiskInsufficientOnLinux(at("file.txt")));
    // Where no file system can be asked, the disk does not count as full.
    EXPECT_FALSE(worker.isDiskInsufficientOnLinux(QStringLiteral("/no/such/folder/file.txt")));
}

} // namespace

// A stick whose folder is a link to a folder elsewhere: a copy onto it makes
// no folder and no file outside the stick, and says why.
TEST(FileOperationOnAStick, ACopyNeverFollowsALinkOnTheStick)
{
    FakeStorage storage;
    const QString usb = storage.plugUsb();
    QTemporaryDir elsewhere;
    QTemporaryDir source;
    QDir().mkpath(source.filePath("tree/inner"));
    for (const char *name : {"a.csv", "tree/b.csv", "tree/inner/c.csv"}) {
        QFile file(source.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
    }
    ASSERT_TRUE(QFile::link(elsewhere.path(), usb + "/backup"));
    FileOperation worker;
    QStringList errors;
    // The linked folder is in the middle of the target path, so checking only the last component
    // would miss it. Both a file and a tree are tried.
    EXPECT_FALSE(worker.copyFile(source.filePath("a.csv"), usb + "/backup/sub/a.csv", errors));
    EXPECT_FALSE(worker.copyFile(source.filePath("tree"), usb + "/backup/tree", errors));
    // Covers folders too: neither sub nor tree may have been made behind the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    ASSERT_FALSE(errors.isEmpty());
    // The message names the link itself, not the full target path.
    EXPECT_TRUE(errors.first().endsWith("/backup is a link")) << qPrintable(errors.join('\n'));

    errors.clear();
    // Counter-check on the same stick: missing plain folders are made, so the refusals above come
    // from the link.
    EXPECT_TRUE(worker.copyFile(source.filePath("tree"), usb + "/plain/tree", errors)) << qPrintable(errors.join('\n'));
    EXPECT_TRUE(QFileInfo(usb + "/plain/tree/inner/c.csv").isFile());
}
