/*
 * Drives the SystemKActionProcessor singleton against a recording QObject that answers its screen
 * calls, and checks both the calls made and the screen history they leave. The fixture hands its
 * controller to the singleton before a test and drops the singleton afterwards, so no history
 * carries over to the next test. Requests enter through the typed process methods, through
 * process() with an action name, parameters and a version, or as a package sent through
 * KActionRouter. The controller's call list shows which form of a call was chosen, and its current
 * screen shows where the change ended.
 */
#include "actiontriggerregistry.h"
#include "kactionrouter.h"
#include "systemkactionprocessor.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen controller with the meta-calls the processor makes: screens 1 to
// 9 are main screens, 10 and above sub-windows; names are "S<number>".
class RecordingScreenController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentScreenID MEMBER current)
    Q_PROPERTY(bool currentScreenIsSubWindow READ isSubWindow)

public:
    // Returns the screen number on success and 0 on failure: "S3" gives 3, while "nowhere" lacks
    // the leading S and gives 0. The call is logged before the check, so refused changes are
    // listed too.
    Q_INVOKABLE int changeScreen(QString name)
    {
        calls << "changeScreen " + name;
        const int number = name.mid(1).toInt();
        return name.startsWith('S') && show(number) ? number : 0;
    }
    // The non-const reference is part of the invokable signature, so a call by name has to pass
    // its argument as int&.
    Q_INVOKABLE bool changeScreenID(int &number)
    {
        calls << QString("changeScreenID %1").arg(number);
        return show(number);
    }
    // Only logs the request; current keeps its value, so closing sub-window 11 here does not bring
    // a main screen to the front.
    Q_INVOKABLE bool closeSubScreenByID(quint32 id)
    {
        calls << QString("closeSubScreenByID %1").arg(id);
        return true;
    }
    Q_INVOKABLE bool closeSubScreen(QObject *inside)
    {
        calls << "closeSubScreen " + inside->objectName();
        return true;
    }

    bool isSubWindow() const { return current >= 10; }
    // A refused number leaves current as it was. toInt() gives 0 for text that is no number, so
    // such names end here as well.
    bool show(int number)
    {
        if (number < 1 || number == failing)
            return false;
        current = number;
        return true;
    }

    int current = 0;
    // -1 singles out no screen, since show() refuses everything below 1 anyway; a test sets a real
    // number to make that one change fail.
    int failing = -1;
    QStringList calls;
};

// Stands for the key handler: its class name reads as the sender "Key Handler".
class KeyHandler : public QObject
{
    Q_OBJECT
};

// Takes the place of the processor's parent and logs the calls that reach it by method name.
class Application : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void aboutbox() { calls << "aboutbox"; }
    Q_INVOKABLE void exit() { calls << "exit"; }
    QStringList calls;
};

class SystemKActionProcessorTest : public ::testing::Test
{
protected:
    // The processor receives the address of a fixture member. TearDown() runs before the members
    // are destroyed, so the processor is dropped while the controller still exists.
    void SetUp() override { processor()->setScreenController(&controller); }
    void TearDown() override { SystemKActionProcessor::drop(); }

    static SystemKActionProcessor *processor() { return SystemKActionProcessor::instance(); }
    // An ASSERT in a helper leaves the helper, not the test that called it: after a failed change
    // the remaining screens are skipped and the test goes on.
    void changeTo(const QList<int> &screens)
    {
        for (int screen : screens)
            ASSERT_TRUE(processor()->processChangeScreenNum(screen));
    }

    RecordingScreenController controller;
};

} // namespace

// Two steps back from {1, 2, 3} put the position at 0. Changing to 4 cuts off 2 and 3 before
// appending, which gives {1, 4} at position 1 and leaves no next screen until a step back is made.
TEST_F(SystemKActionProcessorTest, ANewChangeDropsTheForwardHistory)
{
    changeTo({1, 2, 3});
    EXPECT_TRUE(processor()->processPreviousScreen());
    EXPECT_TRUE(processor()->processPreviousScreen());
    EXPECT_EQ(controller.current, 1);
    changeTo({4});

    EXPECT_EQ(processor()->screenHistory().screens(), QList<int>({1, 4}));
    EXPECT_EQ(processor()->screenHistory().position(), 1);
    EXPECT_FALSE(processor()->processNextScreen());
    EXPECT_TRUE(processor()->processPreviousScreen());
    EXPECT_EQ(controller.current, 1);
    EXPECT_TRUE(processor()->processNextScreen());
    EXPECT_EQ(controller.current, 4);
}

