// The recipe dialogs on the compiled "recipe.db" of a fixture project: OK
// keeps the dialog's edits, Cancel and any other close take them back in
// the file and the caches while the writes of others made meanwhile stay,
// view mode, the light and writer dialogs, and the layouts per panel.
#include "messageboxrecorder.h"
#include "recipeeditjournal.h"
#include "recipeschema.h"
#include "reciperuntimetesting.h"
#include "recipevaluetable.h"
#include "runtimerecipevalueconfigdialog.h"
#include "runtimerecipevalueconfigdialoglite.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

// Drives the dialogs as an operator would, by button clicks, table presses and confirmed keyboard
// texts, and then compares the recipes in the file with those in the service's cache. Edits come
// from two sides: typeOnKeypad stands for the dialog's own entry, otherWriter for anyone else
// storing a value at the same time. Both work on a second thread and have finished when they
// return, so each test has a fixed order of writes. The tests use two groups, one small enough to
// check by value and one long enough to page through.
enum Group { Mixes = 1, Many = 2 };

// Mixes has recipes 10, 20 and 30, whose first fields hold 20, 50 and 90, stored as 1400, 3200 and
// 5A00. Many has recipes 10 to 160 with two fields each.
QJsonArray project()
{
    return {mixesGroup(Mixes), manyGroup(Many, {"d100", "d101"})};
}

// A 16-bit number as the recipe stores it.
QByteArray word(quint16 value)
{
    // Low byte first: 123 is 0x007B and becomes 7B 00, 321 is 0x0141 and becomes 41 01.
    return QByteArray(1, char(value & 0xff)) + char(value >> 8);
}

// Blocks until the work is done, so lambdas may capture locals by reference. The caller's event
// loop stands still meanwhile: work that waited for the calling thread would never end.
void onOtherThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}

// Answers message boxes with Yes, so that deletions go through, and sets the answer back to Ok
// afterwards, because it is set through static functions and would carry over to other tests.
class RecipeDialogTest : public RecipeScreenTest
{
protected:
    RecipeDialogTest()
        : RecipeScreenTest(project())
    {
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecipeScreenTest::SetUp());
        MessageBoxRecorder::setAnswer(QMessageBox::Yes);
    }
    void TearDown() override
    {
        MessageBoxRecorder::setAnswer(QMessageBox::Ok);
        RecipeScreenTest::TearDown();
    }

    std::unique_ptr<RuntimeRecipeValueConfigDialog> dialog(bool editMode = true, QSize panel = QSize(800, 480))
    {
        auto made = std::make_unique<RuntimeRecipeValueConfigDialog>(m_service, &m_processor, panel, editMode);
        // The unique_ptr owns the dialog; if closing deleted it as well, it would be destroyed
        // twice.
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->show();
        return made;
    }
    // What the keypad does with a value typed for a field of a recipe of
    // the first group: a write through the recipe tag that leaves the
    // screens alone, on the thread of the recipe tags.
    void typeOnKeypad(int recipe, int field, const QByteArray &bytes)
    {
        // The address names the field and auxValue the recipe: field 0 of recipe 10 is
        // "R>0_0#noUpdateObserver" with auxValue 10.
        const CommunicatorCommand command = recipeCommand(QStringLiteral("R>0_%1#noUpdateObserver").arg(field), recipe);
        onOtherThread([&] { ASSERT_TRUE(m_processor.write(&command, bytes)); });
        // Delivers what the write has queued for the GUI thread; the tests read the table's text
        // right after this call.
        QCoreApplication::processEvents();
    }
    // A macro or a read from the device storing a value meanwhile.
    void otherWriter(int group, int recipe, int field, const QByteArray &bytes)
    {
        // Goes straight to the service and not through a recipe tag, which is what sets this write
        // apart from the dialog's own.
        onOtherThread([&] { ASSERT_TRUE(m_service->updateRecipeFieldValue(group, recipe, field, bytes, true)); });
    }
    // A field's value in the file and in the service's cache, as hex digits.
    QString value(int group, int recipe, int field) const
    {
        QVariant cached;
        m_service->getRecipeFieldValue(group, recipe, field, cached);
        return stored(group, recipe, field + 1) + "/" + QString::fromLatin1(cached.toByteArray().toHex().toUpper());
    }
    // The ids come in the order of the file's table, which need not be the display order: 10,20,40
    // here can be 10,40,20 on the screen.
    QString idsInFile(int group) const
    {
        return sqlite3(m_project.recipeFile(), QStringLiteral("select group_concat(rcpID) from Value_%1;").arg(group));
    }
    static QPushButton *button(QWidget &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }
    // Column 0 holds the row's check box. A click toggles it, so a second call for the same row
    // takes the check away.
    static void check(RecipeValueTable &table, int row)
    {
        qobject_cast<QCheckBox *>(table.cellWidget(row, 0))->click();
    }

    NamingKeyboard m_keyboard;
};

} // namespace

