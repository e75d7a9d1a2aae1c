/*
 * Runs package installs against real folders, with real tar and 7zz processes, and looks at what
 * the target holds afterwards. Archives come from tar itself or, for owners, modes and device
 * entries a plain user could not create on disk, from a writer of raw ustar blocks. The fixture
 * lays out a new project to pack and an old one to be replaced, and its command runner records
 * which programs the install started. Listing parsers and the member check are also tested alone,
 * on literal lines and members. The last tests cover very large package files, made sparse so that
 * they cost little disk space.
 */
#include "commandrunner.h"
#include "kpackageheader.h"
#include "packagefile.h"
#include "packageinstall.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray packageBytes(const QByteArray &archive)
{
    // Type, version and model stay unset; the install tests need a length and checksum that fit
    // the archive, so that a refusal comes from a later step.
    KPackageHeader header;
    header.setOffset(KPackageHeader::HeaderSize);
    header.setLength(archive.size());
    header.setChecksum(KPackageHeader::calculateChecksum(archive));
    return header.generateHeader() + archive;
}

PackageFile package(const QByteArray &bytes)
{
    // The optional is dereferenced unchecked, so `bytes` must hold at least the 36 bytes of a
    // header.
    return *PackageFile::fromBytes(bytes);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE in a helper leaves just the helper: the test is marked as failed but goes on.
    // The file is flushed and closed when `file` goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file and an empty one both read as empty, so callers compare with content that is
    // not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gzip-compressed tar of `members` below `dir`, names kept as given
// ("../x" and absolute ones included).
QByteArray tarOf(const QString &dir, const QStringList &members)
{
    // Started directly and not through the command runner, so packing does not show among the
    // recorded commands. "P" in the options keeps a leading "/" and "..", which GNU tar would
    // otherwise strip from the names, and "-" as the file sends the archive to standard output.
    QProcess tar;
    tar.setWorkingDirectory(dir);
    tar.start(QStringLiteral("tar"), QStringList{QStringLiteral("-czPf"), QStringLiteral("-")} + members);
    tar.closeWriteChannel();
    EXPECT_TRUE(tar.waitForFinished(30000));
    EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().constData();
    return tar.readAllStandardOutput();
}

// One member of a hand-made tar archive: whatever kind, owner and mode it
// claims, as an archive made elsewhere may.
struct RawMember
{
    // Written at the start of the header block; the name field of ustar has 100 bytes.
    QByteArray name;
    char type; // '0' file, '3' character device, '4' block device, '5' folder, '6' FIFO
    int mode;
    // Used for both the user and the group field.
    int owner = 0;
    QByteArray content = {};
};

QByteArray octal(qint64 value, int width)
{
    // One place is kept for the closing zero byte: octal(0644, 8) gives "0000644" and a zero byte.
    // Nothing is cut, so a value with more than width - 1 octal digits would run into the next
    // field.
    return QByteArray::number(value, 8).rightJustified(width - 1, '0') + '\0';
}

// The gzip-compressed ustar archive of `members`.
QByteArray rawTar(const QList<RawMember> &members)
{
    QByteArray tar;
    for (const RawMember &member : members) {
        // Each member starts with a header block of 512 bytes, zero where nothing is put.
        QByteArray header(512, '\0');
        // Replaces as many bytes as the field has, so the block keeps its length and later offsets
        // stay right.
        const auto put = [&header](int at, const QByteArray &field) { header.replace(at, field.size(), field); };
        put(0, member.name);
        put(100, octal(member.mode, 8));
        put(108, octal(member.owner, 8));
        put(116, octal(member.owner, 8));
        put(124, octal(member.content.size(), 12));
        // A fixed modification time, so the same members give the same tar bytes on each run.
        put(136, octal(1700000000, 12));
        // The checksum is defined as the sum of the block with its own field read as eight spaces,
        // so these must be in place before the loop below adds up the bytes.
        put(148, QByteArray(8, ' '));
        header[156] = member.type;
        // The literal is split because "\000" would be read as one octal escape. The size 8 is
        // given since the inner zero byte would end the text early.
        put(257, QByteArray("ustar\0" "00", 8));
        // Device numbers, major 1 and minor 3, are written for each member; they have a meaning
        // just for the two device types.
        put(329, octal(1, 8));
        put(337, octal(3, 8));
        int sum = 0;
        for (const char byte : header)
            sum += static_cast<unsigned char>(byte);
        // Replaces the eight spaces by six octal digits, a zero byte and a space, again eight
        // bytes.
        put(148, octal(sum, 7) + ' ');
        tar += header + member.content;
        // Content is filled up to a full block: 10 bytes get 502 more. The outer modulo turns the
        // 512 that an empty or exactly filled content would give into 0.
        tar += QByteArray((512 - member.content.size() % 512) % 512, '\0');
    }
    // Two zero blocks mark the end of a tar archive.
    tar += QByteArray(1024, '\0');
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    gzip.write(tar);
    // gzip reads until its input ends, so without this it would wait for more and the call below
    // would time out.
    gzip.closeWriteChannel();
    EXPECT_TRUE(gzip.waitForFinished(30000));
    return gzip.readAllStandardOutput();
}

// tar that unpacks for real and then is taken as killed half way.
class InterruptedTar : public TarExtraction
{
public:
    bool extract(const QString &archivePath, const QString &folder) override
    {
        // The result is dropped on purpose: the whole tree is on disk by then, so the installer
        // can learn of the failure from the returned false alone.
        TarExtraction::extract(archivePath, folder);
        return false;
    }
};

// Each test gets a new object and so its own temporary folder, which is removed with its content
// at the end. Below it, src/ holds what gets packed and dest/ is the folder installed into.
class PackageInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeFile(source("compile/project.db"), "new project");
        writeFile(source("compile/screens/1"), "new screen");
        // The old project has the same project.db with other content but no screens/1, so a
        // replaced file and an added one can be told apart. "other" lies beside the project and
        // must outlive each install.
        writeFile(target("compile/project.db"), "old project");
        writeFile(target("other"), "kept");
        // The tests depend on tar really running: installed files are read back from disk.
        m_runner.passThrough(QStringLiteral("tar"));
    }

    QString source(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    QString target(const QString &name = QString()) const { return m_dir.filePath(QStringLiteral("dest/") + name); }
    // Packed from within src/, so member names begin with "compile". It is packed anew at each
    // call and takes in whatever a test has added below src/compile by then.
    QByteArray projectArchive() const { return tarOf(m_dir.filePath(QStringLiteral("src")), {QStringLiteral("compile")}); }

    // Nothing but the old files, no staging left over.
    void expectUntouched() const
    {
        EXPECT_EQ(readFile(target("compile/project.db")), "old project");
        EXPECT_FALSE(QFile::exists(target("compile/screens/1")));
        // Hidden entries are listed too, so that a leftover whose name starts with a dot would
        // also fail the comparison.
        EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("compile"), QStringLiteral("other")}));
    }

    QTemporaryDir m_dir;
    // Keeps the commands the extractions start, which lets a test show that an unpack was not even
    // tried.
    RecordingCommandRunner m_runner;
};

} // namespace

