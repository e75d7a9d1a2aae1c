// The recipe runtime on a compiled project: recipe tags read and written,
// text runs, current recipes and row offsets, the controls told of every
// change in order, the index tags, and the actions.
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kactionioaccessparameterhelper.h"
#include "krecipeselector.h"
#include "messageboxrecorder.h"
#include "recipeglobaltagsobserver.h"
#include "reciperuntimetesting.h"
#include "tagsystem.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QJsonArray project()
{
    QJsonObject mixes = mixesGroup(1);
    mixes["indexTag"] = "d101";
    return {mixes, recipeGroup(2, QStringLiteral("Labels"), {"text8", "text8", "text8"}, {5},
                               {QJsonArray{"abcdefgh", "ijklmnop", "qrstuvwx"}})};
}

class RecipeRuntimeProcessorTest : public RecipeRuntimeTest
{
protected:
    RecipeRuntimeProcessorTest()
        : RecipeRuntimeTest(project())
    {
    }
    void SetUp() override
    {
        RecipeRuntimeTest::SetUp();
        m_service->setFileDialogs(&m_dialogs);
        MessageBoxRecorder::clear();
    }
    void TearDown() override
    {
        RecipeRuntimeTest::TearDown();
        if (m_service)
            m_service->setFileDialogs(nullptr);
    }

    QByteArray read(const QString &address, int auxValue = -1)
    {
        const CommunicatorCommand cmd = recipeCommand(address, auxValue);
        QByteArray data;
        m_processor.read(&cmd, data);
        return data;
    }
    QString storedField(int recipe) const { return stored(1, recipe, 1); }
    // Group 1's index tag (d101 on link 2) delivers `value`.
    void readIndex(const QByteArray &value)
    {
        const QList<ConnectObserverInterface *> observers = m_processor.observersAtLink(2);
        ASSERT_EQ(observers.size(), 1);
        ConnectObserverInterface *index = observers.first();
        index->update(nullptr, index->commandAt(0)->stringKey(), value);
    }

    FixedRecipeFileDialogs m_dialogs;
};

TEST_F(RecipeRuntimeProcessorTest, RecipeTagsReadTheCurrentRecipe)
{
    EXPECT_EQ(read("R>0_0").toHex(), "1400");  // row 0 until one is chosen
    EXPECT_EQ(read("R>0_1"), QByteArray("slow\0\0\0\0", 8));
    m_processor.updateObserverAndSetCurrentRcpID(1, 30);
    EXPECT_EQ(m_processor.currentRow(1), 2);
    EXPECT_EQ(read("R>0_0").toHex(), "5a00");
    EXPECT_EQ(read("R>0_0", 20).toHex(), "3200");  // the command names the recipe

    // Row tags count from the group's row offset.
    EXPECT_EQ(read("R>0_0I1").toHex(), "3200");
    m_processor.changeReciopeRowOffsetIndex(1, 1);
    EXPECT_EQ(read("R>0_0I1").toHex(), "5a00");
    EXPECT_TRUE(read("R>0_0I2").isEmpty());  // no recipe at row 3

    for (const char *refused : {"R>2_0", "R>0_9", "R>1_2_3", "X>0_0", "R>0"})
        EXPECT_TRUE(read(refused).isEmpty()) << refused;
}

TEST_F(RecipeRuntimeProcessorTest, WritesStoreChangeMarksAndTellControlsUnlessAsked)
{
    QStringList log;
    RecordingControl display("display", {"R>0_0"}, &log);
    m_processor.attachObserver(&display);
    EXPECT_TRUE(m_processor.isDirty(1, 10));  // nothing marked yet
    m_processor.setDirty(1, 10, false);

    const CommunicatorCommand cmd = recipeCommand("R>0_0");
    ASSERT_TRUE(m_processor.write(&cmd, QByteArray::fromHex("2100")));
    EXPECT_EQ(storedField(10), QStringLiteral("2100"));
    EXPECT_TRUE(m_processor.isDirty(1, 10));
    EXPECT_EQ(log, QStringList{"display R>0_0=2100"});

    // The same bytes again: nothing to do, and no mark.
    m_processor.setDirty(1, 10, false);
    ASSERT_TRUE(m_processor.write(&cmd, QByteArray::fromHex("2100")));
    EXPECT_FALSE(m_processor.isDirty(1, 10));

    const CommunicatorCommand quiet = recipeCommand("R>0_0#noUpdateObserver");
    ASSERT_TRUE(m_processor.write(&quiet, QByteArray::fromHex("2200")));
    EXPECT_EQ(storedField(10), QStringLiteral("2200"));
    EXPECT_TRUE(m_processor.isDirty(1, 10));
    EXPECT_EQ(log.size(), 1);

    const CommunicatorCommand noRecipe = recipeCommand("R>0_0I7");
    EXPECT_FALSE(m_processor.write(&noRecipe, QByteArray::fromHex("0100")));
}

