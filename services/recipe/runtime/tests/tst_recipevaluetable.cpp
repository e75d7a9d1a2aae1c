// The recipe value table on the compiled "recipe.db" of a fixture project:
// pages per panel size, cells made per page, values shown through the tag
// bound to their field, the keyboard requests and their answers, and the
// edits that land in the database.
#include "messageboxrecorder.h"
#include "recipevaluetable.h"
#include "reciperuntimetesting.h"
#include "recipeschema.h"
#include "recordinginputcontext.h"
#include "tagsystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

// The values are the group ids given to the service, and they also end the names of the value
// tables queried below, Value_1 and Value_2.
enum Group { Mixes = 1, Many = 2 };

QJsonArray project()
{
    // Many has six fields on only three tags, so each tag is bound to two fields.
    return {mixesGroup(Mixes), manyGroup(Many, {"d100", "d101", "d102", "d100", "d101", "d102"})};
}

class RecipeValueTableTest : public RecipeScreenTest
{
protected:
    RecipeValueTableTest()
        : RecipeScreenTest(project())
    {
    }

    // The panel size also decides how many rows and fields make a page, so a test picks its paging
    // through it. The page arguments count from zero.
    std::unique_ptr<RecipeValueTable> table(int group, QSize panel = QSize(800, 480), const QString &filter = QString(),
                                            int horizontalPage = 0, int verticalPage = 0)
    {
        auto made = std::make_unique<RecipeValueTable>(m_service, &m_processor, group, 1, nullptr, 0, panel, false,
                                                       filter, horizontalPage, verticalPage);
        made->resize(panel);
        made->show();
        return made;
    }
    // Emits the signal directly, so no mouse position or visible cell is needed. ASSERT_NE needs a
    // function returning void and leaves only this helper: after a missing cell the calling test
    // still runs on.
    static void press(RecipeValueTable &table, int row, int column)
    {
        QTableWidgetItem *item = table.item(row, column);
        ASSERT_NE(item, nullptr);
        emit table.itemPressed(item);
    }
    // Title and text are joined so that one comparison checks both; with no box recorded the
    // result is empty.
    QString lastBox() const
    {
        const auto boxes = MessageBoxRecorder::requests();
        return boxes.isEmpty() ? QString() : boxes.last().title + " / " + boxes.last().text;
    }

    // A member of the fixture, so each test starts with its own keyboard, and it outlives the
    // tables that are local to the test body.
    NamingKeyboard m_keyboard;
};

} // namespace

TEST(RecipeValueTablePages, RowsAndFieldColumnsPerPanelSize)
{
    // Each pair is the panel size, then the page as width for field columns and height for recipe
    // rows: 480x800 gives 2 fields by 15 rows. A larger panel need not get a larger page, as
    // 600x1024 has the same 5 by 7 as 800x480.
    const QList<QPair<QSize, QSize>> cases{{{800, 480}, {5, 7}},   {{480, 800}, {2, 15}}, {{800, 1280}, {5, 25}},
                                           {{1280, 800}, {10, 15}}, {{480, 272}, {5, 7}},  {{600, 1024}, {5, 7}}};
    for (const auto &c : cases)
        EXPECT_EQ(RecipeValueTable::pageSizeFor(c.first), c.second) << c.first.width() << "x" << c.first.height();
}

TEST_F(RecipeValueTableTest, CellsAreMadeOnlyForThePageShown)
{
    auto shown = table(Many, QSize(480, 800));  // 15 rows, 2 fields a page
    EXPECT_EQ(shown->totalVerticalPages(), 2) << "16 recipes";
    EXPECT_EQ(shown->totalHorizontalPages(), 3) << "6 fields";
    EXPECT_EQ(shown->rowCount(), 17) << "with the append row";
    // The check box and name columns come before the six fields, so field n stands in column n +
    // 2.
    EXPECT_EQ(shown->columnCount(), 8);
    EXPECT_EQ(shown->item(0, 2)->text(), "1");
    EXPECT_EQ(shown->item(0, 4), nullptr) << "the next field page is not made yet";
    EXPECT_EQ(shown->item(15, 1), nullptr) << "the next row page is not made yet";
    EXPECT_FALSE(shown->isRowHidden(16)) << "the append row";
    EXPECT_EQ(shown->item(16, 1)->text(), ".....");
    EXPECT_EQ(shown->verticalHeaderItem(16)->text(), "...");

    // The flag tells whether a further page follows in the direction of the move. Going down
    // reaches page 1 of 0 to 1, so it is false; going right reaches page 1 of 0 to 2, so it is
    // true.
    bool more = false;
    EXPECT_FALSE(shown->upPage(more));
    EXPECT_TRUE(shown->downPage(more));
    EXPECT_FALSE(more);
    EXPECT_EQ(shown->item(15, 1)->text(), "R160");
    EXPECT_TRUE(shown->isRowHidden(0));
    EXPECT_FALSE(shown->isRowHidden(15));
    EXPECT_TRUE(shown->rightPage(more));
    EXPECT_TRUE(more);
    EXPECT_TRUE(shown->isColumnHidden(2));
    // This cell lies on the second row page and the second field page, so it is there only after
    // both moves.
    EXPECT_EQ(shown->item(15, 4)->text(), "16");

    auto last = table(Many, QSize(480, 800), QString(), 9, 9);
    EXPECT_EQ(last->currentVerticalPage(), 1) << "pages past the totals show the last";
    EXPECT_EQ(last->currentHorizontalPage(), 2);
}

