// The BIOS update: the images on the media in a dialog of their own, and
// the installation of the chosen one from the System Status page.
#include "biosupdatedialog.h"
#include "kpackageheader.h"
#include "pages/statusinfopage.h"
#include "rootfolder.h"
#include "settingswindow.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Adds real packages and a real tar to the settings window's fixture, so an installation can be
// judged by its result: whether runapp.sh in the root holds the old or the new launcher.
class BiosUpdateTest : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        // The real tar is run, because a recorded one would unpack nothing and the launcher could
        // not change. The other tools are still only recorded.
        tools.passThrough(QStringLiteral("tar"));
        // The installed version the packages are measured against: 18 is newer and goes in, 17 is
        // the same and is refused.
        root.write("bios.version", "17");
        root.write("runapp.sh", "old launcher");
    }
    // The runner is static and would otherwise stay for later tests, together with references to
    // locals of a test that has ended.
    void TearDown() override { BIOSUpdateDialog::setRunner({}); }

    static QString media(const QString &path) { return RootFolder::path("/media") + path; }
    // A failed ASSERT leaves only this helper and not the test that called it; the failure is
    // still reported.
    static void put(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(path);
        out.write(content);
    }

    // A BIOS package of `version` that brings a new launcher.
    static void putBios(const QString &path, quint32 version)
    {
        // Holds the files to be packed and is deleted when the function returns; only the finished
        // package stays.
        QTemporaryDir tree;
        put(tree.filePath("runapp.sh"), "new launcher");
        QProcess tar;
        tar.setWorkingDirectory(tree.path());
        // The archive goes to standard output and is taken from there, so no archive file is
        // needed. Tar is started directly here and does not show up among the recorded commands.
        tar.start("tar", {"-czf", "-", "runapp.sh"});
        ASSERT_TRUE(tar.waitForFinished(30000));
        const QByteArray archive = tar.readAllStandardOutput();
        KPackageHeader header;
        header.setType(KPackageHeader::BiosPackage);
        header.setVersion(int(version));
        // Length and checksum cover the archive alone, without the header, so they can only be set
        // once tar has finished.
        header.setLength(archive.size());
        header.setChecksum(KPackageHeader::calculateChecksum(archive));
        put(path, header.generateHeader() + archive);
    }

    static QStringList rows(const QTableWidget *table)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, 0)->text();
        return texts;
    }

    // Taps Update BIOS; the dialog is answered by `answer`.
    void tapUpdate(const std::function<int(BIOSUpdateDialog &)> &answer)
    {
        // Must be set before the tap, because the dialog is opened and answered inside the click.
        BIOSUpdateDialog::setRunner(answer);
        makeWindow();
        QTest::mouseClick(window->statusInfoPage()->updateBiosButton(), Qt::LeftButton);
    }

    static void selectRow(BIOSUpdateDialog &dialog, const QString &text)
    {
        const auto found = dialog.imageTable()->findItems(text, Qt::MatchExactly);
        // Stops here when the row is missing or there twice; first() below must not be called on
        // an empty list.
        ASSERT_EQ(found.size(), 1) << qPrintable(text);
        dialog.imageTable()->selectRow(found.first()->row());
    }
};

} // namespace

TEST_F(BiosUpdateTest, ListsImagesOfAnyCaseBreadthFirst)
{
    for (const char *file : {"/usb0/deep/er/c.mo", "/b.MO", "/a.mo", "/usb0/z.Mo", "/usb0/x.wxn", "/.h.mo"})
        put(media(file), "x");
    BIOSUpdateDialog dialog;
    // Ordered by depth: the files directly in the media folder, then usb0, then the folders below
    // it. x.wxn has another suffix and .h.mo is a hidden file, so both are left out.
    EXPECT_EQ(rows(dialog.imageTable()), (QStringList{"a.mo", "b.MO", "usb0/z.Mo", "usb0/deep/er/c.mo"}));
    // The row shows the path relative to the media folder, while the full path travels with the
    // item as its user data.
    EXPECT_EQ(dialog.imageTable()->item(0, 0)->data(Qt::UserRole).toString(), media("/a.mo"));
    EXPECT_EQ(dialog.imageTable()->columnCount(), 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select BIOS Image"));
    EXPECT_GE(dialog.minimumWidth(), 600);
    EXPECT_TRUE(dialog.selectedFile().isNull());
    QStringList buttons;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{"Ok", "Cancel"}));
}

TEST_F(BiosUpdateTest, TheIniFolderIsReadByTheDialogItself)
{
    put(media("/usb3/a.mo"), "x");
    put(media("/b.mo"), "x");
    // No settings window exists in this test, so the folder can only come from bios.ini. Names are
    // then relative to that folder: the row reads "a.mo" and not "usb3/a.mo", and b.mo lies
    // outside it.
    root.write("bios.ini", "bios.filetransfer.folder=/media/usb3\n");
    BIOSUpdateDialog dialog;
    EXPECT_EQ(rows(dialog.imageTable()), QStringList{"a.mo"});
}

TEST_F(BiosUpdateTest, OkInstallsTheChosenNewerImage)
{
    putBios(media("/usb0/new.mo"), 18);
    tapUpdate([](BIOSUpdateDialog &dialog) {
        selectRow(dialog, "usb0/new.mo");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(root.read("runapp.sh"), "new launcher");
}

TEST_F(BiosUpdateTest, CancelNoSelectionOrARefusedImageInstallNothing)
{
    putBios(media("/new.mo"), 18);
    putBios(media("/same.mo"), 17);
    put(media("/junk.mo"), "not a package");
    struct Case { const char *row; int result; };
    // Each row has one reason to install nothing: the dialog is cancelled in spite of a newer
    // image, nothing is selected, the version 17 is already installed, or the file is no package.
    const Case cases[] = {{"new.mo", QDialog::Rejected}, {nullptr, QDialog::Accepted},
                          {"same.mo", QDialog::Accepted}, {"junk.mo", QDialog::Accepted}};
    for (const Case &c : cases) {
        tapUpdate([&c](BIOSUpdateDialog &dialog) {
            if (c.row)
                selectRow(dialog, c.row);
            return c.result;
        });
        // The root is shared by the four cases, so an installation in one of them would also show
        // in those after it.
        EXPECT_EQ(root.read("runapp.sh"), "old launcher") << (c.row ? c.row : "no row");
    }
}

TEST_F(BiosUpdateTest, AFileNameInstallsAtOnce)
{
    putBios(media("/new.mo"), 18);
    // Fails the test if a dialog is asked for at all. Rejected is returned only because the runner
    // has to give an answer.
    BIOSUpdateDialog::setRunner([](BIOSUpdateDialog &) -> int {
        ADD_FAILURE() << "no dialog expected";
        return QDialog::Rejected;
    });
    makeWindow().updateBIOSDialog(media("/new.mo"));
    EXPECT_EQ(root.read("runapp.sh"), "new launcher");
}
