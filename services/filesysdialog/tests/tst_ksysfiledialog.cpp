// The on-panel file manager and its action, offscreen, on temporary folders.
#include "fakestorage.h"
#include "filesysservice.h"
#include "kfilesysactionprocessor.h"
#include "ksysfiledialog.h"
#include "messageboxhook.h"
#include "messageboxrecorder.h"
#include "messagecapture.h"
#include "platform.h"
#include "recordingbuzzer.h"
#include "tempappdir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>

#include <gtest/gtest.h>

// googletest finds PrintTo by argument-dependent lookup, so the overloads must stand in the
// namespace of the Qt types; these macros open it when Qt is built inside one. With them a failed
// comparison prints readable text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '(' << list.join(QStringLiteral(", ")).toStdString() << ')';
}
QT_END_NAMESPACE

namespace {

// The replace flag is left out: it has no button and changes how paste treats a taken name, so a
// test that wants it adds it.
const int AllButtons = KSysFileDialog::KSysFileOpen | KSysFileDialog::KSysFileCopy | KSysFileDialog::KSysFilePaste
                       | KSysFileDialog::KSysFileDelete | KSysFileDialog::KSysFileClose | KSysFileDialog::KSysFileSize
                       | KSysFileDialog::KSysFileImport;

QByteArray utf16(const QString &text)
{
    // Byte order is fixed to little-endian, matching the table files the import tests write.
    return QTextCodec::codecForName("UTF-16LE")->fromUnicode(text);
}

// Gives each test its own application folder and a fake USB drive, and drives one dialog at a time
// through real mouse clicks. The helpers work on the dialog member, so a test that gets its dialog
// elsewhere has to store it there first.
class FileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        ASSERT_TRUE(storage.isValid());
        // A model that does not start with N on an 800 by 480 screen puts the dialog at (0, 0) in
        // its fixed size; tests of the geometry set their own values.
        Platform::getInstance()->setModel("T070");
        Platform::getInstance()->setOrientation(0);
        Platform::getInstance()->setScreenSize(800, 480);
        usb = storage.plugUsb();
        MessageBoxRecorder::clear();
    }
    void TearDown() override
    {
        // The tests do not close the dialog, so it is deleted by hand. A test that deletes it
        // earlier must set the pointer to null or to a new dialog, or it would be deleted twice.
        delete dialog;
        FileSysService::drop();
    }

    void write(const QString &path, const QByteArray &content = "x")
    {
        // Makes all missing parent levels, so a test can name a deep file directly and get its
        // folders with it.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // An ASSERT leaves only this helper, not the test that called it, and needs a function
        // returning void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    KSysFileDialog *open(const QStringList &roots, int flags = AllButtons)
    {
        // Settings go in before exec, which reads the roots while building. The flags are passed
        // as one value because setFileFlags would refuse a later one that shares a bit. The tags
        // are 10 for the data, 11 for the total and 12 for the current line.
        dialog = new KSysFileDialog;
        dialog->setRootFolder(roots);
        dialog->setImportTags(10, 11, 12);
        dialog->setFileFlags(KSysFileDialog::KSysFileFlag(flags));
        dialog->exec();
        return dialog;
    }

    // The popup of the folder selector is a QListView, not a QListWidget, so this finds the file
    // list alone.
    QListWidget *list() const { return dialog->findChild<QListWidget *>(); }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names << list()->item(i)->text();
        return names;
    }

    QPushButton *button(const QString &text) const
    {
        // Matches the untranslated text; the four scroll buttons have no text and are found by
        // object name instead.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    void select(const QStringList &names)
    {
        // In the multi-selection mode a click toggles its row, so rows left selected from before
        // would be switched off instead of on.
        list()->clearSelection();
        for (const QString &name : names) {
            // File rows end in their size, so a name is matched as a prefix and the first hit is
            // taken; names in a test should not be the beginning of another row.
            const QList<QListWidgetItem *> items = list()->findItems(name, Qt::MatchStartsWith);
            ASSERT_FALSE(items.isEmpty()) << name.toStdString();
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(items.first()).center());
        }
    }

    void click(const QString &text)
    {
        QPushButton *target = button(text);
        // A click on a disabled button does nothing and raises no error, so the state is checked
        // first to make the failure show up here.
        ASSERT_TRUE(target && target->isEnabled()) << text.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }

    QStringList entries(const QString &folder) const
    {
        // Sorting is case-sensitive, which puts README before logs in the expected lists.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempAppDir app;
    FakeStorage storage;
    QString usb;
    KSysFileDialog *dialog = nullptr;
};

