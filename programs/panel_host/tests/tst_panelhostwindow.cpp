// The host's window end to end: the sample project against the libmodbus
// test slave, shown on the test platform and saved as a picture.
#include "hostrun.h"
#include "kaction.h"
#include "peerprocess.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Takes a name no screen has just as well: the action is only built here and goes to the host as
// text through exportStringData(), so it is the host that looks the screen up.
KAction changeScreenByName(const QString &name)
{
    KAction action;
    QMap<QString, QVariant> parameters{{"Screen Name", name}};
    action.addServiceItem("SystemKActionProcessor", "ChangeScreen", "1", parameters, "000");
    return action;
}

KAction systemAction(const QString &name, const QString &version, QMap<QString, QVariant> parameters = {})
{
    KAction action;
    action.addServiceItem("SystemKActionProcessor", name, version, parameters, "000");
    return action;
}

class PanelHostWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slave is started on port 0, so its real port is known only from the ready line. The
        // pattern has to be set before start(), and the number it captures is the port the project
        // is built with; hence the project is made here and not with the fixture.
        slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.readyMatch().captured(1).toUShort());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    PeerProcess slave{QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=321"}};
    std::unique_ptr<SampleProject> project;
};

} // namespace

TEST_F(PanelHostWindow, ShowsTheStartScreenWhileReadingTheSlaveAndOpensASubScreenOnAnAction)
{
    const QString shot = project->app().filePath("shot.png");
    const HostRun run = runHost({"--project", project->path(), "--gui", "--watch", "hr1_u16", "--duration", "2",
                                 "--screenshot", shot, "--action", changeScreenByName("Station").exportStringData()});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The whole list is compared: another value before or after 321, the one the slave was started
    // with, would fail too.
    EXPECT_EQ(run.values("hr1_u16"), QStringList({"321"})) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("showing screen Overview (800 x 480)")) << qPrintable(run.err);

    const QImage image(shot);
    // A shot that was not written loads as a null image of size 0 x 0 and ends the test here.
    ASSERT_EQ(image.size(), QSize(800, 480));
    // The start screen's background, with the sub-screen over its middle.
    EXPECT_EQ(image.pixelColor(10, 10), QColor("#1d2b3a"));
    EXPECT_EQ(image.pixelColor(790, 470), QColor("#1d2b3a"));
    // The points lie 10 pixels either side of the sub-screen's edge: they fit 400 x 240 centred on
    // 800 x 480, that is 200,120 to 599,359, with 590,350 inside and 610,370 outside.
    EXPECT_EQ(image.pixelColor(210, 130), QColor("#d8d8d8"));
    EXPECT_EQ(image.pixelColor(590, 350), QColor("#d8d8d8"));
    EXPECT_EQ(image.pixelColor(610, 370), QColor("#1d2b3a"));
}

TEST_F(PanelHostWindow, AnActionNamingNoScreenLeavesTheStartScreen)
{
    const QString shot = project->app().filePath("shot.png");
    const HostRun run = runHost({"--project", project->path(), "--gui", "--duration", "1", "--screenshot", shot,
                                 "--action", changeScreenByName("Nowhere").exportStringData()});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QImage image(shot);
    // The middle is where a sub-screen would lie, so the background colour there shows that none
    // opened.
    EXPECT_EQ(image.pixelColor(400, 240), QColor("#1d2b3a"));
}

// The sample's System screen carries its title in English and German.
TEST_F(PanelHostWindow, TheLanguageSwitchesTheTextsOnScreenAndStaysForTheNextStart)
{
    const QString root = project->app().mkpath("root");
    // Lives to the end of the test, so that all four runs share one root folder and a language
    // chosen in one is still there in the next.
    const HostRootFolder hostRoot(root);
    const QRect title(40, 30, 720, 50);
    const auto showSystem = [this, &title](const QStringList &actions, const QString &name) {
        const QString shot = project->app().filePath(name);
        QStringList arguments{"--project", project->path(), "--gui", "--duration", "2", "--screenshot", shot,
                              "--action", changeScreenByName("System").exportStringData()};
        for (const QString &action : actions)
            arguments << "--action" << action;
        const HostRun run = runHost(arguments);
        // EXPECT and not ASSERT, which cannot be used in a lambda that returns a value.
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        return QImage(shot).copy(title);
    };
    const QImage english = showSystem({}, "english.png");
    // The order counts: the grab comes after the switch, so its file can be compared with the
    // German title below.
    const QImage german = showSystem({systemAction("SetLanguage", "2", {{"Language Name", "Deutsch"}}).exportStringData(),
                                      systemAction("GrabScreen", "1").exportStringData()},
                                     "german.png");
    const QImage afterRestart = showSystem({}, "restart.png");
    const QImage back = showSystem({systemAction("SetLanguage", "0", {{"Language Name", 0}}).exportStringData()},
                                   "back.png");
    // Two null images compare equal, so without this check missing shots could pass as the same
    // title.
    ASSERT_FALSE(english.isNull());
    EXPECT_NE(german, english);
    EXPECT_EQ(afterRestart, german);
    EXPECT_EQ(back, english);

    // The operator's screenshot is the screen as shown, red and blue exchanged.
    const QImage screenshot(root + "/ftp/screenshot/screen_System.png");
    ASSERT_EQ(screenshot.size(), QSize(800, 480));
    EXPECT_EQ(screenshot.pixelColor(10, 10), QColor(0x46, 0x33, 0x2a));
    // QImages of different formats are unequal whatever their pixels, hence the conversion before
    // the comparison.
    EXPECT_EQ(screenshot.rgbSwapped().convertToFormat(german.format()).copy(title), german);
}

TEST(PanelHostWindowRefusals, NoDisplayOrNoScreensEndWithOneLine)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    const HostRun headless = runHost({"--project", project.path(), "--gui", "--duration", "1"});
    // Put back before the second run, which must get past the display check to be refused for its
    // screens.
    qputenv("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    EXPECT_EQ(headless.exitCode, 1);
    // No line break within the trimmed text means one line at most; the next check rules out an
    // empty one.
    EXPECT_EQ(headless.err.trimmed().count('\n'), 0) << qPrintable(headless.err);
    EXPECT_TRUE(headless.err.contains("--gui needs a display")) << qPrintable(headless.err);

    ASSERT_TRUE(QFile::remove(project.app().filePath("compile/screens/information")));
    const HostRun noScreens = runHost({"--project", project.path(), "--gui", "--duration", "1"});
    EXPECT_EQ(noScreens.exitCode, 1);
    EXPECT_TRUE(noScreens.err.contains("cannot show the screens: the project has no compiled screens"))
        << qPrintable(noScreens.err);
}
