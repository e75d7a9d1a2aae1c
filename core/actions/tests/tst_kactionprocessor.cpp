/*
 * Checks how a processor answers which actions it supports, and how log settings and an emitter's
 * name travel through an action's parameters. The emitter tests share one path: triggerOf gets a
 * number for an object from ActionTriggerRegistry, puts it under "KactionTrigger", and unpack
 * turns it back into text. A number that resolves to nothing leaves the preset text "before" in
 * place, and the negative tests look for that. The last two tests take numbers through a stored
 * KAction and register objects from several threads.
 */
#include "actiontriggerregistry.h"
#include "kaction.h"
#include "kactionprocessor.h"

#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// Stand-ins for the kinds of object that emit actions.
class AlarmService : public QObject
{
    Q_OBJECT
};

// The class name is test data: its leading single capital has to come out as a word of its own, "K
// Home Key".
class KHomeKey : public QObject
{
    Q_OBJECT
};

// A name without capitals, which has to come through as one unchanged word.
class lowercase : public QObject
{
    Q_OBJECT
};

namespace {

class CountingProcessor : public KActionProcessor
{
public:
    // Counts its runs, so a test can tell a list filled once from one filled again at each
    // question.
    void setSupportedKActionList() override
    {
        ++fillCount;
        m_supportedKActionList = QStringList{"WriteData", "ReadData"};
    }
    void process(QString, QMap<QString, QVariant>, QString) override {}
    QString kActionProcessorName() override { return QStringLiteral("CountingProcessor"); }
    QString kActionProcessorDescription() override { return QStringLiteral("Counting"); }

    int fillCount = 0;
};

// The defaults differ from what unpacking writes, so a field that was set can be told from one
// left alone: isLog starts true, and description starts as a text that is not null.
struct LogParameters
{
    bool isLog = true;
    QString description = QStringLiteral("unset");
    QString trigger = QStringLiteral("before");
};

LogParameters unpack(const QMap<QString, QVariant> &parameters)
{
    LogParameters out;
    KActionProcessor::unpackLogParameter(parameters, out.isLog, out.description, out.trigger);
    return out;
}

// For a null object the parameter is 0, so the result is the preset "before".
QString triggerOf(QObject *object)
{
    return unpack({{"KactionTrigger", ActionTriggerRegistry::triggerParameter(object)}}).trigger;
}

} // namespace

TEST(KActionProcessor, FillsTheSupportedListOnceOnFirstQuestion)
{
    CountingProcessor processor;
    // Reading the list does not fill it; the first isSupportKAction call below does. Three such
    // calls still leave fillCount at 1.
    EXPECT_TRUE(processor.supportedKActionList().isEmpty());
    EXPECT_EQ(processor.fillCount, 0);

    EXPECT_TRUE(processor.isSupportKAction("WriteData"));
    // Action names are compared with case.
    EXPECT_FALSE(processor.isSupportKAction("writedata"));
    EXPECT_FALSE(processor.isSupportKAction("ChangeScreen"));
    EXPECT_EQ(processor.fillCount, 1);
    EXPECT_EQ(processor.supportedKActionList(), QStringList({"WriteData", "ReadData"}));
}

TEST(KActionProcessor, LogParametersWithoutLogging)
{
    const LogParameters none = unpack({});
    EXPECT_FALSE(none.isLog);
    EXPECT_TRUE(none.description.isNull());
    EXPECT_EQ(none.trigger, "before");

    // With IsLog false the description is dropped although one was passed.
    const LogParameters notLogged = unpack({{"IsLog", false}, {"KactionDesc", "pressed"}});
    EXPECT_FALSE(notLogged.isLog);
    EXPECT_TRUE(notLogged.description.isNull());

    const LogParameters logged = unpack({{"IsLog", true}, {"KactionDesc", "pressed"}});
    EXPECT_TRUE(logged.isLog);
    EXPECT_EQ(logged.description, "pressed");
}

TEST(KActionProcessor, TriggerTextNamesTheEmitter)
{
    // A push button is reported as "User", not by its class name. Creating one requires a
    // QApplication to exist already.
    QPushButton button;
    AlarmService alarmService;
    KHomeKey homeKey;
    lowercase plain;
    EXPECT_EQ(triggerOf(&button), "User");
    EXPECT_EQ(triggerOf(&alarmService), "Alarm Service");
    EXPECT_EQ(triggerOf(&homeKey), "K Home Key");
    EXPECT_EQ(triggerOf(&plain), "lowercase");
    EXPECT_EQ(triggerOf(nullptr), "before");
}