TEST(TarListing, ReadsNamesKindsAndLinkTargets)
{
    struct Case { const char *line; ArchiveMember::Kind kind; const char *name; const char *target; };
    // A name may hold spaces, so it has to be taken as the rest of the line after the time, not as
    // the last word. The target is cut off at " -> " for a symbolic link and at " link to " for a
    // hard link. A folder keeps its trailing slash.
    const Case cases[] = {
        {"-rw-r--r-- 0/0 11 2026-12-19 22:00 compile/project.db", ArchiveMember::Regular, "compile/project.db", ""},
        {"drwxr-xr-x 0/0 0 2026-12-19 22:00 compile/", ArchiveMember::Directory, "compile/", ""},
        {"-rw-r--r-- 0/0 1 2026-12-19 22:00 compile/a name with spaces", ArchiveMember::Regular,
         "compile/a name with spaces", ""},
        {"lrwxrwxrwx 0/0 0 2026-12-19 22:00 compile/up -> ../../etc", ArchiveMember::SymbolicLink, "compile/up",
         "../../etc"},
        {"hrw-r--r-- 0/0 0 2026-12-19 22:00 compile/b link to compile/a", ArchiveMember::HardLink, "compile/b",
         "compile/a"},
    };
    for (const Case &c : cases) {
        const auto member = TarExtraction::parseListingLine(QString::fromUtf8(c.line));
        ASSERT_TRUE(member) << c.line;
        EXPECT_EQ(member->kind, c.kind) << c.line;
        EXPECT_EQ(member->name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(member->linkTarget, QString::fromUtf8(c.target)) << c.line;
    }
    // A message of tar itself gives nothing, not a member with a strange name.
    EXPECT_FALSE(TarExtraction::parseListingLine(QStringLiteral("tar: Error is not recoverable")));
}

TEST(UnsafeMembers, RefusesWhatLandsOutsideTheFolder)
{
    using M = ArchiveMember;
    struct Case { M member; bool safe; };
    // "compile/sub/../a" would end at compile/a, inside the folder, but ".." in a member's name is
    // refused wherever it leads. In a symbolic link it is allowed and counted from the link's own
    // folder: from compile/, "../other" is still inside and "../../etc" is one level above. A hard
    // link's target is counted from the top of the archive instead.
    const Case cases[] = {
        {{QStringLiteral("compile/a"), M::Regular, {}}, true},
        {{QStringLiteral("compile/sub/../a"), M::Regular, {}}, false},
        {{QStringLiteral("../x"), M::Regular, {}}, false},
        {{QStringLiteral("/etc/passwd"), M::Regular, {}}, false},
        {{QStringLiteral("compile/l"), M::SymbolicLink, QStringLiteral("screens/1")}, true},
        {{QStringLiteral("compile/l"), M::SymbolicLink, QStringLiteral("../other")}, true},
        {{QStringLiteral("compile/l"), M::SymbolicLink, QStringLiteral("../../etc")}, false},
        {{QStringLiteral("compile/l"), M::SymbolicLink, QStringLiteral("/etc")}, false},
        {{QStringLiteral("compile/h"), M::HardLink, QStringLiteral("compile/a")}, true},
        {{QStringLiteral("compile/h"), M::HardLink, QStringLiteral("../outside")}, false},
    };
    // Each member is judged as an archive of its own, so the hard link to compile/a is accepted
    // although no such member is listed.
    for (const Case &c : cases)
        EXPECT_EQ(PackageInstall::unsafeMember({c.member}, PackageInstall::Reach::wholeFolder()).isEmpty(), c.safe) << qPrintable(c.member.name);
}

TEST(UnsafeMembers, FollowsEachLinkThroughTheLinksOfTheArchive)
{
    using M = ArchiveMember;
    // Four steps up from compile/a/b/c is the folder itself, so l1 stays inside.
    const M l1{QStringLiteral("compile/a/b/c/l1"), M::SymbolicLink, QStringLiteral("../../../..")};
    // Read as plain text this ends at compile/x, as the first ".." just takes "l1" away again.
    // Followed for real, l1 leads to the folder itself and the four ".." then climb above it.
    const M l2{QStringLiteral("compile/a/b/c/l2"), M::SymbolicLink, QStringLiteral("l1/../../../../x")};
    struct Case { const char *what; QList<M> members; const char *named; };
    // The order of the two links must not matter, since both exist once the archive is unpacked. A
    // loop leads nowhere and is refused at its first link. A hard link to a symbolic link is
    // refused even where the link itself is fine. "d/up/../x" looks like d/x, but d/up is the top
    // folder, so ".." leaves it. In the last case dest/top follows lib.so to dest/libs/lib.so.1.2
    // and climbs twice, to dest.
    const Case cases[] = {
        {"a chain out", {l1, l2}, "compile/a/b/c/l2"},
        {"a chain out, the later link first", {l2, l1}, "compile/a/b/c/l2"},
        {"a loop", {{QStringLiteral("d/a"), M::SymbolicLink, QStringLiteral("b")},
                    {QStringLiteral("d/b"), M::SymbolicLink, QStringLiteral("a")}}, "d/a"},
        {"a hard link to a link", {{QStringLiteral("d/l"), M::SymbolicLink, QStringLiteral("x")},
                                   {QStringLiteral("e/f/h"), M::HardLink, QStringLiteral("d/l")}}, "e/f/h"},
        {"a hard link through a link", {{QStringLiteral("d/up"), M::SymbolicLink, QStringLiteral("..")},
                                        {QStringLiteral("h"), M::HardLink, QStringLiteral("d/up/../x")}}, "h"},
        {"links that stay inside", {{QStringLiteral("dest/lib.so"), M::SymbolicLink, QStringLiteral("lib.so.1")},
                                    {QStringLiteral("dest/lib.so.1"), M::SymbolicLink, QStringLiteral("libs/lib.so.1.2")},
                                    {QStringLiteral("dest/libs/lib.so.1.2"), M::Regular, {}},
                                    {QStringLiteral("dest/top"), M::SymbolicLink, QStringLiteral("lib.so/../..")},
                                    {QStringLiteral("toplevel"), M::SymbolicLink, QStringLiteral("dest")}},
         nullptr},
    };
    for (const Case &c : cases) {
        const QString refusal = PackageInstall::unsafeMember(c.members, PackageInstall::Reach::wholeFolder());
        // A null name marks the members that must be accepted, with an empty message.
        if (c.named)
            EXPECT_TRUE(refusal.contains(QLatin1String(c.named))) << c.what << ": " << qPrintable(refusal);
        else
            EXPECT_TRUE(refusal.isEmpty()) << c.what << ": " << qPrintable(refusal);
    }
}

TEST(UnsafeMembers, AProjectWritesOnlyPlainEntriesBelowCompile)
{
    using M = ArchiveMember;
    struct Case { M member; bool safe; };
    // A leading "./" does not count as a folder, and "./" alone is accepted. "compile.db" and
    // "compiled/x" begin with the same letters but are refused, so whole path parts have to be
    // compared and not a text prefix. The symbolic link is refused though it stays below compile/,
    // because a project may have none. The last hard link points inside the folder but outside
    // compile/.
    const Case cases[] = {
        {{QStringLiteral("compile/"), M::Directory, {}}, true},
        {{QStringLiteral("compile/screens/1"), M::Regular, {}}, true},
        {{QStringLiteral("./compile/project.db"), M::Regular, {}}, true},
        {{QStringLiteral("./"), M::Directory, {}}, true},
        {{QStringLiteral("compile/h"), M::HardLink, QStringLiteral("compile/screens/1")}, true},
        {{QStringLiteral("drivers/"), M::Directory, {}}, false},
        {{QStringLiteral("drivers/libevil.so"), M::Regular, {}}, false},
        {{QStringLiteral("compile.db"), M::Regular, {}}, false},
        {{QStringLiteral("compiled/x"), M::Regular, {}}, false},
        {{QStringLiteral("compile/l"), M::SymbolicLink, QStringLiteral("screens/1")}, false},
        {{QStringLiteral("compile/h"), M::HardLink, QStringLiteral("database/users.db")}, false},
    };
    for (const Case &c : cases) {
        const QString refusal = PackageInstall::unsafeMember({c.member}, PackageInstall::Reach::project());
        EXPECT_EQ(refusal.isEmpty(), c.safe) << qPrintable(c.member.name);
        if (!c.safe) {
            // A refusal has to name the member, as the message is what a user gets to see.
            EXPECT_TRUE(refusal.contains(c.member.name)) << qPrintable(refusal);
        }
    }
}

TEST_F(PackageInstallTest, ReplacesTheProjectAndKeepsTheRest)
{
    TarExtraction tar;
    // The archive has one top-level entry, compile, so that entry is exchanged whole and "other"
    // is not touched.
    const auto outcome = PackageInstall::install(package(packageBytes(projectArchive())), target(),
                                                 PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), tar);
    ASSERT_TRUE(outcome.installed()) << qPrintable(outcome.message);
    EXPECT_EQ(readFile(target("compile/project.db")), "new project");
    EXPECT_EQ(readFile(target("compile/screens/1")), "new screen");
    EXPECT_EQ(readFile(target("other")), "kept");
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("compile"), QStringLiteral("other")}));
}

