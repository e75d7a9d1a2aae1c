// The automatic REST works with a stepped clock and a worker that records
// what it is asked, in the service's thread.
#include "clock.h"
#include "messagecapture.h"
#include "restapiservice.h"
#include "restapitriggeritem.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

namespace {

class RecordingWorker : public QObject
{
    Q_OBJECT

public:
    QStringList calls() const
    {
        QMutexLocker locked(&m_lock);
        return m_calls;
    }
    void clear()
    {
        QMutexLocker locked(&m_lock);
        m_calls.clear();
    }
    QThread *lastThread() const
    {
        QMutexLocker locked(&m_lock);
        return m_thread;
    }

public slots:
    void request(const QString &work) { record(QStringLiteral("request ") + work); }
    void resetTriggerTag(int tagId) { record(QStringLiteral("reset %1").arg(tagId)); }

private:
    void record(const QString &call)
    {
        QMutexLocker locked(&m_lock);
        m_calls.append(call);
        m_thread = QThread::currentThread();
    }

    mutable QMutex m_lock;
    QStringList m_calls;
    QThread *m_thread = nullptr;
};

RestAuto entry(const char *work, const char *mode, int seconds, int tag = -1)
{
    RestAuto automatic;
    automatic.workName = QLatin1String(work);
    automatic.mode = QLatin1String(mode);
    automatic.intervalSeconds = seconds;
    automatic.triggerTagId = tag;
    return automatic;
}

RestApiSetting settingWith(const QList<RestAuto> &entries)
{
    RestApiSetting setting;
    setting.setAutoList(entries);
    return setting;
}

class RestApiServiceTest : public ::testing::Test
{
protected:
    // Steps the clock by whole ticks; what the worker was asked meanwhile,
    // once its thread has run every call queued before.
    QStringList tick(int seconds)
    {
        worker->clear();
        for (int i = 0; i < seconds; ++i)
            clock.advance(1000);
        QMetaObject::invokeMethod(worker.get(), [] {}, Qt::BlockingQueuedConnection);
        return worker->calls();
    }

    SteppedClock clock;
    // Goes after the service, whose thread it lives in.
    std::unique_ptr<RecordingWorker> worker = std::make_unique<RecordingWorker>();
    RestApiService service{worker.get()};
};

} // namespace

TEST_F(RestApiServiceTest, LoopsRunOncePerTheirIntervalAfterTheFirstCheck)
{
    service.startService(settingWith({entry("every5", "Loop", 5), entry("every10", "Loop", 10),
                                      entry("lower", "loop", 1), entry("other", "Timer", 1)}));
    ASSERT_TRUE(service.isRunning());
    // The first check answers false; the other entry runs at once.
    const QStringList first = tick(1);
    EXPECT_EQ(first.size(), 1) << qPrintable(first.join(", "));
    EXPECT_TRUE(first.first() == "request every5" || first.first() == "request every10");

    QStringList tenSeconds;
    for (int i = 0; i < 20; ++i)
        tenSeconds += tick(1);
    EXPECT_EQ(tenSeconds.count(QStringLiteral("request every5")), 4) << qPrintable(tenSeconds.join(", "));
    EXPECT_EQ(tenSeconds.count(QStringLiteral("request every10")), 2);
    // Kinds are compared as written: "loop" and "Timer" never run.
    EXPECT_FALSE(tenSeconds.contains(QStringLiteral("request lower")));
    EXPECT_FALSE(tenSeconds.contains(QStringLiteral("request other")));
    EXPECT_EQ(worker->lastThread(), &service);
    service.stopService();
    EXPECT_TRUE(service.wait(5000));
}

// A start the system refuses a thread returns at once, false, never
// waiting for a thread that does not run; a start after it runs.
TEST_F(RestApiServiceTest, AStartWhoseThreadIsRefusedReturnsAtOnceAndTheNextOneRuns)
{
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    const bool started = service.startService(settingWith({entry("always", "Loop", 0)}));
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_FALSE(service.isRunning());

    ASSERT_TRUE(service.startService(settingWith({entry("always", "Loop", 0)})));
    tick(1);
    EXPECT_EQ(tick(1), QStringList{"request always"});
}

TEST_F(RestApiServiceTest, AnIntervalOfZeroRunsEveryTick)
{
    service.startService(settingWith({entry("always", "Loop", 0)}));
    tick(1);
    EXPECT_EQ(tick(1), QStringList{"request always"});
    EXPECT_EQ(tick(3), QStringList({"request always", "request always", "request always"}));
}

TEST_F(RestApiServiceTest, ATriggerResetsItsTagThenRunsItsWorkOnlyWhenOn)
{
    service.startService(settingWith({entry("onBit", "Trigger", 0, 7)}));
    ASSERT_EQ(service.getTriggerItems().size(), 1);
    RestApiTriggerItem *item = service.getTriggerItems().first();
    EXPECT_EQ(item->workName(), QStringLiteral("onBit"));
    // No tag database here: the default command, polled by no link.
    EXPECT_EQ(item->numberOfCommunicateCommand(), 0);
    EXPECT_FALSE(item->isBitType());
    EXPECT_EQ(service.triggerItemLinkID(item), -1);

    MessageCapture log;
    item->update(nullptr, QString(), QByteArray("\x01"));
    EXPECT_TRUE(log.contains(QStringLiteral("hello ni hao ma")));
    item->bitupdate(nullptr, QString(), false);
    EXPECT_TRUE(tick(0).isEmpty());
    worker->clear();
    item->bitupdate(nullptr, QString(), true);
    ASSERT_TRUE(waitUntil([&] { return worker->calls().size() == 2; }));
    EXPECT_EQ(worker->calls(), QStringList({"reset 7", "request onBit"}));
}

TEST_F(RestApiServiceTest, ASecondStartChangesNothingAndAStopThenStartRebuilds)
{
    service.startService(settingWith({entry("onBit", "Trigger", 0, 7)}));
    RestApiTriggerItem *item = service.getTriggerItems().first();
    service.startService(settingWith({entry("a", "Trigger", 0, 1), entry("b", "Trigger", 0, 2)}));
    EXPECT_EQ(service.getTriggerItems(), QList<RestApiTriggerItem *>{item});

    service.stopService();
    ASSERT_TRUE(service.wait(5000));
    service.startService(settingWith({entry("a", "Trigger", 0, 1), entry("b", "Trigger", 0, 2)}));
    EXPECT_TRUE(service.isRunning());
    ASSERT_EQ(service.getTriggerItems().size(), 2);
    EXPECT_EQ(service.getTriggerItems().at(1)->tagId(), 2);
    // The earlier item stays usable for a link that still watches it.
    item->bitupdate(nullptr, QString(), true);
    ASSERT_TRUE(waitUntil([&] { return worker->calls().contains(QStringLiteral("request onBit")); }));
}

TEST(RestApiServiceLifetime, DestroyingItStopsTheThreadAndTheLoopChecks)
{
    SteppedClock clock;
    RecordingWorker worker;
    {
        RestApiService service(&worker);
        service.startService(settingWith({entry("always", "Loop", 0)}));
        EXPECT_TRUE(service.isRunning());
        clock.advance(2000);
    }
    // The thread is gone and no timer of the service is left to fire.
    worker.clear();
    clock.advance(5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(worker.calls().isEmpty());
}

#include "tst_restapiservice.moc"
