/*
 * Checks that many threads can query one TagSystem at once and get the answers a single thread
 * gets. wrongAnswers holds the fixed questions; tests run it through runInThreads, sum the
 * mistakes in an atomic and judge the sum after the workers have ended. The fixture sets up a
 * project and its recipe maps first, since the expected values depend on both. Other cases cover
 * maps swapped during reads, workers asking before an instance exists, and a worker naming a
 * shared connection that does not exist.
 */
#include "messageboxrecorder.h"
#include "tagdbproject.h"
#include "tagsystem.h"
#include "threadsqlconnection.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int ThreadCount = 8;
constexpr int Rounds = 60;

// Runs `work` in several threads at once and waits for all of them.
void runInThreads(const std::function<void(int)> &work)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < ThreadCount; ++i)
        threads.emplace_back(QThread::create(work, i));
    // Starting is a separate pass after creation, so the workers overlap as much as possible.
    for (auto &thread : threads)
        thread->start();
    // The timeout is in milliseconds, one minute per thread. Callers read variables their lambdas
    // captured by reference, so this join has to come before they look at the results.
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(60000));
}

class ConcurrentLookups : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        tags = TagSystem::instance(TagDbProject::key());
        // Recipe tag 30001 is connected to tag 8, which has data type 7; this is why wrongAnswers
        // expects type 7 for 30001.
        tags->setRecipeTags({{30001, "R>1_1"}}, {{30001, 8}});
        // Cleared last, so that only requests made by the test body are counted.
        MessageBoxRecorder::clear();
    }

    TagDbProject project{GetParam()};
    TagSystem *tags = nullptr;
};

// One round of what poll threads, macros and services ask; counts wrong answers.
int wrongAnswers(TagSystem *tags, int round)
{
    int wrong = 0;
    auto check = [&wrong](bool good) { wrong += good ? 0 : 1; };
    // Plain tags have an id one above their data type: round 14 gives type 2, hence tag 3 at
    // address HR3.
    const int type = round % 12;
    check(tags->getTagNameById(type + 1) == TagDbProject::tagName(type));
    check(tags->getIdByTagName(TagDbProject::tagName(type)) == type + 1);
    check(tags->getDataTypeByID(type + 1) == type);
    check(tags->getAddressByID(type + 1) == QStringLiteral("HR%1").arg(type + 1));
    check(tags->isValidTagID(type + 1));
    check(!tags->isValidTagID(999));
    check(tags->getIdByTagName("nope") == -1);
    check(tags->getTagNameById(998).isEmpty());
    check(tags->getScaleByID(9) == 4);
    check(tags->getAdditionByID(20) == 7);
    check(tags->getIdByTagName("S>R_Year") == 20201);
    check(tags->getDataTypeByID(30001) == 7);
    check(tags->stationList(2) == QList<int>({1, 3}));

    QVariant value;
    // The first argument is a tag id, not a type. Tag 4 has type 3 and reads fe ff low byte first
    // as 0xfffe, which is -2 in 16 signed bits.
    tags->byteArray2Var(4, QByteArray::fromHex("feff"), value);
    check(value == QVariant(-2));
    check(tags->byteArrayToVarThreadSafe(8, QByteArray::fromHex("0000803f")) == QVariant(1.0f));
    QByteArray bytes;
    tags->var2ByteArray(9, QByteArray("ABCDEF"), bytes);
    check(bytes == "ABCD");
    check(tags->varToByteArrayThreadSafe(6, -1) == QByteArray::fromHex("ffffffff"));
    return wrong;
}

