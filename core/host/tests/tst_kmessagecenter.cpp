#include "kmessagecenter.h"
#include "testhost.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A service as the message center sees it: it reports through its signals.
class Reporter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void report(const QString &text) { emit showMessage(QStringLiteral("Reporter"), text, false); }
    void withdraw() { emit removeMessage(); }

signals:
    void showMessage(QString title, QString text, bool instant);
    void removeMessage();
};

} // namespace

TEST(KMessageCenter, ASignalsSenderOwnsTheEntryADirectCallHasNoOwner)
{
    TestHost host;
    Reporter first;
    Reporter second;
    ASSERT_TRUE(KHost::connectMessageSource(&first));
    ASSERT_TRUE(KHost::connectMessageSource(&second));

    first.report(QStringLiteral("one"));
    second.report(QStringLiteral("two"));
    host.messageCenter().showMessageAsync(QStringLiteral("Direct"), QStringLiteral("three"), true);

    const auto posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[0].owner, &first);
    EXPECT_EQ(posted[0].title, QStringLiteral("Reporter"));
    EXPECT_EQ(posted[0].text, QStringLiteral("one"));
    EXPECT_EQ(posted[1].owner, &second);
    EXPECT_EQ(posted[2].owner, nullptr);
    EXPECT_EQ(posted[2].text, QStringLiteral("three"));
}

TEST(KMessageCenter, RemovalGoesToTheSendersEntryOnly)
{
    TestHost host;
    Reporter reporter;
    ASSERT_TRUE(KHost::connectMessageSource(&reporter));

    reporter.withdraw();
    host.messageCenter().removeMessageAsync();  // no sender: nothing
    EXPECT_EQ(host.messageCenter().removed(), QList<const QObject *>{&reporter});
}

TEST(KMessageCenter, RejectedMessagesAreDroppedButTheHostMayStillPost)
{
    TestHost host;
    Reporter reporter;
    ASSERT_TRUE(KHost::connectMessageSource(&reporter));
    host.messageCenter().setRejectMessage(true);

    reporter.report(QStringLiteral("dropped"));
    KHost::postMessage(&reporter, QStringLiteral("Reporter"), QStringLiteral("dropped too"));
    host.messageCenter().postMessage(&reporter, QStringLiteral("Host"), QStringLiteral("shown"));

    const auto posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].text, QStringLiteral("shown"));
}

TEST(KMessageCenter, MessagesFromOtherThreadsArriveInTheGuiThreadUnderTheirOwner)
{
    TestHost host;
    QThread worker;
    auto *reporter = new Reporter;
    reporter->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, reporter, &QObject::deleteLater);
    ASSERT_TRUE(KHost::connectMessageSource(reporter));
    worker.start();

    QMetaObject::invokeMethod(reporter, [reporter] { reporter->report(QStringLiteral("from a worker")); });
    const QObject *key = reporter;
    std::thread poster([key] { KHost::postMessage(key, QStringLiteral("Thread"), QStringLiteral("posted")); });
    poster.join();

    EXPECT_TRUE(waitUntil([&] { return host.messageCenter().posted().size() == 2; }, 5000));
    worker.quit();
    worker.wait();
    const auto posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 2);
    for (const auto &message : posted)
        EXPECT_EQ(message.owner, key) << message.text.toStdString();
}

TEST(KMessageCenter, ACenterThatIsGoneIsUnregisteredAndPostingWithoutOneIsHarmless)
{
    Reporter reporter;
    {
        TestMessageCenter center;
        KHost::setMessageCenter(&center);
        EXPECT_EQ(KHost::messageCenter(), &center);
    }
    EXPECT_EQ(KHost::messageCenter(), nullptr);
    EXPECT_FALSE(KHost::connectMessageSource(&reporter));
    KHost::postMessage(&reporter, QStringLiteral("Nobody"), QStringLiteral("listens"));
    KHost::removeMessage(&reporter);
}

TEST(KMessageCenter, OnlyAnObjectWithTheShowMessageSignalIsASource)
{
    TestHost host;
    QObject silent;
    EXPECT_FALSE(KHost::connectMessageSource(&silent));
    EXPECT_FALSE(KHost::connectMessageSource(nullptr));
}

TEST(KMessageCenter, APlugInWithItsOwnCopyOfTheCoreReachesTheHostsCenter)
{
    TestHost host;
    QLibrary plugin(QStringLiteral(HMI_MESSAGECENTER_PLUGIN));
    ASSERT_TRUE(plugin.load()) << qPrintable(plugin.errorString());
    const auto ownRegistry = reinterpret_cast<bool (*)()>(plugin.resolve("pluginHasItsOwnRegistry"));
    const auto create = reinterpret_cast<QObject *(*)()>(plugin.resolve("pluginCreateReporter"));
    const auto report = reinterpret_cast<void (*)(QObject *, const char *)>(plugin.resolve("pluginReport"));
    const auto withdraw = reinterpret_cast<void (*)(QObject *)>(plugin.resolve("pluginWithdraw"));
    const auto post = reinterpret_cast<void (*)(const QObject *, const char *)>(plugin.resolve("pluginPost"));
    ASSERT_TRUE(ownRegistry && create && report && withdraw && post);
    ASSERT_TRUE(ownRegistry()) << "the plug-in must not share the host's registry for this test to mean anything";

    QObject *reporter = create();
    ASSERT_NE(reporter, nullptr);
    report(reporter, "by signal");
    post(reporter, "by call");
    withdraw(reporter);

    const auto posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].owner, reporter);
    EXPECT_EQ(posted[0].title, QStringLiteral("Plug-in"));
    EXPECT_EQ(posted[0].text, QStringLiteral("by signal"));
    EXPECT_EQ(posted[1].owner, reporter);
    EXPECT_EQ(posted[1].text, QStringLiteral("by call"));
    EXPECT_EQ(host.messageCenter().removed(), QList<const QObject *>{reporter});

    host.messageCenter().setRejectMessage(true);
    report(reporter, "rejected");
    EXPECT_EQ(host.messageCenter().posted().size(), 2);
    delete reporter;
}

TEST(KMessageCenter, TheRelayGoesWithTheCenter)
{
    {
        TestMessageCenter center;
        KHost::setMessageCenter(&center);
        EXPECT_NE(QCoreApplication::instance()->findChild<QObject *>(QStringLiteral("MessageCenter"), Qt::FindDirectChildrenOnly), nullptr);
    }
    EXPECT_EQ(QCoreApplication::instance()->findChild<QObject *>(QStringLiteral("MessageCenter"), Qt::FindDirectChildrenOnly), nullptr);
}

#include "tst_kmessagecenter.moc"