TEST_F(SystemKActionProcessorTest, TheHistoryKeepsTheLastThirtyScreens)
{
    // 31 changes are one more than the history holds. They alternate 1, 2, 1 and so on, so the
    // loss of the oldest entry shows in the first one left.
    for (int i = 0; i < 31; ++i)
        changeTo({i % 2 ? 2 : 1});
    const QList<int> screens = processor()->screenHistory().screens();
    EXPECT_EQ(screens.size(), 30);
    EXPECT_EQ(screens.first(), 2); // the first 1 is gone
    EXPECT_EQ(processor()->screenHistory().position(), 29);
}

TEST_F(SystemKActionProcessorTest, ASubWindowAndAFailedChangeLeaveTheHistoryAlone)
{
    changeTo({1, 2});
    // Both changes succeed and make a sub-window current, yet neither is entered in the history.
    EXPECT_TRUE(processor()->processChangeScreenNum(12));
    EXPECT_TRUE(processor()->processChangeScreen("S11"));
    // Three kinds of failure follow: a screen that refuses, a name without a usable number, and 0,
    // which is below the first valid screen.
    controller.failing = 3;
    EXPECT_FALSE(processor()->processChangeScreenNum(3));
    EXPECT_FALSE(processor()->processChangeScreen("nowhere"));
    EXPECT_FALSE(processor()->processChangeScreenNum(0));
    EXPECT_EQ(processor()->screenHistory().screens(), QList<int>({1, 2}));
    EXPECT_EQ(processor()->screenHistory().position(), 1);
}

TEST_F(SystemKActionProcessorTest, StepsBeyondEitherEndInvokeNothing)
{
    EXPECT_FALSE(processor()->processPreviousScreen());
    EXPECT_FALSE(processor()->processNextScreen());
    EXPECT_TRUE(controller.calls.isEmpty());
}

// The position goes from 1 to 0 although the controller refuses screen 1 and still has 2 as
// current, so position and shown screen can differ after a failed step.
TEST_F(SystemKActionProcessorTest, AHistoryStepMovesEvenWhenTheChangeFails)
{
    changeTo({1, 2});
    controller.failing = 1;
    EXPECT_FALSE(processor()->processPreviousScreen());
    EXPECT_EQ(processor()->screenHistory().position(), 0);
}

TEST_F(SystemKActionProcessorTest, WithoutAControllerEveryScreenActionFails)
{
    processor()->setScreenController(nullptr);
    EXPECT_FALSE(processor()->processChangeScreenNum(1));
    EXPECT_FALSE(processor()->processChangeScreen("S1"));
    EXPECT_FALSE(processor()->processcloseSubScreenByID(10));
    QObject inside;
    EXPECT_FALSE(processor()->processCloseSubScreen(&inside));
    EXPECT_TRUE(processor()->screenHistory().screens().isEmpty());
}

TEST_F(SystemKActionProcessorTest, ChangeScreenTakesItsFormFromTheVersion)
{
    struct Case
    {
        QString version;
        QMap<QString, QVariant> parameters;
        QString call;
    };
    // Version "1" goes by name and falls back to the number when the name is missing; "2" reads
    // the name itself as a number; "0" takes the number even when a name is given; "3" leads to no
    // call.
    const Case cases[] = {
        {"1", {{"Screen Name", "S3"}, {"Screen Num", 5}}, "changeScreen S3"},
        {"1", {{"Screen Num", 5}}, "changeScreenID 5"},
        {"2", {{"Screen Name", "6"}, {"Screen Num", 5}}, "changeScreenID 6"},
        {"0", {{"Screen Name", "S3"}, {"Screen Num", 7}}, "changeScreenID 7"},
        {"3", {{"Screen Name", "S3"}}, ""},
    };
    for (const Case &c : cases) {
        // Controller and processor serve all the cases, so the log is emptied to hold just the
        // call of this one.
        controller.calls.clear();
        processor()->process("ChangeScreen", c.parameters, c.version);
        EXPECT_EQ(controller.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call})
            << c.version.toStdString();
    }
}

TEST_F(SystemKActionProcessorTest, ActionNamesMatchExactly)
{
    // With two screens in the history a step back has somewhere to go; with an empty history a
    // wrongly accepted name would log nothing either.
    changeTo({1, 2});
    controller.calls.clear();
    for (const char *action : {"returnpreviousscreen", "RETURNPREVIOUSSCREEN", "Return Previous Screen",
                               "setFullScreen", "SetBacklight"})
        processor()->process(action, {}, "0");
    EXPECT_TRUE(controller.calls.isEmpty());
    processor()->process("ReturnPreviousScreen", {}, "0");
    EXPECT_EQ(controller.calls, QStringList({"changeScreenID 1"}));
    processor()->process("ReturnNextScreen", {}, "0");
    EXPECT_EQ(controller.current, 2);
}