// Text runs span fields of the group: here three text fields of 8 bytes.
TEST_F(RecipeRuntimeProcessorTest, TextRunsSpanFields)
{
    const CommunicatorCommand run = recipeCommand("R>1_0", -1, CommunicatorCommand::BlockType, 10);
    QByteArray data;
    EXPECT_FALSE(m_processor.read(&run, data));  // more than one field
    EXPECT_EQ(data, QByteArray("abcdefghij"));
    const CommunicatorCommand tail = recipeCommand("R>1_2", -1, CommunicatorCommand::BlockType, 10);
    data.clear();
    m_processor.read(&tail, data);
    EXPECT_EQ(data, QByteArray("qrstuvwx"));  // the last field ends the run

    // 10 bytes: 8 into field 0, 2 into field 1 over its old bytes.
    ASSERT_TRUE(m_processor.write(&run, QByteArray("ABCDEFGHIJ")));
    QList<QVariant> values;
    ASSERT_TRUE(m_service->getRecipeVariantList(2, 5, values));
    EXPECT_EQ(values.value(0).toByteArray(), QByteArray("ABCDEFGH"));
    EXPECT_EQ(values.value(1).toByteArray(), QByteArray("IJklmnop"));
    EXPECT_EQ(values.value(2).toByteArray(), QByteArray("qrstuvwx"));

    // A run past the last field is refused, not looped over.
    const CommunicatorCommand tooLong = recipeCommand("R>1_1", -1, CommunicatorCommand::BlockType, 40);
    EXPECT_FALSE(m_processor.write(&tooLong, QByteArray(40, 'z')));
}

TEST_F(RecipeRuntimeProcessorTest, ControlsAreToldInOrder)
{
    QStringList log;
    RecordingControl current("current", {"R>0_0", "R>0_2"}, &log);
    RecordingControl row("row", {"R>0_0I1"}, &log);
    m_processor.attachObserver(&current);
    m_processor.attachObserver(&row);
    // The first values once the screen has attached.
    ASSERT_TRUE(waitUntil([&log] { return log.size() >= 3; }, 2000));
    const QString ratio = QString::fromLatin1(read("R>0_2").toHex());
    EXPECT_EQ(log, (QStringList{"current R>0_0=1400", "current R>0_2=" + ratio, "row R>0_0I1=3200"}));
    log.clear();

    // A change of the current recipe reaches the recipe tag; one of the
    // recipe at row 1 the row tag only.
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 10, 0, QByteArray::fromHex("0700"), true));
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 20, 0, QByteArray::fromHex("0800"), true));
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 30, 0, QByteArray::fromHex("0900"), true));
    EXPECT_EQ(log, (QStringList{"current R>0_0=0700", "row R>0_0I1=0800"}));

    // Choosing another recipe pushes all its values to the recipe tags.
    log.clear();
    m_processor.updateObserverAndSetCurrentRcpID(1, 30);
    EXPECT_EQ(log.mid(0, 1), QStringList{"current R>0_0=0900"});

    // A control that is gone is told nothing.
    log.clear();
    {
        RecordingControl brief("brief", {"R>0_0"}, &log);
        m_processor.attachObserver(&brief);
    }
    m_processor.detachObserver(&row);
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 30, 0, QByteArray::fromHex("0a00"), true));
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 20, 0, QByteArray::fromHex("0b00"), true));
    EXPECT_EQ(log, QStringList{"current R>0_0=0a00"});
}

