// The sample's "System" screen in the host: the clock and storage figures
// and the time stamp come from the panel's own tags, and its screen saver
// button darkens the panel until the next touch or alarm.
#include "hostrun.h"
#include "inprocesshost.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "samplehosttest.h"
#include "screencontroller.h"
#include "systemtagmanager.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Goes from the start screen by way of Details, screen 2, to System, screen 60. A fatal assertion
// leaves by a plain return, so the function has to return void; the failure counts against the
// calling test.
void openSystemScreen(InProcessHost &host)
{
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("systemButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 60; })) << qPrintable(host.err());
}

QString displayed(KNumInputDisplay *display)
{
    // grab() paints the display at once, without waiting for a paint event, so the text is read
    // after a fresh painting; the picture itself is dropped.
    display->grab();
    return display->displayText();
}

// Another host on the same machine, on a project and a root folder of its
// own, running once its links are.
bool startAnotherHost(QProcess &other, const SampleProject &project, QByteArray &err)
{
    // The environment set on the process replaces the inherited one as a whole, so it starts as a
    // copy; with the root folder alone the host would miss settings such as its library paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HMI_ROOT_DIR"), project.app().mkpath("root"));
    other.setProcessEnvironment(environment);
    other.start(hostProgram(), {"--project", project.path(), "--simulate", "--duration", "60"});
    // A process that did not start ends the check here, without waiting for text that cannot come.
    return other.waitForStarted() && waitForErrorText(other, err, "links running");
}


} // namespace

TEST(PanelHostSystem, TheSystemScreenShowsThePanelsClockStorageAndTimeStamp)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openSystemScreen(host);

    auto *hour = host.shown<KNumInputDisplay>("hourDisplay");
    auto *flash = host.shown<KNumInputDisplay>("flashDisplay");
    auto *stamp = host.shown<KTextInputDisplay>("timestampDisplay");
    ASSERT_TRUE(hour && flash && stamp);
    // The hour is read again on each try, so a wait that begins just before the full hour still
    // succeeds after it.
    const auto hourNow = [] { return QDateTime::currentDateTime().toString(QStringLiteral("HH")); };
    EXPECT_TRUE(waitUntil([&] { return displayed(hour) == hourNow(); })) << qPrintable(displayed(hour));
    // Text that is no number converts to 0, so an empty display keeps the wait going just as a
    // zero does.
    EXPECT_TRUE(waitUntil([&] { return displayed(flash).trimmed().toLongLong() > 0; })) << qPrintable(displayed(flash));
    // The sample's date format: today's date and a time of day.
    const QString today = QDate::currentDate().toString(QStringLiteral("yy/MM/dd"));
    // The anchors at both ends allow nothing before the date or after the seconds.
    const QRegularExpression stamped(QStringLiteral("^%1 \\d\\d:\\d\\d:\\d\\d$").arg(today));
    EXPECT_TRUE(waitUntil([&] { return stamped.match(stamp->text()).hasMatch(); })) << qPrintable(stamp->text());
    host.shutDown();
}

TEST(PanelHostSystem, TheScreenSaverButtonDarkensThePanelUntilTheNextTouch)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openSystemScreen(host);
    SystemTagManager *systemTags = SystemTagManager::instance();
    ASSERT_NE(systemTags, nullptr);

    ASSERT_TRUE(host.click("screenSaverButton"));
    ASSERT_TRUE(waitUntil([&] { return systemTags->isScreenSaverOn(); })) << qPrintable(host.err());
    QWidget *saver = systemTags->screenSaverScreen();
    ASSERT_NE(saver, nullptr);
    EXPECT_TRUE(saver->isVisible());
    EXPECT_EQ(systemTags->readIntData(QStringLiteral("S>Backlight")), 0);

    // The touch that ends it does nothing else: the screen stays.
    QTest::mouseClick(saver, Qt::LeftButton);
    // mouseClick delivers the press and the release before it returns, so the saver must already
    // be off here; no waiting is needed.
    EXPECT_FALSE(systemTags->isScreenSaverOn());
    EXPECT_FALSE(saver->isVisible());
    EXPECT_EQ(host.currentScreen(), 60);
    host.shutDown();
}