TEST_F(PackageInstallTest, MergesIntoAFolderWithoutLosingItsOtherFiles)
{
    // Exists in the old folder alone, so it would be lost if the folder were replaced and not
    // merged.
    writeFile(target("compile/old.only"), "stays");
    TarExtraction tar;
    const auto outcome = PackageInstall::install(package(packageBytes(projectArchive())), target("compile"),
                                                 PackageInstall::Mode::MergeIntoFolder, PackageInstall::Reach::wholeFolder(), tar);
    ASSERT_TRUE(outcome.installed()) << qPrintable(outcome.message);
    // The target is already dest/compile, so the archive's own compile folder lands one level
    // deeper. The old project.db has another path and stays as it was.
    EXPECT_EQ(readFile(target("compile/compile/project.db")), "new project");
    EXPECT_EQ(readFile(target("compile/project.db")), "old project");
    EXPECT_EQ(readFile(target("compile/old.only")), "stays");
    // Looks at dest/, the parent of the folder installed into, because staging takes place beside
    // the target.
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("compile"), QStringLiteral("other")}));
}

TEST_F(PackageInstallTest, DamagedPackagesChangeNothingAndNameTheField)
{
    const QByteArray good = packageBytes(projectArchive());
    QByteArray flipped = good;
    // The middle of the package lies in the archive, past the header. One changed bit moves the
    // byte sum by 64 up or down and leaves the length alone, so the checksum must be the field
    // named.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x40);
    struct Case { QByteArray bytes; const char *field; };
    // With seven bytes cut off the end, the header's length is greater than what follows it.
    const Case cases[] = {{flipped, "checksum"}, {good.left(good.size() - 7), "length"}};
    for (const Case &c : cases) {
        TarExtraction tar;
        const auto outcome =
            PackageInstall::install(package(c.bytes), target(), PackageInstall::Mode::ReplaceEntries,
                                    PackageInstall::Reach::project(), tar);
        EXPECT_EQ(outcome.status, PackageInstall::Status::Damaged);
        EXPECT_TRUE(outcome.message.contains(QLatin1String(c.field))) << qPrintable(outcome.message);
        expectUntouched();
    }
    // Damage is found before any program starts, not even the one that lists the archive.
    EXPECT_TRUE(m_runner.commands().isEmpty());
}