TEST(FileManagerSizes, TheSizeTextRoundsDown)
{
    const struct
    {
        qint64 bytes;
        // 500 bytes divide to 0 kB. 1048576 bytes are exactly 1024 kB, which is not above the
        // limit and stays in KB; 1049600 bytes are 1025 kB and the first to read 1MB.
        const char *text;
    } cases[] = {{500, "<1KB"}, {4096, "4KB"}, {1048576, "1024KB"}, {1049600, "1MB"}};
    for (const auto &c : cases)
        EXPECT_EQ(KSysFileDialog::fileSize(int(c.bytes / 1024)), QString("   .......(%1).").arg(c.text)) << c.bytes;
}

TEST_F(FileManagerTest, TheRootsAndTheListing)
{
    write(usb + "/b.txt", QByteArray(4096, 'b'));
    write(usb + "/a-folder/inner.txt");
    // One of the names the dialog hides, so it must be missing from the listing below.
    write(usb + "/fram_internal");
    open({"$RD$", "debug", "unknown"});
    const QComboBox *selector = dialog->findChild<QComboBox *>();
    // Only the USB drive is plugged, so "$RD$" gives one entry, "debug" the second, and the
    // unknown keyword none.
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->itemText(0), "USB drive");
    EXPECT_EQ(selector->itemData(1).toString(), app.path() + "/debug");
    // The folder was not written by the test; looking up the root made it.
    EXPECT_TRUE(QFileInfo(app.path() + "/debug").isDir());
    EXPECT_EQ(listed(), QStringList({"a-folder", "b.txt   .......(4KB)."}));
    EXPECT_EQ(dialog->size(), QSize(800, 480));
}