// Cancel has to undo by value, not by restoring whole recipes or the file. Recipe 10 goes from 123
// back to 20 (1400). In recipe 30 the dialog's 111 was already overwritten by 77, so 77 (4D00)
// stays.
TEST_F(RecipeDialogTest, CancelTakesBackTheDialogsValuesAndKeepsTheOtherWriters)
{
    auto shown = dialog();
    QSignalSpy closing(shown.get(), &RecipeEditDialog::closeWidget);
    QSignalSpy refreshed(shown.get(), &RecipeEditDialog::updateRecipeSelectorsAndObserverForAllRcpGrp);

    typeOnKeypad(10, 0, word(123));
    // Column 2 is the first field, after the check box and the recipe's name.
    EXPECT_EQ(shown->table()->item(0, 2)->text(), "123") << "the table shows what was typed";
    otherWriter(Mixes, 20, 0, word(99));  // another recipe
    typeOnKeypad(30, 0, word(111));
    otherWriter(Mixes, 30, 0, word(77));  // the same value, later
    otherWriter(Many, 10, 1, word(5));    // another group
    EXPECT_EQ(value(Mixes, 10, 0), "7B00/7B00");

    button(*shown, "pushButtonCancel")->click();
    EXPECT_EQ(value(Mixes, 10, 0), "1400/1400") << "the dialog's own value is back";
    EXPECT_EQ(value(Mixes, 20, 0), "6300/6300") << "a write of another recipe stays";
    EXPECT_EQ(value(Mixes, 30, 0), "4D00/4D00") << "a later write of the same value stays";
    EXPECT_EQ(value(Many, 10, 1), "0500/0500");
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.first().first().value<QObject *>(), shown.get());
    ASSERT_EQ(refreshed.count(), 1);
    // Many was written to as well, but not by the dialog, so only Mixes is announced.
    EXPECT_EQ(refreshed.first().first().value<QList<int>>(), QList<int>({Mixes}));
}

// The journal is on disk while the dialog is open: a power cut before OK
// or Cancel leaves it, and the next start takes the dialog's edits back
// (here the journal is put back after OK, as the cut would have left it).
TEST_F(RecipeDialogTest, EditsLeftUnconfirmedByAPowerCutAreTakenBackAtTheNextStart)
{
    const QString journal = RecipeEditJournal::filePath(m_service);
    EXPECT_EQ(QFileInfo(journal).absolutePath(), QFileInfo(m_project.recipeFile()).absolutePath());
    auto shown = dialog();
    typeOnKeypad(10, 0, word(123));
    otherWriter(Mixes, 20, 0, word(99));
    typeOnKeypad(30, 0, word(111));
    otherWriter(Mixes, 30, 0, word(77));
    ASSERT_TRUE(QFileInfo::exists(journal));
    const QString cut = journal + ".cut";
    // The copy is taken now because OK removes the journal. OK also leaves 123 in the file, so
    // putting the copy back gives the state a power cut would leave: edited values beside an
    // unconfirmed journal.
    ASSERT_TRUE(QFile::copy(journal, cut));
    button(*shown, "pushButtonOK")->click();
    EXPECT_FALSE(QFileInfo::exists(journal)) << "OK confirms the edits";
    EXPECT_EQ(value(Mixes, 10, 0), "7B00/7B00");
    EXPECT_TRUE(RecipeEditJournal::rollBackUnconfirmed(m_service)) << "no journal: nothing to do";
    EXPECT_EQ(value(Mixes, 10, 0), "7B00/7B00");

    ASSERT_TRUE(QFile::rename(cut, journal));
    // The same rule as for Cancel: 123 is still the dialog's value and is undone, while the 77
    // that replaced its 111 is not.
    EXPECT_TRUE(RecipeEditJournal::rollBackUnconfirmed(m_service));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(value(Mixes, 10, 0), "1400/1400") << "the unconfirmed value is back";
    EXPECT_EQ(value(Mixes, 20, 0), "6300/6300") << "a write of another recipe stays";
    EXPECT_EQ(value(Mixes, 30, 0), "4D00/4D00") << "a later write of the same value stays";

    // A damaged journal is removed; what could be read of it is undone.
    QFile damaged(journal);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x01\x02");
    damaged.close();
    // Two bytes are no usable journal. The return value is left unchecked here; what counts is
    // that the file goes away and the recipes keep their values.
    RecipeEditJournal::rollBackUnconfirmed(m_service);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(value(Mixes, 10, 0), "1400/1400");
}

