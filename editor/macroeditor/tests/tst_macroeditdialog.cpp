/*
 * Tests the macro editor dialog by clicks and typing, and checks what reaches the shared function
 * pool, the recorded message boxes and the process's compile thread. Edits go into the pool while
 * the dialog is open; accepting keeps them, while cancelling or closing puts the macros back as
 * they were. A syntax check runs on the compile thread, so its tests wait until a box has been
 * recorded. The tests at the end look at the example texts and at the generated forms without
 * opening the editor dialog.
 */
#include "custommacrofunction.h"
#include "functionpool.h"
#include "hmiapplicationinterface.h"
#include "macrocompilethread.h"
#include "macroedit.h"
#include "macroeditdialog.h"
#include "macroeditortesting.h"
#include "macroexamples.h"
#include "messageboxrecorder.h"
#include "ui_macrodialog.h"
#include "ui_macroeditdialog.h"
#include "waituntil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <memory>

namespace {

// Files macros, where a test needs them, before open(). The helpers find widgets by their object
// names in the form, so renaming a widget there breaks the tests that use it.
class MacroEditDialogTest : public MacroPoolTest
{
protected:
    void TearDown() override
    {
        m_dialog.reset();
        // The process's compile thread must not outlive the test's tags.
        MacroCompileThread::getInstance()->threadExit();
        MacroPoolTest::TearDown();
    }

    void open()
    {
        m_dialog = std::make_unique<MacroEditDialog>();
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        // Runs the event loop a little longer, so that work put off until after the dialog is
        // shown can finish before the test acts.
        QTest::qWait(150);
    }

    // A name that is not found, or belongs to another type of widget, records a failure with that
    // name and returns null.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = m_dialog->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QListWidget *macroList() const { return child<QListWidget>("listWidget_macros"); }
    QLineEdit *nameField() const { return child<QLineEdit>("lineEdit_macroname"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < macroList()->count(); ++row)
            names << macroList()->item(row)->text();
        return names;
    }
    // Needs exactly one row of that name, so a missing or doubled entry fails here and not in a
    // later check. The selection is set directly, without a mouse click.
    void select(const QString &name)
    {
        const QList<QListWidgetItem *> items = macroList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        macroList()->setCurrentItem(items.first());
    }
    // The old name is deleted with a key of its own, so that an empty new name really leaves the
    // field empty. Return then ends the edit.
    void rename(const QString &name)
    {
        nameField()->setFocus();
        nameField()->selectAll();
        QTest::keyClick(nameField(), Qt::Key_Delete);
        QTest::keyClicks(nameField(), name);
        QTest::keyClick(nameField(), Qt::Key_Return);
    }
    // A plain click comes first, as in a real double click, so the item is already selected when
    // the double click arrives. Both go to the middle of the item, which must be scrolled into
    // view for that.
    void doubleClick(QListWidget *list, const QString &caption)
    {
        const QList<QListWidgetItem *> items = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        list->scrollToItem(items.first());
        const QPoint centre = list->visualItemRect(items.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }

    std::unique_ptr<MacroEditDialog> m_dialog;
};

TEST_F(MacroEditDialogTest, WithoutCustomMacrosTheEditorIsDisabled)
{
    open();
    EXPECT_FALSE(nameField()->isEnabled());
    EXPECT_FALSE(m_dialog->editor()->isEnabled());
    EXPECT_FALSE(button("pushButton_test")->isEnabled());
    EXPECT_TRUE(button("deleteBtn")->isEnabled());
    // The button stays enabled with nothing to delete; pressing it must neither ask nor change the
    // pool.
    QTest::mouseClick(button("deleteBtn"), Qt::LeftButton);
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_TRUE(poolMacros().isEmpty());
}

TEST_F(MacroEditDialogTest, AddTakesTheFirstFreeMacroName)
{
    open();
    for (int n = 0; n < 3; ++n)
        QTest::mouseClick(button("addMacroButton"), Qt::LeftButton);
    EXPECT_EQ(listed(), (QStringList{"macro_1", "macro_2", "macro_3"}));
    // The macro added last becomes the current one, with an empty text ready for editing.
    EXPECT_EQ(macroList()->currentItem()->text(), "macro_3");
    EXPECT_TRUE(m_dialog->editor()->isEnabled());
    EXPECT_TRUE(m_dialog->editor()->toPlainText().isEmpty());

    select(QStringLiteral("macro_2"));
    // No answer was set for the question, and the recorder's default lets the removal go ahead.
    QTest::mouseClick(button("deleteBtn"), Qt::LeftButton);
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, "Sure to remove this macro?");
    EXPECT_EQ(listed(), (QStringList{"macro_1", "macro_3"}));
    // Names take the lowest free number: with macro_1 and macro_3 present the next one is macro_2,
    // not macro_4, and it is listed between them.
    QTest::mouseClick(button("addMacroButton"), Qt::LeftButton);
    EXPECT_EQ(listed(), (QStringList{"macro_1", "macro_2", "macro_3"}));
    const kmacro::CustomMacroFunction *added = kmacro::FunctionPool::getInstance()->getCustomFunction("macro_2");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->group(), "User Defined");
    EXPECT_EQ(added->description(), "Description");
}

