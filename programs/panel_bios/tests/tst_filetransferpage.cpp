// The File Transfer page: the packages on the media, two to a row, and the
// installation of the tapped one with a warning for every failure.
#include "fixturepackage.h"
#include "messageboxrecorder.h"
#include "pages/filetransfersettingspage.h"
#include "rootfolder.h"
#include "settingswindow.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Runs the page on a root that holds runtime version 2001, model TR-M34C and an installed project
// reading "old project". A test puts files on the media, opens the page, makes a cell current and
// presses ok; the outcome is then read from the project file, the current page and the recorded
// message boxes.
class FileTransferPageTest : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        tools.passThrough(QStringLiteral("tar"));
        // The recorder is reached through static calls, so requests from an earlier test would
        // otherwise count in this one.
        MessageBoxRecorder::clear();
        root.write("fwver", "2001");
        root.write("model", "TR-M34C");
        put(dest("compile/project"), "old project");
    }

    static QString media(const QString &path) { return RootFolder::path("/media") + path; }
    static QString dest(const QString &name) { return RootFolder::path("/home/dest") + "/" + name; }
    // Makes the parent folders first, since QFile::open() does not create them. A failed assertion
    // here leaves this helper alone; the calling test goes on.
    static void put(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(path);
        out.write(content);
    }

    // Packs a tree with the single file compile/project. The tree is gone once this returns, so
    // the package has to be complete by then.
    void putProject(const QString &path, int version)
    {
        QTemporaryDir app;
        put(app.filePath("compile/project"), "new project");
        FixturePackage::Header header;
        header.version = version;
        // Shorter than the TR-M34C of the root, and the install test still expects this package to
        // be accepted.
        header.model = QStringLiteral("M34C");
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(FixturePackage::write(app.path(), path, header));
    }

    // Gives null when the table is not found, so callers assert the result before using it. A test
    // that opens the page twice takes the table anew, as the window is made again.
    QTableWidget *openTransfer(const QByteArray &ini = "")
    {
        makeWindow(ini);
        openPage("File Transfer:4");
        EXPECT_EQ(window->currentPage(), BiosInterface::FileTransferPage);
        // The font page's table has the same name.
        return window->fileTransferSettingsPage()->parent()->findChild<QTableWidget *>("show_files_table");
    }

    // Each cell's text, row by row; empty cells as "".
    static QStringList cells(const QTableWidget *table)
    {
        QStringList texts;
        // With two columns the list position is 2 * row + column: the fourth name belongs to the
        // cell (1, 1).
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }

    // Makes the cell current without a mouse event. Exactly one cell must match, so a name that is
    // missing or listed twice stops here.
    void tap(QTableWidget *table, const QString &text)
    {
        const auto found = table->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(text);
        table->setCurrentItem(found.first());
    }
};

} // namespace

TEST_F(FileTransferPageTest, FillsTwoToARowAndSwitchesKinds)
{
    // Five of the eight count as project packages: X.WXN has its suffix in capitals, .h.wxn is
    // hidden and f.fmw is of the other kind.
    for (const char *file : {"/e.wxn", "/a.wxn", "/B.wxn", "/usb0/c.wxn", "/usb0/sub/d.wxn", "/X.WXN",
                             "/usb0/f.fmw", "/.h.wxn"})
        put(media(file), "x");
    QTableWidget *table = openTransfer();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columnCount(), 2);
    // Letter case does not matter to the order, so B stands between a and e, and files of a folder
    // come before those of its subfolders. Five names fill three rows and leave the last cell
    // empty.
    EXPECT_EQ(cells(table), (QStringList{"a.wxn", "B.wxn", "e.wxn", "usb0/c.wxn", "usb0/sub/d.wxn", ""}));
    // The text is relative to the media folder, while the user role holds the full path.
    EXPECT_EQ(table->item(1, 1)->data(Qt::UserRole).toString(), media("/usb0/c.wxn"));
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);

    // Switching the kind refills the same table: one firmware file makes one row with an empty
    // second cell.
    child<QRadioButton>("firmware_radioButton")->setChecked(true);
    EXPECT_EQ(cells(table), (QStringList{"usb0/f.fmw", ""}));
    child<QRadioButton>("application_radioButton")->setChecked(true);
    EXPECT_EQ(table->rowCount(), 3);
}

TEST_F(FileTransferPageTest, AFolderFromTheIniWorksWithOrWithoutItsSlash)
{
    put(media("/usb0/p.wxn"), "x");
    // Both spellings must give the same relative name and the same full path, without a slash lost
    // or left over.
    for (const QByteArray folder : {"/media/usb0", "/media/usb0/"}) {
        QTableWidget *table = openTransfer("bios.filetransfer.folder=" + folder + "\n");
        ASSERT_TRUE(table);
        EXPECT_EQ(cells(table), (QStringList{"p.wxn", ""})) << folder.constData();
        EXPECT_EQ(table->item(0, 0)->data(Qt::UserRole).toString(), media("/usb0/p.wxn"));
    }
}

TEST_F(FileTransferPageTest, ConfirmingInstallsTheTappedPackage)
{
    putProject(media("/usb0/good.wxn"), 2001);
    QTableWidget *table = openTransfer();
    ASSERT_TRUE(table);
    tap(table, "usb0/good.wxn");
    pressTitleBar("ok");
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_EQ(fileContent(dest("compile/project")), "new project");
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(FileTransferPageTest, EachFailureIsWarnedOfAndLeavesTheProject)
{
    putProject(media("/other.wxn"), 2002);
    putProject(media("/damaged.wxn"), 2001);
    const QByteArray whole = fileContent(media("/damaged.wxn"));
    QFile::remove(media("/damaged.wxn"));
    // Cutting five bytes off the end leaves the header as it was, so version and model still match
    // and the damage lies in the archive.
    put(media("/damaged.wxn"), whole.left(whole.size() - 5));
    struct Case { const char *file; const char *text; };
    const Case cases[] = {{"other.wxn", "Error Firmware Version while Install WXN"},
                          {"damaged.wxn", "Damaged Package, nothing installed"}};
    for (const Case &c : cases) {
        // Without this the second case would also count the box of the first.
        MessageBoxRecorder::clear();
        QTableWidget *table = openTransfer();
        ASSERT_TRUE(table);
        tap(table, c.file);
        pressTitleBar("ok");
        const auto boxes = MessageBoxRecorder::requests();
        ASSERT_EQ(boxes.size(), 1) << c.file;
        EXPECT_EQ(boxes.first().icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.first().title, QStringLiteral("File Transfer"));
        EXPECT_EQ(boxes.first().text, QString::fromLatin1(c.text));
        EXPECT_EQ(fileContent(dest("compile/project")), "old project");
        // A failed installation leaves the page just as a successful one does.
        EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    }
}

TEST_F(FileTransferPageTest, ConfirmingWithNothingTappedInstallsNothing)
{
    QTableWidget *table = openTransfer();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 0);
    // The media are empty, so no cell can be current; ok must then start no tar and show no
    // warning.
    pressTitleBar("ok");
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_TRUE(tools.commandsOf("tar").isEmpty());
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}
