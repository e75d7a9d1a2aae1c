// The recipe edits at run time (insert, delete, copy), the block transfers
// against a recording link, and the recipe access of macros and drivers,
// on the compiled "recipe.db" of a fixture project.
#include "fakelink.h"
#include "kactionioaccessparameterhelper.h"
#include "kinputpanelevent.h"
#include "recipemacrowrapper.h"
#include "reciperuntimetesting.h"
#include "recordinginputcontext.h"
#include "testhost.h"
#include "waituntil.h"

#include <QThread>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

enum Group { Mixes = 1, Labels = 2, Pairs = 3, Seven = 5, Six = 6, Four = 7 };

// A link that answers reads from a table and records writes.
class AnsweringLink : public FakeLink
{
public:
    QByteArray read(const CommunicatorCommand &command, bool) override { return answers.value(command.stringKey()); }
    QMap<QString, QByteArray> answers;
};

QJsonObject withBlocks(QJsonObject group, const QJsonArray &blocks)
{
    group["blocks"] = blocks;
    return group;
}

QJsonArray project()
{
    QJsonObject mixes = mixesGroup(Mixes);
    mixes["indexTag"] = "d101";
    const QStringList seven{"d100", "d101", "d102", "d100", "d101", "d102", "d100"};
    return {mixes,
            recipeGroup(Labels, "Labels", {"text8", "text8", "text8"}, {5}, {QJsonArray{"abcdefgh", "ijklmnop", "qrstuvwx"}}),
            recipeGroup(Pairs, "Pairs", {"d100", "d101"}, {10, 40, 20},
                        {QJsonArray{1, 2}, QJsonArray{3, 4}, QJsonArray{5, 6}}),
            withBlocks(recipeGroup(Seven, "Seven", seven, {10}, {QJsonArray{1, 2, 3, 4, 5, 6, 7}}), {2, 3, 2}),
            withBlocks(recipeGroup(Six, "Six", seven.mid(0, 6), {10}, {QJsonArray{1, 2, 3, 4, 5, 6}}), {2, 3, 2}),
            withBlocks(recipeGroup(Four, "Four", seven.mid(0, 4), {10}, {QJsonArray{1, 2, 3, 4}}), {4})};
}

class RecipeEditsTest : public RecipeRuntimeTest
{
protected:
    RecipeEditsTest()
        : RecipeRuntimeTest(project())
    {
    }
    void SetUp() override
    {
        RecipeRuntimeTest::SetUp();
        m_processor.setCommunicatorInterfaces({{2, &m_link}});
        RecipeMacroWrapper::instance()->setProcessor(&m_processor);
    }
    void TearDown() override
    {
        RecipeRuntimeTest::TearDown();
        RecipeMacroWrapper::drop();
    }

    QList<int> ids(int group) const { return m_service->getRecipeItemIDList(group); }
    QStringList names(int group) const { return m_service->getRecipeItemListDataCache(0, group); }

    AnsweringLink m_link;
};

TEST_F(RecipeEditsTest, TheOperatorNamesAnInsertedRecipeOnTheKeyboard)
{
    NamingKeyboard keyboard;
    m_processor.process("AppendRecipe", {{"Recipe Group", Mixes}}, "2");
    ASSERT_EQ(keyboard.requests().size(), 1);
    EXPECT_EQ(keyboard.requests().first().type, KInputPanelEvent::TextRequest);
    EXPECT_TRUE(keyboard.focusDropped());
    EXPECT_EQ(ids(Mixes), (QList<int>{10, 20, 30}));  // nothing until the name comes

    keyboard.confirm("Extra");
    EXPECT_EQ(ids(Mixes), (QList<int>{10, 20, 30, 40}));
    EXPECT_EQ(names(Mixes).last(), QStringLiteral("Extra"));
    EXPECT_EQ(stored(Mixes, 40, 1), QStringLiteral("0000"));  // the field's default
    expectCacheMatchesFile(m_service);

    // Inserted at the current row; a taken name is refused.
    m_processor.updateObserverAndSetCurrentRcpID(Mixes, 20);
    m_processor.process("InsertRecipe", {{"Recipe Group", Mixes}}, "2");
    keyboard.confirm("slow-2");
    EXPECT_EQ(ids(Mixes), (QList<int>{10, 50, 20, 30, 40}));
    m_processor.process("InsertRecipe", {{"Recipe Group", Mixes}}, "2");
    keyboard.confirm("Extra");
    EXPECT_EQ(lastMessage(), QStringLiteral("The Recipe Name already exist, please rename it."));
    EXPECT_EQ(ids(Mixes).size(), 5);
}

