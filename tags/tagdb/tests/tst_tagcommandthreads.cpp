#include "labeldatabase.h"
#include "tagdbproject.h"
#include "tagsystem.h"

#include <QAtomicInt>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int ThreadCount = 8;
constexpr int Rounds = 200;

void runInThreads(const std::function<void()> &work)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < ThreadCount; ++i)
        threads.emplace_back(QThread::create(work));
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(60000));
}

// What one lookup answered, in a form that compares every field.
struct Answer
{
    bool ok = false;
    QString key;
    int scanTime = 0;
    int auxValue = 0;
    int linkId = 0;

    bool operator==(const Answer &other) const
    {
        return ok == other.ok && key == other.key && scanTime == other.scanTime && auxValue == other.auxValue
               && linkId == other.linkId;
    }
};

Answer answerFor(const TagSystem *tags, int id)
{
    Answer answer;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(id, answer.ok);
    answer.key = command.stringKey();
    answer.scanTime = command.scanTime;
    answer.auxValue = command.auxValue;
    answer.linkId = tags->getCommunicatorID(id);
    return answer;
}

// User tags of every type, an internal tag, a station tag, unknown ids,
// system tags and recipe tags.
const int Ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 41, 999, -1, 20012, 20010, 20500, 30001, 30002, 50002, 30500};

class ConcurrentCommandLookups : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        tags = project.openOnDeliveredDictionaries();
        ASSERT_NE(tags, nullptr) << qPrintable(project.error());
        tags->setRecipeTags({{30001, "R>1_1"}, {30002, "R>1_2"}}, {{30001, 8}, {30002, 9}});
        tags->setRecipeRowTags({{50002, "R>1_2I2"}}, {{50002, 9}});
    }

    void TearDown() override { label::freeLabels(); }

    TagDbProject project{GetParam()};
    TagSystem *tags = nullptr;
};

TEST_P(ConcurrentCommandLookups, EveryThreadGetsTheGuiThreadsAnswers)
{
    QList<Answer> expected;
    for (int id : Ids)
        expected << answerFor(tags, id);
    // A few anchors, so that a wrong answer everywhere cannot pass.
    EXPECT_EQ(expected.at(5).key, QString("HR6_3_1"));
    EXPECT_EQ(expected.at(8).key, QString("HR9_5_4"));
    EXPECT_EQ(expected.at(0).linkId, 2);
    EXPECT_EQ(expected.at(16).key, QString("S>Current_screen_3_1"));
    EXPECT_EQ(expected.at(19).key, QString("R>1_1_3_1"));
    EXPECT_EQ(expected.at(19).auxValue, -1);
    label::LabelInterface *modbus = tags->getLable(2);
    ASSERT_NE(modbus, nullptr);

    QAtomicInt wrong;
    QAtomicInt otherDictionary;
    runInThreads([&] {
        for (int round = 0; round < Rounds; ++round) {
            const int i = round % int(std::size(Ids));
            if (!(answerFor(tags, Ids[i]) == expected.at(i)))
                wrong.fetchAndAddRelaxed(1);
            if (tags->isBitType(1) != true || tags->isReadOnce(1))
                wrong.fetchAndAddRelaxed(1);
            if (round % 20 == 0 && tags->getLable(2) != modbus)
                otherDictionary.fetchAndAddRelaxed(1);
        }
    });
    EXPECT_EQ(wrong.loadRelaxed(), 0);
    EXPECT_EQ(otherDictionary.loadRelaxed(), 0);
}

// What the link's dictionary answered for one tag, as one comparable text.
QString dictionaryAnswerFor(const TagSystem *tags, int id)
{
    QStringList parts{tags->getPrefixSymbol(id)};
    for (const CommunicatorCommand &command : tags->getContinuousCommand(id, 6))
        parts << command.stringKey();
    QList<CommunicatorCommand> blocks;
    parts << QString::number(tags->creatBlockCommand(id, 130, blocks));
    for (const CommunicatorCommand &command : blocks)
        parts << command.stringKey();
    return parts.join(QLatin1Char(' '));
}

// The dictionary is one object for the whole process; poll threads and
// the GUI thread ask it at the same time.
TEST_P(ConcurrentCommandLookups, DictionaryAnswersAreTheSameInEveryThread)
{
    // The user tags of the Modbus link, a station tag and an unknown id.
    const int ids[] = {1, 2, 4, 6, 8, 9, 10, 41, 999};
    QStringList expected;
    for (int id : ids)
        expected << dictionaryAnswerFor(tags, id);
    // Anchors: a run and blocks of 125 registers; a station tag; an unknown tag.
    EXPECT_EQ(expected.at(2).toStdString(),
              "HR HR4_2_1 HR5_2_1 HR6_2_1 HR7_2_1 HR8_2_1 HR9_2_1 1 HR4_2_125 HR129_2_5");
    EXPECT_EQ(expected.at(7).toStdString(), "HR 3-HR41_2_1 3-HR42_2_1 3-HR43_2_1 3-HR44_2_1 3-HR45_2_1 "
                                            "3-HR46_2_1 1 3-HR41_2_125 3-HR166_2_5");
    EXPECT_EQ(expected.at(8).toStdString(), " 0");
    // The threads also race to load the dictionary.
    label::freeLabels();

    QAtomicInt wrong;
    runInThreads([&] {
        for (int round = 0; round < Rounds / 4; ++round) {
            const int i = round % int(std::size(ids));
            if (dictionaryAnswerFor(tags, ids[i]) != expected.at(i))
                wrong.fetchAndAddRelaxed(1);
        }
    });
    EXPECT_EQ(wrong.loadRelaxed(), 0);
}

TEST_P(ConcurrentCommandLookups, RecipeCommandsStayWholeWhileTheMapsAreReplaced)
{
    QAtomicInt stop;
    std::unique_ptr<QThread> replacer(QThread::create([&] {
        for (int i = 0; !stop.loadAcquire(); ++i) {
            // Connected to the FLOAT tag or the Ascii tag by turns.
            tags->setRecipeTags({{30001, "R>1_1"}}, {{30001, i % 2 ? 8 : 9}});
            tags->setRecipeRowTags({{50002, "R>1_2I2"}}, {{50002, i % 2 ? 9 : 8}});
        }
    }));
    replacer->start();

    QAtomicInt wrong;
    runInThreads([&] {
        for (int round = 0; round < Rounds * 5; ++round) {
            bool ok = false;
            const CommunicatorCommand field = tags->getCommunicatorCommandByIndex(30001, ok);
            const bool fieldGood = ok && field.address == "R>1_1" && field.auxValue == -1
                                   && (field.stringKey() == "R>1_1_3_1" || field.stringKey() == "R>1_1_5_4");
            const CommunicatorCommand row = tags->getCommunicatorCommandByIndex(50002, ok);
            const bool rowGood = ok && row.auxValue == 0
                                 && (row.stringKey() == "R>1_2I2_3_1" || row.stringKey() == "R>1_2I2_5_4");
            if (!fieldGood || !rowGood)
                wrong.fetchAndAddRelaxed(1);
        }
    });
    stop.storeRelease(1);
    ASSERT_TRUE(replacer->wait(60000));
    EXPECT_EQ(wrong.loadRelaxed(), 0);
}

INSTANTIATE_TEST_SUITE_P(CacheAndTable, ConcurrentCommandLookups, ::testing::Values(true, false), cacheOrTable);

} // namespace