TEST_F(MacroEditDialogTest, DeleteAnsweredNoKeepsTheMacro)
{
    setMacros({{"keep", "x = 1"}});
    open();
    MessageBoxRecorder::setAnswer(QMessageBox::No);
    // The only macro is already current once the dialog is open, so nothing has to be selected
    // first.
    QTest::mouseClick(button("deleteBtn"), Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{"keep"});
    EXPECT_EQ(poolMacros().keys(), QStringList{"keep"});
}

TEST_F(MacroEditDialogTest, ARenameMustBeAWordAndNoOtherMacrosName)
{
    setMacros({{"macro_1", "x = 1"}, {"other", "y = 2"}});
    open();
    // Gives the name typed, the name that must stand in the field afterwards, and whether the
    // duplicate hint must show. Two words or an empty name bring the old name back without that
    // hint. "MACRO_1" is accepted, since a macro does not clash with itself when just the case of
    // its letters changes.
    const struct {
        QString name;
        QString nameAfter;
        bool duplicate;
    } cases[] = {
        {"two words", "macro_1", false},
        {"", "macro_1", false},
        {"other", "macro_1", true},
        {"MACRO_1", "MACRO_1", false},
        {"fresh_2", "fresh_2", false},
    };
    // Follows the macro through the accepted renames: it stays "macro_1" for three refusals, then
    // becomes "MACRO_1" and at last "fresh_2".
    QString current = QStringLiteral("macro_1");
    for (const auto &c : cases) {
        select(current);
        QToolTip::hideText();
        // A tool tip goes only a moment after hideText, and one left from the case before would be
        // taken for this one's.
        QTest::qWait(400);
        rename(c.name);
        EXPECT_EQ(nameField()->text(), c.nameAfter) << c.name.toStdString();
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == "Duplicate macro name is not allowed.", c.duplicate)
            << c.name.toStdString();
        EXPECT_TRUE(poolMacros().contains(c.nameAfter)) << c.name.toStdString();
        // A rename must neither leave the old entry behind nor swallow the other macro.
        EXPECT_EQ(poolMacros().size(), 2) << c.name.toStdString();
        EXPECT_EQ(macroList()->currentItem()->text(), c.nameAfter);
        current = c.nameAfter;
    }
    // The text moves along with the name.
    EXPECT_EQ(poolMacros().value("fresh_2"), "x = 1");
    // A refused name shows at most a tool tip and no message box.
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

// A name being typed when the dialog goes is no rename: the field loses its
// focus while the dialog is torn down, after its form is gone.
TEST_F(MacroEditDialogTest, ADialogDestroyedWhileANameIsTypedRenamesNothing)
{
    setMacros({{"macro_1", "x = 1"}, {"other", "y = 2"}});
    open();
    select("macro_1");
    nameField()->setFocus();
    nameField()->selectAll();
    QTest::keyClicks(nameField(), "typed_2");
    // The test depends on the field having the focus, for it is the loss of focus during
    // destruction that could apply the name.
    ASSERT_TRUE(nameField()->hasFocus());
    m_dialog.reset();
    EXPECT_EQ(poolMacros().keys(), (QStringList{"macro_1", "other"}));
}

