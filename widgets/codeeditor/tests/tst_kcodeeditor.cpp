// The code editor on a project's tags, driven offscreen: the compiled
// record, the line-number column, the control word's notices and the
// program read, lines pushed by the controller, line following and the
// current line's text, keys, copies to a tag and sending the program.
#include "controllertesting.h"
#include "kactionioaccessparameterhelper.h"
#include "kcodeeditor.h"
#include "kcodesyntaxchecker.h"
#include "kdatastream.h"
#include "messageboxrecorder.h"
#include "tagsystem.h"
#include "tagwritetesting.h"
#include "testhost.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// The first six ids follow the order of `KCodeEditor::Slot`, each being its slot plus one. Copy
// and NumberTag belong to no slot: one is the target of copies, the other a tag that is not text.
enum Tag { Control = 1, LineIndex, LineFollow, Appended, Sentence, SentenceOn, Copy, NumberTag };

// The addresses are what the recorded writes are compared with. For the text tags `scale` is the
// length in bytes: 16 for the appended line and the sentence, 4 for the copy target, and the
// expected writes are padded or cut to it.
QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address, int scale = 0) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address},
                           {"scale", scale}};
    };
    return offlineLinkProject(QJsonArray{tag(Control, "control", 6, "HR1"), tag(LineIndex, "line", 4, "HR3"),
                                         tag(LineFollow, "follow", 4, "HR4"), tag(Appended, "append", 8, "HR5", 16),
                                         tag(Sentence, "sentence", 8, "HR15", 16), tag(SentenceOn, "sentenceOn", 4, "HR25"),
                                         tag(Copy, "copy", 8, "HR30", 4), tag(NumberTag, "number", 4, "HR40")});
}

// Low byte first, as the values travel: 3 becomes 03 00.
QByteArray word16(quint16 value)
{
    return QByteArray(1, char(value & 0xff)) + QByteArray(1, char(value >> 8));
}

// Low word first, each word low byte first: 0x10001 becomes 01 00 01 00.
QByteArray word32(quint32 value)
{
    return word16(quint16(value & 0xffff)) + word16(quint16(value >> 16));
}

// Pads with zero bytes and, through the last argument, cuts what is longer, so the result has
// exactly `size` bytes. "Y5" in 16 bytes is two characters and 14 zeros.
QByteArray text(const QByteArray &value, int size)
{
    return value.leftJustified(size, '\0', true);
}

// Answers the editor's read actions as the I/O processor would, and keeps
// every write.
class Controller : public QObject
{
public:
    // Both kinds of action come through the one signal, and only a read carries a buffer, so the
    // read unpacking is tried first and a null buffer means a write. The buffer is filled inside
    // the slot because the editor uses it as soon as its emission returns; a queued connection
    // would come too late.
    explicit Controller(KCodeEditor &editor)
    {
        connect(&editor, &KCodeEditor::KActionSignal, this, [this](KACTION_PACKDATA package) {
            CommunicatorCommand command;
            QByteArray *buffer = nullptr;
            int link = -1;
            KActionIOAccessParameterHelper::unpackReadDataKActionMap(package.first(), command, buffer, link);
            if (buffer) {
                reads << command.address;
                buffer->append(program);
                return;
            }
            QByteArray bytes;
            KActionIOAccessParameterHelper::unpackWriteDataKActionMap(package.first(), command, bytes, link);
            writes << qMakePair(command.address, bytes);
        });
    }
    // What the next read returns. It is empty unless a test sets it, and reads do not use it up.
    QByteArray program;
    QStringList reads;
    QList<QPair<QString, QByteArray>> writes;
};

