// The setup program's package installers on a root of the test's own, with
// real tar and every other program recorded.
#include "biosroot.h"
#include "commandrunner.h"
#include "fixturepackage.h"
#include "kpackageheader.h"
#include "packageinstallation.h"
#include "rootfolder.h"
#include "versionfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The installed versions. The cases take these numbers, or one more or less, to land on either
// side of each check.
constexpr quint32 RuntimeVersion = 2001;
constexpr quint32 BiosVersion = 17;

void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

// A file that is missing or cannot be opened reads as empty, so tests that need to tell the two
// apart ask for its existence.
QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Calls the installers directly, without a window. Trees are staged below a temporary folder and
// packed with a header of the test's choosing; after the call the result code, the files below the
// root and the recorded commands are compared.
class PackageInstallationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.write("fwver", QByteArray::number(RuntimeVersion));
        root.write("bios.version", QByteArray::number(BiosVersion));
        root.write("model", "TR-M34C");
        // Firmware packages are matched against this name, project packages against the model.
        root.write("oem", "ACME-OEM");
        root.write("runapp.sh", "old launcher");
        put(dest("compile/project"), "old project");
        // Packages have to be unpacked for real, as the tests look at the files that result.
        tools.passThrough(QStringLiteral("tar"));
        ASSERT_TRUE(work.isValid());
    }

    static QString dest(const QString &name) { return RootFolder::path(QStringLiteral("/home/dest")) + QLatin1Char('/') + name; }
    // Members for package() go here, and their names are relative to this tree.
    QString staged(const QString &name) const { return work.filePath(QStringLiteral("tree/") + name); }

    // A package of the tree staged so far, its members as named.
    QString package(quint32 type, quint32 version, const QString &model, const QStringList &members,
                    const QString &name = QStringLiteral("package.wxn"))
    {
        // Writes the archive to standard output, so that its length and checksum are known before
        // the header is made.
        QProcess tar;
        tar.setWorkingDirectory(work.filePath(QStringLiteral("tree")));
        tar.start(QStringLiteral("tar"), QStringList{QStringLiteral("-czf"), QStringLiteral("-")} + members);
        tar.closeWriteChannel();
        EXPECT_TRUE(tar.waitForFinished(30000));
        EXPECT_EQ(tar.exitCode(), 0);
        const QByteArray archive = tar.readAllStandardOutput();
        KPackageHeader header;
        // The cast lets a test write type numbers that the enumeration does not have.
        header.setType(KPackageHeader::PackageType(type));
        header.setVersion(int(version));
        header.setModel(model);
        // The archive starts right behind the header, matching the way the two are joined below.
        header.setOffset(KPackageHeader::HeaderSize);
        header.setLength(archive.size());
        // Covers the archive alone, not the header.
        header.setChecksum(KPackageHeader::calculateChecksum(archive));
        const QString path = work.filePath(name);
        put(path, header.generateHeader() + archive);
        return path;
    }

    // A project package as the project editor makes it.
    QString projectPackage(quint32 version, const QString &model)
    {
        put(work.filePath(QStringLiteral("app/compile/project")), "new project");
        // The name is fixed, so a second call replaces the package of the first.
        const QString path = work.filePath(QStringLiteral("project.wxn"));
        FixturePackage::Header header;
        header.version = int(version);
        header.model = model;
        QString error;
        EXPECT_TRUE(FixturePackage::write(work.filePath(QStringLiteral("app")), path, header, &error))
            << qPrintable(error);
        return path;
    }

    QList<QStringList> commandsOf(const QString &program) const
    {
        // Keeps whole commands in their order, so that a test can check the number of runs as well
        // as the arguments.
        QList<QStringList> found;
        for (const QStringList &command : tools.commands())
            if (command.value(0) == program)
                found << command;
        return found;
    }

    BiosRoot root;
    QTemporaryDir work;
    RecordingCommandRunner tools;
};

} // namespace

