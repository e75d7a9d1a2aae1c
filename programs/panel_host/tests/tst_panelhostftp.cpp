// The sample's "FTP" screen in the host's window: its upload dialog sends
// the alarm history the panel publishes to a real FTP server (pyftpdlib).
#include "commandrunner.h"
#include "fixtureftp.h"
#include "ftptestserver.h"
#include "ftpuploaddialog.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "rootfolder.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

const QString Password = QStringLiteral("ftp-1111");

// What the operator does in the dialog: the alarm folder, its history
// file, a host from the menu, the FTP user and password, Upload; then
// Close once the server has the file.
void uploadInDialog(QWidget *window, const QString &host, const std::function<bool()> &arrived)
{
    FtpUploadDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window->findChild<FtpUploadDialog *>()) && dialog->isVisible(); }));
    auto *types = dialog->findChild<QListWidget *>("listWidget_types");
    types->setCurrentItem(types->findItems("Alarm", Qt::MatchExactly).first());
    auto *tree = dialog->findChild<QTreeView *>("treeView");
    ASSERT_TRUE(waitUntil([&] { return tree->model()->rowCount(tree->rootIndex()) == 1; }));
    tree->selectionModel()->select(tree->model()->index(0, 0, tree->rootIndex()),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (QAction *action : dialog->findChild<QPushButton *>("pushButton_host")->menu()->actions()) {
        if (action->text() == host)
            action->trigger();
    }
    dialog->findChild<QLineEdit *>("lineEdit_user")->setText("operator");
    dialog->findChild<QLineEdit *>("lineEditPassword")->setText(Password);
    dialog->findChild<QPushButton *>("pushButton")->click();
    EXPECT_TRUE(waitUntil(arrived, 15000));
    dialog->findChild<QPushButton *>("pushButton_2")->click();
}

} // namespace

TEST(PanelHostFtp, TheSampleUploadDialogSendsTheAlarmHistoryToTheServer)
{
    RecordingCommandRunner runner;
    runner.passThrough("curl");
    FtpTestServer server("operator", Password);
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    // The sample names a server on a fixed port; this run's has a free one.
    QString error;
    ASSERT_TRUE(FixtureFtp::write({{"userGroup", "Operators"}, {"hosts", QJsonArray{"10.0.0.9", server.host()}},
                                   {"remoteFolder", "panel"},
                                   {"passwords", QJsonObject{{"operator", Password}}}},
                                  sample.project.path(), &error))
        << qPrintable(error);

    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("FTP: 1 account(s), upload hosts 10.0.0.9, " + server.host()))
        << qPrintable(host.err());
    // The alarm history as the alarm export folder shows under /ftp.
    const QByteArray history = "2024-01-01 08:00:00 Level high\n";
    QFile file(RootFolder::path("/ftp/alarm/history_24_01_01_08_00_00.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(history) == history.size());
    file.close();

    ASSERT_TRUE(host.openFromMore("moreFtpButton", 94));
    const auto arrived = [&] { return server.fileContents("panel/history_24_01_01_08_00_00.txt") == history; };
    QDir().mkpath(server.filePath("panel"));
    // The dialog runs while the press is handled: the operator acts once it shows.
    QTimer::singleShot(1000, [&] {
        uploadInDialog(host.window(), server.host(), arrived);
        // Whatever became of it, the dialog ends, and with it the press.
        if (auto *dialog = host.window()->findChild<FtpUploadDialog *>())
            dialog->findChild<QPushButton *>("pushButton_2")->click();
    });
    ASSERT_TRUE(host.click("ftpUploadButton"));
    EXPECT_TRUE(arrived()) << qPrintable(host.err());
    EXPECT_TRUE(waitUntil([&] { return !host.window()->findChild<FtpUploadDialog *>(); }));
    for (const QStringList &command : runner.commands())
        EXPECT_FALSE(command.join(' ').contains(Password));
    host.shutDown();
}