// The editor is driven without a link: `deliver` and `deliverBit` stand for values coming in, and
// `controller` records the actions going out. Everything runs synchronously in one thread, so the
// tests check results at once, without waiting.
class CodeEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // The panel runtime: no sample program.
        qApp->setProperty("wxr_env", true);
        MessageBoxRecorder::clear();
        MessageBoxRecorder::setAnswer(QMessageBox::NoButton);
        editor.setTagID(Control);
        editor.setLineIndexTagID(LineIndex);
        editor.setLineIndexEnableTagID(LineFollow);
        editor.setAppendedTagID(Appended);
        editor.setCurrentSentenceTagID(Sentence);
        editor.setCurrentSentenceEnableTagID(SentenceOn);
        editor.setCodeSyntax(KCodeEditor::GCodeSyntax);
        editor.resize(400, 300);
        // Commands are made on first use, and an incoming value finds its slot by the key of a
        // command that exists. Asking for all six, as a link would, lets `deliver` reach every
        // slot.
        for (int i = 0; i < 6; ++i)
            editor.commandAt(i);
    }
    // The property sits on the application and outlives the fixture. Left set, it would keep the
    // sample program from the test without a project further down.
    void TearDown() override { qApp->setProperty("wxr_env", QVariant()); }

    // Takes the key from the tag database, the same source the editor's commands come from. `tags`
    // is indexed by the slot, so its order has to follow `KCodeEditor::Slot`.
    void deliver(KCodeEditor::Slot slot, const QByteArray &data)
    {
        bool found = false;
        const int tags[] = {Control, LineIndex, LineFollow, Appended, Sentence, SentenceOn};
        const CommunicatorCommand command = TagSystem::instance()->getCommunicatorCommandByIndex(tags[slot], found);
        editor.update(nullptr, command.stringKey(), data);
    }
    // Meant for the two enable slots alone: every slot other than LineIndexEnableSlot is delivered
    // to the sentence's enable tag.
    void deliverBit(KCodeEditor::Slot slot, bool value)
    {
        bool found = false;
        const int tag = slot == KCodeEditor::LineIndexEnableSlot ? LineFollow : SentenceOn;
        editor.bitupdate(nullptr, TagSystem::instance()->getCommunicatorCommandByIndex(tag, found).stringKey(), value);
    }
    // Titles in the order the boxes were raised, so comparing the whole list also shows that no
    // further box appeared.
    QStringList boxTitles() const
    {
        QStringList titles;
        for (const MessageBoxHook::Request &request : MessageBoxRecorder::requests())
            titles << request.title;
        return titles;
    }

    // The order of these members counts. The project comes first so that its tags exist while the
    // editor does, and `controller` comes last because it connects to the editor in its
    // constructor and must go before it.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    KCodeEditor editor;
    Controller controller{editor};
};