TEST_F(FileManagerTest, NoDriveNoEntry)
{
    FakeStorage bare;
    open({"$RD$"});
    // With an empty selector setDir returns before it sets a folder, so the dialog still opens,
    // with nothing listed.
    EXPECT_EQ(dialog->findChild<QComboBox *>()->count(), 0);
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(FileManagerTest, TheButtonsFollowTheSelection)
{
    write(usb + "/one.csv");
    write(usb + "/two.csv");
    write(usb + "/folder/x.csv");
    RecordingBuzzer buzzer;
    open({"$RD$"});
    select({"one.csv", "two.csv"});
    // Open and import need exactly one entry, copy and delete at least one.
    EXPECT_FALSE(button("Open")->isEnabled());
    EXPECT_FALSE(button("import")->isEnabled());
    EXPECT_TRUE(button("copy")->isEnabled());
    EXPECT_TRUE(button("delete")->isEnabled());
    // The clicks on the rows pass through the dialog's event filter, which sounds the key click.
    EXPECT_FALSE(buzzer.sounds.isEmpty());
    select({"folder"});
    EXPECT_TRUE(button("Open")->isEnabled());
    // A single folder can be opened but is no table file.
    EXPECT_FALSE(button("import")->isEnabled());
    click("Open");
    // The file holds one byte, so its size in kB is 0 and shows as "<1KB".
    EXPECT_EQ(listed(), QStringList({"x.csv   .......(<1KB)."}));
}

TEST_F(FileManagerTest, PastingNumbersClashingNames)
{
    write(usb + "/src/report.csv", "new");
    write(usb + "/src/README", "readme");
    write(usb + "/src/logs/day/1.log", "log");
    write(usb + "/dest/report.csv", "old");
    write(usb + "/dest/report0.csv", "older");
    write(usb + "/dest/README");
    write(usb + "/dest/logs/old.log");
    open({"$RD$"});
    select({"src"});
    click("Open");
    select({"report.csv", "README", "logs"});
    click("copy");
    // Copying clears the selection, and with it the buttons that need one.
    EXPECT_FALSE(button("copy")->isEnabled());
    // Emitting the signal stands for the operator choosing the first entry again, which leads back
    // to the root although the index does not change.
    dialog->findChild<QComboBox *>()->activated(0);
    select({"dest"});
    click("Open");
    click("paste");
    // report.csv and report0.csv are taken, so the file becomes report1.csv; README has no dot and
    // the folder is no file, so both get the 0 at the end. The old entries stay.
    EXPECT_EQ(entries(usb + "/dest"), QStringList({"README", "README0", "logs", "logs0", "report.csv", "report0.csv",
                                                   "report1.csv"}));
    QFile pasted(usb + "/dest/logs0/day/1.log");
    ASSERT_TRUE(pasted.open(QIODevice::ReadOnly));
    EXPECT_EQ(pasted.readAll(), "log");
    // Four entries were there and three were added, and the list shows them without a change of
    // folder.
    EXPECT_EQ(listed().size(), 7);
}

TEST_F(FileManagerTest, PastingWithReplaceTakesTheOldEntrysPlace)
{
    write(usb + "/src/logs/new.log");
    write(usb + "/logs/old.log");
    // Passed together with the button flags before exec, as the dialog reads the replace flag only
    // while it is being built.
    open({"$RD$"}, AllButtons | KSysFileDialog::KSysFilePasteReplace);
    select({"src"});
    click("Open");
    select({"logs"});
    click("copy");
    // Pasted where it came from, the folder replaces nothing: it stays.
    click("paste");
    EXPECT_EQ(entries(usb + "/src/logs"), QStringList{"new.log"});
    dialog->findChild<QComboBox *>()->activated(0);
    click("paste");
    // In the root the name is taken by another folder: that one is removed with its old.log first,
    // so the two are not merged.
    EXPECT_EQ(entries(usb + "/logs"), QStringList{"new.log"});
}

// The stick with the copied entries is gone by the time of the paste: the
// paste fails and says so, once, naming what is missing.
TEST_F(FileManagerTest, AFailedPasteShowsItsErrors)
{
    // Once for a file and once for a folder. A folder that is gone no longer counts as one, so it
    // takes the same way as a missing file and no empty target folder is made.
    for (const char *gone : {"report.csv", "logs"}) {
        SCOPED_TRACE(gone);
        write(usb + "/src/report.csv", "new");
        write(usb + "/src/logs/day/1.log", "log");
        open({"$RD$"});
        select({"src"});
        click("Open");
        select({gone});
        click("copy");
        // The clipboard holds paths only, so removing the source after the copy is enough to make
        // the paste fail.
        QDir(usb + "/src").removeRecursively();
        MessageBoxRecorder::clear();
        // Leaves the removed folder first, so that the paste has an existing folder to go to.
        dialog->findChild<QComboBox *>()->activated(0);
        click("paste");
        ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
        const MessageBoxHook::Request box = MessageBoxRecorder::requests().first();
        EXPECT_EQ(box.title, "paste");
        EXPECT_TRUE(box.text.contains("Not everything could be pasted")) << qPrintable(box.text);
        EXPECT_TRUE(box.text.contains(gone)) << qPrintable(box.text);
        EXPECT_FALSE(QFileInfo::exists(usb + "/" + gone));
        delete dialog;
        // The next open assigns a new dialog, and TearDown deletes whatever the pointer holds.
        dialog = nullptr;
    }

    // A paste that works shows nothing.
    write(usb + "/src/report.csv", "new");
    open({"$RD$"});
    select({"src"});
    click("Open");
    select({"report.csv"});
    click("copy");
    MessageBoxRecorder::clear();
    dialog->findChild<QComboBox *>()->activated(0);
    click("paste");
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(usb + "/report.csv"));
}