TEST_F(MacroEditDialogTest, SnippetsInsertWithTheCursorWhereTheyPutIt)
{
    setMacros({{"m", ""}});
    open();
    auto *tabs = child<QTabWidget>("tabWidget");
    // Gives the tab and its list, the caption to double-click, the text that must be inserted and
    // the cursor position after it.
    const struct {
        int tab;
        const char *list;
        QString caption;
        QString inserted;
        int cursor;
    } cases[] = {
        {0, "listWidget_2", "if [contidion] then", "if  then", 3},
        {0, "listWidget_2", "for [var = start, end] do", "for  do", 4},
        {0, "listWidget_2", "break", "break", 5},
        {1, "listWidget_3", "==", "==", 0},
        {2, "listWidget", "ABS", "ABS", 3},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so the expected position counts from the start of the inserted
        // text.
        m_dialog->editor()->clear();
        tabs->setCurrentIndex(c.tab);
        doubleClick(child<QListWidget>(c.list), c.caption);
        EXPECT_EQ(m_dialog->editor()->toPlainText(), c.inserted) << c.caption.toStdString();
        EXPECT_EQ(m_dialog->editor()->textCursor().position(), c.cursor) << c.caption.toStdString();
        // The pool already holds the snippet, although the dialog has not been accepted.
        EXPECT_EQ(poolMacros().value("m"), c.inserted);
    }
    // A click shows the description; a new tab empties it.
    auto *description = child<QPlainTextEdit>("labelDescription");
    tabs->setCurrentIndex(1);
    doubleClick(child<QListWidget>("listWidget_3"), ">=");
    EXPECT_EQ(description->toPlainText(), "A1 >= A2\nA1 is greater than or equal to A2");
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(description->toPlainText().isEmpty());
}

TEST_F(MacroEditDialogTest, CancelBringsADeletedMacroBack)
{
    setMacros({{"gone", "#a = 3"}, {"kept", "#b = 4"}});
    open();
    select(QStringLiteral("gone"));
    QTest::mouseClick(button("deleteBtn"), Qt::LeftButton);
    select(QStringLiteral("kept"));
    m_dialog->editor()->setPlainText(QStringLiteral("#b = 5"));
    // Both the removal and the edit are in the pool before Cancel, so the restored state below is
    // not just an untouched one.
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"kept", "#b = 5"}}));
    QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"gone", "#a = 3"}, {"kept", "#b = 4"}}));
    // The macro that was deleted must return with its group and description as well as its text.
    const kmacro::CustomMacroFunction *back = kmacro::FunctionPool::getInstance()->getCustomFunction("gone");
    EXPECT_EQ(back->group(), "User Defined");
    EXPECT_EQ(back->description(), "Description");
}

TEST_F(MacroEditDialogTest, OkKeepsTheEditsAndMarksTheProjectChanged)
{
    setMacros({{"m", "#a = 1"}});
    HMIApplicationInterface project;
    // The current application is shared by the whole process, so the earlier one is remembered to
    // be put back.
    HMIApplicationInterface *previous = HMIApplicationInterface::getCurrentApplication();
    HMIApplicationInterface::setCurrentApplication(&project);
    open();
    m_dialog->editor()->setPlainText(QStringLiteral("#a = 2"));
    QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Put back before the checks and before the local project goes out of scope; otherwise the
    // process would be left pointing at a destroyed object.
    HMIApplicationInterface::setCurrentApplication(previous);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(project.isDirty());
    EXPECT_EQ(poolMacros().value("m"), "#a = 2");
}

TEST_F(MacroEditDialogTest, EscapeAndEnterDoNotCloseTheDialogAndClosingUndoesTheEdits)
{
    setMacros({{"m", "#a = 1"}});
    open();
    m_dialog->editor()->setPlainText(QStringLiteral("#a = 9"));
    // Both keys go to the dialog itself, where QDialog would by default reject on Escape and press
    // the default button on Enter.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog->isVisible());
    // An unfinished rename is not applied either.
    nameField()->setText(QStringLiteral("renamed"));
    m_dialog->close();
    // Closing the window counts as Cancel: the edited text "#a = 9" goes back to "#a = 1".
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"m", "#a = 1"}}));
}