TEST_F(CodeEditor, RecordRoundTripKeepsTheTagsTheSyntaxAndTheLook)
{
    KCodeEditor source;
    source.setTagID(1);
    source.setLineIndexTagID(2);
    source.setLineIndexEnableTagID(3);
    source.setAppendedTagID(4);
    source.setCurrentSentenceTagID(5);
    source.setCurrentSentenceEnableTagID(6);
    source.setCodeSyntax(KCodeEditor::GCodeSyntax);
    source.setGeometry(10, 20, 300, 200);
    source.setObjectName("editor1");
    source.setActivationTag(7);
    source.setActivationTagStatus(1);
    source.setSecurityDisplayMode(KControl::Symbol);
    source._writeAccessGroupProperty("Admin/Service");
    QFont font("DejaVu Sans Mono", 14);
    source.setFont(font);

    QByteArray bytes;
    {
        // The inner scope ends the writing stream before `bytes` is read back.
        KDataStream out(&bytes, KDataStream::Write);
        source.compileDataExport(out);
    }
    KDataStream in(bytes);
    KCodeEditor copy;
    copy.initWidget(in);
    // The reader must consume exactly what the writer produced. A field added to only one of
    // `compileDataExport` and `initWidget` leaves bytes over or shifts the fields after it.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(copy.getUsedTagId(0), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(copy.property("AppendTag").toInt(), 4);
    EXPECT_EQ(copy.property("LineIndexEnableTag").toInt(), 3);
    EXPECT_EQ(copy.getCodeSyntax(), QLatin1String(KCodeEditor::GCodeSyntax));
    EXPECT_TRUE(copy.syntaxChecker());
    EXPECT_EQ(copy.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(copy.objectName(), "editor1");
    EXPECT_EQ(copy.font().pointSize(), 14);
    EXPECT_EQ(copy.getActivationTag(), 7);
    EXPECT_EQ(copy.getActivationTagStatus(), 1);
    EXPECT_EQ(copy.getSecurityDisplayMode(), KControl::Symbol);
    EXPECT_EQ(copy._readAccessGroupProperty(), "Admin/Service");
    // On the panel it starts empty.
    EXPECT_TRUE(copy.toPlainText().isEmpty());
    EXPECT_EQ(copy.numberOfCommunicateCommand(), 6);
}

TEST_F(CodeEditor, TheLineNumberColumnWidensWithTheDigitsOfTheBlockCount)
{
    const int digit = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    const struct {
        int lines;
        int digits;
    } cases[] = {{1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}};
    for (const auto &c : cases) {
        // Joined without a final newline, since that would add an empty block: 10 lines give 10
        // blocks and thus two digits.
        editor.setPlainText(QStringList(QVector<QString>(c.lines, "X1").toList()).join('\n'));
        ASSERT_EQ(editor.blockCount(), c.lines);
        EXPECT_EQ(editor.lineNumberAreaWidth(), 3 + c.digits * digit) << c.lines;
        // The text area starts right of the column and the frame, so the margin has to follow each
        // change of the block count.
        EXPECT_EQ(editor.viewport()->x(), editor.lineNumberAreaWidth() + editor.frameWidth());
    }
    // The column is painted light grey with the numbers in black.
    editor.setPlainText("X1\nX2");
    editor.show();
    const QImage column = editor.lineNumberArea()->grab().toImage();
    // A pixel near the bottom left, far below the two painted numbers, shows the background alone.
    EXPECT_EQ(column.pixelColor(1, column.height() - 2), QColor(Qt::lightGray));
}

TEST_F(CodeEditor, WriteDoneAndReadableBitsShowTheNoticeThenLoadTheProgram)
{
    // The trailing zeros stand for the unused end of a buffer; they must not reach the text.
    controller.program = QByteArray("O1\nX10\n") + QByteArray(3, '\0');
    editor.setEnabled(false);
    // WriteDoneBit and ProgramReadableBit together, so one delivery has to serve both.
    deliver(KCodeEditor::ControlSlot, word32(0x10001));

    EXPECT_EQ(boxTitles(), QStringList({"Write Data done!"}));
    EXPECT_EQ(controller.reads, QStringList({"ReadCode"}));
    EXPECT_EQ(editor.toPlainText(), "O1\nX10\n");
    EXPECT_TRUE(editor.isEnabled());
    // The word written back twice: first without the notice, then without the offer.
    ASSERT_EQ(controller.writes.size(), 2);
    // Each bit is taken back by its own write, built on the word left by the one before: 0x10001
    // becomes 0x1, then 0x0. Rebuilding the second from the received word would raise the notice
    // bit again.
    EXPECT_EQ(controller.writes.at(0), qMakePair(QString("HR1"), word32(0x1)));
    EXPECT_EQ(controller.writes.at(1), qMakePair(QString("HR1"), word32(0x0)));
}

TEST_F(CodeEditor, AFailedReadIsShownAndTakenBack)
{
    // 0x20 is a bit the editor does not handle. It must survive the write back, 0x120 becoming
    // 0x20, since the controller shares the word.
    deliver(KCodeEditor::ControlSlot, word32(0x100 | 0x20));
    EXPECT_EQ(boxTitles(), QStringList({"Read Data Fail!"}));
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).text, "Read Data Fail! Please check the communication.");
    EXPECT_TRUE(controller.reads.isEmpty());
    ASSERT_EQ(controller.writes.size(), 1);
    EXPECT_EQ(controller.writes.at(0).second, word32(0x20));
}

TEST_F(CodeEditor, APushedLineIsInsertedAboveTheCurrentLineOnceUntilTheTagIsCleared)
{
    editor.setPlainText("X1\nX2\nX3");
    // Lines count from 1, so 2 is the line "X2" and the pushed line goes in above it.
    deliver(KCodeEditor::LineIndexSlot, word16(2));
    deliver(KCodeEditor::AppendedLineSlot, text("Y5", 16));
    EXPECT_EQ(editor.toPlainText(), "X1\nY5\nX2\nX3");
    ASSERT_FALSE(controller.writes.isEmpty());
    // The tag is cleared after the insertion, which tells the controller that its line was taken.
    EXPECT_EQ(controller.writes.last(), qMakePair(QString("HR5"), QByteArray(16, '\0')));

    // The same text again is taken for a repeated delivery, not for a new line.
    deliver(KCodeEditor::AppendedLineSlot, text("Y5", 16));
    EXPECT_EQ(editor.toPlainText(), "X1\nY5\nX2\nX3");
    // The all-zero value makes the editor forget the last text, so an equal line counts as new:
    // the four lines become five.
    deliver(KCodeEditor::AppendedLineSlot, QByteArray(16, '\0'));
    deliver(KCodeEditor::AppendedLineSlot, text("Y5", 16));
    EXPECT_EQ(editor.document()->blockCount(), 5);
}