TEST_F(PackageInstallTest, RefusesArchivesWithMembersLeadingOut)
{
    // Lies beside src/ and dest/, so from src/compile it is reached as "../../x".
    writeFile(m_dir.filePath(QStringLiteral("x")), "climbs");
    // The link's target need not exist: tar packs the link itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../outside"), source("compile/up")));
    // One archive for each way out: a name that climbs, an absolute name, and a symbolic link.
    const QList<QByteArray> archives = {
        tarOf(source("compile"), {QStringLiteral("../../x")}),
        tarOf(source(QString()), {m_dir.filePath(QStringLiteral("x"))}),
        tarOf(source(QString()), {QStringLiteral("compile/up")}),
    };
    for (const QByteArray &archive : archives) {
        TarExtraction tar;
        const auto outcome = PackageInstall::install(package(packageBytes(archive)), target(),
                                                     PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), tar);
        EXPECT_EQ(outcome.status, PackageInstall::Status::UnsafeArchive) << qPrintable(outcome.message);
        expectUntouched();
    }
    // Listing with "-tzvf" is expected here; "-zxvf" would mean that the archive was unpacked
    // before it was refused.
    for (const QStringList &command : m_runner.commands())
        EXPECT_FALSE(command.contains(QStringLiteral("-zxvf")));
}

