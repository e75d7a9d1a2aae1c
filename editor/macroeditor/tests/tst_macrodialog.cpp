// The macro tree dialog offscreen on the process's function pool, driven
// by QTest clicks on the tree and the toolbar; its boxes are recorded.

#include "custommacrofunction.h"
#include "functionpool.h"
#include "macrodialog.h"
#include "macroedit.h"
#include "macroeditortesting.h"
#include "macromodel.h"
#include "messageboxrecorder.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// A test that needs macros files them with setMacros before it calls open(). The helpers look
// widgets up by object name and act through mouse and key events, so the dialog's own signal
// connections are tested along with the result.
class MacroDialogTest : public MacroPoolTest
{
protected:
    // The dialog shows the pool's macros, so it is destroyed before the base fixture clears up.
    void TearDown() override
    {
        m_dialog.reset();
        MacroPoolTest::TearDown();
    }

    // May be called again within a test: the new dialog is built first, and the assignment then
    // destroys the old one. The ASSERT leaves only this helper, so after a failure the calling
    // test still goes on.
    void open()
    {
        m_dialog = std::make_unique<MacroDialog>();
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    QTreeView *tree() const { return m_dialog->findChild<QTreeView *>(QStringLiteral("treeView")); }
    QLabel *label(const char *name) const { return m_dialog->findChild<QLabel *>(QLatin1String(name)); }
    MacroModel *model() const { return m_dialog->model(); }
    QModelIndex customGroup() const { return model()->index(1, 0); }
    // Searches the whole tree from its first top row and stops at the first exact hit. Without a
    // hit, value(0) gives an invalid index, which click() reports as a failure.
    QModelIndex row(const QString &name) const
    {
        const QModelIndexList found =
            model()->match(model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    // Lists the direct children of the custom group in row order; a macro nested under another
    // macro is not included.
    QStringList customRows() const
    {
        QStringList names;
        for (int i = 0; i < model()->rowCount(customGroup()); ++i)
            names << model()->index(i, 0, customGroup()).data().toString();
        return names;
    }
    // A row has a usable rectangle only when its parent is open and it is scrolled into view, so
    // both are done before the position is taken. The event goes to the viewport, since that is
    // the widget in which an item view receives its mouse input.
    void click(const QModelIndex &index)
    {
        ASSERT_TRUE(index.isValid());
        if (index.parent().isValid() && !tree()->isExpanded(index.parent())) {
            tree()->expand(index.parent());
            // The tree opens animated.
            QTest::qWait(400);
        }
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
        // Guards against a click that landed on another row, which would make the later checks
        // speak about the wrong macro.
        ASSERT_EQ(tree()->currentIndex(), index);
    }
    void click(const QString &name) { click(row(name)); }
    // Clicks the tool button and does not call QAction::trigger(), so the button's own state
    // counts. The text is compared with its "&" included: "Compile" would find nothing, "&Compile"
    // does.
    void trigger(const QString &action)
    {
        for (QAction *each : m_dialog->toolBar()->actions()) {
            if (each->text() == action) {
                QTest::mouseClick(m_dialog->toolBar()->widgetForAction(each), Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no action " << action.toStdString();
    }
    // Types `name` over the row's name in the tree's editor, as a user renames.
    void renameRow(const QString &from, const QString &to)
    {
        click(from);
        tree()->edit(tree()->currentIndex());
        // The item delegate creates its line edit as a child of the viewport, so it can be found
        // there while the edit is open.
        auto *field = tree()->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(field);
        // With the old name selected, the first typed letter replaces it.
        field->selectAll();
        QTest::keyClicks(field, to);
        QTest::keyClick(field, Qt::Key_Return);
        // The delegate commits the edit from the event loop.
        QTest::qWait(50);
    }

    std::unique_ptr<MacroDialog> m_dialog;
};

TEST_F(MacroDialogTest, TheTreeHoldsTheBuiltInAndTheCustomMacros)
{
    setMacros({{"second", "x = 2"}, {"first", "x = 1"}});
    open();
    // The tester checks the model now and on each change it signals while the tester lives; with
    // Fatal, an inconsistency aborts the run.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->index(0, 0).data().toString(), "Main");
    EXPECT_EQ(customGroup().data().toString(), "Custom Macro");
    EXPECT_EQ(model()->description(customGroup()), "User Defined");
    // The group's own row lies in the custom branch but is no macro, so it must not count as one.
    EXPECT_FALSE(model()->isCustom(customGroup()));
    kmacro::FunctionPool *pool = kmacro::FunctionPool::getInstance();
    const QModelIndex main = model()->index(0, 0);
    ASSERT_EQ(model()->rowCount(main), pool->getFunctionNames().size());
    for (int i = 0; i < model()->rowCount(main); ++i) {
        const QModelIndex function = model()->index(i, 0, main);
        const QString name = pool->getFunctionNames().at(i);
        EXPECT_EQ(function.data().toString(), name);
        EXPECT_FALSE(model()->isCustom(function)) << name.toStdString();
        // The model gives the description in a form fit for one item: a line break becomes a
        // Unicode line separator and a tab becomes a blank.
        EXPECT_EQ(model()->description(function),
                  pool->getFunctionDescriptionAt(name).replace('\n', QChar::LineSeparator).replace('\t', ' '))
            << name.toStdString();
    }
    // The rows come in order of name, not in the order in which the test wrote them down.
    EXPECT_EQ(customRows(), (QStringList{"first", "second"}));
    EXPECT_TRUE(model()->isCustom(row("first")));
    EXPECT_EQ(tree()->model()->headerData(0, Qt::Horizontal).toString(), "Tittle");
}

TEST_F(MacroDialogTest, AddNamesTheNextFreeCustomMacro)
{
    // Holds the macros filed beforehand and the name the next added macro must get.
    struct Case
    {
        QMap<QString, QString> macros;
        QString added;
    };
    // The expected number is the count of macros plus one, raised until the name is free. Two
    // macros give 3; with "one" and "CustomMacro3" the count gives 3 again, which is taken, so it
    // becomes 4; an empty pool gives 1.
    const Case cases[] = {
        {{{"one", ""}, {"two", ""}}, "CustomMacro3"},
        {{{"one", ""}, {"CustomMacro3", ""}}, "CustomMacro4"},
        {{{"CustomMacro1", ""}, {"CustomMacro2", ""}, {"CustomMacro3", ""}}, "CustomMacro4"},
        {{}, "CustomMacro1"},
    };
    for (const Case &c : cases) {
        setMacros(c.macros);
        open();
        trigger("&Add New Custom Macro");
        // The new macro is put in the first row of the group, whatever its name, and becomes the
        // current row.
        EXPECT_EQ(customRows().value(0), c.added);
        EXPECT_EQ(tree()->currentIndex(), model()->index(0, 0, customGroup()));
        EXPECT_TRUE(model()->isCustom(tree()->currentIndex()));
        const kmacro::CustomMacroFunction *added = kmacro::FunctionPool::getInstance()->getCustomFunction(c.added);
        ASSERT_TRUE(added) << c.added.toStdString();
        EXPECT_EQ(added->group(), "User Defined");
        EXPECT_EQ(added->description(), "Description");
        EXPECT_TRUE(added->body().isEmpty());
        EXPECT_EQ(poolMacros().size(), c.macros.size() + 1);
    }
}

TEST_F(MacroDialogTest, MainAndBuiltInFunctionsShowTheirDescriptionReadOnly)
{
    setMacros({{"mine", "x = 1"}});
    open();
    // Starts from a writable editor, so that the read-only state seen below must come from the
    // click on "Main".
    click("mine");
    EXPECT_FALSE(m_dialog->editor()->isReadOnly());
    click("Main");
    EXPECT_EQ(label("label")->text(), "Main");
    EXPECT_EQ(label("label_2")->text(), "System");
    EXPECT_EQ(label("label_2")->textInteractionFlags(), Qt::LinksAccessibleByMouse);
    EXPECT_EQ(m_dialog->editor()->toPlainText(), "System Macro");
    EXPECT_TRUE(m_dialog->editor()->isReadOnly());

    click("ADD");
    EXPECT_EQ(label("label")->text(), "ADD");
    // The whole description, its lines kept apart.
    const QString description = kmacro::FunctionPool::getInstance()->getFunctionDescriptionAt("ADD");
    ASSERT_TRUE(description.contains('\n'));
    EXPECT_EQ(label("label_2")->text(), QString(description).replace('\n', QChar::LineSeparator));
    // A label of one line would ask for about one font height; asking for more than one and a half
    // shows that the separators really break the text.
    EXPECT_GT(label("label_2")->sizeHint().height(), label("label_2")->fontMetrics().height() * 3 / 2);
    EXPECT_TRUE(m_dialog->editor()->isReadOnly());
    // Typing is tried as well as the flag: the keys must leave the text as it was.
    QTest::keyClicks(m_dialog->editor(), "typed");
    EXPECT_EQ(m_dialog->editor()->toPlainText(), "System Macro");
}

TEST_F(MacroDialogTest, ACustomMacroShowsItsTextWritable)
{
    setMacros({{"mine", "x = 1"}});
    open();
    click("mine");
    EXPECT_EQ(label("label")->text(), "mine");
    EXPECT_EQ(label("label_2")->text(), "Description");
    // For a custom macro the description can be edited in place, whereas the label of a built-in
    // one accepts no text input.
    EXPECT_EQ(label("label_2")->textInteractionFlags(),
              Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    EXPECT_EQ(m_dialog->editor()->toPlainText(), "x = 1");
    EXPECT_FALSE(m_dialog->editor()->isReadOnly());
}

TEST_F(MacroDialogTest, CompileReportsTheErrorOfTheEditedText)
{
    setMacros({{"mine", "#a = 1"}});
    open();
    click("mine");
    // Pairs a text put into the editor with the start of the box it must produce.
    struct Case
    {
        QString text;
        QString message;
    };
    const Case cases[] = {
        {"#a = 1\n#nosuch = 2", "ERROR!\nLine 2: Tag name 'nosuch' doesn't exist"},
        {"#a = #b + 1", "OK!"},
        {"if then", "ERROR!\nLine 1: unexpected symbol near 'then'"},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that the count of one below belongs to this compile alone.
        MessageBoxRecorder::clear();
        m_dialog->editor()->setPlainText(c.text);
        trigger("&Compile");
        ASSERT_EQ(MessageBoxRecorder::requests().size(), 1) << c.text.toStdString();
        const MessageBoxHook::Request report = MessageBoxRecorder::requests().first();
        // Only the beginning is compared, which leaves open whatever may follow the message.
        EXPECT_TRUE(report.text.startsWith(c.message)) << report.text.toStdString();
        EXPECT_TRUE(report.title.isEmpty());
        EXPECT_FALSE(report.parent);
    }
    // Compiling saves nothing.
    EXPECT_EQ(poolMacros().value("mine"), "#a = 1");
}

TEST_F(MacroDialogTest, CompileMarksTheErrorLine)
{
    setMacros({{"mine", "#a = 1\n#b = 2\n#nosuch = 3"}});
    open();
    click("mine");
    trigger("&Compile");
    const QList<QTextEdit::ExtraSelection> marks = m_dialog->editor()->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().cursor.blockNumber(), 2);
}

TEST_F(MacroDialogTest, CompileCallsTheOtherMacrosAsFiled)
{
    // "main" is correct in itself; its error comes from the call into "sub", whose filed text
    // names an unknown tag.
    setMacros({{"main", "sub()"}, {"sub", "#nosuch = 1"}});
    open();
    click("main");
    trigger("&Compile");
    // value(0) gives an empty string when no box was shown, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(messages().value(0).left(6), "ERROR!");
    MessageBoxRecorder::clear();
    // The new text no longer calls "sub", so it compiles although "sub" itself is as broken as
    // before.
    m_dialog->editor()->setPlainText("#a = 2");
    trigger("&Compile");
    EXPECT_EQ(messages(), QStringList{"OK!"});
}

// The messages are not cleared in between, so the list shows both refusals in order: first the
// empty text, then the row that is no custom macro.
TEST_F(MacroDialogTest, CompileNeedsATextOfACustomMacro)
{
    setMacros({{"mine", ""}});
    open();
    click("mine");
    trigger("&Compile");
    click("Main");
    trigger("&Compile");
    EXPECT_EQ(messages(), (QStringList{"Empty!", "Only Custom Macro could be compiled!"}));
}

TEST_F(MacroDialogTest, SaveStoresTheEditorTextOfACustomMacroOnly)
{
    setMacros({{"mine", "x = 1"}, {"other", "y = 1"}});
    open();
    click("mine");
    m_dialog->editor()->setPlainText("x = 2");
    trigger("&Save");
    // The whole pool is compared, so a save that also touched "other" would be noticed.
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"mine", "x = 2"}, {"other", "y = 1"}}));
    click("Main");
    trigger("&Save");
    EXPECT_EQ(messages(), QStringList{"Only Custom Macro could be saved!"});
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"mine", "x = 2"}, {"other", "y = 1"}}));
}