TEST_F(CodeEditor, FollowsTheControllersLineAndReportsTheOperatorsLine)
{
    editor.setPlainText("X1\nX2\nX3\nX4");
    // Following on: the cursor goes to the line.
    deliver(KCodeEditor::LineIndexEnableSlot, word16(1));
    deliver(KCodeEditor::LineIndexSlot, word16(3));
    EXPECT_EQ(editor.textCursor().blockNumber(), 2);
    // A line beyond the last stops at the last.
    deliver(KCodeEditor::LineIndexSlot, word16(9));
    EXPECT_EQ(editor.textCursor().blockNumber(), 3);

    // The operator's line goes to the line index tag while following is on.
    controller.writes.clear();
    // Moves the cursor from the last block to the first as an operator would; the report is 1, not
    // 0, because the tag counts from 1.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(0);
    editor.setTextCursor(cursor);
    // Compares the whole list, so one move must cause exactly one write.
    EXPECT_EQ(controller.writes, (QList<QPair<QString, QByteArray>>{{"HR3", word16(1)}}));
    EXPECT_EQ(editor.currentLine(), 1);

    // Following off: the cursor stays, and the line's text goes to the
    // current sentence tag when that exchange is on.
    deliverBit(KCodeEditor::LineIndexEnableSlot, false);
    deliver(KCodeEditor::CurrentSentenceEnableSlot, word16(1));
    controller.writes.clear();
    deliver(KCodeEditor::LineIndexSlot, word16(2));
    EXPECT_EQ(editor.textCursor().blockNumber(), 0);
    EXPECT_EQ(controller.writes, (QList<QPair<QString, QByteArray>>{{"HR15", text("X2", 16)}}));
}

TEST_F(CodeEditor, TheCurrentSentenceIsExchangedOnlyWhileItsEnableIsOn)
{
    editor.setPlainText("X1\nX2\nX3");
    deliver(KCodeEditor::LineIndexSlot, word16(2));
    // Off: ignored.
    deliver(KCodeEditor::CurrentSentenceSlot, text("Y7", 16));
    EXPECT_EQ(editor.toPlainText(), "X1\nX2\nX3");
    // On by a word: nothing is sent at once.
    controller.writes.clear();
    // A word and a bit differ here: turned on by a word the exchange only starts, turned on by a
    // bit it also sends the current line at once.
    deliver(KCodeEditor::CurrentSentenceEnableSlot, word16(1));
    EXPECT_TRUE(controller.writes.isEmpty());
    // A new text replaces the line, and is not written back.
    deliver(KCodeEditor::CurrentSentenceSlot, text("Y7", 16));
    EXPECT_EQ(editor.toPlainText(), "X1\nY7\nX3");
    // Writing the received text back would return to the controller what it has just sent.
    EXPECT_TRUE(controller.writes.isEmpty());
    // On by a bit: the current line's text is sent at once.
    deliver(KCodeEditor::CurrentSentenceEnableSlot, word16(0));
    deliverBit(KCodeEditor::CurrentSentenceEnableSlot, true);
    EXPECT_EQ(controller.writes, (QList<QPair<QString, QByteArray>>{{"HR15", text("Y7", 16)}}));
}

TEST_F(CodeEditor, KeysAreTypedAndShiftHoldsForEveryEditorUntilSentAgain)
{
    KCodeEditor other;
    // The shift state is static and shared by all editors, so a test that left it on would change
    // this one. For the same reason it is released again before the end.
    ASSERT_FALSE(KCodeEditor::shiftMode());
    editor.sendKeyEvent(Qt::Key_G);
    editor.sendKeyEvent(Qt::Key_0);
    editor.sendKeyEvent(Qt::Key_1);
    EXPECT_EQ(editor.toPlainText(), "G01");

    editor.sendKeyEvent(Qt::Key_Shift);
    EXPECT_TRUE(KCodeEditor::shiftMode());
    other.sendKeyEvent(Qt::Key_X);
    EXPECT_EQ(other.toPlainText(), "X");
    editor.sendKeyEvent(Qt::Key_Shift);
    EXPECT_FALSE(KCodeEditor::shiftMode());
    editor.sendKeyEvent(Qt::Key_Backspace);
    EXPECT_EQ(editor.toPlainText(), "G0");
}