TEST_F(PackageInstallTest, AProjectWithDriversBesideItsCompileFolderInstallsNothing)
{
    writeFile(source("drivers/libModbusTCP.so"), "the package's own code");
    // With this file dest/ has one more entry than expectUntouched() allows, so the old files are
    // checked one by one below.
    writeFile(target("drivers/libModbusTCP.so"), "old driver");
    TarExtraction tar;
    // The compile folder in this archive would be accepted alone. One member outside the reach
    // refuses the package as a whole, so no half of it is installed.
    const auto outcome = PackageInstall::install(
        package(packageBytes(tarOf(source(QString()), {QStringLiteral("compile"), QStringLiteral("drivers")}))),
        target(), PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), tar);
    EXPECT_EQ(outcome.status, PackageInstall::Status::UnsafeArchive);
    EXPECT_TRUE(outcome.message.contains(QLatin1String("drivers"))) << qPrintable(outcome.message);
    EXPECT_EQ(readFile(target("drivers/libModbusTCP.so")), "old driver");
    EXPECT_EQ(readFile(target("compile/project.db")), "old project");
    EXPECT_FALSE(QFile::exists(target("compile/screens/1")));
    for (const QStringList &command : m_runner.commands())
        EXPECT_FALSE(command.contains(QStringLiteral("-zxvf")));
}

// Each link alone stays inside; together they lead to /x.
TEST_F(PackageInstallTest, AChainOfLinksLeadingOutInstallsNothing)
{
    // The same two links as in the test of unsafeMember(), here packed and listed by the real tar.
    QDir().mkpath(source("compile/a/b/c"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../../.."), source("compile/a/b/c/l1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("l1/../../../../x"), source("compile/a/b/c/l2")));
    writeFile(target("drivers/libModbusTCP.so"), "old driver");
    const QByteArray archive = tarOf(source(QString()), {QStringLiteral("compile")});
    // The two reaches refuse for different reasons: a project may hold no symbolic link at all,
    // while the whole folder allows links and has to follow the chain to find where it ends.
    const PackageInstall::Reach reaches[] = {PackageInstall::Reach::project(), PackageInstall::Reach::wholeFolder()};
    for (const PackageInstall::Reach &reach : reaches) {
        TarExtraction tar;
        const auto outcome = PackageInstall::install(package(packageBytes(archive)), target(),
                                                     PackageInstall::Mode::ReplaceEntries, reach, tar);
        EXPECT_EQ(outcome.status, PackageInstall::Status::UnsafeArchive) << qPrintable(outcome.message);
        // Cut off before the digit, since under the project's reach l1 and l2 are both refused and
        // the one listed first is named.
        EXPECT_TRUE(outcome.message.contains(QLatin1String("compile/a/b/c/l"))) << qPrintable(outcome.message);
        EXPECT_EQ(readFile(target("compile/project.db")), "old project");
        EXPECT_FALSE(QFileInfo::exists(target("compile/a")));
        EXPECT_EQ(readFile(target("drivers/libModbusTCP.so")), "old driver");
    }
    for (const QStringList &command : m_runner.commands())
        EXPECT_FALSE(command.contains(QStringLiteral("-zxvf")));
}