// Runs twice on the same project, so the second round also depends on the first having restored
// everything. Each round renames recipe 10, inserts one before 20 and deletes 30.
TEST_F(RecipeDialogTest, CancelAndClosingBringBackDeletedInsertedAndRenamedRecipes)
{
    for (const bool byCancel : {true, false}) {
        SCOPED_TRACE(byCancel ? "Cancel" : "closed otherwise");
        auto shown = dialog();
        RecipeValueTable *table = shown->table();
        emit table->itemPressed(table->item(0, 1));
        m_keyboard.confirm("Slow mix");
        check(*table, 1);
        button(*shown, "pushButtonInsert")->click();
        m_keyboard.confirm("Between");
        // The event loop disposes of the cells the insert replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The new recipe gets id 40 and stands before the checked recipe 20.
        EXPECT_EQ(m_service->getRecipeItemIDList(Mixes), QList<int>({10, 40, 20, 30}));
        table = shown->table();
        // Row 3 is recipe 30 in the order 10, 40, 20, 30. The count of one below shows that the
        // check made before the insert is gone.
        check(*table, 3);
        EXPECT_EQ(table->selectedRowCount(), 1);
        EXPECT_EQ(table->recipeIdOfRow(3), 30);
        button(*shown, "pushButtonDelete")->click();
        EXPECT_EQ(MessageBoxRecorder::requests().last().text, "Delete the selected recipes?");
        EXPECT_EQ(idsInFile(Mixes), "10,20,40");
        // Raw bytes for the third field, 01 repeated in the first round and 02 in the second, so
        // that a value left over from the first cannot pass for the second.
        const QByteArray meanwhile(8, char(byCancel ? 1 : 2));
        otherWriter(Mixes, 20, 2, meanwhile);

        if (byCancel)
            button(*shown, "pushButtonCancel")->click();
        // In the second round this is the only way the dialog ends, and destroying it must undo
        // the edits. After Cancel it must change nothing more.
        shown.reset();
        EXPECT_EQ(m_service->getRecipeItemIDList(Mixes), QList<int>({10, 20, 30}));
        EXPECT_EQ(m_service->getRecipeItemListDataCache(0, Mixes), QStringList({"R10", "R20", "R30"}));
        // A service loaded anew from the file shows that the names were restored there too and not
        // just in the cache.
        EXPECT_EQ(reloadFromFile()->getRecipeItemListDataCache(0, Mixes), QStringList({"R10", "R20", "R30"}));
        EXPECT_EQ(idsInFile(Mixes), "10,20,30");
        EXPECT_EQ(value(Mixes, 30, 0), "5A00/5A00") << "the deleted recipe's values";
        const QString hex = QString::fromLatin1(meanwhile.toHex().toUpper());
        EXPECT_EQ(value(Mixes, 20, 2), hex + "/" + hex) << "the other writer's value stays";
    }
}