TEST_F(CodeEditor, CopiesTheSelectionIntoATextTagOfItsLength)
{
    editor.setPlainText("G01 X10\nY2");
    const struct {
        int from;
        int to;
        QByteArray bytes;
    } cases[] = {{0, 7, "G01 "}, {0, 2, QByteArray("G0\0\0", 4)}, {0, 0, QByteArray(4, '\0')}, {5, 9, "10\nY"}};
    // The tag holds four bytes. The first case is cut from seven characters to "G01 ", the second
    // padded with two zeros, and an empty selection clears the tag. In the last the selection
    // crosses a line end, which Qt's selected text marks with a paragraph separator, U+2029; it
    // has to arrive as a newline.
    for (const auto &c : cases) {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        controller.writes.clear();
        editor.copyCode2Tag(Copy);
        ASSERT_EQ(controller.writes.size(), 1);
        EXPECT_EQ(controller.writes.at(0), qMakePair(QString("HR30"), c.bytes)) << c.from << c.to;
    }
}

TEST_F(CodeEditor, ACopyToATagTheProjectDoesNotHaveWritesNothing)
{
    editor.setPlainText("G01 X10");
    editor.selectAll();
    // Id 108, which the project description does not define.
    const int unknownTag = NumberTag + 100;
    editor.copyCode2Tag(unknownTag);
    EXPECT_TRUE(controller.writes.isEmpty());
}

TEST_F(CodeEditor, TheSyntaxDecidesTheStartingTextAndTheChecker)
{
    editor.setPlainText("X1");
    // Setting the name already in force changes nothing; otherwise the text typed so far would be
    // lost.
    editor.setCodeSyntax(KCodeEditor::GCodeSyntax);
    EXPECT_EQ(editor.toPlainText(), "X1");
    // A change of syntax replaces the text: with nothing in the panel runtime, with the sample
    // program in the design view.
    editor.setCodeSyntax(KCodeEditor::NoSyntax);
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    EXPECT_FALSE(editor.syntaxChecker());
    // The editor's design view shows the sample program, which is valid.
    qApp->setProperty("wxr_env", QVariant());
    editor.setCodeSyntax(KCodeEditor::GCodeSyntax);
    EXPECT_EQ(editor.document()->blockCount(), 7);
    EXPECT_EQ(editor.document()->firstBlock().text(), "O0001(GCodeSample)");
    EXPECT_TRUE(editor.syntaxChecker()->validateContent(editor.toPlainText().toLatin1()));
}