TEST_F(PackageInstallTest, AnInterruptedUnpackLeavesTheOldProject)
{
    InterruptedTar tar;
    const auto outcome = PackageInstall::install(package(packageBytes(projectArchive())), target(),
                                                 PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), tar);
    // The new files were all unpacked by then, so the false from extract() is what keeps them from
    // being swapped in.
    EXPECT_EQ(outcome.status, PackageInstall::Status::UnpackFailed);
    expectUntouched();
}

TEST_F(PackageInstallTest, AnArchiveThatIsNotTarIsRefused)
{
    TarExtraction tar;
    // Length and checksum are computed from this text and fit it, so the package does not count as
    // damaged. It fails one step later, when tar cannot list it, and that is reported as
    // UnsafeArchive and not as UnpackFailed.
    const auto outcome = PackageInstall::install(package(packageBytes("not a gzip stream")), target(),
                                                 PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), tar);
    EXPECT_EQ(outcome.status, PackageInstall::Status::UnsafeArchive);
    expectUntouched();
}

TEST(RemoveFolderRecursively, RemovesTheTreeButNotWhatLinksPointAt)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("keep/file")), "kept");
    writeFile(dir.filePath(QStringLiteral("tree/a/b/c")), "gone");
    writeFile(dir.filePath(QStringLiteral("tree/.hidden")), "gone");
    // The link leads out of the tree to a folder with content; following it while removing would
    // delete keep/file.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("keep")), dir.filePath(QStringLiteral("tree/a/link"))));
    EXPECT_TRUE(PackageInstall::removeFolderRecursively(dir.filePath(QStringLiteral("tree"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("tree"))));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("keep/file"))), "kept");
    // A path that does not exist counts as removed, so callers need not check first.
    EXPECT_TRUE(PackageInstall::removeFolderRecursively(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(PackageInstallTest, SevenZipInstallsInTwoRunsAndChecksTheInnerArchive)
{
    // The fixture lets just tar through, and this test needs 7zz to run as well.
    m_runner.passThrough(QStringLiteral("7zz"));
    {
        // The block ends this extraction's life before the second install makes its own, as the
        // object holds the unpacked inner archive between its two runs.
        SevenZipExtraction sevenZip(QStringLiteral("7zz"));
        const auto outcome = PackageInstall::install(package(packageBytes(projectArchive())), target(),
                                                     PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), sevenZip);
        ASSERT_TRUE(outcome.installed()) << qPrintable(outcome.message);
    }
    EXPECT_EQ(readFile(target("compile/screens/1")), "new screen");
    EXPECT_EQ(readFile(target("other")), "kept");
    // Counts the commands that unpack: one for the gzip stream and one for the tar archive in it.
    // Listing uses "l" and is not counted.
    int runs = 0;
    for (const QStringList &command : m_runner.commands())
        runs += command.value(0) == QLatin1String("7zz") && command.value(1) == QLatin1String("x");
    EXPECT_EQ(runs, 2);

    // The first install put the new project in place, so the old content is written back;
    // otherwise a wrongly accepted second package would leave the same text and go unnoticed.
    writeFile(target("compile/project.db"), "old project");
    QFile::remove(target("compile/screens/1"));
    // Added before projectArchive() is called again, so the second package contains the link. The
    // gzip stream names just the tar archive, so the link can be found only by listing the inner
    // one.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../outside"), source("compile/up")));
    SevenZipExtraction sevenZip(QStringLiteral("7zz"));
    const auto refused = PackageInstall::install(package(packageBytes(projectArchive())), target(),
                                                 PackageInstall::Mode::ReplaceEntries, PackageInstall::Reach::project(), sevenZip);
    EXPECT_EQ(refused.status, PackageInstall::Status::UnsafeArchive) << qPrintable(refused.message);
    EXPECT_EQ(readFile(target("compile/project.db")), "old project");
}

TEST(SevenZipListing, ReadsPathsKindsAndLinks)
{
    // A blank line ends an entry, and the last entry has none behind it but must still count. The
    // hard link shows "-" for a folder and the mode of a plain file, so its kind can be told just
    // from its "Hard Link" value; an empty value there means that the entry is no link.
    const QString listing = QStringLiteral(
        "Path = compile\nFolder = +\nMode = drwxr-xr-x\nSymbolic Link = \nHard Link = \n\n"
        "Path = compile/up\nFolder = -\nMode = lrwxrwxrwx\nSymbolic Link = ../../etc\nHard Link = \n\n"
        "Path = compile/h\nFolder = -\nMode = -rw-r--r--\nSymbolic Link = \nHard Link = compile/a\n\n"
        "Path = compile/a b\nFolder = -\nMode = -rw-r--r--\nSymbolic Link = \nHard Link = \n");
    const auto members = SevenZipExtraction::parseListing(listing);
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 4);
    EXPECT_EQ(members->at(0).kind, ArchiveMember::Directory);
    EXPECT_EQ(members->at(1).kind, ArchiveMember::SymbolicLink);
    EXPECT_EQ(members->at(1).linkTarget, QStringLiteral("../../etc"));
    EXPECT_EQ(members->at(2).kind, ArchiveMember::HardLink);
    EXPECT_EQ(members->at(2).linkTarget, QStringLiteral("compile/a"));
    EXPECT_EQ(members->at(3).name, QStringLiteral("compile/a b"));
    // Text without any entry gives nothing, so that a failed run is not taken for an empty
    // archive.
    EXPECT_FALSE(SevenZipExtraction::parseListing(QStringLiteral("ERROR: nothing")));
}