TEST_F(MacroDialogTest, AnAddedMacroIsShownSoSavingItKeepsTheOthersText)
{
    setMacros({{"mine", "x = 1"}});
    open();
    click("mine");
    trigger("&Add New Custom Macro");
    // Adding moves the selection, and the editor must follow it. Save writes what the editor shows
    // to the current macro, so here it stores an empty text under "CustomMacro2" and "mine" keeps
    // "x = 1".
    EXPECT_TRUE(m_dialog->editor()->toPlainText().isEmpty());
    EXPECT_FALSE(m_dialog->editor()->isReadOnly());
    trigger("&Save");
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"CustomMacro2", ""}, {"mine", "x = 1"}}));
}

TEST_F(MacroDialogTest, OnlyCustomMacrosAreDeleted)
{
    setMacros({{"mine", "x = 1"}, {"other", "y = 1"}});
    open();
    // Nothing selected: nothing happens.
    trigger("&Delete Macro");
    EXPECT_TRUE(messages().isEmpty());
    // Taken before the refused deletes, to compare with the number of built-in rows afterwards.
    const int functions = model()->rowCount(model()->index(0, 0));
    // Covers the three kinds of row that must stay: the built-in group, the custom group and a
    // single built-in function.
    for (const QString &name : {QStringLiteral("Main"), QStringLiteral("Custom Macro"),
                                kmacro::FunctionPool::getInstance()->getFunctionNames().last()}) {
        MessageBoxRecorder::clear();
        click(name);
        trigger("&Delete Macro");
        EXPECT_EQ(messages(), QStringList{"Can't Delete This Macro"}) << name.toStdString();
    }
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->rowCount(model()->index(0, 0)), functions);
    click("mine");
    trigger("&Delete Macro");
    EXPECT_EQ(customRows(), QStringList{"other"});
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"other", "y = 1"}}));
}