TEST_F(RecipeValueTableTest, ValuesShowAsTheirBoundTagReadsThem)
{
    auto shown = table(Mixes);
    EXPECT_EQ(shown->horizontalHeaderItem(1)->text(), "Recipe Name");
    EXPECT_EQ(shown->item(1, 2)->text(), "50");
    EXPECT_EQ(shown->item(1, 3)->text(), "medium");
    EXPECT_EQ(shown->item(1, 4)->text(), "0.5");
    // The cell carries the id of the tag bound to the field, while a key press must ask with the
    // recipe's own tag, as the next test checks.
    EXPECT_EQ(shown->item(1, 2)->data(Qt::UserRole).toInt(), TagSystem::instance()->getIdByTagName("d100"));

    auto filtered = table(Mixes, QSize(800, 480), "3");
    // Only R30 has a 3 in its name, so it moves up to row 0; a row without a recipe answers -1.
    EXPECT_EQ(filtered->recipeIdOfRow(0), 30);
    EXPECT_EQ(filtered->recipeIdOfRow(1), -1);
    EXPECT_TRUE(filtered->isRowHidden(filtered->rowCount() - 1)) << "no append row with a filter";
}

TEST_F(RecipeValueTableTest, AValuePressAsksTheKeypadWithTheBoundTagsLimits)
{
    auto shown = table(Mixes);
    // Row 2 is recipe 30 and column 2 its first field.
    press(*shown, 2, 2);
    ASSERT_EQ(m_keyboard.requests().size(), 1);
    const auto request = m_keyboard.requests().first();
    EXPECT_EQ(request.type, QEvent::Type(1002));
    // A QMap is ordered by key, so first() is the field with the lowest key, the one in column 2.
    const QMap<int, QMap<int, QVariant>> fields = m_service->getRecipeFieldDataMapDataCache(Mixes);
    EXPECT_EQ(request.info.value("tagID").toInt(), fields.first().value(RcpTagIDIndex).toInt())
        << "the recipe tag, never the bound one";
    EXPECT_EQ(request.info.value("rcpID").toInt(), 30);
    EXPECT_EQ(request.info.value("rcpFunc").toString(), "rcpValueTableUpdate");
    // The limits come from d100 although the request names the recipe tag, so the two ids must not
    // be mixed up.
    QVariant max, min;
    TagSystem::instance()->getMaxMinValue(TagSystem::instance()->getIdByTagName("d100"), max, min);
    EXPECT_EQ(request.info.value("maxValue"), max);
    EXPECT_EQ(request.info.value("minValue"), min);

    // The keypad's write lands through the recipe tag; the table shows it.
    QSignalSpy updates(shown.get(), &RecipeValueTable::updateData);
    // The value travels as raw bytes, low byte first: 7b 00 is 0x007B, shown as 123. The database
    // keeps the same bytes as upper-case hex text.
    ASSERT_TRUE(m_service->updateRecipeFieldValue(Mixes, 30, 0, QVariant(QByteArray::fromHex("7b00")), true));
    EXPECT_EQ(shown->item(2, 2)->text(), "123");
    EXPECT_EQ(stored(Mixes, 30, 1), "7B00");
    EXPECT_GE(updates.count(), 1);
}

