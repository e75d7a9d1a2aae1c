// The actions of the code editor's buttons on an editor of the current main
// screen: finding the editor by name, editing, saving to and opening from
// the USB stick through the panel's drive dialogs, and recipes turned into
// code from the recipe service of a compiled project.
#include "codeeditorcontrolkactionprocessor.h"
#include "driveselectexportdialog.h"
#include "driveselectimportdialog.h"
#include "fakestorage.h"
#include "filesysservice.h"
#include "kcodeeditor.h"
#include "messageboxrecorder.h"
#include "recipecode.h"
#include "recipemacrowrapper.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "screenpages.h"
#include "waituntil.h"
#include "whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The numbers are the group ids of the project below; the tests use 9 as an id that no group has.
enum Group { Axes = 1, Numbers = 2, NoRecipes = 3 };

// Builds one recipe group as project JSON. The three lists of a field's data run in parallel:
// names.at(i), tags.at(i) and the i-th value of each recipe belong together.
QJsonObject group(int id, const QStringList &names, const QStringList &tags, const QList<QJsonArray> &values)
{
    QJsonArray fields;
    for (int i = 0; i < names.size(); ++i)
        fields.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}, {"tag", tags.at(i)}});
    QJsonArray rows;
    for (int i = 0; i < values.size(); ++i)
        rows.append(QJsonObject{{"id", 10 + i}, {"name", QStringLiteral("R%1").arg(i)}, {"values", values.at(i)}});
    return QJsonObject{{"id", id}, {"name", QStringLiteral("G%1").arg(id)}, {"fields", fields}, {"recipes", rows}};
}

// Each test gets its own recipe project, storage with a stick plugged in, and a page with one
// editor.
class CodeEditorActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes the test body be skipped, so the tests can rely on the
        // recipe service and the stick.
        ASSERT_TRUE(recipes.isValid()) << qPrintable(recipes.error());
        ASSERT_TRUE(RecipeService::instance() && RecipeService::isInit());
        ASSERT_TRUE(storage.isValid());
        usb = storage.plugUsb();
        MessageBoxRecorder::clear();
        editor = new KCodeEditor(&page);
        editor->setObjectName("Editor1");
        // The processor searches only the current main screen page, so without this line every
        // action would be refused.
        hmiSetCurrentMainScreenPage(&page);
    }
    void TearDown() override
    {
        // Comes first, because the page is a member and goes away after this function; the global
        // pointer must not outlive it.
        hmiSetCurrentMainScreenPage(nullptr);
        RecipeMacroWrapper::drop();
        FileSysService::drop();
    }

    void run(const QString &action, QMap<QString, QVariant> parameters, const QString &name = "Editor1")
    {
        // The name always comes from the last argument; an Objectname in `parameters` would be
        // replaced.
        parameters.insert("Objectname", name);
        CodeEditorControlKActionProcessor::instance()->process(action, parameters, QString());
    }

    // Axes holds a partly empty recipe, then two empty ones, then a filled one that the code must
    // not reach. Numbers uses number tags, where 0 is a value and not an empty field.
    RecipeServiceProject recipes{
        true,
        {group(Axes, {"X", "Y"}, {"text8", "text8"},
               {QJsonArray{"10", "5"}, QJsonArray{"", "7"}, QJsonArray{"", ""}, QJsonArray{"", ""}, QJsonArray{"1", "1"}}),
         group(Numbers, {"S", "F"}, {"d100", "f120"}, {QJsonArray{1200, 0.5}, QJsonArray{0, 2.25}}),
         group(NoRecipes, {"X"}, {"text8"}, {})}};
    FakeStorage storage;
    QString usb;
    QWidget page;
    KCodeEditor *editor = nullptr;
};

// Clearing makes the search visible: the text disappears only if the name led to this editor. The
// outcome is checked along with it, Done when found and Refused when not.
TEST_F(CodeEditorActions, FindsTheEditorByItsNameOrTheNamesMiddlePiece)
{
    const struct {
        const char *name;
        bool found;
    } cases[] = {{"Editor1", true}, {"Main/Editor1", true}, {"Main/Editor1/x", true}, {"Editor2", false},
                 {"", false}, {"/Main/Editor1", false}};
    for (const auto &c : cases) {
        editor->setPlainText("X1");
        run("Code_Editor_Clear", {}, c.name);
        EXPECT_EQ(editor->toPlainText().isEmpty(), c.found) << c.name;
        EXPECT_EQ(CodeEditorControlKActionProcessor::instance()->lastOutcome(),
                  c.found ? KActionProcessor::Outcome::Done : KActionProcessor::Outcome::Refused)
            << c.name;
    }
}

TEST_F(CodeEditorActions, EditsUndoRedoAndKeys)
{
    run("Code_Editor_SendKey", {{"KeyValue", int(Qt::Key_G)}});
    run("Code_Editor_SendKey", {{"KeyValue", int(Qt::Key_1)}});
    EXPECT_EQ(editor->toPlainText(), "G1");
    // The two keys were typed one after the other and form a single undo step, so one undo empties
    // the editor.
    run("Code_Editor_Undo", {});
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    run("Code_Editor_Redo", {});
    EXPECT_EQ(editor->toPlainText(), "G1");
    // Listed, and nothing here.
    EXPECT_TRUE(CodeEditorControlKActionProcessor::instance()->isSupportKAction("FileSystem_Dialog_Show"));
    run("FileSystem_Dialog_Show", {});
    EXPECT_EQ(editor->toPlainText(), "G1");
    EXPECT_EQ(CodeEditorControlKActionProcessor::instance()->lastOutcome(), KActionProcessor::Outcome::Refused);
    // Shows that the refusal before does not stick: the next action that finds its editor is Done
    // again.
    run("Code_Editor_Undo", {});
    EXPECT_EQ(CodeEditorControlKActionProcessor::instance()->lastOutcome(), KActionProcessor::Outcome::Done);
    run("Code_Editor_Redo", {});
}