// Every road a package is unpacked by.
struct Road
{
    const char *name;
    // Makes a new extraction for each install, since the 7-Zip one carries state from list() to
    // extract().
    std::function<std::unique_ptr<ArchiveExtraction>()> make;
};

const Road Roads[] = {
    {"tar", [] { return std::unique_ptr<ArchiveExtraction>(new TarExtraction); }},
    {"7-Zip", [] { return std::unique_ptr<ArchiveExtraction>(new SevenZipExtraction(QStringLiteral("7zz"))); }},
};

TEST_F(PackageInstallTest, AMemberThatIsNoFileNorFolderRefusesThePackageOnEveryRoad)
{
    m_runner.passThrough(QStringLiteral("7zz"));
    struct Case { const char *what; RawMember member; const char *named; };
    // The members exist as raw tar headers alone, so no rights to create device nodes are needed
    // to run this.
    const Case cases[] = {
        {"a FIFO", {"compile/fifo", '6', 0644}, "FIFO"},
        {"a character device", {"compile/mem", '3', 0666}, "character device"},
        {"a block device", {"compile/disk", '4', 0660}, "block device"},
    };
    for (const Road &road : Roads) {
        for (const Case &c : cases) {
            // Ordinary entries come first, so the refusal shows that the check goes on past
            // accepted members.
            const QByteArray archive = rawTar({{"compile/", '5', 0755}, {"compile/screens/1", '0', 0644, 0, "new screen"},
                                               c.member});
            const auto extraction = road.make();
            // The widest reach is used so that the kind of the member, and not its place or a ban
            // on links, is what refuses the package.
            const auto outcome = PackageInstall::install(package(packageBytes(archive)), target(),
                                                         PackageInstall::Mode::ReplaceEntries,
                                                         PackageInstall::Reach::wholeFolder(), *extraction);
            EXPECT_EQ(outcome.status, PackageInstall::Status::UnsafeArchive) << road.name << ", " << c.what;
            // Both listing formats have to lead to the same words, with the member's name and its
            // kind in one message.
            EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.member.name)) &&
                        outcome.message.contains(QLatin1String(c.named)))
                << road.name << ", " << c.what << ": " << qPrintable(outcome.message);
            expectUntouched();
        }
    }
}

