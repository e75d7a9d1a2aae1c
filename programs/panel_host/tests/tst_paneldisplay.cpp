/*
 * Builds a two-screen project in a temporary folder, shows it in a PanelDisplay and checks the
 * start, a press and the screen changes. The fixture holds the folder, the router and a recording
 * processor; each test makes its own display on the controller of the shared ServiceFactory
 * instance. A press sends the button's action list through the router, to the recorder and to the
 * system service, which changes the screen. The project has to be built before a display starts.
 */
#include "communicatorcontroller.h"
#include "fixtureproject.h"
#include "kactionprocessor.h"
#include "kactionrouter.h"
#include "kcontrolbaseobject.h"
#include "paneldisplay.h"
#include "screenpages.h"
#include "servicefactory.h"
#include "systemkactionprocessor.h"
#include "tempappdir.h"
#include "testcontrols.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class RecordingProcessor : public QObject, public KActionProcessor
{
public:
    void setSupportedKActionList() override {}
    void process(QString action, QMap<QString, QVariant> parameters, QString) override
    {
        // The press parameter 7 is kept as "Press 7"; without a "value" the entry would end in a
        // blank.
        received << action + " " + parameters.value("value").toString();
    }
    // Has to agree with the "processor" string in pressAction(), or the press does not arrive
    // here.
    QString kActionProcessorName() override { return QStringLiteral("RecordingProcessor"); }
    QString kActionProcessorDescription() override { return QString(); }

    QStringList received;
};

// Records a value, then changes to screen 5.
QJsonArray pressAction()
{
    return QJsonArray{QJsonObject{{"processor", "RecordingProcessor"}, {"action", "Press"}, {"argument", "1"},
                                  {"parameters", QJsonObject{{"value", 7}}}},
                      QJsonObject{{"processor", "SystemKActionProcessor"}, {"action", "ChangeScreen"},
                                  {"argument", "0"}, {"parameters", QJsonObject{{"Screen Num", 5}}}}};
}

class PanelDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestControls::registerKinds();
        const QJsonObject project{
            {"screens",
             QJsonArray{QJsonObject{{"id", 4}, {"name", "Start"}, {"width", 320}, {"height", 240},
                                    {"controls", QJsonArray{QJsonObject{{"class", TestControls::pressKind()},
                                                                        {"name", "button"},
                                                                        {"geometry", QJsonArray{1, 2, 30, 20}},
                                                                        {"actions", QJsonObject{{"action", pressAction()}}}}}}},
                        QJsonObject{{"id", 5}, {"name", "Next"}}}}};
        QString error;
        // A failed build ends SetUp() here; gtest then skips the test body but still runs
        // TearDown().
        ASSERT_TRUE(FixtureProject::build(project, app.path(), &error)) << error.toStdString();
        router.addProcessor(&recorder);
    }
    // Runs after the test's local display is destroyed and before the fixture's members are.
    void TearDown() override { ServiceFactory::drop(); }

    TempAppDir app;
    KActionRouter router;
    RecordingProcessor recorder;
};

} // namespace

TEST_F(PanelDisplayTest, ShowsTheStartScreenAndTiesItsControlsToTheHost)
{
    PanelDisplay display(ServiceFactory::instance()->communicatorController(), router);
    QString error;
    ASSERT_TRUE(display.start(&error)) << error.toStdString();
    EXPECT_EQ(display.window()->size(), QSize(320, 240));
    EXPECT_TRUE(display.window()->isVisible());
    EXPECT_EQ(display.screenController()->currentScreenID(), 4);
    EXPECT_EQ(KHost::screenController(), display.screenController());

    auto *button = display.window()->findChild<TestPressControl *>("button");
    ASSERT_NE(button, nullptr);
    // The runtime sees the shown page.
    EXPECT_EQ(hmiGetCurrentMainScreenPage(), button->parentWidget());
    EXPECT_EQ(hmiGetCurrentScreenPage(), button->parentWidget());
    EXPECT_EQ(hmiGetCurrentSubScreenPage(), nullptr);
    // No security service: every operator may press. The press goes through
    // the router to each processor its action names.
    router.addProcessor(ServiceFactory::instance()->systemService());
    // The checks below run without an event loop between, so the screen change has to be complete
    // when press() returns.
    EXPECT_TRUE(button->press());
    EXPECT_EQ(recorder.received, QStringList({"Press 7"}));
    EXPECT_EQ(display.screenController()->currentScreenID(), 5);
    // The old page has left the window, and the button was its child: the pointer must not be used
    // from here on.
    EXPECT_EQ(display.window()->findChild<QWidget *>("Start"), nullptr);
    ASSERT_NE(hmiGetCurrentScreenPage(), nullptr);
    EXPECT_EQ(hmiGetCurrentScreenPage()->objectName(), "Next");

    // The same change without a control: the packed action goes straight to the router, back to
    // screen 4.
    router.processKAction(SystemKActionProcessor::get_ChangeScreenNum_KACTION_PACKDATA(4));
    EXPECT_EQ(display.screenController()->currentScreenID(), 4);
    display.shutDown();
    // A QObject deletes its children, so the service must not be left with a parent that ends
    // before it.
    EXPECT_EQ(ServiceFactory::instance()->systemService()->parent(), nullptr);
}

TEST_F(PanelDisplayTest, AProjectWithoutScreensIsRefused)
{
    // remove() succeeds only on an existing file, so this also proves that the build wrote it.
    ASSERT_TRUE(QFile::remove(app.filePath("compile/screens/information")));
    PanelDisplay display(ServiceFactory::instance()->communicatorController(), router);
    QString error;
    EXPECT_FALSE(display.start(&error));
    EXPECT_EQ(error, "the project has no compiled screens");
}