TEST_F(FileManagerTest, AFolderIsNeverPastedIntoItself)
{
    write(usb + "/tree/a.txt");
    open({"$RD$"});
    select({"tree"});
    click("copy");
    // Selected a second time because copying cleared the selection.
    select({"tree"});
    click("Open");
    click("paste");
    EXPECT_EQ(entries(usb + "/tree"), QStringList{"a.txt"});
    // Exactly one box: the refusal is told by pasteEntry itself and not repeated in the list of
    // errors.
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_TRUE(MessageBoxRecorder::requests().first().text.contains("cannot be pasted into itself"));
}

TEST_F(FileManagerTest, EachDeletionIsConfirmed)
{
    write(usb + "/a.txt");
    write(usb + "/b.txt");
    write(usb + "/c/inner.txt");
    QStringList asked;
    // Answers by name: No for b.txt, Yes for the other two. The handler refers to the local list,
    // so it must be replaced before the test ends, which the install call after the click does.
    MessageBoxHook::setHandler([&asked](const MessageBoxHook::Request &request) {
        asked << request.title + ": " + request.text;
        return request.text.endsWith("b.txt") ? QMessageBox::No : QMessageBox::Yes;
    });
    open({"$RD$"});
    select({"a.txt", "b.txt", "c"});
    click("delete");
    MessageBoxRecorder::install();
    EXPECT_EQ(asked, QStringList({"Delete: Confirm deleting a.txt", "Delete: Confirm deleting b.txt",
                                  "Delete: Confirm deleting c"}));
    // The refusal in the middle did not stop the loop: the folder after it is gone together with
    // its file.
    EXPECT_EQ(entries(usb), QStringList{"b.txt"});
    EXPECT_EQ(listed(), QStringList{"b.txt   .......(<1KB)."});
}

TEST_F(FileManagerTest, ImportingATableSendsItsCellsAsWords)
{
    // Table files are tab-separated UTF-16, little-endian, as the panel
    // exports them.
    write(usb + "/table.csv", utf16("first\tsecond\n1\t2\n300\t-1\n"));
    open({"$RD$"});
    QSignalSpy sent(dialog, &KSysFileDialog::sendData);
    select({"table.csv"});
    click("import");
    ASSERT_FALSE(sent.isEmpty());
    // Progress may be sent several times under one tag; inserting in order leaves the latest value
    // of each.
    QMap<int, QByteArray> last;
    for (const QList<QVariant> &arguments : sent)
        last.insert(arguments.at(0).toInt(), arguments.at(1).toByteArray());
    // The total comes first, while the file is loading, and the data last, once the whole table is
    // read.
    EXPECT_EQ(sent.first().at(0).toInt(), 11);
    // Three lines with the heading counted, low byte first.
    EXPECT_EQ(last.value(11), QByteArray::fromHex("0300"));
    EXPECT_TRUE(last.contains(12));
    EXPECT_EQ(sent.last().at(0).toInt(), 10);
    // The heading row is left out: 1 is 0100, 2 is 0200, 300 is 2c01 and -1 is ffff.
    EXPECT_EQ(last.value(10), QByteArray::fromHex("010002002c01ffff"));
}