// Once OK has confirmed the edits, destroying the dialog must not take them back, which is why it
// is reset before the values are compared.
TEST_F(RecipeDialogTest, OkKeepsTheEdits)
{
    auto shown = dialog();
    QSignalSpy refreshed(shown.get(), &RecipeEditDialog::updateRecipeSelectorsAndObserverForAllRcpGrp);
    typeOnKeypad(20, 0, word(66));
    otherWriter(Mixes, 30, 0, word(88));
    RecipeValueTable *table = shown->table();
    // The last row is the append row: a name confirmed on it creates a recipe, here with id 40.
    emit table->itemPressed(table->item(table->rowCount() - 1, 1));
    m_keyboard.confirm("Extra");
    button(*shown, "pushButtonOK")->click();
    shown.reset();
    EXPECT_EQ(value(Mixes, 20, 0), "4200/4200");
    EXPECT_EQ(value(Mixes, 30, 0), "5800/5800") << "the other writer's value";
    EXPECT_EQ(idsInFile(Mixes), "10,20,30,40");
    EXPECT_EQ(m_service->getRecipeItemListDataCache(0, Mixes).last(), "Extra");
    EXPECT_EQ(refreshed.count(), 1);

    auto unchanged = dialog();
    QSignalSpy nothing(unchanged.get(), &RecipeEditDialog::updateRecipeSelectorsAndObserverForAllRcpGrp);
    button(*unchanged, "pushButtonOK")->click();
    EXPECT_EQ(nothing.count(), 0) << "no change, no group to refresh";
}

// Rows can still be checked in view mode, but that must not enable any operation. One row is
// checked before the buttons are examined, because in edit mode a single checked row enables them.
TEST_F(RecipeDialogTest, ViewModeChangesNothing)
{
    auto shown = dialog(false);
    EXPECT_EQ(shown->findChild<QGroupBox *>("groupBox")->title(), "Edit Recipe Value (View Mode)");
    RecipeValueTable *table = shown->table();
    emit table->itemPressed(table->item(0, 2));
    emit table->itemPressed(table->item(0, 1));
    EXPECT_TRUE(m_keyboard.requests().isEmpty()) << "no keypad, no keyboard";
    // Three recipes and the append row, which exists but is hidden.
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_TRUE(table->isRowHidden(3)) << "no append row";
    check(*table, 0);
    EXPECT_EQ(table->selectedRowCount(), 1);
    for (const char *name : {"pushButtonDelete", "pushButtonWritePLC", "pushButtonInsert", "pushButtonReadPLC",
                             "pushButtonImport", "pushButtonExport"})
        EXPECT_FALSE(button(*shown, name)->isEnabled()) << name;
    EXPECT_TRUE(button(*shown, "pushButtonOK")->isEnabled());
    EXPECT_TRUE(button(*shown, "pushButtonCancel")->isEnabled());
}

TEST_F(RecipeDialogTest, TheCheckedRecipesChooseTheOperations)
{
    auto shown = dialog();
    EXPECT_EQ(shown->findChild<QGroupBox *>("groupBox")->title(), "Edit Recipe Value (Edit Mode)");
    const QStringList all{"pushButtonExport", "pushButtonInsert", "pushButtonReadPLC", "pushButtonWritePLC",
                          "pushButtonDelete"};
    // Number of checked rows and the buttons it enables: none for 0, all five for 1, and only
    // export and delete for 2, since the others work on a single recipe.
    const QList<QPair<int, QStringList>> cases{{0, {}}, {1, all}, {2, {"pushButtonExport", "pushButtonDelete"}}};
    for (const auto &c : cases) {
        // check() toggles, so checks left from the case before would be turned off instead of on.
        shown->table()->selectAll(false);
        for (int row = 0; row < c.first; ++row)
            check(*shown->table(), row);
        for (const QString &name : all)
            EXPECT_EQ(button(*shown, qPrintable(name))->isEnabled(), c.second.contains(name))
                << c.first << " checked: " << qPrintable(name);
    }
}