TEST_F(PackageInstallationTest, ProjectPackagesAreCheckedVersionFirstThenModel)
{
    struct Case { quint32 version; const char *model; int result; };
    // The model may come with or without "TR-", but its letter case must match. X99 with version
    // 2002 fails both checks and reports the version, which shows that the version is checked
    // first.
    const Case cases[] = {
        {RuntimeVersion, "M34C", Installed},
        {RuntimeVersion, "TR-M34C", Installed},
        {RuntimeVersion, "m34c", WrongPanelModel},
        {RuntimeVersion + 1, "M34C", WrongFirmwareVersion},
        {RuntimeVersion + 1, "X99", WrongFirmwareVersion},
    };
    for (const Case &c : cases) {
        // An earlier case may have installed its project, so the starting state is set up anew.
        put(dest("compile/project"), "old project");
        EXPECT_EQ(installPackage(projectPackage(c.version, QString::fromLatin1(c.model))), c.result) << c.model;
        EXPECT_EQ(content(dest("compile/project")), c.result == Installed ? "new project" : "old project")
            << c.model;
    }
    // A project installation neither runs sync nor changes the recorded runtime version.
    EXPECT_TRUE(commandsOf(QStringLiteral("sync")).isEmpty());
    EXPECT_EQ(getCurrentRuntimeVersion(), QString::number(RuntimeVersion));
}

TEST_F(PackageInstallationTest, FirmwareOfAnyVersionReplacesTheRuntimeFolder)
{
    put(staged("dest/hmi_runtime"), "new runtime");
    // Version 4242 has nothing to do with the installed 2001: firmware is held to the OEM name and
    // not to the version.
    const QString path = package(1, 4242, QStringLiteral("ACME-OEM"), {QStringLiteral("dest")});
    EXPECT_EQ(installPackage(path), Installed);
    EXPECT_EQ(content(dest("hmi_runtime")), "new runtime");
    // The runtime folder is replaced as a whole, so a project that the package does not bring
    // along is gone.
    EXPECT_FALSE(QFile::exists(dest("compile/project")));
    EXPECT_EQ(getCurrentRuntimeVersion(), QStringLiteral("4242"));
    EXPECT_EQ(commandsOf(QStringLiteral("sync")), (QList<QStringList>{{QStringLiteral("sync")}}));

    // The OEM name is compared with its letter case, and a refused package leaves the version at
    // 4242.
    EXPECT_EQ(installPackage(package(1, 4243, QStringLiteral("acme-oem"), {QStringLiteral("dest")})),
              WrongOemName);
    EXPECT_EQ(getCurrentRuntimeVersion(), QStringLiteral("4242"));
}

// Puts a BIOS package inside a runtime package and looks at the launcher script to see whether the
// inner one was installed too.
TEST_F(PackageInstallationTest, ARuntimeWithALowerCaseMoImageInstallsItAsTheBios)
{
    struct Case { const char *image; bool taken; };
    for (const Case &c : {Case{"bios.mo", true}, Case{"BIOS.MO", false}}) {
        // The inner package needs a tree of its own, as the staged one holds the runtime around
        // it.
        QTemporaryDir biosTree;
        put(biosTree.filePath(QStringLiteral("runapp.sh")), "new launcher");
        QProcess tar;
        tar.setWorkingDirectory(biosTree.path());
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("runapp.sh")});
        ASSERT_TRUE(tar.waitForFinished(30000));
        const QByteArray archive = tar.readAllStandardOutput();
        KPackageHeader header;
        header.setType(KPackageHeader::BiosPackage);
        // 18 against the installed 17, so its version does not stand in the way.
        header.setVersion(int(BiosVersion + 1));
        header.setLength(archive.size());
        header.setChecksum(KPackageHeader::calculateChecksum(archive));
        // Otherwise bios.mo from the first case would be packed into the second one as well.
        QDir(staged(QString())).removeRecursively();
        put(staged(QStringLiteral("dest/") + QLatin1String(c.image)), header.generateHeader() + archive);
        root.write("runapp.sh", "old launcher");
        root.write("fwver", QByteArray::number(RuntimeVersion));

        EXPECT_EQ(installPackage(package(1, 4242, QStringLiteral("ACME-OEM"), {QStringLiteral("dest")})), Installed);
        EXPECT_EQ(root.read("runapp.sh"), c.taken ? "new launcher" : "old launcher") << c.image;
        // With the BIOS taken the recorded runtime version remains 2001; with the image left alone
        // it becomes 4242.
        EXPECT_EQ(getCurrentRuntimeVersion(), c.taken ? QString::number(RuntimeVersion) : QStringLiteral("4242"))
            << c.image;
    }
}

