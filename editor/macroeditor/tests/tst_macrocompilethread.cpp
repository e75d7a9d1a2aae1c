/*
 * Drives a MacroCompileThread through its public calls: pushWork queues a macro name, processOne
 * grants one compile, and the compileCompleted signal, recorded by a spy, names the macro that was
 * finished. The fixture files its macros and starts a new thread for each test, so queued names
 * and requests do not carry over. The results bytecode, errorLine and errorMessage are read after
 * a completion, since they describe the compile that ended last. Checks that nothing is compiled
 * wait out 300 ms without a signal.
 */
#include "custommacrofunction.h"
#include "functionpool.h"
#include "macrocompilethread.h"
#include "macroeditortesting.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

namespace {

const QString Good = QStringLiteral("#a = #b + 1");
// This parses without error; it is the trial run that does not end by itself.
const QString Endless = QStringLiteral("while true do\n  #a = #a + 1\nend");
// The bad tag stands on the second line, so an expected error line of 2 cannot come from a report
// that just names the first line.
const QString UnknownTag = QStringLiteral("#a = 1\n#nosuch = 2");

class MacroCompileThreadTest : public MacroPoolTest
{
protected:
    // The spy is connected before the thread starts, so no completion can slip past it. A failed
    // ASSERT here makes the test framework skip the test body.
    void SetUp() override
    {
        MacroPoolTest::SetUp();
        setMacros({{"good", Good}, {"second", QStringLiteral("#b = 2")}, {"endless", Endless},
                   {"unknown", UnknownTag}});
        m_thread = std::make_unique<MacroCompileThread>();
        m_spy = std::make_unique<QSignalSpy>(m_thread.get(), &MacroCompileThread::compileCompleted);
        ASSERT_TRUE(m_thread->threadStart());
    }
    // The spy goes before the thread it listens to, and both before the base fixture cleans up.
    void TearDown() override
    {
        m_spy.reset();
        m_thread.reset();
        MacroPoolTest::TearDown();
    }

    // The macro name is the first argument of each recorded signal. The spy is not cleared during
    // a test, so the list grows in order of completion.
    QStringList completed() const
    {
        QStringList names;
        for (const QList<QVariant> &signal : *m_spy)
            names << signal.value(0).toString();
        return names;
    }