TEST_F(RecipeRuntimeProcessorTest, TheRowOffsetMovesRowControls)
{
    QStringList log;
    RecordingControl row("row", {"R>0_0I0"}, &log);
    m_processor.attachObserver(&row);
    m_processor.changeReciopeRowOffsetIndex(1, 2);
    EXPECT_EQ(log, QStringList{"row R>0_0I0=5a00"});
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 30, 0, QByteArray::fromHex("0100"), true));
    EXPECT_EQ(log.last(), QStringLiteral("row R>0_0I2=0100"));
    m_processor.changeReciopeRowOffsetIndex(1, 0);
    EXPECT_EQ(log.last(), QStringLiteral("row R>0_0I0=1400"));
}

// The group's index tag (d101 on link 2) chooses the current recipe; a row
// past the last recipe is written back as the last row.
TEST_F(RecipeRuntimeProcessorTest, TheIndexTagChoosesTheRecipe)
{
    EXPECT_TRUE(m_processor.observersAtLink(3).isEmpty());
    const QList<ConnectObserverInterface *> observers = m_processor.observersAtLink(2);
    ASSERT_EQ(observers.size(), 1);
    ConnectObserverInterface *index = observers.first();
    ASSERT_EQ(index->numberOfCommunicateCommand(), 1);
    const CommunicatorCommand *indexCommand = index->commandAt(0);
    ASSERT_NE(indexCommand, nullptr);
    EXPECT_EQ(indexCommand->address, QStringLiteral("D101"));

    QStringList log;
    RecordingControl display("display", {"R>0_0"}, &log);
    m_processor.attachObserver(&display);
    index->update(nullptr, indexCommand->stringKey(), QByteArray::fromHex("0200"));
    EXPECT_EQ(m_processor.currentRow(1), 2);
    EXPECT_EQ(log, QStringList{"display R>0_0=5a00"});
    index->update(nullptr, indexCommand->stringKey(), QByteArray::fromHex("0200"));  // applied once
    EXPECT_EQ(log.size(), 1);
    index->update(nullptr, indexCommand->stringKey(), QByteArray::fromHex("0700"));
    EXPECT_EQ(m_processor.currentRow(1), 2);
    ASSERT_EQ(m_receiver.actions().size(), 1);
    CommunicatorCommand written;
    QByteArray bytes;
    int link = -1;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(m_receiver.actions().first().first(), written, bytes, link);
    EXPECT_EQ(written.address, QStringLiteral("D101"));
    EXPECT_EQ(link, 2);
    EXPECT_EQ(bytes.toHex(), "0200");
}

// Until the group's index tag is read, its current recipe is row 0 only by
// default: a transfer of it waits for the tag a while and, when no value
// comes, is refused and says why; one whose index comes meanwhile runs on
// the recipe the index names.
TEST_F(RecipeRuntimeProcessorTest, ATransferWaitsForTheGroupsIndex)
{
    const QString unknown =
        QStringLiteral("Recipe group [Mixes]: its recipe index has not been read from the PLC yet; nothing was transferred.");
    for (const char *action : {"WriteRecipeToPLC", "ReadRecipeFromPLC"}) {
        SCOPED_TRACE(action);
        const int before = m_messages.posted().size();
        ASSERT_TRUE(waitUntil([this] { return !m_processor.isTransferQueued(); }, 5000));
        m_processor.process(action, {{"Recipe Group", 1}}, "2");
        ASSERT_TRUE(waitUntil([&] { return m_messages.posted().size() > before; }, 8000));
        EXPECT_EQ(m_messages.posted().last().text, unknown);
    }

    const int before = m_messages.posted().size();
    ASSERT_TRUE(waitUntil([this] { return !m_processor.isTransferQueued(); }, 5000));
    m_processor.process("WriteRecipeToPLC", {{"Recipe Group", 1}}, "2");
    EXPECT_FALSE(waitUntil([&] { return m_messages.posted().size() > before; }, 300)) << "it waits";
    readIndex(QByteArray::fromHex("0200"));
    ASSERT_TRUE(waitUntil([&] { return m_messages.posted().size() > before; }, 8000));
    EXPECT_EQ(m_processor.currentRow(1), 2);
    // No link in this project: the write of the recipe's fields failed at the first.
    const QString report = m_messages.posted().last().text;
    EXPECT_TRUE(report.startsWith(QStringLiteral("Write Fail. The PLC did not take the recipe. Not taken: ")))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QLatin1String("link 2 is not running"))) << qPrintable(report);
}