TEST_F(RecipeDialogTest, TheLayoutFollowsThePanel)
{
    struct Panel
    {
        QSize size;
        bool ownRows;  // export/import and OK/Cancel in rows of their own
        int tableHeight;  // at least
    };
    // Only the 800 wide panel lets the two button groups share rows with other controls. The
    // 640x480 panel is landscape too and still gives them rows of their own.
    const QList<Panel> panels{{QSize(800, 480), false, 250}, {QSize(480, 800), true, 450},
                              {QSize(640, 480), true, 160}, {QSize(480, 272), true, 30}};
    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.size.width());
        auto shown = dialog(true, panel.size);
        EXPECT_EQ(shown->size(), panel.size);
        auto *rows = shown->findChild<QVBoxLayout *>("verticalLayout_2");
        ASSERT_NE(rows, nullptr);
        QWidget *files = shown->findChild<QWidget *>("containerExportImport");
        QWidget *closing = shown->findChild<QWidget *>("containerOkCancel");
        // With rows of their own, export/import comes second and OK/Cancel last; on the wide panel
        // neither may hold that place.
        EXPECT_EQ(rows->indexOf(files) == 1, panel.ownRows);
        EXPECT_EQ(rows->indexOf(closing) == rows->count() - 1, panel.ownRows);
        for (const char *name : {"pushButtonOK", "pushButtonCancel", "pushButtonReadPLC", "pushButtonImport"}) {
            QWidget *control = button(*shown, name);
            // The buttons sit in nested containers, so their position is mapped to the dialog
            // before it is compared with the dialog's area.
            EXPECT_TRUE(shown->rect().contains(QRect(control->mapTo(shown.get(), QPoint()), control->size())))
                << name << " lies within the panel";
        }
        EXPECT_EQ(button(*shown, "pushButtonOK")->height(), 50);
        EXPECT_GE(shown->table()->height(), panel.tableHeight);
    }
}