// The numbers the panel acts on take the number written, as the command
// line writes and watches them: the backlight holds 50, a screen number
// changes the screen.
TEST(PanelHostSystem, WrittenNumbersReachTheBacklightAndTheScreen)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.watchedTags = QStringList{"S>Backlight"};
    // The values go in as text, the way the command line has them; 60 is the number of the System
    // screen, which is reached here without pressing a button.
    options.writes = {{"S>Backlight", "50"}, {"S>Change_screen", "60"}};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(waitUntil([&] { return host.currentScreen() == 60; })) << qPrintable(host.err());
    // The backlight is checked twice: here as the text the watch reports, then as the integer the
    // tag manager holds.
    EXPECT_TRUE(waitUntil([&] { return host.latestValues().value("S>Backlight") == "50"; }))
        << qPrintable(host.out() + host.err());
    EXPECT_EQ(SystemTagManager::instance()->readIntData(QStringLiteral("S>Backlight")), 50);
    host.shutDown();
}

// A suite name of its own, because googletest does not let TEST and TEST_F share one and
// PanelHostSystem is used with TEST. The running host and its slave come from the base class.
class PanelHostSystemOnSlave : public SampleHostTest
{
};

// An alarm that comes on lights the panel again.
TEST_F(PanelHostSystemOnSlave, AnAlarmEndsTheScreenSaver)
{
    SystemTagManager *systemTags = SystemTagManager::instance();
    ASSERT_NE(systemTags, nullptr);
    systemTags->turnOnScreenSaver();
    // Without this check the wait below would succeed at once if the saver had never come on.
    ASSERT_TRUE(systemTags->isScreenSaverOn());
    // "Level high": HR50 above 10.
    ASSERT_TRUE(slave.writeRegister(49, 20));
    // The write changes the slave's register; the host learns of it over the link, so the saver
    // ends some time later.
    EXPECT_TRUE(waitUntil([&] { return !systemTags->isScreenSaverOn(); })) << qPrintable(host.err());
    host.shutDown();
}

