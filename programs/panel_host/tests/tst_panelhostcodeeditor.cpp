// The sample's "Code editor" screen in the host's window: a program typed
// into the editor is saved to the USB stick through the drive dialog, read
// back from the file, and sent to the sample's CNC controller, which
// confirms the write.
#include "driveselectexportdialog.h"
#include "driveselectimportdialog.h"
#include "fakestorage.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "kcodeeditor.h"
#include "messageboxrecorder.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"
#include "whenshown.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(PanelHostCodeEditor, ATypedProgramIsSavedReadBackAndSentToTheController)
{
    FakeStorage storage;
    ASSERT_TRUE(storage.isValid());
    const QString usb = storage.plugUsb();
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    MessageBoxRecorder::clear();

    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("codeEditorButton", 101)) << qPrintable(host.err());
    auto *editor = host.shown<KCodeEditor>("codeEditor");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->toPlainText().isEmpty());

    // Typed as the operator types, with a key from the screen's "Key G" button.
    editor->setFocus();
    QTest::keyClicks(editor, "O7(PART)");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(host.click("codeKeyButton"));
    QTest::keyClicks(editor, "01 X10;feed");
    const QString program = "O7(PART)\nG01 X10;feed";
    ASSERT_EQ(editor->toPlainText(), program);

    whenShown<DriveSelectExportDialog>([](DriveSelectExportDialog *dialog) {
        dialog->findChild<QLineEdit *>("lineEditFileName")->setText("part7");
        dialog->myaccept();
    });
    ASSERT_TRUE(host.click("codeSaveButton"));
    const QString saved = usb + "/KExport_Data/part7.txt";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(saved); })) << qPrintable(host.err());
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()), program);

    ASSERT_TRUE(host.click("codeClearButton"));
    ASSERT_TRUE(waitUntil([&] { return editor->toPlainText().isEmpty(); }));
    whenShown<DriveSelectImportDialog>([saved](DriveSelectImportDialog *dialog) {
        auto *tree = dialog->findChild<QTreeView *>("treeWidget");
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        waitUntil([&] { return model->index(saved).isValid(); });
        const QModelIndex index = model->index(saved);
        tree->setCurrentIndex(index);
        emit tree->clicked(index);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(host.click("codeOpenButton"));
    EXPECT_TRUE(waitUntil([&] { return editor->toPlainText() == program; })) << qPrintable(editor->toPlainText());

    // Sent to the CNC controller of the sample without its comment; the
    // controller's notice comes back.
    ASSERT_TRUE(host.click("codeSendButton"));
    EXPECT_TRUE(waitUntil([&] { return host.err().contains("Write Data done!"); })) << qPrintable(host.err());
    host.shutDown();
}