TEST_F(CodeEditor, SendingChecksTheProgramAndStripsItsComments)
{
    // Picks the programs out by their address, since writes to tags are recorded in the same list.
    // It reads the list anew at each call, so the sizes below count all programs sent so far.
    auto sent = [&] {
        QList<QByteArray> programs;
        for (const auto &write : controller.writes) {
            if (write.first == "Code2CtrlCmd")
                programs << write.second;
        }
        return programs;
    };
    // Empty: a notice, nothing sent.
    editor.sendCode2Control();
    EXPECT_EQ(boxTitles(), QStringList({"Empty content!"}));

    // Valid: sent without its semicolon comments.
    editor.setPlainText("O1(PART)\nG01 X10;go\n");
    editor.sendCode2Control();
    EXPECT_EQ(sent(), QList<QByteArray>({"O1(PART)\nG01 X10\n"}));

    // Faulty: the operator is asked, No being the default.
    MessageBoxRecorder::clear();
    // The address G appears twice in the line, which the dialect refuses.
    editor.setPlainText("G01 G02");
    editor.sendCode2Control();
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).title, "Syntax error!");
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).defaultButton, QMessageBox::No);
    // Still the one program from before: with no Yes given, the faulty one is held back.
    EXPECT_EQ(sent().size(), 1);
    MessageBoxRecorder::setAnswer(QMessageBox::Yes);
    editor.sendCode2Control();
    EXPECT_EQ(sent().last(), "G01 G02");

    // Longer than the controller's buffer: refused with a message, nothing cut.
    MessageBoxRecorder::clear();
    // 65535 / 3 = 21845 lines of three bytes fill the buffer to the last byte. One line more makes
    // 65538 and is refused, while the exact fit is sent whole, so the limit itself is allowed.
    const QString exactly = QString("X1\n").repeated(KCodeEditor::MaxProgramSize / 3);
    editor.setPlainText(exactly + "X1\n");
    editor.sendCode2Control();
    EXPECT_EQ(boxTitles(), QStringList({"Program too long!"}));
    EXPECT_EQ(sent().size(), 2);
    editor.setPlainText(exactly);
    editor.sendCode2Control();
    ASSERT_EQ(sent().size(), 3);
    EXPECT_EQ(sent().last().size(), KCodeEditor::MaxProgramSize);

    // Without a checker nothing is sent.
    editor.setCodeSyntax(KCodeEditor::NoSyntax);
    editor.setPlainText("X1");
    editor.sendCode2Control();
    // The answer is still set to Yes here, so it is the missing checker that stops the send, not
    // the operator.
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(CodeEditor, TheCompileCheckRefusesACurrentSentenceTagThatIsNoText)
{
    QStringList errors;
    QStringList warnings;
    EXPECT_TRUE(editor.runCompile(errors, warnings));
    EXPECT_TRUE(errors.isEmpty());
    // A number tag cannot hold a line's text, so the check reports an error instead of a warning
    // and returns false.
    editor.setCurrentSentenceTagID(NumberTag);
    EXPECT_FALSE(editor.runCompile(errors, warnings));
    EXPECT_EQ(errors, QStringList({"Current Sentence Tag is only support ASCII Tag."}));
}

TEST_F(CodeEditor, TypedTextReportsItsLineAndKeysOfLinksNameTheTags)
{
    editor.setFocus();
    // Without following on, a cursor move is not reported to the line index tag.
    deliver(KCodeEditor::LineIndexEnableSlot, word16(1));
    controller.writes.clear();
    QTest::keyClicks(&editor, "X1");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Y2");
    EXPECT_EQ(editor.toPlainText(), "X1\nY2");
    // Return moves the cursor to the second line, and that move causes the report; typing within a
    // line leaves its number as it was.
    EXPECT_EQ(controller.writes.last(), qMakePair(QString("HR3"), word16(2)));

    EXPECT_TRUE(editor.hadLinkData(2));
    EXPECT_FALSE(editor.hadLinkData(3));
    // All six tags lie on link 2, one key for each, so another link gets an empty list.
    EXPECT_EQ(editor.keys(2).size(), 6);
    EXPECT_TRUE(editor.keys(3).isEmpty());
}

} // namespace

namespace {

// Tag ids are set here but there is no database to look them up in. Configuring, typing, moving
// the cursor, sending and the compile check must all cope with that, raising no message box and
// emitting no action.
TEST(CodeEditorWithoutProject, IsConfiguredAndEditedWithoutAskingForTags)
{
    // As in the project editor or the fixture builder: no tag database.
    MessageBoxRecorder::clear();
    KCodeEditor editor;
    // Attached before the editor is configured, so that an action emitted by a setter would be
    // caught too.
    QSignalSpy actions(&editor, &KCodeEditor::KActionSignal);
    editor.setTagID(1);
    editor.setCurrentSentenceTagID(2);
    editor.setCodeSyntax(KCodeEditor::GCodeSyntax);
    // The sample program's seven lines: the runtime property is not set here, so the editor
    // behaves as in the design view.
    EXPECT_EQ(editor.document()->blockCount(), 7);
    QTest::keyClicks(&editor, "X1");
    QTest::keyClick(&editor, Qt::Key_Down);
    editor.sendCode2Control();
    QStringList errors;
    QStringList warnings;
    // A tag that cannot be looked up is not reported as one of the wrong type.
    EXPECT_TRUE(editor.runCompile(errors, warnings));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_TRUE(actions.isEmpty());
}

} // namespace
