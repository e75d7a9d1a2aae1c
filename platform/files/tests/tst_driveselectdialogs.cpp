// The drive selection dialogs offscreen, driven with QTest.
#include "driveselectexportdialog.h"
#include "driveselectimportdialog.h"
#include "fakestorage.h"
#include "filesysservice.h"
#include "khost.h"
#include "messageboxrecorder.h"
#include "recordingbuzzer.h"
#include "tempappdir.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

// Drives the export and import drive dialogs with simulated mouse events over a faked storage
// tree, and checks what they list, refuse and return. The fixture plugs a USB stick before a test
// builds its dialogs and drops the shared file service afterwards. Where a call blocks in a modal
// loop, the click or check is queued beforehand and runs from inside that loop. PrintTo sits in
// Qt's namespace so that GoogleTest finds it by argument-dependent lookup and prints a QString as
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The dialog must own a button box with the object name buttonBox; the lookup is by name, not by
// position.
QPushButton *button(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>("buttonBox")->button(which);
}

// Folds each row into "label=path", so one list comparison covers the labels, the paths and their
// order.
QStringList entriesOf(const QComboBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i) + "=" + list->itemData(i).toString();
    return entries;
}

// Clicks a button of the next dialog that opens, once it is shown.
void clickLater(std::function<QWidget *()> find)
{
    // The zero timer fires only once an event loop runs, so this must be called before the
    // blocking exec() or zqexec(). The functor is copied, but whatever it captures by reference
    // has to live until the click.
    QTimer::singleShot(0, [find] {
        // find is asked again on each poll because the dialog may not exist yet. If it still gives
        // null after 2000 ms nothing is clicked, and the modal loop stays open.
        waitUntil([&] { return find() && find()->isVisible(); }, 2000);
        if (QWidget *widget = find())
            QTest::mouseClick(widget, Qt::LeftButton);
    });
}

// The folders are members, so they outlive TearDown(): the service is dropped while they still
// exist.
class DriveDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(storage.isValid());
        usb = storage.plugUsb();
        // The recorder is shared by the whole process; requests left from an earlier test would
        // upset the counts below.
        MessageBoxRecorder::clear();
    }
    void TearDown() override { FileSysService::drop(); }

    TempAppDir app;
    FakeStorage storage;
    QString usb;
};

TEST_F(DriveDialogTest, TheExportListOffersThePresentDevices)
{
    DriveSelectExportDialog dialog;
    const QComboBox *list = dialog.findChild<QComboBox *>("comboBoxDevice");
    // No SD card is plugged, so it has no row. The stick comes first and is therefore the initial
    // choice.
    EXPECT_EQ(entriesOf(list), QStringList({"USB Memory=" + usb, "HMI Flash(FTP)=" + storage.path("/ftp/project")}));
    EXPECT_EQ(dialog.getSelectedStoragePath(), usb);
}

TEST_F(DriveDialogTest, TheListsFollowTheDevicesLive)
{
    DriveSelectExportDialog exportDialog;
    DriveSelectImportDialog importDialog;
    const QComboBox *exportList = exportDialog.findChild<QComboBox *>("comboBoxDevice");
    const QComboBox *importList = importDialog.findChild<QComboBox *>("comboBoxDevice");
    // Two rows to begin with: the stick and the flash.
    ASSERT_EQ(importList->count(), 2);
    const QString sd = storage.plugSd();
    // Nobody refreshes the dialogs here; the wait runs the event loop until both have noticed the
    // card by themselves. It then stands at row 1, right after the stick, not at the end.
    ASSERT_TRUE(waitUntil([&] { return exportList->count() == 3 && importList->count() == 3; }, 4000));
    EXPECT_EQ(exportList->itemData(1).toString(), sd);
    EXPECT_EQ(importList->itemText(1), "SD Card");
}