// An insert the operator walked away from takes no later text: a password
// typed for a login is not a recipe name.
TEST_F(RecipeEditsTest, ALaterTextRequestIsNoRecipeName)
{
    NamingKeyboard keyboard;
    m_processor.process("AppendRecipe", {{"Recipe Group", Mixes}}, "2");
    KInputPanelEvent login(KInputPanelEvent::TextRequest);
    login.setInputInfo({{"TextMode", "Password"}}, nullptr);
    keyboard.filterEvent(&login);
    keyboard.confirm("secret");
    EXPECT_TRUE(m_messages.posted().isEmpty());  // no insert was even tried
    EXPECT_EQ(ids(Mixes).size(), 3);
    EXPECT_FALSE(names(Mixes).contains("secret"));
}

TEST_F(RecipeEditsTest, InsertsByMacro)
{
    EXPECT_TRUE(m_processor.processInsertRcp(Pairs, 3, true, "Last"));  // row 3 of 3 appends
    EXPECT_EQ(ids(Pairs), (QList<int>{10, 40, 20, 50}));  // the largest id plus 10
    EXPECT_FALSE(m_processor.processInsertRcp(Pairs, 5, true, "Far"));
    EXPECT_TRUE(m_messages.posted().isEmpty());  // a macro is told by the result only

    EXPECT_TRUE(m_processor.processInsertRcp(Pairs, 0, true, QString()));
    EXPECT_TRUE(names(Pairs).first().contains(QRegularExpression("^Rcp_\\d{13}$"))) << qPrintable(names(Pairs).first());

    m_processor.processInsertRcp(Pairs, 7, false, "Far");
    EXPECT_EQ(lastMessage(),
              QStringLiteral("It could not insert the target recipe into the group. Please check the index of insert."));
    expectCacheMatchesFile(m_service);
}

// Deleting row 2 of 3 pushes nothing new to row 1 and leaves the controls
// of row 2 without a value.
TEST_F(RecipeEditsTest, DeletesAndTellsTheRowControls)
{
    QStringList log;
    RecordingControl rows("rows", {"R>2_0I0", "R>2_0I1", "R>2_0I2"}, &log);
    m_processor.attachObserver(&rows);
    m_processor.updateObserverAndSetCurrentRcpID(Pairs, 40);
    log.clear();
    m_processor.process("DeleteRecipe", {{"Recipe Group", Pairs}}, "2");
    EXPECT_EQ(ids(Pairs), (QList<int>{10, 20}));
    EXPECT_EQ(sqlite3(m_project.recipeFile(), "select count(*) from Value_3 where rcpID=40;"), QStringLiteral("0"));
    EXPECT_TRUE(log.contains("rows R>2_0I1=0500")) << qPrintable(log.join(' '));
    EXPECT_TRUE(log.contains("rows R>2_0I2=")) << qPrintable(log.join(' '));

    // The current row now points past the last recipe.
    m_processor.updateObserverAndSetCurrentRcpID(Pairs, 20);
    ASSERT_TRUE(m_processor.processDeleteRcp(Pairs, true, 1));
    m_processor.process("DeleteRecipe", {{"Recipe Group", Pairs}}, "2");
    EXPECT_EQ(lastMessage(), QStringLiteral("There is no target recipe in the group to delete."));

    EXPECT_TRUE(m_processor.processDeleteRcp(Mixes, true, -1));  // a macro's -1: all of them
    EXPECT_TRUE(ids(Mixes).isEmpty());
    expectCacheMatchesFile(m_service);
    m_processor.detachObserver(&rows);
}