TEST_F(MacroDialogTest, ARenamedRowRenamesItsMacro)
{
    setMacros({{"mine", "x = 1"}, {"other", "y = 1"}});
    open();
    renameRow("mine", "renamed");
    EXPECT_EQ(label("label")->text(), "renamed");
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"renamed", "x = 1"}, {"other", "y = 1"}}));
    // The pool must find the macro under its new name, and the macro itself must carry that name
    // too.
    EXPECT_EQ(kmacro::FunctionPool::getInstance()->getCustomFunction("renamed")->name(), "renamed");
    // The row still finds its macro.
    click("other");
    click("renamed");
    EXPECT_EQ(m_dialog->editor()->toPlainText(), "x = 1");
    // Saving after the rename must reach the macro by its new name.
    m_dialog->editor()->setPlainText("x = 3");
    trigger("&Save");
    EXPECT_EQ(poolMacros().value("renamed"), "x = 3");
}

TEST_F(MacroDialogTest, ARenameTheEditorRuleRefusesLeavesRowAndMacro)
{
    // Holds the name typed over "mine" and the box that must refuse it.
    struct Case
    {
        QString name;
        QString message;
    };
    const Case cases[] = {
        {"other", "Duplicate macro name is not allowed."},
        {"two words", "A macro name is a word of letters, digits and \"_\"."},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh pool and dialog, so the second one does not depend on the first
        // having left everything in place.
        setMacros({{"mine", "x = 1"}, {"other", "y = 1"}});
        open();
        MessageBoxRecorder::clear();
        renameRow("mine", c.name);
        EXPECT_EQ(messages(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(customRows(), (QStringList{"mine", "other"}));
        EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"mine", "x = 1"}, {"other", "y = 1"}}));
    }
}