TEST_F(PackageInstallationTest, BiosPackagesMustBeNewerAsUnsignedNumbers)
{
    put(staged("runapp.sh"), "new launcher");
    struct Case { quint32 type; quint32 version; int result; };
    // As a signed number 0x80000000 would be negative and so older than 17; unsigned it is
    // 2147483648 and newer. An equal version does not count as newer, and type 1 is refused
    // although its version is. The one case that installs comes last, so the others all meet
    // version 17.
    const Case cases[] = {
        {1, BiosVersion + 1, NotBiosPackage},
        {4, BiosVersion, BiosNotNewer},
        {4, BiosVersion - 1, BiosNotNewer},
        {4, 0x80000000u, BiosInstalled},
    };
    for (const Case &c : cases) {
        root.write("runapp.sh", "old launcher");
        const QString path = package(c.type, c.version, QString(), {QStringLiteral("runapp.sh")}, "bios.mo");
        EXPECT_EQ(installBIOSPackage(path), c.result) << c.version;
        EXPECT_EQ(root.read("runapp.sh"), c.result == BiosInstalled ? "new launcher" : "old launcher");
        // Files the archive does not hold stay.
        EXPECT_EQ(root.read("model"), "TR-M34C");
    }
}

TEST_F(PackageInstallationTest, OtherTypesAreRefusedWithTheirMessageAndInstallNothing)
{
    put(staged("dest/hmi_runtime"), "new runtime");
    // 4 is a BIOS package, which the file transfer does not install; the
    // others are damaged type fields.
    for (quint32 type : {2u, 3u, 4u, 5u, 0x01000000u, 0xFFFFFFFFu}) {
        // Version and model fit the panel, which leaves the type as the reason for the refusal.
        EXPECT_EQ(installPackage(package(type, RuntimeVersion, QStringLiteral("M34C"), {QStringLiteral("dest")})),
                  UnknownPackageType)
            << type;
        EXPECT_EQ(content(dest("compile/project")), "old project");
        EXPECT_FALSE(QFile::exists(dest("hmi_runtime")));
    }
    EXPECT_TRUE(tools.commands().isEmpty());
    EXPECT_EQ(installMessage(UnknownPackageType).second, QStringLiteral("Unknown Package Type, nothing installed"));
    // An empty title marks success, for which there is nothing to show.
    EXPECT_TRUE(installMessage(Installed).first.isEmpty());
}

TEST_F(PackageInstallationTest, TheTypeDecidesNotTheFileName)
{
    put(staged("dest/hmi_runtime"), "new runtime");
    // The name has the suffix of a project package, but type 1 in the header makes it firmware.
    EXPECT_EQ(installPackage(package(1, 1, QStringLiteral("ACME-OEM"), {QStringLiteral("dest")}, "app.wxn")),
              Installed);
    EXPECT_EQ(content(dest("hmi_runtime")), "new runtime");
}