TEST_F(RecipeEditsTest, CopiesAllRecipesOfAGroup)
{
    m_processor.updateObserverAndSetCurrentRcpID(Mixes, 30);
    ASSERT_TRUE(m_processor.processCopyRecipe2Recipe(Labels, Mixes, true));
    EXPECT_EQ(ids(Mixes), QList<int>{5});
    // The index tag is told the last row that is left.
    ASSERT_FALSE(m_receiver.actions().isEmpty());
    CommunicatorCommand written;
    QByteArray bytes;
    int link = -1;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(m_receiver.actions().last().first(), written, bytes, link);
    EXPECT_EQ(written.address, QStringLiteral("D101"));
    EXPECT_EQ(bytes.toHex(), "0000");

    // A copy the database refuses (two fields into three) changes nothing.
    EXPECT_FALSE(m_processor.processCopyRecipe2Recipe(Pairs, Mixes, true));
    EXPECT_EQ(ids(Mixes), QList<int>{5});
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeEditsTest, TheOperatorsEditsGiveWayToATransfer)
{
    NamingKeyboard keyboard;
    m_processor.process("AppendRecipe", {{"Recipe Group", Mixes}}, "2");
    QMutexLocker transfer(m_processor.getRecipeAccessMutex());
    const QString busy = QStringLiteral("Recipe Database is busy. The action will be cancel.");
    keyboard.confirm("Late");
    EXPECT_EQ(lastMessage(), busy);
    m_processor.process("DeleteRecipe", {{"Recipe Group", Mixes}}, "2");
    EXPECT_EQ(lastMessage(), busy);
    EXPECT_EQ(ids(Mixes).size(), 3);
    EXPECT_TRUE(m_processor.processDeleteRcp(Mixes, true, 0));  // a macro does not wait for it
}

// Blocks of 2, 3 and 2 fields: one write each; with six fields the third
// cannot be filled and the write fails.
TEST_F(RecipeEditsTest, BlockWritesSendOneRequestPerBlock)
{
    EXPECT_TRUE(m_processor.writeRecipeValuesToPLC(Seven, 10));
    EXPECT_EQ(m_link.log, (QStringList{"write D100_2_2 01000200", "write D102_2_3 030004000500",
                                       "write D102_2_2 06000700"}));
    m_link.log.clear();
    EXPECT_FALSE(m_processor.writeRecipeValuesToPLC(Six, 10));
    EXPECT_EQ(m_link.log, (QStringList{"write D100_2_2 01000200", "write D102_2_3 030004000500"}));
}

TEST_F(RecipeEditsTest, BlockReadsCheckTheSizeOfEachBlock)
{
    m_link.answers.insert("D100_2_4", QByteArray::fromHex("0900080007000600"));
    EXPECT_TRUE(m_processor.updateRecipeValuesFromPLC(Four, 10, false, true));
    EXPECT_EQ(stored(Four, 10, 4), QStringLiteral("0600"));

    m_link.answers.insert("D100_2_4", QByteArray::fromHex("01000200030004"));  // one byte short
    EXPECT_FALSE(m_processor.updateRecipeValuesFromPLC(Four, 10, false, true));
    EXPECT_EQ(stored(Four, 10, 1), QStringLiteral("0900"));
}

// The copies between recipes and tags go through I/O actions; writes to
// tags ask for no pause.
TEST_F(RecipeEditsTest, RecipesToTagsAndBack)
{
    ASSERT_TRUE(m_processor.processWriteRcpToTag(0, 2, 1, -1, true));  // fields 1 and 2 of "fast"
    ASSERT_EQ(m_receiver.actions().size(), 2);
    CommunicatorCommand written;
    QByteArray bytes;
    int link = -1;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(m_receiver.actions().first().first(), written, bytes, link);
    EXPECT_EQ(written.address, QStringLiteral("D110"));
    EXPECT_EQ(bytes, QByteArray("fast\0\0\0\0", 8));
    EXPECT_TRUE(m_receiver.actions().first().first().value("noSleep").toBool());

    // Copies between recipes need the same tag types on both sides.
    EXPECT_TRUE(m_processor.processWriteRcpTagToRcpTag(0, 0, 0, 1, 2, 1, 1, true));
    EXPECT_EQ(stored(Pairs, 40, 2), QStringLiteral("1400"));
    EXPECT_FALSE(m_processor.processWriteRcpTagToRcpTag(0, 0, 1, 1, 2, 1, 0, true));  // text into a word

    // A tag the link gives nothing for fails the read from tags.
    EXPECT_FALSE(m_processor.processReadRcpFromTag(2, 0, 0, -1, true));
    EXPECT_EQ(stored(Pairs, 10, 1), QStringLiteral("0100"));
}