// Internal-memory values of eight bytes survive leaving their screen: the
// displays show them again when the screen comes back, also after another
// host has started on the machine meanwhile.
TEST(PanelHostSystem, InternalMemoryWideValuesComeBackWithTheirScreen)
{
    const QJsonArray wideTags{
        QJsonObject{{"id", 1010}, {"name", "im_i64"}, {"link", 1}, {"type", 10}, {"address", "@200"}},
        QJsonObject{{"id", 1011}, {"name", "im_u64"}, {"link", 1}, {"type", 11}, {"address", "@210"}},
        QJsonObject{{"id", 1012}, {"name", "im_double"}, {"link", 1}, {"type", 9}, {"address", "@220"}}};
    // Twenty digits hold the largest unsigned value of eight bytes, 18446744073709551615. With a
    // height of 60, displays at 40, 120 and 200 leave gaps of 20.
    const auto display = [](const char *name, const char *tag, int y) {
        return QJsonObject{{"class", "KNumInputDisplay"}, {"name", name}, {"geometry", QJsonArray{40, y, 400, 60}},
                           {"properties", QJsonObject{{"totalDigits", 20}, {"type", "Display"}}},
                           {"tags", QJsonObject{{"tagID", tag}}}};
    };
    // The start screen is built from the widgets given here, so it brings its own button for the
    // way to Details that the rounds below take.
    const QJsonObject toDetails{
        {"class", "KCommandButton"}, {"name", "detailsButton"}, {"geometry", QJsonArray{600, 400, 160, 60}},
        {"properties", QJsonObject{{"text0", "Details"}, {"text1", "Details"}}},
        {"actions", QJsonObject{{"ClickAction", QJsonArray{QJsonObject{
                        {"processor", "SystemKActionProcessor"}, {"action", "ChangeScreen"}, {"argument", "0"},
                        {"parameters", QJsonObject{{"Screen Num", 2}}}}}}}}};
    // Made first: the application folder is the last project's while it lives.
    SampleProject otherProject(SampleProject::NoDevice);
    ASSERT_TRUE(otherProject.isValid()) << qPrintable(otherProject.error());
    SampleProject project(SampleProject::NoDevice, {}, {}, wideTags,
                          startScreenWith({display("i64", "im_i64", 40), display("u64", "im_u64", 120),
                                           display("real", "im_double", 200), toDetails}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    // The values show a loss of half their bytes: the two integers are beyond 4294967295, the most
    // four bytes hold, and 4 as a double has its set bits in the upper four bytes, so the lower
    // half alone would read as zero.
    options.writes = {{"im_i64", "-1234567890123"}, {"im_u64", "9876543210987"}, {"im_double", "4"}};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // Looks the displays up by name on each call, because the screen is left and opened again in
    // between. A display that is not there gives an empty string, so the joined text cannot equal
    // the expected one while another screen is shown.
    const auto shownValues = [&] {
        QStringList values;
        for (const char *name : {"i64", "u64", "real"}) {
            auto *shown = host.window()->findChild<KNumInputDisplay *>(QLatin1String(name));
            values << (shown ? displayed(shown).trimmed() : QString());
        }
        return values.join(' ');
    };
    const QString expected = QStringLiteral("-1234567890123 9876543210987 4");
    // The values must have arrived before the screen is left for the first time; otherwise the
    // rounds would not test that they survive.
    ASSERT_TRUE(waitUntil([&] { return shownValues() == expected; })) << qPrintable(shownValues() + '\n' + host.err());
    // The destructor of QProcess kills a process that still runs, so a failed assertion further
    // down leaves no second host behind.
    QProcess otherHost;
    QByteArray otherErr;
    ASSERT_TRUE(startAnotherHost(otherHost, otherProject, otherErr)) << otherErr.constData();
    // Each round leaves for Details and comes back to screen 1. A failed change of screen ends the
    // test, while wrong values are reported with their round and the remaining rounds still run.
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(host.click("detailsButton"));
        ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
        ASSERT_TRUE(host.click("overviewButton"));
        ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 1; }));
        EXPECT_TRUE(waitUntil([&] { return shownValues() == expected; })) << round << ": " << qPrintable(shownValues());
    }
    otherHost.terminate();
    EXPECT_TRUE(otherHost.waitForFinished(10000));
    host.shutDown();
}

