// The code editor on a screen bound through link control to the fake CNC
// controller (the driver plug-in test_cnc_drv): a program sent arrives
// without its comments and the controller's notice comes back, a program
// the controller offers is read into the editor, a failed read is shown,
// and a program longer than the controller's buffer never leaves.
#include "cnccontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "kcodeeditor.h"
#include "messageboxrecorder.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The ids are written into the project description and set on the editor, so both sides name the
// same tag.
enum Tag { ControlTag = 1, LineTag };

// Both tags point at link 2, and station 1 is that link's default station. Those two numbers
// return in the send test, which asks interface 2 about station 1.
QJsonObject project()
{
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 400}};
    const QJsonObject cnc{{"id", 2}, {"name", "CNC"}, {"port", 0}, {"driver", "test_cnc_drv"}, {"interval", 20}};
    const QJsonObject control{{"id", ControlTag}, {"name", "control"}, {"link", 2}, {"type", 6}, {"address", "CTRL"}};
    const QJsonObject line{{"id", LineTag}, {"name", "line"}, {"link", 2}, {"type", 4}, {"address", "LINE"}};
    return QJsonObject{{"links", QJsonArray{cnc}}, {"nodes", QJsonArray{station}}, {"tags", QJsonArray{control, line}}};
}

class CodeEditorController : public ::testing::Test
{
protected:
    // The order matters: the editor gets its tags and syntax first, then is routed, and only then
    // is the runtime started, so that polling begins with the tags known. The screen is the
    // editor's parent and owns it, which is why the raw pointer is not deleted in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(compiled.isValid()) << qPrintable(compiled.error());
        qApp->setProperty("wxr_env", true);
        MessageBoxRecorder::clear();
        editor = new KCodeEditor(&runtime.screen);
        editor->setTagID(ControlTag);
        editor->setLineIndexTagID(LineTag);
        editor->setCodeSyntax(KCodeEditor::GCodeSyntax);
        runtime.route(editor);
        runtime.start();
        // Guards the `at(0)` below, which needs a non-empty list.
        ASSERT_EQ(runtime.controller.drivers().size(), 1);
        device = runtime.controller.drivers().at(0)->getThisObject();
    }
    void TearDown() override { qApp->setProperty("wxr_env", QVariant()); }

    // The device is known here only as a QObject, so its methods are reached by name. The direct
    // connection runs the call in this thread and fills `bytes` before `invokeMethod` returns.
    QByteArray program() const
    {
        QByteArray bytes;
        QMetaObject::invokeMethod(device, "program", Qt::DirectConnection, Q_RETURN_ARG(QByteArray, bytes));
        return bytes;
    }
    quint32 controlWord() const
    {
        quint32 word = 0;
        QMetaObject::invokeMethod(device, "controlWord", Qt::DirectConnection, Q_RETURN_ARG(quint32, word));
        return word;
    }
    // Polls, because the notice appears only after the controller's word has come back over the
    // link. It matches any box recorded since SetUp cleared the recorder, not just the last one.
    bool boxShown(const QString &title) const
    {
        return waitUntil([&] {
            for (const MessageBoxHook::Request &request : MessageBoxRecorder::requests()) {
                if (request.title == title)
                    return true;
            }
            return false;
        });
    }

    // Declared before `runtime`, which is built from it; members are destroyed in reverse, so the
    // project outlives the runtime.
    ControllerProject compiled{project(), {QStringLiteral("test_cnc_drv")}};
    ScreenRuntime runtime{compiled};
    KCodeEditor *editor = nullptr;
    QObject *device = nullptr;
};

TEST_F(CodeEditorController, ASentProgramArrivesWithoutCommentsAndTheWriteIsConfirmed)
{
    editor->setPlainText("O12(PART)\nN1G01X10.;feed\nN2M30\n");
    // Writes wait for the station's first answer.
    ASSERT_TRUE(waitUntil([&] { return !runtime.controller.getCommunicatorInterface(2)->hasError(1); }));
    // Disabled on purpose: the later check that the editor is enabled can then pass only if
    // handling the confirmed write enabled it again.
    editor->setEnabled(false);
    editor->sendCode2Control();

    EXPECT_TRUE(waitUntil([&] { return program() == "O12(PART)\nN1G01X10.\nN2M30\n"; })) << program().constData();
    EXPECT_TRUE(boxShown("Write Data done!"));
    EXPECT_TRUE(editor->isEnabled());
    // The notice taken back on the controller.
    EXPECT_TRUE(waitUntil([&] { return controlWord() == 0; })) << controlWord();
}

TEST_F(CodeEditorController, AnOfferedProgramIsReadIntoTheEditor)
{
    QMetaObject::invokeMethod(device, "offerProgram", Qt::DirectConnection, Q_ARG(QByteArray, "O7\nG00X1.Y2.\n"));
    EXPECT_TRUE(waitUntil([&] { return editor->toPlainText() == "O7\nG00X1.Y2.\n"; }))
        << qPrintable(editor->toPlainText());
    EXPECT_TRUE(waitUntil([&] { return controlWord() == 0; })) << controlWord();
    // A successful read is silent; only a finished write or a failed read raises a notice.
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(CodeEditorController, AFailedReadIsShownToTheOperator)
{
    QMetaObject::invokeMethod(device, "reportReadFailure", Qt::DirectConnection);
    EXPECT_TRUE(boxShown("Read Data Fail!"));
    EXPECT_TRUE(waitUntil([&] { return controlWord() == 0; })) << controlWord();
}

TEST_F(CodeEditorController, AProgramLongerThanTheBufferIsRefusedBeforeItLeaves)
{
    // Ties the editor's limit to the device's buffer, so that changing one constant alone fails
    // here.
    ASSERT_EQ(KCodeEditor::MaxProgramSize, CncController::ProgramBufferSize);
    // With 65535 bytes this gives 65535 / 3 + 1 = 21846 lines of three bytes, 65538 in all: the
    // shortest run of whole lines that is over the limit.
    editor->setPlainText(QString("X1\n").repeated(CncController::ProgramBufferSize / 3 + 1));
    editor->sendCode2Control();
    EXPECT_TRUE(boxShown("Program too long!"));
    // That nothing arrives cannot be polled for, so the event loop runs a while to give a stray
    // write time to reach the device.
    QTest::qWait(200);
    EXPECT_TRUE(program().isEmpty());
    QStringList log;
    QMetaObject::invokeMethod(device, "log", Qt::DirectConnection, Q_RETURN_ARG(QStringList, log));
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log.join(", "));
}

} // namespace
