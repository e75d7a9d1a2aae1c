/*
 * Runs the fixture builder as a separate program and checks the package it writes. A test passes
 * header options through makePackage, which works in a temporary folder holding a one-tag project,
 * then loads project.wxn back and compares header and archive. The first test also unpacks the
 * archive with gzip, 7zz and tar, so those programs must be found on the path; the refusal test
 * looks at the exit code and at the absence of a package.
 */
#include "filetesting.h"
#include "kpackageheader.h"
#include "packagefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString makeFixture = QStringLiteral(HMI_MAKE_FIXTURE);
constexpr int ProgramTimeoutMs = 60000;

// The result of a program that ended by itself. One that crashed, hung or did not start has no
// Finished at all, so an exit code here is the program's own.
struct Finished
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs a program to its end in `workDir`; nothing when it cannot start or
// does not end in time.
std::optional<Finished> run(const QString &program, const QStringList &arguments, const QString &workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    // waitForFinished returns false on a timeout as well, so the program is killed and waited for
    // here; otherwise the QProcess would be destroyed while its program still runs.
    if (!process.waitForStarted() || !process.waitForFinished(ProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Finished{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What `tar -tf` lists for a folder packed from its parent: folders end in "/".
QStringList tarNamesOf(const QString &parent, const QString &folder)
{
    // Starts with the folder itself, which the iterator does not return. For the folder "compile"
    // the list holds "compile/", "compile/database/" and "compile/database/database", among
    // others.
    QStringList names{folder + '/'};
    QDirIterator entries(QDir(parent).filePath(folder), QDir::AllEntries | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        names << QDir(parent).relativeFilePath(path) + (entries.fileInfo().isDir() ? "/" : "");
    }
    // Sorted because the iterator and the archive need not agree on an order; the caller sorts
    // tar's list the same way.
    names.sort();
    return names;
}

class FixturePackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder and project file.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(writeFile(path("project.json"), R"({"tags": [{"id": 1, "name": "speed", "link": 2, "type": 4, "address": "HR1"}]})"));
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Builds the fixture into "app" and packs it with the given options.
    std::optional<Finished> makePackage(const QStringList &options) const
    {
        return run(makeFixture, QStringList{path("project.json"), path("app"), "--package", path("project.wxn")} + options,
                   m_dir.path());
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FixturePackageTest, PacksTheCompileFolderBehindTheHeaderForSevenZipAndTar)
{
    const auto made = makePackage({"--package-type", "firmware", "--package-version", "2001",
                                   "--package-model", "PANEL-ABC"});
    ASSERT_TRUE(made);
    ASSERT_EQ(made->exitCode, 0) << made->errors.constData();

    const auto package = PackageFile::load(path("project.wxn"));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->type(), quint32(KPackageHeader::FirmwarePackage));
    EXPECT_EQ(package->version(), 2001u);
    EXPECT_EQ(package->offset(), 36u);
    EXPECT_EQ(package->length(), quint32(package->archive().size()));
    EXPECT_EQ(package->checksum(), KPackageHeader::calculateChecksum(package->archive()));
    EXPECT_EQ(package->model(), QStringLiteral("PANEL-ABC"));
    ASSERT_TRUE(writeFile(path("archive.gz"), package->archive()));

    // gzip names the stored file in the last column of its listing, in the
    // folder of the file it lists.
    const auto listed = run("gzip", {"-lN", "archive.gz"}, m_dir.path());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->exitCode, 0) << listed->output.constData();
    // The listing is a heading row and one row for the file. simplified() shrinks the column
    // padding to single spaces, so the last piece after the split is the stored name.
    const QList<QByteArray> rows = listed->output.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2) << listed->output.constData();
    EXPECT_EQ(rows.at(1).simplified().split(' ').last(), QByteArray("compile.tar"));

    // 7-Zip unpacks the stream under its stored name.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("unpacked"));
    const auto extracted = run("7zz", {"x", "-y", "-o" + path("unpacked"), path("archive.gz")}, m_dir.path());
    ASSERT_TRUE(extracted) << "7zz (Debian package 7zip) did not run";
    ASSERT_EQ(extracted->exitCode, 0) << extracted->output.constData();
    EXPECT_EQ(QDir(path("unpacked")).entryList(QDir::Files), QStringList{"compile.tar"});

    const QString tarFile = path("unpacked/compile.tar");
    const auto members = run("tar", {"-tf", tarFile}, m_dir.path());
    ASSERT_TRUE(members);
    ASSERT_EQ(members->exitCode, 0);
    QStringList names = QString::fromUtf8(members->output).split('\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, tarNamesOf(path("app"), "compile"));
    EXPECT_TRUE(names.contains("compile/database/database"));

    // -O sends the member to standard output, so its bytes can be compared with the file in the
    // compile folder without unpacking it first.
    const auto database = run("tar", {"-xOf", tarFile, "compile/database/database"}, m_dir.path());
    ASSERT_TRUE(database);
    EXPECT_EQ(database->output, fileBytes(path("app/compile/database/database")));
}

TEST_F(FixturePackageTest, WritesTheHeaderTheOptionsAskFor)
{
    struct Case {
        QStringList options;
        quint32 type;
        quint32 version;
        QString model;
    };
    // Left-out options give type 0, version 2001 and an empty model. A type goes in by name or
    // number, a negative version wraps to 32 bits (-2 becomes 4294967294, 0xfffffffe), and a model
    // is cut to 16 characters: of the 20 letters A to T, A to P remain.
    const Case cases[] = {
        {{}, 0, 2001, QString()},
        {{"--package-type", "project", "--package-model", "X10"}, 0, 2001, "X10"},
        {{"--package-type", "bios", "--package-version", "7"}, 4, 7, QString()},
        {{"--package-type", "2", "--package-version", "4294967295"}, 2, 0xffffffffu, QString()},
        {{"--package-version", "-2", "--package-model", "ABCDEFGHIJKLMNOPQRST"}, 0, 0xfffffffeu, "ABCDEFGHIJKLMNOP"},
    };
    for (const Case &c : cases) {
        const QString options = c.options.join(' ');
        const auto made = makePackage(c.options);
        ASSERT_TRUE(made) << qPrintable(options);
        ASSERT_EQ(made->exitCode, 0) << qPrintable(options) << made->errors.constData();
        const auto package = PackageFile::load(path("project.wxn"));
        ASSERT_TRUE(package) << qPrintable(options);
        EXPECT_EQ(package->type(), c.type) << qPrintable(options);
        EXPECT_EQ(package->version(), c.version) << qPrintable(options);
        EXPECT_EQ(package->model(), c.model) << qPrintable(options);
        EXPECT_EQ(package->archive().left(2), QByteArray("\x1f\x8b")) << qPrintable(options);
    }
}

TEST_F(FixturePackageTest, RefusesAnUnknownTypeAVersionBeyondThirtyTwoBitsOrHeaderOptionsAlone)
{
    // Two of the versions lie one step out of range: 4294967296 is 2^32, and -2147483649 is one
    // below the smallest signed 32-bit value. "2.0" is refused because it is not written as a
    // whole number.
    const QStringList cases[] = {
        {"--package-type", "gadget"},
        {"--package-version", "4294967296"},
        {"--package-version", "-2147483649"},
        {"--package-version", "2.0"},
    };
    for (const QStringList &options : cases) {
        const auto made = makePackage(options);
        ASSERT_TRUE(made) << qPrintable(options.join(' '));
        EXPECT_EQ(made->exitCode, 2) << qPrintable(options.join(' '));
        // The cases share one folder, so a package written by one of them would also fail those
        // after it.
        EXPECT_FALSE(QFile::exists(path("project.wxn"))) << qPrintable(options.join(' '));
    }
    const auto withoutPackage = run(makeFixture, {path("project.json"), path("app"), "--package-model", "X10"},
                                    m_dir.path());
    ASSERT_TRUE(withoutPackage);
    EXPECT_EQ(withoutPackage->exitCode, 2);
}