// The System screen's setting buttons each open their dialog; the dialog
// runs while the press is handled, so the operator's close comes from a
// watch on the event loop, and the screen stays once it is closed. On
// every panel size the runtime knows the dialog fits the panel and lies on
// the screen with its buttons; keys in a scrolling area count by the area.
TEST(PanelHostSystem, TheSettingButtonsOpenTheirDialogsUntilClosed)
{
    struct SettingButton {
        const char *button;
        const char *dialog;
        std::function<QAbstractButton *(QDialog *)> closeButton;
    };
    // Each entry finds its own way to close its dialog: the first by a named push button, the
    // second by the Cancel button of its button box. Either gives null if the button is not found.
    const SettingButton buttons[] = {
        {"changeProjectButton", "ChangeProjectDialog",
         [](QDialog *dialog) { return dialog->findChild<QPushButton *>("pushButton_close"); }},
        {"setIpButton", "EthernetSettingDialog",
         [](QDialog *dialog) {
             auto *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
             return box ? box->button(QDialogButtonBox::Cancel) : nullptr;
         }},
    };
    // A widget's position is relative to its parent, so its corner is mapped to global coordinates
    // before the comparison with the screen. The whole rectangle has to lie inside.
    const auto onScreen = [](QWidget *widget) {
        return widget->screen()->geometry().contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    };
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    int panelsTried = 0;
    for (const char *resolution : {"480X272", "800X480", "800X600", "1024X600", "1024X768", "1280X800"}) {
        SCOPED_TRACE(resolution);
        // "800X480" gives 800 and 480; one side beyond the test screen is enough to skip the size.
        const QStringList sides = QString::fromLatin1(resolution).split('X');
        // A panel larger than the test screen cannot lie on it.
        if (sides.at(0).toInt() > screenSize.width() || sides.at(1).toInt() > screenSize.height())
            continue;
        ++panelsTried;
        SampleProject project(SampleProject::NoDevice);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // The panel size belongs to the project, so it is set before the host opens it; the
        // assertion on panelSize() below confirms that it took effect.
        ASSERT_TRUE(project.arriveOnPanel(resolution)) << qPrintable(project.error());
        InProcessHost host(project);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        const QSize panel = host.screens()->panelSize();
        ASSERT_EQ(QStringLiteral("%1X%2").arg(panel.width()).arg(panel.height()), QLatin1String(resolution));
        openSystemScreen(host);

        for (const SettingButton &setting : buttons) {
            SCOPED_TRACE(setting.button);
            bool shown = false;
            QTimer watch;
            // The timeout runs inside the dialog's own event loop, while the click below has not
            // yet returned. The captured variables are locals of this turn of the loop, and so is
            // the timer, which stops firing when it is destroyed with them.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QDialog *dialog = InProcessHost::shownDialog(setting.dialog);
                // The dialog is not up yet, so the timer stays on and looks again after 50 ms.
                if (!dialog)
                    return;
                // Stopped before the checks, so that they run once for each press even if events
                // are handled meanwhile.
                watch.stop();
                shown = true;
                const QRect frame = dialog->frameGeometry();
                EXPECT_LE(frame.width(), panel.width());
                EXPECT_LE(frame.height(), panel.height());
                const QRect screen = dialog->screen()->geometry();
                EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                    << frame.height() << " on " << screen.width() << "x"
                                                    << screen.height();
                const QList<QScrollArea *> areas = dialog->findChildren<QScrollArea *>();
                for (QScrollArea *area : areas) {
                    // Visibility is asked relative to the dialog, which leaves out areas on hidden
                    // pages. The viewport is what has to be on the screen; the contents may be
                    // larger and scroll.
                    if (area->isVisibleTo(dialog))
                        EXPECT_TRUE(onScreen(area->viewport())) << qPrintable(area->objectName());
                }
                for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                    const bool scrolled = std::any_of(areas.cbegin(), areas.cend(),
                                                      [button](QScrollArea *area) { return area->isAncestorOf(button); });
                    // Keys inside a scrolling area are passed over, as are buttons that belong to
                    // a tab bar, such as its scroll arrows.
                    if (button->isVisibleTo(dialog) && !scrolled && !qobject_cast<QTabBar *>(button->parentWidget()))
                        EXPECT_TRUE(onScreen(button)) << qPrintable(button->objectName());
                }
                // Closing comes last, since the checks above need the dialog open.
                if (QAbstractButton *close = setting.closeButton(dialog))
                    QTest::mouseClick(close, Qt::LeftButton);
            });
            // Started before the click: the click returns after the dialog has closed, which would
            // be too late to start the watch.
            watch.start(50);
            ASSERT_TRUE(host.click(setting.button));
            EXPECT_TRUE(waitUntil([&] { return shown; })) << qPrintable(host.err());
            // The dialog must be gone and the System screen still shown, or the next button could
            // not be pressed.
            EXPECT_TRUE(waitUntil([&] { return !InProcessHost::shownDialog(setting.dialog); }));
            EXPECT_EQ(host.currentScreen(), 60);
        }
        host.shutDown();
    }
    // With each size skipped the loop would pass without checking a dialog; at least one panel has
    // to fit the test screen.
    EXPECT_GT(panelsTried, 0) << screenSize.width() << "x" << screenSize.height();
}
