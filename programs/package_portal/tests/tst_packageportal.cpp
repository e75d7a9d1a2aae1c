// The package portal in-process: real 7-Zip, the file dialog and the
// message boxes answered by the test.
#include "apppaths.h"
#include "commandrunner.h"
#include "fixturepackage.h"
#include "messageboxrecorder.h"
#include "quenithportal2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

class PackagePortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        AppPaths::setApplicationDir(appDir());
        put(appDir() + "/compile/project", "old project");
        put(work.filePath("sample/compile/project"), "new project");
        put(work.filePath("sample/compile/screens/1"), "screen");
        QDir().mkpath(QFileInfo(package()).path());
        QString error;
        ASSERT_TRUE(FixturePackage::write(work.filePath("sample"), package(), {}, &error)) << qPrintable(error);
        tools.passThrough("7zz");
        MessageBoxRecorder::clear();
    }
    void TearDown() override
    {
        QuenithPortal2::setFileQuestion({});
        AppPaths::setApplicationDir(QString());
    }

    // With spaces, as on a PC's desktop.
    QString appDir() const { return work.filePath("my app folder"); }
    QString package() const { return work.filePath("my packages/sample project.wxn"); }

    void install(const QString &answer)
    {
        QuenithPortal2::setFileQuestion([answer] { return answer; });
        QuenithPortal2 portal;
        portal.show();
        auto *button = qobject_cast<QPushButton *>(portal.centralWidget());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QStringLiteral("Install WXN"));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    int sevenZipRuns() const
    {
        int runs = 0;
        for (const QStringList &command : tools.commands())
            runs += command.value(0) == "7zz" && command.value(1) == "x";
        return runs;
    }

    QTemporaryDir work;
    RecordingCommandRunner tools;
};

} // namespace

TEST_F(PackagePortalTest, TheSamplePackageEndsAsTheCompileFolder)
{
    install(package());
    EXPECT_EQ(content(appDir() + "/compile/project"), "new project");
    EXPECT_EQ(content(appDir() + "/compile/screens/1"), "screen");
    EXPECT_EQ(QDir(appDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"compile"});
    EXPECT_EQ(sevenZipRuns(), 2);
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(PackagePortalTest, CancellingTheFileDialogDoesNothing)
{
    install(QString());
    EXPECT_EQ(content(appDir() + "/compile/project"), "old project");
    EXPECT_TRUE(tools.commands().isEmpty());
}

TEST_F(PackagePortalTest, ADamagedPackageLeavesTheOldProjectAndSaysSo)
{
    const QByteArray whole = content(package());
    struct Case { QByteArray bytes; const char *said; };
    QByteArray flipped = whole;
    flipped[whole.size() - 9] = char(flipped[whole.size() - 9] ^ 0x10);
    const Case cases[] = {{whole.left(36), "length"}, {flipped, "checksum"}, {whole.left(20), "Open File Error"}};
    for (const Case &c : cases) {
        MessageBoxRecorder::clear();
        const QString damaged = work.filePath("damaged.wxn");
        QFile::remove(damaged);
        put(damaged, c.bytes);
        install(damaged);
        EXPECT_EQ(content(appDir() + "/compile/project"), "old project") << c.said;
        const auto boxes = MessageBoxRecorder::requests();
        ASSERT_EQ(boxes.size(), 1) << c.said;
        EXPECT_EQ(boxes.first().title, QStringLiteral("Warning"));
        EXPECT_TRUE(boxes.first().text.contains(QLatin1String(c.said))) << qPrintable(boxes.first().text);
    }
    EXPECT_EQ(sevenZipRuns(), 0);
}

TEST_F(PackagePortalTest, SevenZipBesideTheProgramIsPreferred)
{
    EXPECT_EQ(QuenithPortal2::sevenZipProgram(), QStringLiteral("7zz"));
    const QString beside = appDir() + "/7za";
    put(beside, "#!/bin/sh\n");
    QFile::setPermissions(beside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QuenithPortal2::sevenZipProgram(), QFileInfo(beside).absoluteFilePath());
}