TEST_F(RecipeRuntimeProcessorTest, ActionsResolveTheirGroupByVersion)
{
    readIndex(QByteArray::fromHex("0000"));
    QSignalSpy reads(&m_processor, &RecipeRuntimeProcessor::processReadRcpFromPLCSignal);
    QSignalSpy writes(&m_processor, &RecipeRuntimeProcessor::processWriteRcpToPLCSignal);
    m_processor.process("ReadRecipeFromPLC", {{"Recipe Group", 1}}, "2");
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads.first().first().toInt(), 1);
    // One transfer at a time: the write follows once the read has ended.
    ASSERT_TRUE(waitUntil([this] { return m_messages.posted().size() == 1 && !m_processor.isTransferQueued(); }, 5000));
    m_processor.process("WriteRecipeToPLC", {{"Recipe Group", "1"}}, "2");
    ASSERT_EQ(writes.size(), 1);
    // Both ran on the worker, for group 1, and failed: this project has no links.
    ASSERT_TRUE(waitUntil([this] { return m_messages.posted().size() == 2; }, 5000));
    EXPECT_TRUE(texts().startsWith(QStringLiteral("Read Fail. The data will recovery!|Write Fail. The PLC did not take the recipe. Not taken: ")))
        << qPrintable(texts());

    const QString invalid = QStringLiteral("The recipe group is invalid.\n Please check the [Action] setting.");
    m_processor.process("ReadRecipeFromPLC", {}, "2");          // no group
    m_processor.process("WriteRecipeToPLC", {{"Recipe Group", 1}}, "3");  // unknown version
    m_processor.process("ExportRcpData", {{"Recipe Group", "Nothing"}}, "1");  // unknown name
    EXPECT_EQ(texts().section(QLatin1Char('|'), 2), (QStringList{invalid, invalid, invalid}.join(QLatin1Char('|'))));
    EXPECT_EQ(reads.size(), 1);
    EXPECT_EQ(m_messages.posted().first().title, QStringLiteral("Recipe"));

    // The tolerant ones go on: a cancelled import says nothing.
    m_dialogs.importPath.clear();
    m_processor.process("ImportRcpData", {}, "3");
    EXPECT_EQ(m_messages.posted().size(), 5);
    m_processor.process("NoSuchAction", {{"Recipe Group", 1}}, "2");
    EXPECT_EQ(m_messages.posted().size(), 5);
    EXPECT_EQ(m_processor.supportedKActionList().size(), 11);
}

TEST_F(RecipeRuntimeProcessorTest, ImportAndExportActions)
{
    m_dialogs.exportPath = m_project.app().filePath("mixes.txt");
    m_processor.process("ExportRcpData", {{"Recipe Group", 1}}, "2");
    EXPECT_EQ(texts(), QStringLiteral("Export the recipe data file successfully."));
    EXPECT_EQ(m_processor.lastOutcome(), KActionProcessor::Outcome::Done);
    ASSERT_TRUE(QFile::exists(m_dialogs.exportPath));

    // A file that cannot be written is a failed action, never a success.
    const QString exported = m_dialogs.exportPath;
    m_dialogs.exportPath = m_project.app().filePath("gone/mixes.txt");
    m_processor.process("ExportRcpData", {{"Recipe Group", 1}}, "2");
    EXPECT_EQ(m_processor.lastOutcome(), KActionProcessor::Outcome::Failed);
    EXPECT_EQ(m_messages.posted().size(), 1) << qPrintable(texts());
    m_dialogs.exportPath = exported;

    // The exported file comes back as replacements of the same recipes.
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 20, 0, QByteArray::fromHex("0100"), false));
    m_dialogs.importPath = m_dialogs.exportPath;
    MessageBoxRecorder::setAnswer(QMessageBox::YesToAll);
    m_processor.process("ImportRcpData", {{"Recipe Group", 1}}, "2");
    MessageBoxRecorder::setAnswer(QMessageBox::NoButton);
    EXPECT_EQ(m_messages.posted().last().text, QStringLiteral("Import the recipe data file successfully."));
    EXPECT_EQ(storedField(20), QStringLiteral("3200"));
    EXPECT_EQ(m_service->getRecipeItemIDList(1), (QList<int>{10, 20, 30}));

    // A damaged file fails and changes nothing.
    QFile damaged(m_dialogs.importPath);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no recipes");
    damaged.close();
    m_processor.process("ImportRcpData", {{"Recipe Group", 1}}, "2");
    EXPECT_EQ(m_messages.posted().last().text, QStringLiteral("Import the recipe data file fail."));
    expectCacheMatchesFile(m_service);

    // Busy: another operation holds the recipe data.
    QMutexLocker busy(m_processor.getRecipeAccessMutex());
    m_processor.process("ExportRcpData", {{"Recipe Group", 1}}, "2");
    EXPECT_EQ(m_messages.posted().last().text, QStringLiteral("Recipe Database is busy. The action will be cancel."));
}

} // namespace