TEST_F(RecipeValueTableTest, NamesAreTypedOnTheKeyboard)
{
    auto shown = table(Mixes);
    press(*shown, 0, 1);
    EXPECT_EQ(m_keyboard.requests().last().info.value("originalText").toString(), "R10");
    // R20 is already the name of another recipe, so the answer brings up a box and the request is
    // over; renaming needs a second press.
    m_keyboard.confirm("R20");
    EXPECT_EQ(lastBox(), "Duplicate recipe record / The record already exists! Please rename the record to avoid "
                         "duplicate records.");
    press(*shown, 0, 1);
    m_keyboard.confirm("Slow mix");
    EXPECT_EQ(shown->item(0, 1)->text(), "Slow mix");
    EXPECT_EQ(m_service->getRecipeItemListDataCache(0, Mixes).first(), "Slow mix");

    // The append row asks for a new recipe; a cancelled request leaves no handler.
    QSignalSpy inserted(shown.get(), &RecipeValueTable::insertData);
    // Mixes has three recipes in rows 0 to 2, so row 3 is the append row. Once the recipe is added
    // there, the append row moves on to row 4.
    press(*shown, 3, 1);
    EXPECT_FALSE(m_keyboard.requests().last().info.contains("originalText"));
    m_keyboard.confirm("Extra");
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(m_service->getRecipeItemIDList(Mixes), QList<int>({10, 20, 30, 40}));
    EXPECT_EQ(shown->item(3, 1)->text(), "Extra");
    EXPECT_EQ(shown->item(4, 1)->text(), ".....");
    // Reads the database file itself, so a change made only in the service's caches would not
    // pass.
    EXPECT_EQ(sqlite3(m_project.recipeFile(), "select group_concat(rcpID) from Value_1;"), "10,20,30,40");
    // No request is open now. A handler left connected from an earlier one would take this name as
    // its answer.
    m_keyboard.confirm("Stray");
    EXPECT_EQ(m_service->getRecipeItemIDList(Mixes).size(), 4) << "answered requests are not answered again";
}

TEST_F(RecipeValueTableTest, InsertsBeforeTheCheckedRecipe)
{
    auto shown = table(Mixes);
    // Row 1 is recipe 20, and its check box is what sets the place of the insertion.
    qobject_cast<QCheckBox *>(shown->cellWidget(1, 0))->click();
    shown->insertRecipeItemInRuntime();
    m_keyboard.confirm("Between");
    // The new recipe takes id 40, the next after the highest, but stands before 20: the list
    // follows the display order, not the ids.
    EXPECT_EQ(m_service->getRecipeItemIDList(Mixes), QList<int>({10, 40, 20, 30}));
    EXPECT_EQ(shown->item(1, 1)->text(), "Between");
    EXPECT_EQ(shown->item(2, 1)->text(), "R20");
    EXPECT_EQ(shown->item(2, 2)->text(), "50") << "each row keeps standing for its recipe";
    // Row 1 now belongs to the new recipe, so the check must not stay behind at the old row
    // number.
    EXPECT_FALSE(qobject_cast<QCheckBox *>(shown->cellWidget(1, 0))->isChecked());
}

TEST_F(RecipeValueTableTest, DeletesTheCheckedOrAllButTheUnchecked)
{
    auto shown = table(Many);  // 7 rows a page: 7 of 16 check boxes made
    qobject_cast<QCheckBox *>(shown->cellWidget(2, 0))->click();
    EXPECT_EQ(shown->selectedRowCount(), 1);
    EXPECT_EQ(shown->deleteSelectedRecipeItem(), 1);
    EXPECT_EQ(m_service->getRecipeItemIDList(Many).size(), 15);
    // Row 2 was recipe 30, so the checked recipe itself is gone and not merely one of the count.
    EXPECT_FALSE(m_service->getRecipeItemIDList(Many).contains(30));

    auto again = table(Many);
    // Selecting all must also cover recipes whose check boxes are not made yet: 15 recipes less
    // the one unchecked give 14, though a page shows only 7.
    again->selectAll(true);
    qobject_cast<QCheckBox *>(again->cellWidget(0, 0))->click();
    EXPECT_EQ(again->selectedRowCount(), 14);
    EXPECT_EQ(again->deleteSelectedRecipeItem(), 14);
    EXPECT_EQ(m_service->getRecipeItemIDList(Many), QList<int>({10}));
    EXPECT_EQ(sqlite3(m_project.recipeFile(), "select group_concat(rcpID) from Value_2;"), "10");
}