TEST_P(ConcurrentLookups, ManyThreadsGetTheSameAnswersAsTheGuiThread)
{
    // A baseline without other threads: if the answers are already wrong here, the test stops
    // before concurrency can be blamed.
    ASSERT_EQ(wrongAnswers(tags, 0), 0);

    QAtomicInt wrong;
    QMutex namesLock;
    QSet<QString> connectionNames;
    runInThreads([&](int) {
        for (int round = 0; round < Rounds; ++round)
            wrong.fetchAndAddRelaxed(wrongAnswers(tags, round));
        const QString name = tags->database().connectionName();
        // QSet has no locking of its own, so inserts from the workers must take turns.
        QMutexLocker locker(&namesLock);
        connectionNames.insert(name);
    });
    EXPECT_EQ(wrong.loadRelaxed(), 0);
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());

    // Every worker had a connection of its own, gone once the thread ended.
    EXPECT_EQ(connectionNames.size(), ThreadCount);
    for (const QString &name : qAsConst(connectionNames)) {
        EXPECT_TRUE(name.startsWith("WXR_compileing_thread")) << qPrintable(name);
        EXPECT_FALSE(QSqlDatabase::contains(name)) << qPrintable(name);
    }
    EXPECT_EQ(tags->database().connectionName(), TagDbProject::key());
}

TEST_P(ConcurrentLookups, RecipeMapsMayBeReplacedWhileWorkersResolveThem)
{
    QAtomicInt wrong;
    QAtomicInt stop;
    std::unique_ptr<QThread> replacer(QThread::create([&] {
        // Tag 30001 is in every map while the second id moves through 30100 to 30149 (i = 53 gives
        // 30103), so the content changes but the answers the workers expect do not.
        for (int i = 0; !stop.loadAcquire(); ++i)
            tags->setRecipeTags({{30001, "R>1_1"}, {30100 + i % 50, "R>x"}}, {{30001, 8}});
    }));
    replacer->start();
    runInThreads([&](int) {
        for (int round = 0; round < Rounds * 20; ++round) {
            const bool good = tags->getTagNameById(30001) == "R>1_1" && tags->getIdByTagName("R>1_1") == 30001
                              && tags->getRecipeConnectedID(30001) == 8 && tags->getDataTypeByID(30001) == 7;
            wrong.fetchAndAddRelaxed(good ? 0 : 1);
        }
    });
    // Set only after the workers are joined, so replacing goes on for as long as they read.
    stop.storeRelease(1);
    ASSERT_TRUE(replacer->wait(60000));
    EXPECT_EQ(wrong.loadRelaxed(), 0);
}

// The bool reaches TagDbProject through GetParam, so each TEST_P above runs once per value;
// cacheOrTable names the two variants.
INSTANTIATE_TEST_SUITE_P(CacheAndTable, ConcurrentLookups, ::testing::Values(true, false), cacheOrTable);

// A worker that asks before the GUI thread has made the project's tag
// database must not leave an instance without a database behind.
TEST(TagSystemFirstUse, AWorkerAskingFirstLeavesTheInstanceToTheGuiThread)
{
    for (const bool panelRuntime : {true, false}) {
        TagDbProject project(panelRuntime);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        MessageBoxRecorder::clear();
        QAtomicInt workersGotNull;
        runInThreads([&](int) {
            // The second call is made only if the first gave null, and a worker counts only if
            // both did.
            if (!TagSystem::instance() && !TagSystem::instance(TagDbProject::key()))
                workersGotNull.fetchAndAddRelaxed(1);
        });
        EXPECT_EQ(workersGotNull.loadRelaxed(), ThreadCount);
        EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());

        TagSystem *made = TagSystem::instance();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTagNameById(1), QString("t_bit")) << panelRuntime;
        EXPECT_EQ(made->database().connectionName(), TagDbProject::key());
        EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());

        // Once made, workers share it.
        made->setRecipeTags({{30001, "R>1_1"}}, {{30001, 8}});
        QAtomicInt wrong;
        // Here the thread index serves as the round, so each worker asks about a different tag.
        runInThreads([&](int round) {
            if (TagSystem::instance() != made || wrongAnswers(made, round) != 0)
                wrong.fetchAndAddRelaxed(1);
        });
        EXPECT_EQ(wrong.loadRelaxed(), 0) << panelRuntime;
    }
}

TEST(ThreadSqlConnection, WorkersWithoutTheSharedConnectionFailQuietly)
{
    QString name;
    // Starts as true, so the false expected below can only come from the worker.
    bool valid = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        valid = ThreadSqlConnection::forCurrentThread("no_such_shared").isValid();
        name = ThreadSqlConnection::nameForCurrentThread("no_such_shared");
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(valid);
    EXPECT_TRUE(name.startsWith("no_such_shared_thread"));
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

} // namespace