TEST_F(MacroDialogTest, BuiltInRowsAreNotEditable)
{
    open();
    click(kmacro::FunctionPool::getInstance()->getFunctionNames().first());
    // The edit is asked for directly; the missing line edit then shows that the item itself
    // refuses it, not merely that a click starts none.
    tree()->edit(tree()->currentIndex());
    EXPECT_FALSE(tree()->viewport()->findChild<QLineEdit *>());
}

TEST_F(MacroDialogTest, InsertRowAndInsertChildFileNewMacros)
{
    setMacros({{"mine", ""}});
    open();
    click("mine");
    // A row is inserted after the current one and the selection stays on "mine".
    m_dialog->insertRow();
    EXPECT_EQ(customRows(), (QStringList{"mine", "CustomMacro2"}));
    EXPECT_EQ(tree()->currentIndex(), row("mine"));
    // A child goes below the current row and, unlike an inserted row, becomes current itself.
    // There are two macros by now, hence the number 3.
    m_dialog->insertChild();
    const QModelIndex child = model()->index(0, 0, row("mine"));
    EXPECT_EQ(child.data().toString(), "CustomMacro3");
    EXPECT_EQ(tree()->currentIndex(), child);
    // The pool has no nesting: the child is filed beside the others. The keys come sorted, with
    // capitals before small letters.
    EXPECT_EQ(poolMacros().keys(), (QStringList{"CustomMacro2", "CustomMacro3", "mine"}));
}