TEST_F(CodeEditorActions, SavesToTheStickAndOpensTheFileAgain)
{
    editor->setPlainText("O12(PART)\nG01 X10\n");
    // Set up before the action runs, because the save waits for its dialog to close and this code
    // has to work the dialog meanwhile.
    whenShown<DriveSelectExportDialog>([](DriveSelectExportDialog *dialog) {
        dialog->findChild<QLineEdit *>("lineEditFileName")->setText("part12");
        dialog->myaccept();
    });
    run("Code_Editor_SaveFile", {});
    // The name typed was "part12"; the folder and the ending are added on the way.
    const QString saved = usb + "/KExport_Data/part12.txt";
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(saved);
    EXPECT_EQ(file.readAll(), "O12(PART)\nG01 X10\n");

    // Emptied first, so the text compared at the end can only have come from the file.
    run("Code_Editor_Clear", {});
    whenShown<DriveSelectImportDialog>([saved](DriveSelectImportDialog *dialog) {
        auto *tree = dialog->findChild<QTreeView *>("treeWidget");
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        const QString folder = QFileInfo(saved).path();
        tree->setRootIndex(model->index(folder));
        // QFileSystemModel reads folders in the background, so the file has no usable row until
        // loading is done.
        waitUntil([&] { return model->index(saved).isValid() && model->rowCount(model->index(folder)) > 0; });
        const QModelIndex index = model->index(saved);
        // Setting the current index does not emit clicked(), so the signal is sent by hand to act
        // like a tap on the file.
        tree->setCurrentIndex(index);
        emit tree->clicked(index);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    run("Code_Editor_OpenFile", {});
    EXPECT_EQ(editor->toPlainText(), "O12(PART)\nG01 X10\n");
}

// Two ways to end without a file: an empty editor gets a message and no dialog, and a rejected
// dialog returns an empty path, which leaves the text as it was.
TEST_F(CodeEditorActions, SavingNothingSaysSoAndACancelledDialogChangesNothing)
{
    run("Code_Editor_SaveFile", {});
    // Stops the test if the count differs, since at(0) needs an entry.
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().at(0).title, "Empty content!");

    editor->setPlainText("X1");
    whenShown<DriveSelectImportDialog>([](DriveSelectImportDialog *dialog) { dialog->reject(); });
    run("Code_Editor_OpenFile", {});
    EXPECT_EQ(editor->toPlainText(), "X1");
}

// The whole way from the project's recipes to the editor. In Axes the second recipe has no X and
// takes 10 from the first, giving X10Y7; the third is skipped, the fourth ends the code, and the
// last recipe's X1Y1 never appears.
TEST_F(CodeEditorActions, RecipesBecomeLinesOfCode)
{
    const struct {
        int group;
        const char *code;
    } cases[] = {
        // Empty fields take the earlier recipe's value; the second empty
        // recipe in a row ends the code.
        {Axes, "X10Y5\nX10Y7\n"},
        // Number fields as their tags show them.
        {Numbers, "S1200F0.5\nS0F2.25\n"},
        {NoRecipes, ""},
    };
    for (const auto &c : cases) {
        // The old text shows the difference between a group without recipes, which empties the
        // editor, and an unknown group, which leaves "kept" in place.
        editor->setPlainText("kept");
        run("CODE_EDITOR_RCP2CODE", {{"Recipe Group", c.group}});
        EXPECT_EQ(editor->toPlainText(), c.code) << c.group;
    }
    // A group the service does not hold leaves the text.
    editor->setPlainText("kept");
    run("CODE_EDITOR_RCP2CODE", {{"Recipe Group", 9}});
    EXPECT_EQ(editor->toPlainText(), "kept");
}

// The rules on plain lists with two fields. One empty recipe at the start is only skipped, so X1Y2
// still follows. In the third case the first recipe has no earlier Y to take, so the name Y is
// left out too and the line is just X1.
TEST(RecipeCode, LinesFollowTheEmptyFieldRules)
{
    const struct {
        QList<QString> values;
        const char *code;
    } cases[] = {
        {{"10", "5", "", "7", "", "", "", "", "1", "1"}, "X10Y5\nX10Y7\n"},
        {{"", "", "1", "2"}, "X1Y2\n"},
        {{"1", "", "", "2"}, "X1\nX1Y2\n"},
        {{"", "", "", ""}, ""},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecipeCode::lines(2, {"X", "Y"}, c.values), c.code);
}

// Three fields but one name: the second and third values follow without a name, and the next
// recipe still starts at the fourth value.
TEST(RecipeCode, AFieldWithoutANameKeepsItsPlaceInTheRecipe)
{
    EXPECT_EQ(RecipeCode::lines(3, {"X"}, {"1", "2", "3", "4", "5", "6"}), "X123\nX456\n");
}

} // namespace
