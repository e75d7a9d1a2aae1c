// Transfers against a real FTP server (pyftpdlib on 127.0.0.1): uploads on
// the operator's action and at the daily time, a download, a refused login
// and a server that goes away, and no password on any command line.
#include "clock.h"
#include "ftptestserver.h"
#include "ftptesting.h"
#include "heldport.h"
#include "waituntil.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// The test server's account and the panel's password list both use this value, so a login is
// refused only where a test passes another one. It must stay distinctive, because the command
// lines are searched for it as a plain substring.
const QString Password = QStringLiteral("Very-Secret-42");

// The command lines of every process of the machine.
QList<QByteArray> commandLines()
{
    QList<QByteArray> lines;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isProcess = false;
        entry.toInt(&isProcess);
        QFile cmdline("/proc/" + entry + "/cmdline");
        // Entries such as "self" are no numbers and drop out here, as does a process that ends
        // between the listing and the open. The kernel puts a NUL after each argument; as blanks
        // they let constData() print the whole line in a failure message.
        if (isProcess && cmdline.open(QIODevice::ReadOnly))
            lines << cmdline.readAll().replace('\0', ' ');
    }
    return lines;
}

class FtpPeerTest : public FtpServiceTest
{
protected:
    void SetUp() override
    {
        FtpServiceTest::SetUp();
        // curl has to run for real here, or no file would ever reach the server.
        runner.passThrough("curl");
        ASSERT_TRUE(server.start()) << server.lastError().toStdString();
        // "operator" is also the upload user the settings stream names by default, so the instant
        // and daily uploads log in with this account.
        addUser("operator", "FTP");
        setFtpPasswords({{"operator", Password}});
    }
    // A file in a published folder.
    QString publish(int type, const QString &name, const QByteArray &content)
    {
        // The file is closed when this returns, so its content is complete before a test starts
        // the transfer.
        QFile file(FtpService::getPath(type) + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    FtpSettingStream settingFor(const QString &host) const
    {
        FtpSettingStream stream;
        stream.hosts = QStringList{host};
        // The upload types are bits: 1 stands for the recipe folder and 2 for the data log folder.
        stream.uploadTypes = 1;
        return stream;
    }
    // Comparing the whole content keeps a half-written file from counting as arrived. With a short
    // timeout the same call shows that nothing came.
    bool arrived(const QString &name, const QByteArray &content, int timeoutMs = 15000)
    {
        return waitUntil([&] { return server.fileContents(name) == content; }, timeoutMs);
    }

    FtpTestServer server{QStringLiteral("operator"), Password};
};

TEST_F(FtpPeerTest, TheInstantUploadSendsTheRecipeFolderToTheServer)
{
    applySetting(settingFor(server.host()));
    publish(FtpService::RECIPE, "mix 1.csv", "flour;200\n");
    service()->process("FtpIU", {}, {});
    EXPECT_TRUE(arrived("mix 1.csv", "flour;200\n"));
    // The server can hold the complete file before the service has seen curl end, so the closing
    // message needs a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return messages().contains("Upload work done"); }));
}

// A fresh server has no folder of the panel's: the upload makes it.
TEST_F(FtpPeerTest, AnUploadMakesTheRemoteFolderTheServerLacks)
{
    FtpSettingStream stream = settingFor(server.host());
    stream.remoteFolder = "panel";
    applySetting(stream);
    ASSERT_FALSE(QFileInfo::exists(server.filePath("panel")));
    publish(FtpService::RECIPE, "mix 2.csv", "sugar;50\n");
    service()->process("FtpIU", {}, {});
    EXPECT_TRUE(arrived("panel/mix 2.csv", "sugar;50\n"));
    EXPECT_TRUE(waitUntil([&] { return messages().contains("Upload work done"); }));
    // Checked only after the closing message, when a failure would already have been told.
    EXPECT_FALSE(messages().join('\n').contains("failed")) << qPrintable(messages().join('\n'));
}

TEST_F(FtpPeerTest, TheDailyUploadRunsWhenThePanelClockReachesTheTime)
{
    SteppedClock clock(QDateTime(QDate(2024, 5, 6), QTime(5, 59, 58)));
    FtpSettingStream stream = settingFor(server.host());
    stream.dailyUpload = true;
    stream.dailyTime = "06:00:00";
    stream.uploadTypes = 2;
    // The source refers to a local clock, so the service must not outlive this test's scope.
    service()->settingObject()->setClockSource([&clock] { return clock.currentDateTime(); });
    applySetting(stream);
    publish(FtpService::DATALOG, "line.csv", "1;2;3\n");
    // This makes it 05:59:59, a second short of the daily time; the next step reaches 06:00:00.
    clock.advance(1000);
    EXPECT_FALSE(arrived("line.csv", "1;2;3\n", 300));
    clock.advance(1000);
    EXPECT_TRUE(arrived("line.csv", "1;2;3\n"));
    EXPECT_TRUE(messages().contains("Daily upload started"));
    // Its timer goes before the clock it runs on.
    FtpService::drop();
}

TEST_F(FtpPeerTest, ADownloadBringsTheServersFileWhole)
{
    QFile served(server.filePath("recipe.txt"));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(QByteArray(300000, 'r'));
    served.close();
    const QString local = app.filePath("recipe.txt");
    service()->fetchFile(server.host(), "recipe.txt", local, "operator", Password);
    // The queue also empties after a failed transfer, so only the comparison of the content below
    // shows success.
    ASSERT_TRUE(waitUntil([&] { return service()->queueCount() == 0; }, 15000));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(300000, 'r'));
}

TEST_F(FtpPeerTest, ARefusedLoginIsToldAndTheNextTransferStillRuns)
{
    const QString file = publish(FtpService::ALARM, "history.txt", "alarm\n");
    // Both transfers send the same local file under different remote names. Messages name the
    // local file, so the count of one below means that the second transfer did not fail.
    service()->pushFile(server.host(), file, "refused.txt", "operator", "wrong");
    service()->pushFile(server.host(), file, "history.txt", "operator", Password);
    EXPECT_TRUE(arrived("history.txt", "alarm\n"));
    EXPECT_FALSE(QFile::exists(server.filePath("refused.txt")));
    EXPECT_EQ(messages().filter(QRegularExpression("^The upload of history.txt to .* failed: .*(530|denied)")).size(),
              1)
        << messages().join('\n').toStdString();
}

TEST_F(FtpPeerTest, AServerThatGoesAwayIsToldNoPasswordShowsMeanwhileAndTheNextTransferRuns)
{
    // Held past the server's end: its port is refused then, and nobody else's.
    const HeldPort silentPort;
    // This server takes connections but never sends an FTP greeting, which keeps curl waiting
    // while its command line is read.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, silentPort.port()));
    const QString silentHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    const QString file = publish(FtpService::RECIPE, "a.csv", "a\n");
    service()->pushFile(silentHost, file, "a.csv", "operator", Password);
    service()->pushFile(server.host(), file, "a.csv", "operator", Password);

    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    const QList<QByteArray> lines = commandLines();
    // Finding exactly one process with this host proves that the scan sees the running curl.
    // Without that, the password check below could pass by looking at nothing. The second transfer
    // is still queued.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const QByteArray &line) { return line.contains(silentHost.toUtf8()); }),
              1);
    for (const QByteArray &line : lines)
        EXPECT_FALSE(line.contains(Password.toUtf8())) << line.constData();

    // The server goes away in the middle of the greeting.
    std::unique_ptr<QTcpSocket> accepted(silent.nextPendingConnection());
    accepted->abort();
    silent.close();
    EXPECT_TRUE(arrived("a.csv", "a\n"));
    EXPECT_EQ(messages().filter(QString("The upload of a.csv to %1 failed").arg(silentHost)).size(), 1)
        << messages().join('\n').toStdString();
}

} // namespace
