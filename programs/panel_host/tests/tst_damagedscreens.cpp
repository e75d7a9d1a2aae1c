/*
 * Opens screen files that are damaged in a known way and checks what the screen controller makes
 * of them: a control left out, a screen refused, or a value brought back into its kind. The
 * damaged files are made once for the suite, and each test gets a fresh project folder, window and
 * controller. A test writes one file over screen 1, changes to it, looks at the recorded messages,
 * boxes and objects, then changes to screen 2 so that the widgets are released.
 */
#include "controlkinds.h"
#include "damagedscreens.h"
#include "fixtureproject.h"
#include "kcontrolinterface.h"
#include "messageboxrecorder.h"
#include "screencontroller.h"
#include "tempappdir.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Each damaged file as screen 1 of a project whose screen 2 is blank,
// opened and closed by the host's screen controller.
class DamagedScreensTest : public ::testing::Test
{
protected:
    // Runs once before the first test. A failure to make the files is only kept in s_error here,
    // and SetUp reports it in each test.
    static void SetUpTestSuite()
    {
        ControlKinds::registerAll();
        s_screens = DamagedScreens::all(QStringLiteral(HMI_SAMPLE_PROJECT), &s_error);
    }

    void SetUp() override
    {
        // An empty map means the damaged files could not be made, so the test stops here with the
        // reason.
        ASSERT_FALSE(s_screens.isEmpty()) << qPrintable(s_error);
        const QJsonObject project{{"screens", QJsonArray{QJsonObject{{"id", 1}, {"name", "Main"}},
                                                         QJsonObject{{"id", 2}, {"name", "Blank"}}}}};
        QString error;
        ASSERT_TRUE(FixtureProject::build(project, app.path(), &error)) << qPrintable(error);
        ASSERT_TRUE(controller.open(&error)) << qPrintable(error);
        // Cleared after the project is open, and the slots are connected after it too, so a test
        // sees only what its own screens cause.
        MessageBoxRecorder::clear();
        QObject::connect(&controller, &ScreenController::message, [this](const QString &text) { messages << text; });
        QObject::connect(&controller, &ScreenController::screenOpened,
                         [this](const ScreenController::Screen &screen) { objects = screen.objects; });
    }

    // Shows the damaged screen; true when it shows.
    bool show(const QString &name)
    {
        int id = 1;
        // The file has to be in place before the change of screen reads it. A failed write also
        // returns false, without trying the screen.
        return app.writeFile("compile/screens/1", s_screens.value(name)) && controller.changeScreenID(id);
    }
    // Closes it for the blank screen, and lets its widgets go.
    void close()
    {
        int id = 2;
        EXPECT_TRUE(controller.changeScreenID(id));
        // Objects given to deleteLater() go when their DeferredDelete event is handled. No event
        // loop runs in these tests, so the events are sent by hand; without this the checks after
        // close() would still find the objects alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Null when the last opened screen has no object of that name, which is how a control left out
    // shows.
    QObject *control() const { return objects.value("control"); }

    static QMap<QString, QByteArray> s_screens;
    static QString s_error;
    TempAppDir app;
    QWidget window;
    // Holds a pointer to window, so it is declared after it and destroyed before it.
    ScreenController controller{&window};
    QStringList messages;
    // Taken over at each screenOpened. The pointers are plain and do not notice a deletion, so a
    // test that looks at an object after close() keeps a QPointer to it.
    QMap<QString, QObject *> objects;
};

QMap<QString, QByteArray> DamagedScreensTest::s_screens;
QString DamagedScreensTest::s_error;

} // namespace

TEST_F(DamagedScreensTest, AControlWhoseRecordCrossesItsLimitsIsLeftOutAndTheScreenShows)
{
    for (const char *name : {"numeric-display-digit-count", "bar-decimal-shift", "drop-list-larger-than-any-panel",
                             "control-of-negative-size"}) {
        // One fixture serves all four files. Without clearing, the second round would compare two
        // messages with the one expected.
        messages.clear();
        objects.clear();
        ASSERT_TRUE(show(name)) << name;
        EXPECT_TRUE(objects.contains("Main")) << name;
        // The screen's own entry is there and the control's is not: the bad record costs its
        // control, not the screen.
        EXPECT_EQ(control(), nullptr) << name;
        EXPECT_EQ(messages, QStringList{"Compiled screen 1 is damaged"}) << name;
        // Grabbing paints the window, so drawing the screen without the control is exercised as
        // well.
        window.grab();
        close();
    }
}

