/*
 * Builds a small project in a temporary folder, opens it with a real controller and checks which
 * screens show, close and enter the history. Most steps go in as named actions through the shared
 * action processor, which the set-up points at the controller; the effects are read back from the
 * controller, the window's child widgets and the processor's history. The controller's signals
 * fill two lists of ids, so the order of openings and closings can be checked too. The set-up
 * opens the project but shows no screen, so each test changes to the ones it needs.
 */
#include "fixtureproject.h"
#include "khost.h"
#include "screencontroller.h"
#include "systemkactionprocessor.h"
#include "tempappdir.h"
#include "testcontrols.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The id and name are set last, so they win over the same keys in `more`.
QJsonObject screen(int id, const QString &name, const QJsonObject &more = {})
{
    QJsonObject result = more;
    result["id"] = id;
    result["name"] = name;
    return result;
}

// Three main screens and a sub-screen, driven through the system action
// processor as the controls' actions drive them.
class ScreenControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestControls::registerKinds();
        // The same control goes into screens 1 and 10, so with both showing the name "lamp" has
        // two possible answers.
        const QJsonArray lamp{QJsonObject{{"class", TestControls::plainKind()},
                                          {"name", "lamp"},
                                          {"geometry", QJsonArray{10, 10, 50, 20}}}};
        const QJsonObject project{
            {"screens", QJsonArray{screen(1, "One", {{"width", 640}, {"height", 400}, {"controls", lamp}}),
                                   screen(2, "Two"), screen(3, "Three"),
                                   screen(10, "Popup", {{"sub", true}, {"x", 50}, {"y", 60}, {"width", 100},
                                                        {"height", 80}, {"controls", lamp}})}}};
        QString error;
        ASSERT_TRUE(FixtureProject::build(project, app.path(), &error)) << error.toStdString();
        ASSERT_TRUE(controller.open(&error)) << error.toStdString();
        // The processor is one shared instance; it has to know this fixture's controller before
        // any action is run.
        processor = SystemKActionProcessor::instance();
        processor->setScreenController(&controller);
        QObject::connect(&controller, &ScreenController::screenOpened,
                         [this](const ScreenController::Screen &s) { opened << s.id; });
        QObject::connect(&controller, &ScreenController::screenClosing,
                         [this](const ScreenController::Screen &s) { closed << s.id; });
    }
    // Runs before the fixture's members are destroyed, so the processor is dropped while the
    // controller it was given still exists.
    void TearDown() override { SystemKActionProcessor::drop(); }

    // The version goes with the form of the parameters: the tests use "0" with a number under
    // "Screen Num", and under "Screen Name" a name with "1" and a number as text with "2".
    void run(const QString &action, const QMap<QString, QVariant> &parameters = {}, const QString &version = "0")
    {
        processor->process(action, parameters, version);
    }
    // Finds hidden widgets as well, so null means that the window holds no such screen, not just
    // that it is covered.
    QWidget *shownScreen(const QString &name) const { return window.findChild<QWidget *>(name); }

    TempAppDir app;
    QWidget window;
    // Declared after the window and so destroyed before it, as it holds the window's address.
    ScreenController controller{&window};
    SystemKActionProcessor *processor = nullptr;
    QList<int> opened;
    QList<int> closed;
};

} // namespace

// No screen has been changed to yet, so the current id is 0, while the panel size already follows
// from screen 1. Number 4 is not in the project and has an empty name.
TEST_F(ScreenControllerTest, ThePanelIsTheStartScreensSize)
{
    EXPECT_EQ(controller.startScreen(), 1);
    EXPECT_EQ(controller.panelSize(), QSize(640, 400));
    EXPECT_EQ(controller.currentScreenID(), 0);
    EXPECT_EQ(controller.screenName(3), "Three");
    EXPECT_EQ(controller.screenName(4), "");
}

// The three ways of naming a screen lead to 1, 2 and 3 in turn. Each change closes the main screen
// before it, so 1 and 2 are reported closing while 3 stays open.
TEST_F(ScreenControllerTest, ChangesByNameAndNumberThenBackAndForward)
{
    run("ChangeScreen", {{"Screen Num", 1}});
    run("ChangeScreen", {{"Screen Name", "Two"}}, "1");
    run("ChangeScreen", {{"Screen Name", "3"}}, "2");
    EXPECT_EQ(controller.currentScreenID(), 3);
    EXPECT_NE(shownScreen("Three"), nullptr);
    EXPECT_EQ(shownScreen("One"), nullptr); // a main screen replaces the one before
    EXPECT_EQ(opened, QList<int>({1, 2, 3}));
    EXPECT_EQ(closed, QList<int>({1, 2}));

    // Two steps back go from 3 to 2 to 1; the third finds nothing earlier and stays on 1.
    run("ReturnPreviousScreen");
    EXPECT_EQ(controller.currentScreenID(), 2);
    run("ReturnPreviousScreen");
    EXPECT_EQ(controller.currentScreenID(), 1);
    EXPECT_NE(shownScreen("One")->findChild<QWidget *>("lamp"), nullptr);
    run("ReturnPreviousScreen");
    EXPECT_EQ(controller.currentScreenID(), 1);
    run("ReturnNextScreen");
    run("ReturnNextScreen");
    EXPECT_EQ(controller.currentScreenID(), 3);
    // Going back and forward only moves within the history: it still holds three entries after
    // five moves.
    EXPECT_EQ(processor->screenHistory().screens(), QList<int>({1, 2, 3}));

    // An unknown name or number leaves the shown screen as it is.
    run("ChangeScreen", {{"Screen Name", "Nowhere"}}, "1");
    run("ChangeScreen", {{"Screen Num", 7}});
    EXPECT_EQ(controller.currentScreenID(), 3);
}

