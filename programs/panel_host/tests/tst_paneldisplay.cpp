#include "communicatorcontroller.h"
#include "fixtureproject.h"
#include "kactionprocessor.h"
#include "kactionrouter.h"
#include "kcontrolbaseobject.h"
#include "paneldisplay.h"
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
        received << action + " " + parameters.value("value").toString();
    }
    QString kActionProcessorName() override { return QStringLiteral("RecordingProcessor"); }
    QString kActionProcessorDescription() override { return QString(); }

    QStringList received;
};

class PanelDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestControls::registerKinds();
        const QJsonObject project{
            {"screens",
             QJsonArray{QJsonObject{{"id", 4}, {"name", "Start"}, {"width", 320}, {"height", 240},
                                    {"controls", QJsonArray{QJsonObject{{"class", TestControls::plainKind()},
                                                                        {"name", "button"},
                                                                        {"geometry", QJsonArray{1, 2, 30, 20}}}}}},
                        QJsonObject{{"id", 5}, {"name", "Next"}}}}};
        QString error;
        ASSERT_TRUE(FixtureProject::build(project, app.path(), &error)) << error.toStdString();
        router.addProcessor(&recorder);
    }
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

    auto *button = display.window()->findChild<KControlBaseObject *>("button");
    ASSERT_NE(button, nullptr);
    // No security service: every operator may press.
    EXPECT_TRUE(button->askSecurityPass());
    KAction press;
    QMap<QString, QVariant> parameters{{"value", 7}};
    press.addServiceItem("RecordingProcessor", "Press", "1", parameters, "000");
    emit button->KActionSignal(press.getSetting());
    EXPECT_EQ(recorder.received, QStringList({"Press 7"}));

    // The system processor moves screens through the display's controller.
    router.addProcessor(ServiceFactory::instance()->systemService());
    router.processKAction(SystemKActionProcessor::get_ChangeScreenNum_KACTION_PACKDATA(5));
    EXPECT_EQ(display.screenController()->currentScreenID(), 5);
    display.shutDown();
    EXPECT_EQ(ServiceFactory::instance()->systemService()->parent(), nullptr);
}

TEST_F(PanelDisplayTest, AProjectWithoutScreensIsRefused)
{
    ASSERT_TRUE(QFile::remove(app.filePath("compile/screens/information")));
    PanelDisplay display(ServiceFactory::instance()->communicatorController(), router);
    QString error;
    EXPECT_FALSE(display.start(&error));
    EXPECT_EQ(error, "the project has no compiled screens");
}