namespace {

// The processor reads the group list anew: a group added while it runs is
// reachable by its recipe tags at once.
TEST(RecipeRuntimeGroups, GroupsAddedWhileRunningAreReachable)
{
    RecipeServiceProject editing{false};
    ASSERT_TRUE(editing.isValid()) << qPrintable(editing.error());
    RecipeService *service = RecipeService::instance();
    RecipeRuntimeProcessor processor;
    processor.setRecipeService(service);
    const CommunicatorCommand cmd = recipeCommand("R>0_0");
    QByteArray data;
    EXPECT_FALSE(processor.read(&cmd, data));

    QByteArray text = RecipeTesting::textBlob({QStringLiteral("Late")});
    ASSERT_TRUE(service->insertRecipeGroupRow(4, text));
    QByteArray field = RecipeTesting::textBlob({QStringLiteral("F")}, 1);
    ASSERT_TRUE(service->insertRecipeFieldRow(4, service->getUniqueMaxRcpTagID(), 1, field, RecipeTags::D100));
    QString error;
    ASSERT_TRUE(service->createDynamicRecipeValueDataTable(4, error)) << qPrintable(error);
    QByteArray name;
    const int recipe = service->insertNewRecipeI18NString(QStringLiteral("R"), 1, true, name);
    ASSERT_TRUE(service->appendRecipeItemEditor(4, recipe, name));
    ASSERT_TRUE(service->appendRecipeValueTableRow(4, recipe, true, false));
    ASSERT_TRUE(service->updateRecipeFieldValue(4, recipe, 0, QByteArray::fromHex("0900"), false));

    EXPECT_TRUE(processor.read(&cmd, data));
    EXPECT_EQ(data.toHex(), "0900");
}

} // namespace

TEST_F(RecipeRuntimeProcessorTest, TheSelectorsOfAScreenChooseTheCurrentRecipe)
{
    qApp->setProperty("wxr_env", 1);
    QWidget screen;
    auto *selector = new KRecipeSelector(&screen);
    selector->setRecipeGroupID(1);
    QStringList log;
    RecordingControl display("display", {"R>0_0"}, &log);
    m_processor.attachObserver(&display);
    m_processor.changeReciopeRowOffsetIndex(1, 0);
    m_processor.updateObserverAndSetCurrentRcpID(1, m_service->getRecipeIDByRecipeRowID(1, 1));
    log.clear();

    m_processor.setRecipeSelector(&screen);
    EXPECT_EQ(selector->recipeBox()->count(), 3);
    EXPECT_EQ(selector->getRcpRowID(), 1) << "the group's current recipe";
    EXPECT_GE(selector->globalRecipeIndexTag(), 0) << "the group's index tag";
    EXPECT_TRUE(waitUntil([&] { return !log.isEmpty(); }, 1000)) << "the screen is filled after 200 ms";

    log.clear();
    selector->recipeBox()->setCurrentIndex(2);
    EXPECT_EQ(m_processor.currentRow(1), 2);
    EXPECT_EQ(log, QStringList{"display R>0_0=5a00"});

    // The group's index tag moves the selector, whose choice then reports itself.
    m_processor.updateRecipeSelectorsAndObserver(1, m_service->getRecipeIDByRecipeRowID(1, 0), 0);
    EXPECT_EQ(selector->getRcpRowID(), 0);
    EXPECT_EQ(m_processor.currentRow(1), 0);

    // A new screen forgets the selectors of the last one.
    QWidget next;
    m_processor.setRecipeSelector(&next);
    m_processor.updateRecipeSelectorsAndObserver(1, m_service->getRecipeIDByRecipeRowID(1, 1), 1);
    EXPECT_EQ(selector->getRcpRowID(), 0);
    EXPECT_EQ(m_processor.currentRow(1), 1);
    qApp->setProperty("wxr_env", QVariant());
}