TEST_F(RecipeEditsTest, MacrosReadAndWriteValuesByPosition)
{
    RecipeMacroWrapper *macros = RecipeMacroWrapper::instance();
    QList<QByteArray> values;
    macros->getRecipeValue(0, 0, 0, values, 2, 3, 2);
    EXPECT_EQ(values, (QList<QByteArray>{QByteArray::fromHex("1400"), "sl", values.value(2), QByteArray::fromHex("3200"),
                                         "me", values.value(5)}));
    macros->getRecipeValue(0, 1, 1, values, 10, 1, 1);
    EXPECT_EQ(values, QList<QByteArray>{QByteArray("medium\0\0\0\0", 10)});  // zero-filled
    values = {"kept"};
    macros->getRecipeValue(0, 2, 0, values, 0, 1, 2);  // no row 3
    EXPECT_EQ(values, QList<QByteArray>{"kept"});
    macros->getRecipeValue(0, 0, 2, values, 0, 2, 1);  // fields 2 and 3 of three
    EXPECT_TRUE(values.isEmpty());

    m_processor.setDirty(Mixes, 10, false);
    macros->setRecipeValue(0, 0, 0, {QByteArray::fromHex("1400")}, 1);  // the same bytes
    EXPECT_FALSE(m_processor.isDirty(Mixes, 10));
    macros->setRecipeValue(0, 0, 0, {QByteArray::fromHex("1500")}, 1);
    EXPECT_TRUE(m_processor.isDirty(Mixes, 10));
    EXPECT_EQ(stored(Mixes, 10, 1), QStringLiteral("1500"));

    macros->restRecipeValue(0, 0, 1, 2);
    EXPECT_EQ(stored(Mixes, 10, 2), QStringLiteral("0000000000000000"));
    EXPECT_EQ(stored(Mixes, 10, 3), QStringLiteral("00000000"));
}

TEST_F(RecipeEditsTest, MacrosFindAndNameRecipes)
{
    RecipeMacroWrapper *macros = RecipeMacroWrapper::instance();
    EXPECT_EQ(macros->getRecipeCount(0), 3);
    EXPECT_EQ(macros->getRecipeFieldNum(1), 3);
    EXPECT_EQ(macros->getRcpID(0, 2), 30);
    EXPECT_EQ(macros->getRcpID(0, 3), -1);
    EXPECT_EQ(macros->getRcpID(9, 0), -1);

    const QList<QByteArray> medium{QByteArray("medium\0\0", 8), QByteArray("other")};
    EXPECT_EQ(macros->indexOfRecipeItemData(0, 1, medium.mid(0, 1), 1), 1);
    EXPECT_EQ(macros->indexOfRecipeItemData(0, 1, medium, 2), -1);

    EXPECT_EQ(macros->indexOfRecipeName(0, QByteArray("R20\0\0\0", 6)), 1);
    EXPECT_EQ(macros->getRecipeNameByRecipeID(0, 2), QStringLiteral("R30"));
    EXPECT_FALSE(macros->setRecipeNameByRecipeID(0, 2, "R10"));  // another recipe's name
    EXPECT_TRUE(macros->setRecipeNameByRecipeID(0, 2, "Hot"));
    EXPECT_EQ(macros->getRecipeNameByRecipeID(0, 2), QStringLiteral("Hot"));

    EXPECT_FALSE(macros->rcp2rcp(1, 0));  // text fields into word fields
    EXPECT_EQ(ids(Mixes).size(), 3);
}

// A macro runner's thread waits for the processor's thread; a call on the
// processor's own thread goes straight in.
TEST_F(RecipeEditsTest, MacroEditsRunInTheProcessorsThread)
{
    RecipeMacroWrapper *macros = RecipeMacroWrapper::instance();
    EXPECT_TRUE(macros->deleteRecipe(2, 0));
    EXPECT_EQ(ids(Pairs), (QList<int>{40, 20}));

    bool inserted = false;
    QThread *runner = QThread::create([&] { inserted = macros->insertRecipe(2, 2, "FromMacro"); });
    runner->start();
    ASSERT_TRUE(waitUntil([&] { return runner->isFinished(); }, 5000));
    delete runner;
    EXPECT_TRUE(inserted);
    EXPECT_EQ(names(Pairs).last(), QStringLiteral("FromMacro"));

    RecipeMacroWrapper::instance()->setProcessor(nullptr);
    EXPECT_FALSE(macros->deleteRecipe(2, 0));
}

} // namespace

