// The upload dialog offscreen: folder types, host and user menus, the
// queue, uploads of the selected files, and how it ends.
#include "ftptesting.h"
#include "ftpuploaddialog.h"
#include "khost.h"
#include "rootfolder.h"
#include "securityservice.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Returns the texts in menu order, so a comparison also checks the order. The button must already
// have a menu, as menu() is used without a check.
QStringList menuTexts(const QPushButton *button)
{
    QStringList texts;
    for (const QAction *action : button->menu()->actions())
        texts << action->text();
    return texts;
}

// A text that is not in the menu passes silently, so callers check the effect on the line edit
// afterwards.
void trigger(const QPushButton *button, const QString &text)
{
    for (QAction *action : button->menu()->actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

class FtpUploadDialogTest : public FtpServiceTest
{
protected:
    void SetUp() override
    {
        FtpServiceTest::SetUp();
        // The security service works on the connection the project key names.
        KHost::setCurrentProject(QStringLiteral("WXR"));
        controller.setPanelSize(800, 480);
        KHost::setScreenController(&controller);
    }
    void TearDown() override
    {
        // The controller is a member of the fixture and is destroyed with it, so the host must let
        // go of the pointer here.
        KHost::setScreenController(nullptr);
        SecurityService::drop();
        KHost::setCurrentProject(QString());
        FtpServiceTest::TearDown();
    }
    template<typename Widget>
    Widget *child(const FtpUploadDialog &dialog, const char *name)
    {
        // A missing widget is reported by name, but EXPECT_NE does not end the test and the null
        // still reaches the caller.
        auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The file names the tree shows, once it has read its folder.
    QStringList shownFiles(const FtpUploadDialog &dialog, int count)
    {
        auto *tree = child<QTreeView>(dialog, "treeView");
        QStringList names;
        // QFileSystemModel reads folders in the background and adds rows while events are
        // processed, hence the wait. Its outcome is not checked here: after a timeout the caller
        // sees a list that differs from the expected one.
        waitUntil([&] { return tree->model()->rowCount(tree->rootIndex()) == count; });
        for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row)
            names << tree->model()->index(row, 0, tree->rootIndex()).data().toString();
        // Sorted so that the result does not depend on the order of the model's rows.
        names.sort();
        return names;
    }

    TestScreenController controller;
};

TEST_F(FtpUploadDialogTest, OpensOnTheProjectFolderAndFollowsTheChosenType)
{
    FtpUploadDialog dialog;
    auto *types = child<QListWidget>(dialog, "listWidget_types");
    ASSERT_EQ(types->count(), 5);
    QStringList texts;
    QList<int> values;
    for (int row = 0; row < types->count(); ++row) {
        texts << types->item(row)->text();
        values << types->item(row)->data(Qt::UserRole).toInt();
        EXPECT_EQ(types->item(row)->sizeHint().height(), 40);
        EXPECT_FALSE(types->item(row)->icon().isNull());
    }
    EXPECT_EQ(texts, QStringList({"Project", "Recipe", "Datalog", "Screenshot", "Alarm"}));
    // The user data is the folder type, not the row: row 0 carries 3 and row 1 carries 1.
    EXPECT_EQ(values, QList<int>({3, 1, 2, 4, 5}));
    EXPECT_EQ(types->currentRow(), 0);
    auto *tree = child<QTreeView>(dialog, "treeView");
    auto *model = static_cast<QFileSystemModel *>(tree->model());
    EXPECT_EQ(model->filePath(tree->rootIndex()), RootFolder::path("/ftp/project"));
    // Column 2 of a QFileSystemModel is the file type.
    EXPECT_TRUE(tree->isColumnHidden(2));
    // The dialog is not shown in this test, so isVisible() would be false for every child;
    // isVisibleTo() tells whether the button itself is hidden.
    EXPECT_FALSE(child<QPushButton>(dialog, "pushButton_test")->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.size(), QSize(800, 480));

    // The folder is removed first, so the last check proves that choosing row 3 creates it again.
    QDir(RootFolder::path("/ftp/screenshot")).removeRecursively();
    types->setCurrentRow(3);
    EXPECT_EQ(model->filePath(tree->rootIndex()), RootFolder::path("/ftp/screenshot"));
    EXPECT_TRUE(QFileInfo(RootFolder::path("/ftp/screenshot")).isDir());
}

TEST_F(FtpUploadDialogTest, TheHostMenuListsTheConfiguredHostsAndTheUserMenuTheUserLoggedIn)
{
    {
        // With no hosts set and nobody logged in, only the clearing entry is left and the user
        // button is hidden.
        FtpUploadDialog dialog;
        EXPECT_EQ(menuTexts(child<QPushButton>(dialog, "pushButton_host")), QStringList({"(Clear)"}));
        EXPECT_FALSE(child<QPushButton>(dialog, "pushButton_user")->isVisibleTo(&dialog));
    }
    addUser("anna", "FTP");
    addUser("bert", "Other");
    // Both users get a stored password, so the empty field expected for bert does not come from a
    // missing one.
    setFtpPasswords({{"anna", "a-pw"}, {"bert", "b-pw"}});
    FtpSettingStream stream;
    stream.hosts = QStringList{"10.0.0.9", "10.0.0.7:2121"};
    applySetting(stream);
    for (const char *user : {"anna", "bert"}) {
        // The user is set before the dialog is built, and each user gets a new dialog.
        SecurityService::instance(KHost::currentProject())->setUserID(user);
        FtpUploadDialog dialog;
        auto *hostButton = child<QPushButton>(dialog, "pushButton_host");
        EXPECT_EQ(menuTexts(hostButton), QStringList({"(Clear)", "10.0.0.9", "10.0.0.7:2121"}));
        trigger(hostButton, "10.0.0.7:2121");
        EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_host")->text(), "10.0.0.7:2121");
        // A host was filled in just before, so the empty text shows that this entry really clears
        // the field.
        trigger(hostButton, "(Clear)");
        EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_host")->text(), "");

        auto *userButton = child<QPushButton>(dialog, "pushButton_user");
        EXPECT_TRUE(userButton->isVisibleTo(&dialog));
        EXPECT_EQ(menuTexts(userButton), QStringList({"(Clear)", user}));
        trigger(userButton, user);
        EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_user")->text(), user);
        // Only an FTP account has a password to fill in; it is never shown.
        auto *password = child<QLineEdit>(dialog, "lineEditPassword");
        // The loop variable is a C string; wrapping it in a QString compares the text and not the
        // pointers.
        EXPECT_EQ(password->text(), QString(user) == "anna" ? "a-pw" : "");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        trigger(userButton, "(Clear)");
        EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_user")->text(), "");
        EXPECT_EQ(password->text(), "");
    }
}

TEST_F(FtpUploadDialogTest, UploadQueuesTheSelectedFilesAndSkipsFolders)
{
    runner.answer("curl", "", 0);
    const QString project = FtpService::getPath(FtpService::PROJECT);
    // Opening for writing creates the empty file, and the temporary QFile closes it again at the
    // end of the statement.
    for (const char *name : {"a.pkg", "b.pkg", "c.pkg"})
        QFile(project + "/" + name).open(QIODevice::WriteOnly);
    QDir().mkpath(project + "/older");
    FtpUploadDialog dialog;
    ASSERT_EQ(shownFiles(dialog, 4), QStringList({"a.pkg", "b.pkg", "c.pkg", "older"}));
    auto *tree = child<QTreeView>(dialog, "treeView");
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = tree->model()->index(row, 0, tree->rootIndex());
        // Selects a.pkg, c.pkg and the folder older. The Rows flag extends the selection over all
        // columns, which selectedRows() needs to count a row.
        if (index.data().toString() != "b.pkg")
            tree->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    child<QLineEdit>(dialog, "lineEdit_host")->setText("10.0.0.9");
    QSignalSpy counts(FtpService::getInstance(), &FtpService::queuCountChanged);
    QTest::mouseClick(child<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
    // Counted right after the click, before the wait lets the queue run down: three rows are
    // selected, but only the two files give a change.
    EXPECT_EQ(counts.count(), 2);
    ASSERT_TRUE(waitUntil([&] { return FtpService::getInstance()->queueCount() == 0; }));
    QStringList urls;
    for (const QStringList &command : runner.commands()) {
        // The runner may have recorded other programs too; for curl the target address is the last
        // argument.
        if (command.first() == "curl")
            urls << command.last();
    }
    // Sorted so that the order of the uploads does not matter.
    urls.sort();
    EXPECT_EQ(urls, QStringList({"ftp://10.0.0.9/a.pkg", "ftp://10.0.0.9/c.pkg"}));
    // The upload leaves the selection alone, the skipped folder included.
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 3);
}

TEST_F(FtpUploadDialogTest, TheLabelsFollowTheQueueAndTheSplitterGivesTheListAFifth)
{
    QFile file(app.filePath("a.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    service()->pushFile("10.0.0.1", file.fileName());
    service()->pushFile("10.0.0.1", file.fileName());
    // Built after the pushes, so the labels must pick up a queue that is already filled. The same
    // file pushed twice counts as two entries.
    FtpUploadDialog dialog;
    EXPECT_EQ(child<QLabel>(dialog, "label_q_cnt")->text(), "2");
    EXPECT_EQ(child<QLabel>(dialog, "label_status")->text(), "Running");
    ASSERT_TRUE(waitUntil([&] { return child<QLabel>(dialog, "label_status")->text() == "Idle"; }));
    EXPECT_EQ(child<QLabel>(dialog, "label_q_cnt")->text(), "0");

    auto *splitter = child<QSplitter>(dialog, "splitter");
    // The frame is added on both sides, so the inside is 603 wide whatever frame the style draws.
    splitter->setFixedWidth(603 + 2 * splitter->frameWidth());
    splitter->resize(603 + 2 * splitter->frameWidth(), 200);
    dialog.show();
    // The splitter gets its final sizes only once the dialog is shown and its layout events have
    // run.
    QTest::qWait(150);
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The tolerance of 5 allows the first pane one pixel: with 600 in all, 120 and 121 (605) pass,
    // 122 (610) does not.
    EXPECT_NEAR(sizes.first() * 5, sizes.first() + sizes.last(), 5);
}

TEST_F(FtpUploadDialogTest, EscapeLeavesItOpenAndCloseEndsIt)
{
    FtpUploadDialog dialog;
    // exec() blocks in its own event loop, so the input has to come from a timer that fires inside
    // it. Capturing by reference works because the dialog lives until exec() has returned.
    QTimer::singleShot(50, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Checked before the click: a plain QDialog would have closed on Escape.
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_2"), Qt::LeftButton);
    });
    // Returns only if the click ended the dialog; 1 is QDialog::Accepted.
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(controller.lastPopup(), &dialog);
}

} // namespace
