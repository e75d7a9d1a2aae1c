// Routing of action packages to processors by the name in their keys.

#include "kactionrouter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

namespace {

// Keeps each delivery as one line of text together with the thread it ran in, so tests can compare
// order, content and thread afterwards.
class RecordingProcessor : public QObject, public KActionProcessor
{
public:
    explicit RecordingProcessor(const QString &name)
        : m_name(name)
    {
    }

    // The list stays empty unless a test fills supported before the first question.
    void setSupportedKActionList() override { m_supportedKActionList = supported; }
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override
    {
        // The four texts go into one arg call, which replaces all markers in a single pass; a
        // percent sign inside a value is therefore not taken for a marker.
        calls << QStringLiteral("%1 %2 %3 %4").arg(m_name, action, argument, parameters.value("v").toString());
        threads << QThread::currentThread();
    }
    QString kActionProcessorName() override { return m_name; }
    QString kActionProcessorDescription() override { return QString(); }

    QStringList calls;
    QList<QThread *> threads;
    QStringList supported;

private:
    QString m_name;
};

// A one-entry parameter map whose text marks the package, so a recorded call can be traced to its
// key.
QMap<QString, QVariant> value(const QString &v)
{
    return {{QStringLiteral("v"), v}};
}

} // namespace

TEST(KActionRouter, DeliversEachItemToItsProcessorInKeyOrder)
{
    KActionRouter router;
    RecordingProcessor io(QStringLiteral("IO"));
    RecordingProcessor system(QStringLiteral("System"));
    router.addProcessor(&io);
    router.addProcessor(&system);

    // The first key becomes the call "IO WriteData 001 b". Items 004 (unknown processor), 005
    // (another service) and 006 (no argument part) must be passed over without stopping the rest.
    router.processKAction({
        {QStringLiteral("002@KActionService:IO:WriteData:001"), value("b")},
        {QStringLiteral("001@KActionService:System:ChangeScreen:003"), value("a")},
        {QStringLiteral("003@KActionService:IO:ReadData:001"), value("c")},
        {QStringLiteral("004@KActionService:Missing:Any:001"), value("d")},
        {QStringLiteral("005@NotAService:IO:WriteData:001"), value("e")},
        {QStringLiteral("006@KActionService:IO:WriteData"), value("f")},
    });

    EXPECT_EQ(system.calls, QStringList({"System ChangeScreen 003 a"}));
    EXPECT_EQ(io.calls, QStringList({"IO WriteData 001 b", "IO ReadData 001 c"}));
}

TEST(KActionRouter, ForgetsAProcessorThatWasDestroyed)
{
    KActionRouter router;
    // On the heap, so that it can be destroyed while the router lives on.
    auto *io = new RecordingProcessor(QStringLiteral("IO"));
    router.addProcessor(io);
    EXPECT_TRUE(router.hasProcessor(QStringLiteral("IO")));
    delete io;
    EXPECT_FALSE(router.hasProcessor(QStringLiteral("IO")));
    // Nothing is left to record this package; the call just has to return without reaching the
    // deleted object.
    router.processKAction({{QStringLiteral("001@KActionService:IO:WriteData:001"), value("x")}});
}

// The live processors by name, each with the actions it lists, made on
// first use as the delivery makes them.
TEST(KActionRouter, NamesItsLiveProcessorsAndTheirActions)
{
    KActionRouter router;
    RecordingProcessor system(QStringLiteral("System"));
    system.supported = QStringList{"ChangeScreen", "Reboot"};
    auto *io = new RecordingProcessor(QStringLiteral("IO"));
    router.addProcessor(&system);
    router.addProcessor(io);
    // The names come sorted, although System was added first.
    EXPECT_EQ(router.processorNames(), QStringList({"IO", "System"}));
    EXPECT_EQ(router.supportedActions(QStringLiteral("System")), QStringList({"ChangeScreen", "Reboot"}));
    EXPECT_EQ(router.supportedActions(QStringLiteral("IO")), QStringList());
    delete io;
    EXPECT_EQ(router.processorNames(), QStringList({"System"}));
    // A deleted processor and a name that was never added both give an empty list.
    EXPECT_EQ(router.supportedActions(QStringLiteral("IO")), QStringList());
    EXPECT_EQ(router.supportedActions(QStringLiteral("Missing")), QStringList());
}

TEST(KActionRouter, APackageFromAnotherThreadIsProcessedInTheRoutersThreadBeforeTheSenderGoesOn)
{
    KActionRouter router;
    RecordingProcessor io(QStringLiteral("IO"));
    router.addProcessor(&io);

    QStringList seenBySender;
    QThread *sender = QThread::create([&] {
        router.processKAction({{QStringLiteral("001@KActionService:IO:ReadData:001"), value("x")}});
        // Copied right after the call returns, so the entry is there only if processing finished
        // before the sender went on.
        seenBySender = io.calls;
    });
    sender->start();
    // The router's thread must keep handling events while it waits. A plain wait() would block it,
    // the package would not be processed, and the sender would not return.
    while (!sender->wait(10))
        QCoreApplication::processEvents();
    delete sender;

    EXPECT_EQ(seenBySender, QStringList({"IO ReadData 001 x"}));
    ASSERT_EQ(io.threads.size(), 1);
    // The recorded thread has to be the router's, not the sender's.
    EXPECT_EQ(io.threads.first(), router.thread());
}