TEST_F(FileManagerTest, ThePanelModelSetsTheGeometry)
{
    const struct
    {
        const char *model;
        int width, height;
        QRect geometry;
        int pageRows;
    } cases[] = {
        {"N1024", 1024, 600, QRect(0, 0, 1024, 576), 10},
        {"N800", 800, 479, QRect(0, 0, 800, 455), 4},
        {"TN800", 1024, 600, QRect(112, 60, 800, 480), 10},
    };
    for (const auto &c : cases) {
        Platform::getInstance()->setModel(c.model);
        Platform::getInstance()->setScreenSize(c.width, c.height);
        // Forty rows of 35 pixels are far more than even the tallest dialog shows, so a full page
        // can be scrolled without reaching the end.
        for (int i = 0; i < 40; ++i)
            write(QString("%1/f%2.txt").arg(usb).arg(i, 2, 10, QChar('0')));
        open({"$RD$"});
        EXPECT_EQ(dialog->geometry(), c.geometry) << c.model;
        list()->verticalScrollBar();
        QTest::mouseClick(dialog->findChild<QPushButton *>("pageDown"), Qt::LeftButton);
        // The bar counts rows, so its value after one press is the page step.
        EXPECT_EQ(list()->verticalScrollBar()->value(), c.pageRows) << c.model;
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(FileManagerTest, TheActionConfiguresTheDialog)
{
    KFileSysActionProcessor *processor = KFileSysActionProcessor::instance();
    QSignalSpy announced(processor, &KFileSysActionProcessor::addGlobalWidget);
    // Options without a root folder are refused, and an action of another name is not available
    // here; neither may announce a widget.
    processor->process("FileSystem_Dialog_Show", {{"op-copy", true}}, QString());
    EXPECT_EQ(processor->lastOutcome(), KActionProcessor::Outcome::Refused) << "no root folder to show";
    processor->process("OtherAction", {{"root-fs", QStringList{"$RD$"}}}, QString());
    EXPECT_EQ(processor->lastOutcome(), KActionProcessor::Outcome::NotAvailable);
    EXPECT_TRUE(announced.isEmpty());

    processor->process("FileSystem_Dialog_Show", {{"root-fs", QStringList{"$RD$"}}}, QString());
    EXPECT_EQ(processor->lastOutcome(), KActionProcessor::Outcome::Done);
    ASSERT_EQ(announced.size(), 1);
    // Stored in the fixture so that the helpers and TearDown work on the dialog the action made.
    dialog = qobject_cast<KSysFileDialog *>(announced.last().at(0).value<QWidget *>());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileFlags(), 0);
    for (QPushButton *action : dialog->findChildren<QPushButton *>()) {
        // Skips the scroll buttons, which have no text, and the OK button of the free space
        // window; neither depends on the flags.
        if (!action->text().isEmpty() && action->text() != "OK") {
            EXPECT_FALSE(action->isVisible()) << action->text().toStdString();
        }
    }
    delete dialog;

    MessageCapture capture;
    // Only the paste flag may result: the upper-case "TRUE" does not switch the import on, and the
    // paste option given as a list leaves a line in the log.
    processor->process("FileSystem_Dialog_Show",
                       {{"root-fs", QStringList{"$RD$"}},
                        {"op-paste", QVariantList{true}},
                        {"op-import", QStringList{"TRUE", "12"}}},
                       QString());
    dialog = qobject_cast<KSysFileDialog *>(announced.last().at(0).value<QWidget *>());
    EXPECT_EQ(dialog->fileFlags(), int(KSysFileDialog::KSysFilePaste));
    EXPECT_FALSE(capture.linesContaining("ksysfiledialog force default paste").isEmpty());
    delete dialog;

    write(usb + "/t.csv", utf16("h\n5\n"));
    // The second element of the option is the tag for the data; the tags for the progress are not
    // given.
    processor->process("FileSystem_Dialog_Show",
                       {{"root-fs", QStringList{"$RD$"}}, {"op-import", QStringList{"true", "12"}}}, QString());
    dialog = qobject_cast<KSysFileDialog *>(announced.last().at(0).value<QWidget *>());
    EXPECT_EQ(dialog->fileFlags(), int(KSysFileDialog::KSysFileImport));
    QSignalSpy sent(dialog, &KSysFileDialog::sendData);
    select({"t.csv"});
    click("import");
    QList<int> tags;
    for (const QList<QVariant> &arguments : sent)
        tags << arguments.at(0).toInt();
    // The data is sent after the progress, so the last tag must be the 12 from the option; the
    // progress values go out under 0 when their tags are left out.
    EXPECT_EQ(tags.last(), 12);
    EXPECT_TRUE(tags.contains(0));
}

} // namespace