TEST_F(MacroEditDialogTest, ACompletedSnippetPutsTheCursorWhereItsDoubleClickWould)
{
    setMacros({{"m", ""}});
    open();
    MacroEdit *editor = m_dialog->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "wh");
    QCompleter *words = editor->completer();
    ASSERT_TRUE(words->popup()->isVisible());
    // The list offers the snippet as it will be inserted, with its two blanks, and not its
    // caption.
    EXPECT_EQ(words->currentCompletion(), "while  do");
    QTest::keyClick(words->popup(), Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(), "while  do");
    // Position 6 lies just behind "while " and before the second blank, where the condition
    // belongs.
    EXPECT_EQ(editor->textCursor().position(), 6);
    EXPECT_EQ(poolMacros().value("m"), "while  do");
}

TEST_F(MacroEditDialogTest, JumpToCompileErrorMarksTheLastLineForALineBeyondIt)
{
    // "first" comes before "five" by name, so a dialog that merely opened on its first row would
    // show the wrong macro.
    setMacros({{"first", "x = 1"}, {"five", "a = 1\nb = 2\nc = 3\nd = 4\ne = 5"}});
    int markedBlock = -1;
    QString shownMacro;
    // JumptoCompileError does not return until its dialog is closed, so the checks are queued to
    // run inside that dialog's event loop. The locals taken by reference outlive the timer's use
    // of them, as the call below is still in progress then.
    QTimer::singleShot(700, [&] {
        auto *dialog = qobject_cast<MacroEditDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const QList<QTextEdit::ExtraSelection> marks = dialog->editor()->extraSelections();
        // The red colour tells an error mark from the yellow highlight of the current line, which
        // is an extra selection too.
        if (marks.size() == 1 && marks.first().format.background().color() == QColor(Qt::red).lighter(160))
            markedBlock = marks.first().cursor.blockNumber();
        shownMacro = dialog->findChild<QLineEdit *>("lineEdit_macroname")->text();
        // Closes the dialog and so lets the blocked call return Accepted.
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    QString name = QStringLiteral("five");
    EXPECT_EQ(MacroEditDialog::JumptoCompileError(name, 12), QDialog::Accepted);
    EXPECT_EQ(shownMacro, "five");
    EXPECT_EQ(markedBlock, 4);
}

TEST_F(MacroEditDialogTest, SyntaxCheckReportsTheErrorLineAndMarksIt)
{
    setMacros({{"good", "#a = #b + 1"}, {"bad", "#a = 1\n#b = 2\n#nosuch = 3\n#a = 4"}});
    open();
    select(QStringLiteral("bad"));
    QTest::mouseClick(button("pushButton_test"), Qt::LeftButton);
    // The title changes as soon as the button is pressed and goes back to plain once the result is
    // shown.
    EXPECT_EQ(m_dialog->windowTitle(), "Macro Editor **checking syntax**");
    // Edits made meanwhile do not reach the running check.
    m_dialog->editor()->setPlainText(QStringLiteral("#a = 1"));
    m_dialog->editor()->setPlainText(QStringLiteral("#a = 1\n#b = 2\n#nosuch = 3\n#a = 4"));
    ASSERT_TRUE(waitUntil([] { return !MessageBoxRecorder::requests().isEmpty(); }, 10000));
    const MessageBoxHook::Request report = MessageBoxRecorder::requests().first();
    EXPECT_EQ(report.title, "Info");
    EXPECT_EQ(report.text, "Syntax error at line 3: Tag name 'nosuch' doesn't exist");
    EXPECT_EQ(report.icon, QMessageBox::Information);
    EXPECT_EQ(m_dialog->windowTitle(), "Macro Editor");
    const QList<QTextEdit::ExtraSelection> marks = m_dialog->editor()->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().cursor.blockNumber(), 2);
    EXPECT_EQ(marks.first().format.background().color(), QColor(Qt::red).lighter(160));

    // Without this the wait below would end at once on the box of the first check.
    MessageBoxRecorder::clear();
    select(QStringLiteral("good"));
    QTest::mouseClick(button("pushButton_test"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !MessageBoxRecorder::requests().isEmpty(); }, 10000));
    EXPECT_EQ(messages(), QStringList{"Syntax passed"});
}

TEST_F(MacroEditDialogTest, SyntaxCheckPressedTwiceAnswersOnce)
{
    setMacros({{"good", "#a = #b + 1"}});
    open();
    QTest::mouseClick(button("pushButton_test"), Qt::LeftButton);
    // The second click comes while the first check is still open and must not lead to a second
    // box.
    QTest::mouseClick(button("pushButton_test"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !MessageBoxRecorder::requests().isEmpty(); }, 10000));
    // Leaves time for a second answer to turn up before the boxes are counted.
    QTest::qWait(500);
    EXPECT_EQ(messages(), QStringList{"Syntax passed"});
    EXPECT_EQ(m_dialog->windowTitle(), "Macro Editor");
    // A timer still running would later report a finished check as one that took too long.
    EXPECT_FALSE(m_dialog->compileTimer()->isActive());
}