TEST_F(MacroDialogTest, OkAndCancelBothClose)
{
    for (const QDialogButtonBox::StandardButton button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        MacroDialog dialog;
        // exec() blocks, so the click is queued beforehand and runs once the dialog's event loop
        // does.
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            dialog.findChild<QDialogButtonBox *>()->button(button)->click();
        });
        // Ok gives Rejected just as Cancel does, so the result of exec() does not tell which
        // button was pressed.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(MacroDialogTest, TheToolbarAndTheEditorSitBelowTheLabels)
{
    open();
    auto *layout = m_dialog->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->itemAt(0)->widget(), label("label"));
    EXPECT_EQ(layout->itemAt(1)->widget(), label("label_2"));
    EXPECT_EQ(layout->itemAt(2)->widget(), m_dialog->toolBar());
    EXPECT_EQ(layout->itemAt(3)->widget(), m_dialog->editor());
    // Separators are written as "|", so that one list checks their places as well as the order of
    // the actions.
    QStringList actions;
    for (QAction *action : m_dialog->toolBar()->actions())
        actions << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(actions, (QStringList{"&Add New Custom Macro", "|", "&Delete Macro", "|", "&Compile", "|", "&Save", "|"}));
    EXPECT_TRUE(m_dialog->editor()->completer());
    EXPECT_EQ(m_dialog->editor()->completer()->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_TRUE(tree()->isAnimated());
    // Sorting is switched on in the view, yet it must not move "Main" from the first row.
    EXPECT_TRUE(tree()->isSortingEnabled());
    // The model keeps its own order.
    EXPECT_EQ(model()->index(0, 0).data().toString(), "Main");
}

} // namespace