TEST_F(ScreenControllerTest, SubScreensOpenOverTheMainScreenAndClose)
{
    run("ChangeScreen", {{"Screen Num", 2}});
    run("ChangeScreen", {{"Screen Name", "Popup"}}, "1");
    EXPECT_EQ(controller.currentScreenID(), 10);
    EXPECT_TRUE(controller.property("currentScreenIsSubWindow").toBool());
    QWidget *popup = shownScreen("Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->geometry(), QRect(50, 60, 100, 80));
    EXPECT_NE(shownScreen("Two"), nullptr);
    // The sub-screen is current, yet the history holds only the main screen under it.
    EXPECT_EQ(processor->screenHistory().screens(), QList<int>({2}));

    // A control inside the sub-screen closes it.
    EXPECT_TRUE(processor->processCloseSubScreen(popup->findChild<QWidget *>("lamp")));
    EXPECT_EQ(shownScreen("Popup"), nullptr);
    EXPECT_EQ(controller.currentScreenID(), 2);
    // With a main screen's widget there is no sub-screen to close, which the result tells.
    EXPECT_FALSE(processor->processCloseSubScreen(shownScreen("Two")));

    run("ChangeScreen", {{"Screen Num", 10}});
    run("CloseSubScreen", {{"Sub Screen Name", 10}});
    EXPECT_EQ(shownScreen("Popup"), nullptr);

    // A main screen closes the sub-screens over the one before.
    run("ChangeScreen", {{"Screen Num", 10}});
    run("ChangeScreen", {{"Screen Num", 3}});
    EXPECT_EQ(shownScreen("Popup"), nullptr);
    EXPECT_FALSE(controller.property("currentScreenIsSubWindow").toBool());
    // Screen 10 was opened three times and never entered the history.
    EXPECT_EQ(processor->screenHistory().screens(), QList<int>({2, 3}));
}

// The popup's parent becomes the sub-screen, being in front of screen 1, and its position counts
// from that parent's corner.
TEST_F(ScreenControllerTest, APopupJoinsTheScreenInFront)
{
    run("ChangeScreen", {{"Screen Num", 1}});
    run("ChangeScreen", {{"Screen Num", 10}});
    QWidget popup;
    QWidget *carrier = controller.addZQDiaolg(&popup, QPoint(5, 6), false);
    EXPECT_EQ(carrier, &popup);
    EXPECT_EQ(popup.parentWidget(), shownScreen("Popup"));
    EXPECT_EQ(popup.pos(), QPoint(5, 6));
    // A parent deletes its children, and this popup lives on the stack, so it is taken out again.
    popup.setParent(nullptr);
}

// A window over all screens (the alarm management screen) takes the popups
// while it shows, and only then.
TEST_F(ScreenControllerTest, APopupJoinsTheFrontOverlayWhileItShows)
{
    run("ChangeScreen", {{"Screen Num", 1}});
    // Qt counts a child widget as visible only while its window shows, so the window comes up
    // before the overlay's own state can matter.
    window.show();
    QWidget overlay(&window);
    controller.setFrontOverlay(&overlay);
    QWidget popup;
    overlay.hide();
    controller.addZQDiaolg(&popup, QPoint(5, 6), false);
    EXPECT_EQ(popup.parentWidget(), shownScreen("One"));
    overlay.show();
    // The same popup is added again and moves from the screen to the overlay.
    controller.addZQDiaolg(&popup, QPoint(5, 6), false);
    EXPECT_EQ(popup.parentWidget(), &overlay);
    popup.setParent(nullptr);
}

TEST_F(ScreenControllerTest, TheRegisteredControllerNamesTheScreenShown)
{
    run("ChangeScreen", {{"Screen Num", 2}});
    // The name comes from the controller registered with KHost; the one set on the processor is
    // not enough, hence the empty text at first.
    EXPECT_EQ(processor->currentScreenName(), "");
    KHost::setScreenController(&controller);
    EXPECT_EQ(processor->currentScreenName(), "Two");
    // The registration is global, so it is taken back before the fixture's controller goes.
    KHost::setScreenController(nullptr);
}

TEST_F(ScreenControllerTest, TheTargetWidgetComesFromTheFrontScreenFirst)
{
    EXPECT_EQ(controller.getTargetWidget("lamp"), nullptr) << "no screen shown yet";
    run("ChangeScreen", {{"Screen Num", 1}});
    QWidget *mainLamp = shownScreen("One")->findChild<QWidget *>("lamp");
    EXPECT_EQ(controller.getTargetWidget("lamp"), mainLamp);
    run("ChangeScreen", {{"Screen Num", 10}});
    // Both lamps exist now and the sub-screen's is found; closing the sub-screen brings the main
    // screen's back.
    EXPECT_EQ(controller.getTargetWidget("lamp"), shownScreen("Popup")->findChild<QWidget *>("lamp"));
    EXPECT_EQ(controller.getTargetWidget("nothing"), nullptr);
    run("CloseSubScreen", {{"Sub Screen Name", 10}});
    EXPECT_EQ(controller.getTargetWidget("lamp"), mainLamp);
}