TEST_F(MacroEditDialogTest, ACheckThatTakesTooLongIsInterrupted)
{
    setMacros({{"loops", "while true do\n  #a = #a + 1\nend"}});
    open();
    // Shortened before the check starts, so that the dialog gives up after 400 ms and the test
    // need not sit through the normal limit.
    m_dialog->compileTimer()->setInterval(400);
    QTest::mouseClick(button("pushButton_test"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !MessageBoxRecorder::requests().isEmpty(); }, 5000));
    EXPECT_EQ(messages(), QStringList{"Semantic Error: Please check for possible infinite/long loop(s)."});
    // A check that was cut off is reported as critical, while a syntax error found by the compile
    // is shown as information.
    EXPECT_EQ(MessageBoxRecorder::requests().first().icon, QMessageBox::Critical);
    EXPECT_EQ(m_dialog->windowTitle(), "Macro Editor");
    // The interrupted compile completes, and its result reaches nothing.
    QTest::qWait(1500);
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1);
}

TEST_F(MacroEditDialogTest, TheExampleTabListsSixteenExamples)
{
    open();
    auto *examples = child<QListWidget>("listWidget_4");
    // The example document has 17 sections but the list has 16 rows, because the section on block
    // moves is shown inside the entry for the shift operators.
    ASSERT_EQ(examples->count(), 16);
    EXPECT_EQ(examples->item(0)->text(), "Math Operation");
    EXPECT_EQ(examples->item(15)->text(), "Goto and Label");
    const QList<QListWidgetItem *> shift = examples->findItems("Bitwise Shift Operators", Qt::MatchExactly);
    ASSERT_EQ(shift.size(), 1);
    // The item carries its full example text as user data, with a carriage return and a line feed
    // at the end of each line.
    const QString text = shift.first()->data(Qt::UserRole).toString();
    EXPECT_TRUE(text.contains("\r\n[Fill/Move Bit Block/Block Move Operators]\r\n-- FILL writes"));
    EXPECT_TRUE(text.contains("Var_SHR = SHR(213,3)"));
    // A single click is enough to show the example in the description field.
    QTest::mouseClick(examples->viewport(), Qt::LeftButton, {}, examples->visualItemRect(examples->item(0)).center());
    EXPECT_TRUE(child<QPlainTextEdit>("labelDescription")->toPlainText().contains("#Tag_Result = #Tag_OP1 + #Tag_OP2"));
}

TEST(MacroExamplesTest, TheDocumentHoldsSeventeenSectionsInOrder)
{
    // Repeated calls must give the same object.
    EXPECT_EQ(MacroExamples::instance(), MacroExamples::instance());
    const QStringList lines = MacroExamples::instance()->exampleLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Math Operation]");
    // Keeps the lines that consist of a bracketed title and nothing else; the order of the list is
    // the order in the document.
    const QStringList headers = lines.filter(QRegularExpression("^\\[.*\\]$"));
    EXPECT_EQ(headers, (QStringList{"[Math Operation]", "[Advanced Math Operation]", "[System Functions]",
                                    "[Indirect Write Operation]", "[Indirect Read Operation]", "[Recipe Operation]",
                                    "[Bit Operation]", "[Bitwise Shift Operators]",
                                    "[Fill/Move Bit Block/Block Move Operators]", "[Trigonometric functions]",
                                    "[Sync operations]", "[if_then]", "[if_then_else]", "[if_then_elseif]",
                                    "[For Loop]", "[While Loop]", "[Goto and Label]"}));
    // Samples statements from the examples. The list compares entire entries, so each must match a
    // line exactly, blanks included, and not just occur within one.
    for (const char *statement : {"Var_Result = Var_OP1 % Var_OP2", "#Tag_Max = MAX(#Tag_Val,5)", "DELAY(300)",
                                  "IWR(20,#Tag_Addr,'D')", "P2R(1,2,3,#Tag_SrcReg,4)", "Var_WRB = WRB(213,3,1)",
                                  "BMOVB(#Tag_SrcReg_StartAddr,3, #Tag_DestReg_StartAddr, 3,5)",
                                  "Var_CSC = CSC(333)", "SYNCB()", "elseif #TagFlag==1 then",
                                  "for #TagNum = 1,n do", "while #TagNum <= n do", "::label_End::"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(statement))) << statement;
}

