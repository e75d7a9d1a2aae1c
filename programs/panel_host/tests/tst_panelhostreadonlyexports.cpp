// The text exports and saves an operator starts from a screen of the host's
// window, through the drive dialog the screen opens, to a USB stick or an
// SD card that is really mounted read-only (a user and mount namespace of
// the test's own, see readonlymount.h): each tells its failure once,
// naming the file it did not write and why, and never says it succeeded.
// The writers without a dialog are in tst_panelhostreadonlystorage.cpp.
#include "driveselectexportdialog.h"
#include "fakestorage.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "kcodeeditor.h"
#include "kcommandbutton.h"
#include "readonlymount.h"
#include "recipevaluetable.h"
#include "waituntil.h"
#include "whenshown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog's push button or a screen's command button, once shown.
QWidget *shownButton(const char *name)
{
    QWidget *button = nullptr;
    waitUntil([&] {
        for (QWidget *widget : QApplication::allWidgets()) {
            const bool isButton = qobject_cast<QPushButton *>(widget) || qobject_cast<KCommandButton *>(widget);
            if (isButton && widget->objectName() == QLatin1String(name) && widget->isVisible() && widget->isEnabled())
                button = widget;
        }
        return button != nullptr;
    });
    return button;
}

// A screen's command button takes a press only past the click delay of
// the last one, which the host's click waits out; a dialog's button takes
// it at once.
void press(InProcessHost &host, QWidget *button)
{
    if (qobject_cast<KCommandButton *>(button))
        host.click(qPrintable(button->objectName()));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

struct ScreenExport
{
    const char *name;
    // Brings up the screen whose button `exportButton` starts the export.
    std::function<bool(InProcessHost &)> openScreen;
    const char *exportButton;
    // The drive chosen in the dialog: "USB Memory" or "SD Card".
    const char *drive;
    // Whether the storage has its export folder from earlier exports.
    bool exportFolder;
    // Typed into the dialog's file name; null where the export names its file.
    const char *fileName;
    // "%stick" stands for the storage's mount folder. Each told exactly once.
    QStringList toldOnce;
    // Never told.
    QStringList never;
};

// The recipe management window on the sample's "Recipes" screen, its
// first recipe checked.
bool recipeManagement(InProcessHost &host)
{
    if (!host.openFromMore("recipeTableButton", 96) || !host.click("recipesManageButton"))
        return false;
    RecipeValueTable *table = nullptr;
    if (!waitUntil([&] { return (table = host.window()->findChild<RecipeValueTable *>()) && table->isVisible(); }))
        return false;
    auto *first = qobject_cast<QCheckBox *>(table->cellWidget(0, 0));
    if (!first)
        return false;
    first->click();
    return true;
}

// The history page of the alarm screen the sample's "Alarms" screen opens.
bool alarmHistory(InProcessHost &host)
{
    if (!host.openFromMore("alarmsButton", 92) || !host.click("alarmsManage"))
        return false;
    QWidget *history = shownButton("btnHistory");
    if (!history)
        return false;
    QTest::mouseClick(history, Qt::LeftButton);
    return true;
}

// The sample's "Code editor" screen with a program typed into its editor.
bool codeEditor(InProcessHost &host)
{
    if (!host.openFromMore("codeEditorButton", 101))
        return false;
    auto *editor = host.shown<KCodeEditor>("codeEditor");
    if (!editor)
        return false;
    editor->setPlainText(QStringLiteral("O7(PART)\nG01 X10"));
    return true;
}

} // namespace