    std::unique_ptr<MacroCompileThread> m_thread;
    std::unique_ptr<QSignalSpy> m_spy;
};

TEST_F(MacroCompileThreadTest, ARequestBeforeAnyNameTakesTheFirstNamePushed)
{
    // With an empty queue the request has nothing to compile, but it is kept for the next name.
    m_thread->processOne();
    EXPECT_FALSE(m_spy->wait(300));
    m_thread->pushWork(QStringLiteral("good"));
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_EQ(completed(), QStringList{"good"});
    EXPECT_FALSE(m_thread->bytecode().isEmpty());
    // The request was used up by that one name.
    m_thread->pushWork(QStringLiteral("second"));
    EXPECT_FALSE(m_spy->wait(300));
}

TEST_F(MacroCompileThreadTest, OneRequestCompilesOneOfTwoNames)
{
    m_thread->pushWork(QStringLiteral("good"));
    m_thread->pushWork(QStringLiteral("second"));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    // The first request paid for "good" alone; "second" stays queued although the thread is idle.
    EXPECT_FALSE(m_spy->wait(300));
    EXPECT_EQ(completed(), QStringList{"good"});
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_EQ(completed(), (QStringList{"good", "second"}));
}

// Work left when the thread ended was made against the tag database of its
// time: the started thread must never compile it.
TEST_F(MacroCompileThreadTest, WorkLeftWhenTheThreadEndedIsDropped)
{
    m_thread->pushWork(QStringLiteral("unknown"));
    // No request was made yet, so "unknown" is still in the queue when the thread ends.
    m_thread->threadExit();
    ASSERT_TRUE(m_thread->threadStart());
    m_thread->processOne();
    // A failed compile signals completion too, so this silence shows that "unknown" was dropped
    // and not merely refused.
    EXPECT_FALSE(m_spy->wait(300));
    m_thread->pushWork(QStringLiteral("good"));
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_EQ(completed(), QStringList{"good"});
}

TEST_F(MacroCompileThreadTest, AFailedCompileCompletesWithItsErrorAndNoBytecode)
{
    // A good compile comes first so that there is bytecode for the failing one to clear.
    m_thread->pushWork(QStringLiteral("good"));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    ASSERT_FALSE(m_thread->bytecode().isEmpty());
    m_thread->pushWork(QStringLiteral("unknown"));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_EQ(completed().last(), "unknown");
    EXPECT_TRUE(m_thread->bytecode().isEmpty());
    EXPECT_EQ(m_thread->errorLine(), 2);
    EXPECT_EQ(m_thread->errorMessage(), "Tag name 'nosuch' doesn't exist");
}

TEST_F(MacroCompileThreadTest, TerminateOneEndsATrialRunThatLoops)
{
    m_thread->pushWork(QStringLiteral("endless"));
    m_thread->processOne();
    // Past the poll, into the trial run (which would give up by itself
    // only after Lua::TrialRunLimitMs).
    QThread::msleep(300);
    QElapsedTimer sinceTerminate;
    sinceTerminate.start();
    m_thread->terminateOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_LT(sinceTerminate.elapsed(), 1000);
    EXPECT_EQ(completed(), QStringList{"endless"});
    // An interrupted compile still signals completion, but leaves no bytecode.
    EXPECT_TRUE(m_thread->bytecode().isEmpty());
    // The thread goes on with the next item.
    m_thread->pushWork(QStringLiteral("good"));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_FALSE(m_thread->bytecode().isEmpty());
}

TEST_F(MacroCompileThreadTest, ARequestMadeWhileANameCompilesIsForTheNext)
{
    m_thread->pushWork(QStringLiteral("endless"));
    m_thread->processOne();
    QThread::msleep(300);
    m_thread->pushWork(QStringLiteral("good"));
    m_thread->processOne();
    m_thread->terminateOne();
    ASSERT_TRUE(m_spy->wait(5000));
    // One wait may already have taken in both completions; waiting again would then time out.
    if (m_spy->size() < 2) {
        ASSERT_TRUE(m_spy->wait(5000));
    }
    EXPECT_EQ(completed(), (QStringList{"endless", "good"}));
    EXPECT_FALSE(m_thread->bytecode().isEmpty());
}

TEST_F(MacroCompileThreadTest, ACompileReadsTheMacrosAsTheyWereWhenQueued)
{
    m_thread->pushWork(QStringLiteral("good"));
    // After "good" was queued its body gets an unknown tag and another macro disappears, yet the
    // queued compile must still succeed.
    kmacro::FunctionPool::getInstance()->getCustomFunction(QStringLiteral("good"))->setBody(QStringLiteral("#gone = 1"));
    kmacro::FunctionPool::getInstance()->deleteCustomFunction(QStringLiteral("second"));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_FALSE(m_thread->bytecode().isEmpty()) << m_thread->errorMessage().toStdString();
    // Queued now, the edit counts.
    m_thread->pushWork(QStringLiteral("good"));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_TRUE(m_thread->bytecode().isEmpty());
    EXPECT_EQ(m_thread->errorMessage(), "Tag name 'gone' doesn't exist");
}

TEST_F(MacroCompileThreadTest, ThreadExitWhileIdleEndsSoonAndAStartClearsTheRequest)
{
    QThread::msleep(100);
    QElapsedTimer exit;
    exit.start();
    m_thread->threadExit();
    EXPECT_LT(exit.elapsed(), 200);
    EXPECT_FALSE(m_thread->isRunning());

    // This request is made while the thread is stopped, and the start below discards it.
    m_thread->processOne();
    ASSERT_TRUE(m_thread->threadStart());
    m_thread->pushWork(QStringLiteral("good"));
    EXPECT_FALSE(m_spy->wait(300));
    m_thread->processOne();
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_EQ(completed(), QStringList{"good"});
}

TEST_F(MacroCompileThreadTest, StartingARunningThreadKeepsItsRequest)
{
    // In contrast to a start after an exit, starting a thread that already runs must leave the
    // pending request alone.
    m_thread->processOne();
    ASSERT_TRUE(m_thread->threadStart());
    m_thread->pushWork(QStringLiteral("good"));
    ASSERT_TRUE(m_spy->wait(5000));
    EXPECT_EQ(completed(), QStringList{"good"});
}

TEST_F(MacroCompileThreadTest, TheInstanceIsOneForTheProcess)
{
    EXPECT_EQ(MacroCompileThread::getInstance(), MacroCompileThread::getInstance());
    // Without a parent, no other QObject deletes the instance.
    EXPECT_FALSE(MacroCompileThread::getInstance()->parent());
}

} // namespace