TEST_F(PackageInstallationTest, DamagedOrUnsafePackagesLeaveTheProject)
{
    const QByteArray good = content(projectPackage(RuntimeVersion, QStringLiteral("M34C")));
    QByteArray flipped = good;
    // One bit changed near the end keeps the length right, so it takes the checksum to notice.
    flipped[good.size() - 3] = char(flipped[good.size() - 3] ^ 1);
    put(staged("compile/project"), "new project");
    // A link that leads out of the installed folder. It is packed below with a correct header and
    // checksum, so the refusal has to come from looking at the members.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), staged("compile/etc")));
    const QString linkOut =
        package(0, RuntimeVersion, QStringLiteral("M34C"), {QStringLiteral("compile")}, "link.wxn");

    struct Case { QByteArray bytes; int result; };
    const Case cases[] = {
        {flipped, DamagedPackage},
        {good.left(good.size() - 10), DamagedPackage},
        {good.left(20), DamagedPackage},
        {content(linkOut), UnsafePackage},
    };
    for (const Case &c : cases) {
        const QString path = work.filePath(QStringLiteral("damaged.wxn"));
        QFile::remove(path);
        put(path, c.bytes);
        EXPECT_EQ(installPackage(path), c.result);
        EXPECT_FALSE(installMessage(c.result).second.isEmpty());
        EXPECT_EQ(content(dest("compile/project")), "old project");
        // Asks about the link itself; a check for existence would follow it to /etc.
        EXPECT_FALSE(QFileInfo(dest("compile/etc")).isSymLink());
        // Nothing but the old project folder may remain, hidden entries included, so a failed
        // attempt leaves no half-unpacked files behind.
        EXPECT_EQ(QDir(dest(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("compile")});
    }
    EXPECT_EQ(installPackage(work.filePath(QStringLiteral("missing.wxn"))), OpenFileError);
}

TEST_F(PackageInstallationTest, AProjectPackageInstallsItsCompileFolderAlone)
{
    put(dest("drivers/libModbusTCP.so"), "old driver");
    put(staged("compile/project"), "new project");
    put(staged("drivers/libModbusTCP.so"), "the package's own code");
    // A single member outside compile refuses the package as a whole: the compile folder that came
    // with it is not installed either.
    EXPECT_EQ(installPackage(package(0, RuntimeVersion, QStringLiteral("M34C"),
                                     {QStringLiteral("compile"), QStringLiteral("drivers")})),
              UnsafePackage);
    EXPECT_EQ(content(dest("drivers/libModbusTCP.so")), "old driver");
    EXPECT_EQ(content(dest("compile/project")), "old project");
}

TEST_F(PackageInstallationTest, EveryFailureHasAMessageOfItsOwn)
{
    const int results[] = {OpenFileError, WrongFirmwareVersion, WrongPanelModel, WrongOemName,
                           DamagedPackage, UnsafePackage, UnpackFailed, UnknownPackageType};
    QSet<QString> texts;
    for (int result : results) {
        const auto message = installMessage(result);
        EXPECT_FALSE(message.first.isEmpty());
        texts.insert(message.second);
    }
    // Equal texts fall together in the set, so the sizes match only if no two failures share a
    // message.
    EXPECT_EQ(texts.size(), int(std::size(results)));
    EXPECT_EQ(installMessage(OpenFileError), qMakePair(QStringLiteral("File Transter"), QStringLiteral("Open File Error")));
}

TEST_F(PackageInstallationTest, TheScanIsBreadthFirstInNameOrderByTheCallersCase)
{
    const QString media = RootFolder::path(QStringLiteral("/media")) + QLatin1Char('/');
    // Covers capital suffixes, dot entries and two folder levels. The names mix upper and lower
    // case so that the order shows how they are compared.
    for (const char *file : {"b.wxn", "A.wxn", "C.WXN", "usb0/deep/d.wxn", "usb0/x.wxn", "Usb1/y.wxn",
                             ".hidden/h.wxn", "usb0/.h.wxn", "usb0/bios.MO"})
        put(media + QLatin1String(file), "x");
    // Followed, this link would bring every package below usb0 up again under usb0/loop.
    ASSERT_TRUE(QFile::link(media + QStringLiteral("usb0"), media + QStringLiteral("usb0/loop")));
    ASSERT_TRUE(QFile::link(media + QStringLiteral("b.wxn"), media + QStringLiteral("linked.wxn")));

    const QString folder = transferFolder(QStringLiteral("/media"));
    // The result ends in a slash, so folder and relative name can simply be joined, as the loop
    // below does.
    EXPECT_EQ(folder, media);
    // The case setting applies to the suffix: C.WXN is left out here.
    const auto found = scanPackages(folder, QStringLiteral(".wxn"), Qt::CaseSensitive);
    QStringList relative;
    for (const auto &entry : found) {
        relative << entry.first;
        EXPECT_EQ(entry.second, media + entry.first);
    }
    // Names are ordered without regard to case, with A before b and usb0 before Usb1. The package
    // in usb0/deep comes last because it lies one level further down.
    EXPECT_EQ(relative, (QStringList{"A.wxn", "b.wxn", "usb0/x.wxn", "Usb1/y.wxn", "usb0/deep/d.wxn"}));
    // Regardless of case, ".mo" also finds bios.MO; value(0) gives an empty pair if nothing was
    // found.
    EXPECT_EQ(scanPackages(folder, QStringLiteral(".mo"), Qt::CaseInsensitive).value(0).first,
              QStringLiteral("usb0/bios.MO"));
    EXPECT_TRUE(scanPackages(transferFolder(QStringLiteral("/nothing/")), QStringLiteral(".wxn"), Qt::CaseSensitive)
                    .isEmpty());
    // Without a configured folder the media folder is used.
    EXPECT_EQ(transferFolder(QString()), media);
}