TEST_F(RecipeDialogTest, PagesShowInThePageControls)
{
    auto shown = dialog();
    auto *groups = shown->findChild<QComboBox *>("comboBoxRecipeGroupNameSelect");
    EXPECT_EQ(groups->count(), 2);
    groups->setCurrentIndex(1);  // "Many": 16 recipes, 7 rows a page
    auto *rows = shown->findChild<QSpinBox *>("spinBoxVPageIndex");
    // Pages count from 0: 16 recipes at 7 rows a page need three pages, 0 to 2, so the last index
    // and the suffix are both 2.
    EXPECT_EQ(rows->maximum(), 2);
    EXPECT_EQ(rows->suffix(), "/2");
    EXPECT_EQ(shown->findChild<QLabel *>("labelRecipeGroupNum")->text(), "16");
    QPushButton *up = button(*shown, "pushButtonUpPage");
    QPushButton *down = button(*shown, "pushButtonDownPage");
    EXPECT_FALSE(up->isEnabled());
    down->click();
    down->click();
    EXPECT_EQ(rows->value(), 2);
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(up->isEnabled());
    // Typing a page number has to turn the table and update the buttons just as the page buttons
    // do.
    rows->setValue(0);
    EXPECT_EQ(shown->table()->currentVerticalPage(), 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_FALSE(button(*shown, "pushButtonRightPage")->isEnabled()) << "two fields fit one page";
}

// Follows one recipe through typing, deletion and Cancel, which has to undo both steps: the recipe
// returns, and with its original value instead of the typed 321.
TEST_F(RecipeDialogTest, TheLightDialogEditsOneRecipeUntilOkOrCancel)
{
    auto shown = std::make_unique<RuntimeRecipeValueConfigDialogLite>(m_service, &m_processor, Mixes, false);
    shown->setAttribute(Qt::WA_DeleteOnClose, false);
    shown->show();
    EXPECT_EQ(shown->size(), QSize(272, 466));
    QTableWidget *table = shown->valueTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Field Name");
    // Each row is a field of the chosen recipe, so row 1 is the name field; "slow" belongs to
    // recipe 10.
    EXPECT_EQ(table->item(1, 1)->text(), "slow");
    const int recipe = shown->recipeId();

    emit table->itemPressed(table->item(0, 0));
    EXPECT_TRUE(m_keyboard.requests().isEmpty()) << "a name opens nothing";
    emit table->itemPressed(table->item(0, 1));
    ASSERT_EQ(m_keyboard.requests().size(), 1);
    const QMap<int, QMap<int, QVariant>> fields = m_service->getRecipeFieldDataMapDataCache(Mixes);
    // The keypad is asked for the recipe tag, not for the device tag the field is bound to.
    EXPECT_EQ(m_keyboard.requests().first().info.value("tagID").toInt(), fields.first().value(RcpTagIDIndex).toInt());
    EXPECT_EQ(m_keyboard.requests().first().info.value("rcpID").toInt(), recipe);

    // Taken before the first edit, to compare with after Cancel.
    const QString before = value(Mixes, recipe, 0);
    typeOnKeypad(recipe, 0, word(321));
    EXPECT_EQ(shown->valueTable()->item(0, 1)->text(), "321");
    button(*shown, "pushButtonDelete")->click();
    EXPECT_EQ(MessageBoxRecorder::requests().last().text, "Delete the recipe?");
    EXPECT_FALSE(m_service->getRecipeItemIDList(Mixes).contains(recipe));
    EXPECT_NE(shown->recipeId(), recipe) << "the selector shows another recipe";

    button(*shown, "pushButtonCancel")->click();
    EXPECT_EQ(idsInFile(Mixes), "10,20,30");
    EXPECT_EQ(value(Mixes, recipe, 0), before);
}

TEST_F(RecipeDialogTest, TheProcessorOpensEachDialogAsItsActionSays)
{
    m_processor.setPanelSize(QSize(800, 600));
    QSignalSpy opened(&m_processor, &RecipeRuntimeProcessor::addGlobalsWidget);
    m_processor.process("RcpManage", {{"EditMode", false}}, "2");
    // Without an "EditMode" parameter the dialog opens in edit mode.
    m_processor.process("RcpManage", {}, "2");
    m_processor.process("RcpManageLite", {{"Recipe Group", Mixes}}, "2");
    m_processor.process("RcpWriter", {{"Recipe Group", Mixes}}, "2");
    ASSERT_EQ(opened.count(), 4);
    // The signal hands out bare pointers, so the test takes ownership. As locals, the dialogs are
    // destroyed before the fixture's processor, which they use.
    std::vector<std::unique_ptr<QWidget>> dialogs;
    for (const QList<QVariant> &signal : opened)
        dialogs.emplace_back(signal.first().value<QWidget *>());
    auto *view = qobject_cast<RuntimeRecipeValueConfigDialog *>(dialogs[0].get());
    auto *edit = qobject_cast<RuntimeRecipeValueConfigDialog *>(dialogs[1].get());
    ASSERT_TRUE(view && edit);
    EXPECT_FALSE(view->editMode());
    EXPECT_TRUE(edit->editMode());
    EXPECT_EQ(view->size(), QSize(800, 600));
    EXPECT_EQ(dialogs[2]->size(), QSize(272, 600)) << "as tall as the panel";
    // 180 tall, unless its rows need more (the selector's two boxes).
    EXPECT_EQ(dialogs[3]->width(), 272);
    EXPECT_EQ(dialogs[3]->height(), qMax(180, dialogs[3]->minimumSizeHint().height()));
    EXPECT_EQ(dialogs[3]->windowTitle(), "Recipe Selector");
    // isVisibleTo asks whether a widget would show together with its dialog, which works although
    // these dialogs are never shown. OK stays in the hidden value box, while the write and cancel
    // buttons have moved out of it.
    EXPECT_FALSE(dialogs[3]->findChild<QWidget *>("groupBoxValueTable")->isVisibleTo(dialogs[3].get()));
    EXPECT_TRUE(button(*dialogs[3], "pushButtonWritePLC")->isVisibleTo(dialogs[3].get()));
    EXPECT_TRUE(button(*dialogs[3], "pushButtonCancel")->isVisibleTo(dialogs[3].get()));
    EXPECT_FALSE(button(*dialogs[3], "pushButtonOK")->isVisibleTo(dialogs[3].get()));
}