TEST(KActionProcessor, TriggerParameterIsPointerWide)
{
    QObject object;
    const QVariant first = ActionTriggerRegistry::triggerParameter(&object);
    // The variant's type follows the pointer size: ULongLong for 8 bytes, UInt otherwise.
    EXPECT_EQ(first.userType(), sizeof(void *) == 8 ? int(QMetaType::ULongLong) : int(QMetaType::UInt));
    EXPECT_NE(first.toULongLong(), 0u);
    // Asking again for the same object gives the same number, and null gives 0.
    EXPECT_EQ(ActionTriggerRegistry::triggerParameter(&object), first);
    EXPECT_EQ(ActionTriggerRegistry::triggerParameter(nullptr).toULongLong(), 0u);
}

TEST(KActionProcessor, NumbersThatNameNoLiveTriggerAreIgnored)
{
    QPushButton button;
    // An address is not a trigger number: stored text cannot reach memory.
    const QVariant address = QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(&button));
    EXPECT_EQ(unpack({{"KactionTrigger", address}}).trigger, "before");
    EXPECT_EQ(unpack({{"KactionTrigger", "not a number"}}).trigger, "before");
    EXPECT_EQ(unpack({{"KactionTrigger", 0}}).trigger, "before");

    // Held on the heap so that the object can be destroyed while its number is kept.
    auto gone = std::make_unique<QObject>();
    const QVariant number = ActionTriggerRegistry::triggerParameter(gone.get());
    gone.reset();
    EXPECT_EQ(unpack({{"KactionTrigger", number}}).trigger, "before");
    // Numbers are not handed out again.
    QObject later;
    EXPECT_NE(ActionTriggerRegistry::triggerParameter(&later), number);
}

TEST(KActionProcessor, TriggerFromStoredActionTextFindsNothing)
{
    // Small forged numbers, and the number of a trigger that is alive.
    AlarmService alarmService;
    const QVariant liveNumber = ActionTriggerRegistry::triggerParameter(&alarmService);
    // Shows that the number resolves while it comes straight from the registry, so the failure
    // expected below is due to the storing.
    ASSERT_EQ(triggerOf(&alarmService), "Alarm Service");

    for (const QVariant &number : {QVariant::fromValue<qulonglong>(1), QVariant::fromValue<uint>(2),
                                   QVariant(QStringLiteral("3")), liveNumber}) {
        SCOPED_TRACE(number.toString().toStdString());
        KAction stored;
        QMap<QString, QVariant> parameters{{"IsLog", true}, {"KactionTrigger", number}};
        stored.addServiceItem("SystemKActionProcessor", "Beep", "NONE", parameters, "000");
        // Both ways of loading the exported text are tried: the constructor and setttingContext on
        // an empty action.
        for (const KAction &loaded : {KAction(stored.exportStringData()), [&stored] {
                                          KAction action;
                                          action.setttingContext(stored.exportStringData());
                                          return action;
                                      }()}) {
            const auto item = loaded.getServiceItem("SystemKActionProcessor", "Beep", "NONE", "000");
            // IsLog must survive the round trip; otherwise an item that was not found would also
            // give "before" and the next check would prove nothing.
            EXPECT_TRUE(item.value("IsLog").toBool());
            EXPECT_EQ(unpack(item).trigger, "before");
        }
    }
}

TEST(KActionProcessor, TriggersRegisterFromSeveralThreads)
{
    constexpr int threadCount = 4;
    constexpr int objectsPerThread = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back(QThread::create([] {
            for (int i = 0; i < objectsPerThread; ++i) {
                // Each key dies at the end of its pass, so 800 short-lived objects come and go
                // while the four threads overlap.
                KHomeKey key;
                ASSERT_EQ(triggerOf(&key), "K Home Key");
            }
        }));
        threads.back()->start();
    }
    // The threads are joined before the vector is destroyed, because Qt ends the program when a
    // running QThread is deleted.
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(10000));
}

#include "tst_kactionprocessor.moc"