TEST_F(DriveDialogTest, OkNeedsAFileName)
{
    DriveSelectExportDialog dialog;
    dialog.show();
    QLineEdit *name = dialog.findChild<QLineEdit *>("lineEditFileName");
    // Three inputs that name no file: nothing, the parent folder, and a path with nothing after
    // its last slash. Each must leave the dialog open, undecided at -1, and raise one message box,
    // hence three requests below.
    for (const QString &typed : {QString(), QStringLiteral(".."), QStringLiteral("folder/")}) {
        name->setText(typed);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(dialog.resultCode(), -1) << typed.toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 3);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, "You have not entered a file name yet!");
    name->setText("report");
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.resultCode(), 1);
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(DriveDialogTest, CancelAndTheHiddenNameRows)
{
    {
        DriveSelectExportDialog dialog;
        // Queued first, since zqexec() returns only when the dialog is closed.
        clickLater([&] { return button(dialog, QDialogButtonBox::Cancel); });
        EXPECT_EQ(dialog.zqexec(), 0);
    }
    {
        TestHost host;
        QWidget window;
        window.resize(800, 480);
        KHost::setMainWindow(&window);
        // Declared after the window so that it is destroyed first. As a child still alive in the
        // window's destructor, this stack object would be deleted by its parent.
        DriveSelectExportDialog dialog;
        clickLater([&] { return button(dialog, QDialogButtonBox::Cancel); });
        EXPECT_EQ(dialog.zqexec(), 0);
        // It was placed in the running screen, not run as a window of its own.
        EXPECT_NE(dialog.parentWidget(), nullptr);
        // The host was given the address of a local window, so it is cleared before that window
        // goes out of scope.
        KHost::setMainWindow(nullptr);
    }
    DriveSelectExportDialog dialog;
    // An empty path name hides the path and file name rows. Nothing can be typed then, yet OK is
    // accepted and the name reads ExportData.
    dialog.setPathName(QString());
    dialog.show();
    for (const char *name : {"pathLabel", "path", "fileLabel", "lineEditFileName", "fileExtLabel"})
        EXPECT_FALSE(dialog.findChild<QWidget *>(name)->isVisible()) << name;
    clickLater([&] { return button(dialog, QDialogButtonBox::Ok); });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.getInputFileName(), "ExportData");
}

TEST_F(DriveDialogTest, PressesBeepUnlessTheControlIsDisabled)
{
    RecordingBuzzer buzzer;
    DriveSelectImportDialog dialog;
    dialog.show();
    QPushButton *ok = button(dialog, QDialogButtonBox::Ok);
    ASSERT_FALSE(ok->isEnabled());
    // A press without a release is enough to test the beep, and it keeps Cancel from closing the
    // dialog.
    QTest::mousePress(ok, Qt::LeftButton);
    EXPECT_TRUE(buzzer.sounds.isEmpty());
    QTest::mousePress(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    // A single entry shows that Cancel sounded once and the disabled OK added nothing.
    EXPECT_EQ(buzzer.sounds, QList<int>{4});
}

TEST_F(DriveDialogTest, TheImportTreeEnablesOkOnFilesOnly)
{
    QDir().mkpath(usb + "/folder");
    QFile file(usb + "/table.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DriveSelectImportDialog dialog;
    dialog.show();
    QTreeView *tree = dialog.findChild<QTreeView *>("treeWidget");
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->filePath(tree->rootIndex()), usb);
    // QFileSystemModel reads folders in the background, so the rows appear only after events have
    // been handled: one folder and one file.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount(tree->rootIndex()) == 2; }));
    QPushButton *ok = button(dialog, QDialogButtonBox::Ok);
    auto clickOn = [&](const QString &path) {
        const QModelIndex index = model->index(path);
        tree->setCurrentIndex(index);
        // Item views take mouse events on their viewport, and visualRect() is in viewport
        // coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    };
    clickOn(usb + "/folder");
    EXPECT_FALSE(ok->isEnabled());
    clickOn(usb + "/table.csv");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.getSelectedFile(), usb + "/table.csv");

    // The flash entry roots the tree at its export folder, made when missing.
    QDir().mkpath(storage.path("/ftp/project"));
    dialog.findChild<QComboBox *>("comboBoxDevice")->setCurrentIndex(1);
    // Fetched again, so the check also holds if the tree was given another model.
    model = qobject_cast<QFileSystemModel *>(tree->model());
    EXPECT_EQ(model->filePath(tree->rootIndex()), storage.path("/ftp/project/KExport_Data"));
    EXPECT_TRUE(QFileInfo(storage.path("/ftp/project/KExport_Data")).isDir());
    // Changing the device drops the file chosen before, so OK is disabled again.
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(DriveDialogTest, TheServiceBuildsTheExportTargetFromTheChoice)
{
    QString destination = "unchanged";
    QTimer::singleShot(0, [] {
        // The service creates the dialog itself, so the test can reach it only as the active modal
        // widget.
        waitUntil([] { return qobject_cast<DriveSelectExportDialog *>(QApplication::activeModalWidget()); }, 2000);
        auto *dialog = qobject_cast<DriveSelectExportDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        EXPECT_TRUE(dialog->getInputFileName().startsWith("RCP_Recipes1_"));
        // The climbing part is dropped and the extension added: "../../report" ends as report.txt
        // inside KExport_Data.
        dialog->setInputFileName("../../report");
        dialog->myaccept();
    });
    FileSysService::instance()->getExportDataInEmbeddedLinux("Recipes1", destination);
    EXPECT_EQ(destination, usb + "/KExport_Data/report.txt");

    clickLater([] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return dialog ? button(*dialog, QDialogButtonBox::Cancel) : nullptr;
    });
    FileSysService::instance()->getExportDataInEmbeddedLinux("Recipes1", destination);
    // Cancelling leaves the caller's string as it was, here the path from the first run.
    EXPECT_EQ(destination, usb + "/KExport_Data/report.txt");
}

} // namespace