TEST(PanelHostReadOnlyExports, EveryExportFromAScreenTellsItsFailureOnce)
{
    if (!ReadOnlyMount::inChild()) {
        // The child mounts the stick of its own storage read-only itself.
        QTemporaryDir unused;
        ASSERT_TRUE(unused.isValid());
        const ReadOnlyMount::Run run = ReadOnlyMount::runThisTest(unused.path());
        if (!run.skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(run.skipReason);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
        return;
    }
    const ScreenExport exports[] = {
        {"recipe export", recipeManagement, "pushButtonExport", "USB Memory", true, "mixes",
         {"%stick/KExport_Data/mixes.txt was not written: Read-only file system"},
         {"Export Data Success!"}},
        {"recipe export to a fresh stick", recipeManagement, "pushButtonExport", "USB Memory", false, "mixes",
         {"Storage: Nothing written: cannot make %stick/KExport_Data: Read-only file system"},
         {"Export Data Success!"}},
        {"alarm history export", alarmHistory, "exportButton", "USB Memory", true, nullptr,
         {"Alarm: Cannot write %stick/KExport_Data/history_", "Export: Export Fail."},
         {"Export done"}},
        {"alarm history export to a fresh stick", alarmHistory, "exportButton", "USB Memory", false, nullptr,
         {"Alarm: Cannot write %stick/KExport_Data/history_", "the folder cannot be made, the storage is read-only",
          "Export: Export Fail."},
         {"Export done", "export path not exist"}},
        {"code editor save", codeEditor, "codeSaveButton", "USB Memory", true, "part7",
         {"Save failed!: The file %stick/KExport_Data/part7.txt could not be written: Read-only file system"},
         {"done"}},
        {"code editor save to a fresh stick", codeEditor, "codeSaveButton", "USB Memory", false, "part7",
         {"Storage: Nothing written: cannot make %stick/KExport_Data: Read-only file system"},
         {"done", "could not be written"}},
        {"recipe export to an SD card", recipeManagement, "pushButtonExport", "SD Card", true, "mixes",
         {"%stick/KExport_Data/mixes.txt was not written: Read-only file system"},
         {"Export Data Success!"}},
        {"alarm history export to a fresh SD card", alarmHistory, "exportButton", "SD Card", false, nullptr,
         {"Alarm: Cannot write %stick/KExport_Data/history_", "the folder cannot be made, the storage is read-only",
          "Export: Export Fail."},
         {"Export done", "export path not exist"}},
        {"code editor save to a fresh SD card", codeEditor, "codeSaveButton", "SD Card", false, "part7",
         {"Storage: Nothing written: cannot make %stick/KExport_Data: Read-only file system"},
         {"done", "could not be written"}},
    };
    for (const ScreenExport &c : exports) {
        SCOPED_TRACE(c.name);
        FakeStorage storage;
        ASSERT_TRUE(storage.isValid());
        const bool usb = QLatin1String(c.drive) == QLatin1String("USB Memory");
        const QString stick = usb ? storage.plugUsb() : storage.plugSd();
        if (c.exportFolder)
            ASSERT_TRUE(QDir(stick).mkpath("KExport_Data"));
        ASSERT_TRUE(ReadOnlyMount::setReadOnly(stick, true));
        SampleProject project(SampleProject::NoDevice);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        InProcessHost host(project);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        ASSERT_TRUE(c.openScreen(host)) << qPrintable(host.err());
        QWidget *exportButton = shownButton(c.exportButton);
        ASSERT_TRUE(exportButton);

        bool answered = false;
        const QString fileName = QString::fromLatin1(c.fileName);
        whenShown<DriveSelectExportDialog>([&](DriveSelectExportDialog *dialog) {
            auto *devices = dialog->findChild<QComboBox *>("comboBoxDevice");
            devices->setCurrentIndex(devices->findText(QLatin1String(c.drive)));
            if (!fileName.isEmpty())
                dialog->findChild<QLineEdit *>("lineEditFileName")->setText(fileName);
            answered = devices->currentIndex() >= 0;
            answered ? dialog->myaccept() : dialog->myreject();
        });
        // The export runs in the click, after the dialog.
        press(host, exportButton);
        EXPECT_TRUE(answered) << "no " << c.drive << " in the dialog";
        const QString err = host.err();
        for (const QString &line : c.toldOnce)
            EXPECT_EQ(err.count(QString(line).replace("%stick", stick)), 1) << qPrintable(line) << "\n"
                                                                            << qPrintable(err);
        for (const QString &line : c.never)
            EXPECT_FALSE(err.contains(line)) << qPrintable(line) << "\n" << qPrintable(err);
        EXPECT_TRUE(QDir(stick).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(stick + "/KExport_Data").entryList(QDir::Files | QDir::Hidden).isEmpty());
        host.shutDown();
        ASSERT_TRUE(ReadOnlyMount::setReadOnly(stick, false));
    }
}