TEST_F(PackageInstallTest, WhatIsInstalledIsTheInstallersOwnWithTheRuntimesModesOnEveryRoad)
{
    m_runner.passThrough(QStringLiteral("7zz"));
    // An owner that is surely not the one running the test: 65534 for root, 0 for anybody else.
    const int other = ::geteuid() == 0 ? 65534 : 0;
    // The modes carry what must not survive: set-user (04000), set-group (02000) and sticky
    // (01000) bits, and write access for group and others.
    const QByteArray archive = rawTar({
        {"compile/", '5', 0777, other},
        {"compile/helper", '0', 04755, other, "#!/bin/sh\n"},
        {"compile/group", '0', 02775, other, "x"},
        {"compile/plain", '0', 0666, other, "x"},
        {"compile/screens/", '5', 01777, other},
        {"compile/screens/1", '0', 0666, other, "new screen"},
    });
    // Whatever umask the installer runs under.
    const mode_t umask = ::umask(0);
    // With the umask at 0 the system takes no bits away, so right modes can only come from the
    // installer. The old umask is restored straight after each install, before the ASSERT that may
    // leave the test early, and is set to 0 again for the next road.
    for (const Road &road : Roads) {
        const auto extraction = road.make();
        const auto outcome = PackageInstall::install(package(packageBytes(archive)), target(),
                                                     PackageInstall::Mode::ReplaceEntries,
                                                     PackageInstall::Reach::project(), *extraction);
        ::umask(umask);
        ASSERT_TRUE(outcome.installed()) << road.name << ": " << qPrintable(outcome.message);
        struct Expected { const char *name; mode_t mode; };
        // Files with an execute bit end at 0755 and the others at 0644, so 04755 and 02775 become
        // 0755 and 0666 becomes 0644. Folders get 0755 even from 01777.
        for (const Expected &e : {Expected{"compile", 0755}, Expected{"compile/helper", 0755},
                                  Expected{"compile/group", 0755}, Expected{"compile/plain", 0644}, Expected{"compile/screens", 0755},
                                  Expected{"compile/screens/1", 0644}}) {
            struct stat status;
            // lstat looks at the entry itself, so a link in its place would not pass for the file
            // it points at.
            ASSERT_EQ(::lstat(QFile::encodeName(target(QLatin1String(e.name))).constData(), &status), 0) << e.name;
            // The mask 07777 keeps the three special bits in the comparison; 0777 would hide them.
            EXPECT_EQ(status.st_mode & 07777, e.mode) << road.name << ", " << e.name;
            EXPECT_EQ(status.st_uid, ::geteuid()) << road.name << ", " << e.name;
            EXPECT_EQ(status.st_gid, ::getegid()) << road.name << ", " << e.name;
        }
        EXPECT_EQ(readFile(target("compile/screens/1")), "new screen");
        ::umask(0);
    }
    ::umask(umask);
}

TEST(PackageFileSize, AFileTooLargeForAPackageIsRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.wxn"));
    {
        // The block closes the file, so its content and size are on disk before it is loaded.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(packageBytes("x"));
        // Sparse: no block is written for the hole.
        ASSERT_TRUE(file.resize(KPackageHeader::HeaderSize + PackageFile::MaxArchiveBytes + 1));
    }
    QString error;
    EXPECT_FALSE(PackageFile::load(path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("too large"))) << qPrintable(error);
    // The message gives the size of the archive, one byte over the limit, and not that of the file
    // with its 36 header bytes.
    EXPECT_TRUE(error.contains(QString::number(PackageFile::MaxArchiveBytes + 1))) << qPrintable(error);
}

long peakResidentKiB()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in KiB. It is a high-water mark that does not fall when memory is freed, so
    // a difference of two calls shows growth beyond the earlier peak.
    return usage.ru_maxrss;
}

TEST(PackageFileSize, ALargePackageIsCheckedWithoutBeingReadIntoMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.wxn"));
    // 768 MiB are 805306368 bytes, which still fit the int that setLength takes.
    constexpr qint64 archiveBytes = 768ll << 20;
    {
        KPackageHeader header;
        header.setLength(int(archiveBytes));
        header.setChecksum(0); // the sum of zero bytes
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header.generateHeader());
        // The hole reads as zero bytes, so length and checksum fit the archive though just the
        // header was written.
        ASSERT_TRUE(file.resize(KPackageHeader::HeaderSize + archiveBytes));
    }
    // Taken after the file is made, so that just loading and checking count.
    const long before = peakResidentKiB();
    const auto package = PackageFile::load(path);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->archiveSize(), archiveBytes);
    // This sums the whole archive, so the peak measured below includes reading all of it once.
    EXPECT_EQ(PackageInstall::payloadMismatch(*package), QString());
    // 64 MiB is a twelfth of the archive: room for buffers, but far too little for a copy of the
    // archive in memory.
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "KiB more at the peak";
}