TEST_F(DamagedScreensTest, AScreenLargerThanAnyPanelIsNotShown)
{
    EXPECT_FALSE(show("screen-larger-than-any-panel"));
    EXPECT_EQ(messages, QStringList{"Compiled screen 1 is damaged"});
    // No screen was shown before in this test, so a refused one leaves the ID at 0.
    EXPECT_EQ(controller.currentScreenID(), 0);
}

// The operator is told, not only the log: a box over the panel says why
// the screen did not come, or came without some of its controls.
TEST_F(DamagedScreensTest, ARefusedOrDamagedScreenIsShownInAnErrorBox)
{
    for (const char *name : {"screen-larger-than-any-panel", "control-of-negative-size"}) {
        SCOPED_TRACE(name);
        MessageBoxRecorder::clear();
        // The result is left unchecked because the two files differ: the first is refused, the
        // second shows without its control. Both must bring up exactly one box.
        show(name);
        const QList<MessageBoxHook::Request> boxes = MessageBoxRecorder::requests();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.first().title, QStringLiteral("Error"));
        EXPECT_EQ(boxes.first().text, QStringLiteral("Compiled screen 1 is damaged"));
        EXPECT_EQ(boxes.first().parent, &window);
        close();
    }
}

TEST_F(DamagedScreensTest, AnglesBoolsAndEnumsTakeValuesOfTheirKind)
{
    ASSERT_TRUE(show("dial-start-angle"));
    ASSERT_NE(control(), nullptr);
    const double start = control()->property("StartAngle").toDouble();
    // Fixes the range and not the value: any angle from 0 to 360 will do for the damaged one.
    EXPECT_GE(start, 0.0);
    EXPECT_LE(start, 360.0);
    window.grab();
    close();

    // Any byte but 0 is true.
    ASSERT_TRUE(show("record-bool-bytes"));
    ASSERT_NE(control(), nullptr);
    EXPECT_TRUE(control()->property("AllowRunTimeDragAndClick").toBool());
    EXPECT_TRUE(control()->property("useText").toBool());
    close();

    ASSERT_TRUE(show("record-enum-value"));
    // Null both when there is no control and when it is of another kind, so the one assertion
    // below covers both.
    auto *list = dynamic_cast<KControlInterface *>(control());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getSecurityDisplayMode(), KControl::NoSetting);
    close();
}

TEST_F(DamagedScreensTest, AContainerNamedItsOwnParentTakesNoParentAndGoesWithIt)
{
    ASSERT_TRUE(show("container-named-its-own-parent"));
    QObject *box = objects.value("Main");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
    // Closing deletes it once, as a control no container took.
    const QPointer<QObject> guard = box;
    close();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(DamagedScreensTest, ADialogOfAnUnknownParentStaysOffTheScreenAndGoesWithIt)
{
    ASSERT_TRUE(show("dialog-of-an-unknown-parent"));
    const QPointer<QObject> dialog = control();
    ASSERT_FALSE(dialog.isNull());
    // Without a parent, no other object deletes the dialog through Qt's ownership, so its end
    // after close() shows that closing the screen releases it.
    EXPECT_EQ(dialog->parent(), nullptr);
    close();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DamagedScreensTest, TheListsScreenOpensAndClosesWhole)
{
    ASSERT_TRUE(show("drop-list-closing-on-the-lists-screen"));
    // This file has to open with no damage reported, unlike those with a record out of its limits.
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
    const QPointer<QObject> drop = objects.value("speedDrop");
    ASSERT_FALSE(drop.isNull());
    window.grab();
    close();
    EXPECT_TRUE(drop.isNull());
}