TEST(MacroDialogFormsTest, TheEditorFormNamesItsWidgets)
{
    QDialog dialog;
    // A dialog that already has a name must keep it through setupUi; the picker test below shows
    // that one without a name gets the form's.
    dialog.setObjectName(QStringLiteral("Mine"));
    Ui::MacroEditDialog form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "Mine");
    EXPECT_EQ(dialog.windowTitle(), "Macro Editor");
    EXPECT_EQ(dialog.size(), QSize(908, 616));
    EXPECT_TRUE(form.addMacroButton->isDefault());
    // itemAtPosition takes the row first and then the column, so the test button is in the first
    // row and the third column.
    EXPECT_EQ(form.gridLayout->itemAtPosition(0, 2)->widget(), form.pushButton_test);
    EXPECT_EQ(form.gridLayout->itemAtPosition(1, 1)->widget(), form.importBtn);
    EXPECT_EQ(form.tabWidget->currentIndex(), 0);
    QStringList tabs;
    for (int tab = 0; tab < form.tabWidget->count(); ++tab)
        tabs << form.tabWidget->tabText(tab);
    EXPECT_EQ(tabs, (QStringList{"Control Flow", "Conditions", "Functions", "Example"}));
    EXPECT_EQ(form.listWidget_4->parentWidget(), form.tab_4);
    EXPECT_TRUE(form.labelDescription->isReadOnly());
    EXPECT_FALSE(form.labelDescription->isUndoRedoEnabled());
    EXPECT_EQ(form.groupBox_4->minimumWidth(), 320);
    EXPECT_EQ(form.listWidget_macros->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form.horizontalLayout_5->count(), 0);
    QWidget *next = form.addMacroButton;
    QStringList order;
    // Follows the tab order from the Add button for 13 stops, though just the first eight are
    // compared.
    for (int step = 0; step < 13; ++step, next = next->nextInFocusChain()) {
        // Passes over widgets that take no focus and over Qt's own inner children, whose names
        // begin with "qt_", so that the widgets of the form remain.
        while (next->focusPolicy() == Qt::NoFocus || next->objectName().startsWith("qt_"))
            next = next->nextInFocusChain();
        order << next->objectName();
    }
    EXPECT_EQ(order.mid(0, 8), (QStringList{"addMacroButton", "deleteBtn", "pushButton_test", "exportBtn", "importBtn",
                                            "listWidget_macros", "lineEdit_macroname", "tabWidget"}));

    // Blanked first, so that the texts found afterwards must have been set by retranslateUi and
    // cannot be left from setupUi.
    form.addMacroButton->setText(QString());
    form.tabWidget->setTabText(3, QString());
    form.retranslateUi(&dialog);
    EXPECT_EQ(form.addMacroButton->text(), "Add");
    EXPECT_EQ(form.tabWidget->tabText(3), "Example");
}

TEST(MacroDialogFormsTest, TheMacroPickerFormNamesItsWidgets)
{
    QDialog dialog;
    Ui::MacroDialog form;
    // The dialog has no object name at this point, so setupUi gives it "MacroDialog".
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "MacroDialog");
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    EXPECT_EQ(dialog.size(), QSize(971, 613));
    EXPECT_EQ(form.treeView->geometry(), QRect(10, 10, 341, 591));
    EXPECT_EQ(form.verticalLayoutWidget_2->geometry(), QRect(380, 10, 571, 591));
    EXPECT_EQ(form.label->text(), "Macro Name");
    EXPECT_EQ(form.label_2->textInteractionFlags(), Qt::LinksAccessibleByMouse);
    EXPECT_EQ(form.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(form.verticalLayout->spacing(), 6);
    // Emptied for the same reason as in the editor form: the text must come back through
    // retranslateUi.
    form.label_2->setText(QString());
    form.retranslateUi(&dialog);
    EXPECT_EQ(form.label_2->text(), "Macro Description");
}

} // namespace