TEST_F(SystemKActionProcessorTest, SubScreensCloseByIdOrByTheWidgetInside)
{
    processor()->process("CloseSubScreen", {{"Sub Screen Name", "12"}}, "0");
    QWidget button;
    button.setObjectName("closeButton");
    processor()->process("CloseCurrentSubScreen",
                         {{"KactionTrigger", ActionTriggerRegistry::triggerParameter(&button)}}, "0");
    processor()->process("CloseCurrentSubScreen", {}, "0");
    // Neither the missing trigger above nor this number, which triggerParameter() did not return
    // here, leads to a close call.
    processor()->process("CloseCurrentSubScreen", {{"KactionTrigger", quint64(1) << 40}}, "0");
    EXPECT_EQ(controller.calls, QStringList({"closeSubScreenByID 12", "closeSubScreen closeButton"}));
}

// A key sits inside no sub-window, so it acts on the current screen: nothing happens with main
// screen 2, and sub-window 11 is closed by its number. Another plain object as trigger closes
// nothing, even with 11 in front.
TEST_F(SystemKActionProcessorTest, AKeyClosesTheSubScreenInFrontOnly)
{
    KeyHandler keys;
    QObject other;
    const QMap<QString, QVariant> byKey{{"KactionTrigger", ActionTriggerRegistry::triggerParameter(&keys)}};
    const QMap<QString, QVariant> byOther{{"KactionTrigger", ActionTriggerRegistry::triggerParameter(&other)}};

    changeTo({2});
    processor()->process("CloseCurrentSubScreen", byKey, "0"); // a main screen is in front
    ASSERT_TRUE(processor()->processChangeScreenNum(11));
    EXPECT_EQ(controller.calls, QStringList({"changeScreenID 2", "changeScreenID 11"}));
    controller.calls.clear();
    processor()->process("CloseCurrentSubScreen", byOther, "0");
    EXPECT_TRUE(controller.calls.isEmpty());
    processor()->process("CloseCurrentSubScreen", byKey, "0");
    EXPECT_EQ(controller.calls, QStringList({"closeSubScreenByID 11"}));
}

TEST_F(SystemKActionProcessorTest, AboutBoxAndCloseGoToTheParent)
{
    EXPECT_FALSE(processor()->processCloseApplication());
    Application application;
    processor()->setParent(&application);
    processor()->process("CloseApplication", {}, "0");
    EXPECT_TRUE(processor()->processAboutBox());
    EXPECT_EQ(application.calls, QStringList({"exit", "aboutbox"}));
    // A QObject deletes its children, so the singleton must leave its parent before application
    // goes out of scope; otherwise TearDown() would drop an object already deleted.
    processor()->setParent(nullptr);
}

TEST_F(SystemKActionProcessorTest, TheChangeScreenPackageReachesTheProcessorThroughTheRouter)
{
    KActionRouter router;
    router.addProcessor(processor());
    const KACTION_PACKDATA package = SystemKActionProcessor::get_ChangeScreenNum_KACTION_PACKDATA(4);
    EXPECT_EQ(package.firstKey(), "KActionService:SystemKActionProcessor:ChangeScreen:1");
    router.processKAction(package);
    EXPECT_EQ(controller.current, 4);
    EXPECT_EQ(processor()->screenHistory().screens(), QList<int>({4}));
}

// Runs without the fixture and therefore drops the singleton itself.
TEST(SystemKActionProcessor, ListsItsActionsOnEveryCall)
{
    SystemKActionProcessor *processor = SystemKActionProcessor::instance();
    EXPECT_EQ(processor->kActionProcessorName(), "SystemKActionProcessor");
    processor->setSupportedKActionList();
    EXPECT_EQ(processor->supportedKActionList().size(), 36);
    // A second call appends instead of replacing: 36 entries become 72, and index 36 is the start
    // of the second run.
    processor->setSupportedKActionList();
    EXPECT_EQ(processor->supportedKActionList().size(), 72);
    EXPECT_EQ(processor->supportedKActionList().at(36), "ChangeScreen");
    SystemKActionProcessor::drop();
}

#include "tst_systemkactionprocessor.moc"
