// The sample's "System" screen in the host: the clock and storage figures
// and the time stamp come from the panel's own tags, and its screen saver
// button darkens the panel until the next touch.
#include "hostrun.h"
#include "inprocesshost.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "systemtagmanager.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The sample's PLC is not needed here.
constexpr quint16 UnusedPort = 1;

void openSystemScreen(InProcessHost &host)
{
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("systemButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 60; })) << qPrintable(host.err());
}

QString displayed(KNumInputDisplay *display)
{
    display->grab();
    return display->displayText();
}

} // namespace

TEST(PanelHostSystem, TheSystemScreenShowsThePanelsClockStorageAndTimeStamp)
{
    SampleProject project(UnusedPort);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openSystemScreen(host);

    auto *hour = host.shown<KNumInputDisplay>("hourDisplay");
    auto *flash = host.shown<KNumInputDisplay>("flashDisplay");
    auto *stamp = host.shown<KTextInputDisplay>("timestampDisplay");
    ASSERT_TRUE(hour && flash && stamp);
    const auto hourNow = [] { return QDateTime::currentDateTime().toString(QStringLiteral("HH")); };
    EXPECT_TRUE(waitUntil([&] { return displayed(hour) == hourNow(); })) << qPrintable(displayed(hour));
    EXPECT_TRUE(waitUntil([&] { return displayed(flash).trimmed().toLongLong() > 0; })) << qPrintable(displayed(flash));
    // The sample's date format: today's date and a time of day.
    const QString today = QDate::currentDate().toString(QStringLiteral("yy/MM/dd"));
    const QRegularExpression stamped(QStringLiteral("^%1 \\d\\d:\\d\\d:\\d\\d$").arg(today));
    EXPECT_TRUE(waitUntil([&] { return stamped.match(stamp->text()).hasMatch(); })) << qPrintable(stamp->text());
    host.shutDown();
}

TEST(PanelHostSystem, TheScreenSaverButtonDarkensThePanelUntilTheNextTouch)
{
    SampleProject project(UnusedPort);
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
    EXPECT_FALSE(systemTags->isScreenSaverOn());
    EXPECT_FALSE(saver->isVisible());
    EXPECT_EQ(host.currentScreen(), 60);
    host.shutDown();
}
