// The vector symbols of the sample project: reached from the Details screen
// and shown as the pictures the project compiler made of them.
#include "hostrun.h"
#include "hpixmapwidget.h"
#include "inprocesshost.h"
#include "kcommandbutton.h"
#include "waituntil.h"

#include <gtest/gtest.h>

TEST(PanelHostSymbols, TheSymbolsScreenShowsPicturesOfItsSymbolsAndLeadsBack)
{
    SampleProject project(SampleProject::NoDevice);  // the Modbus link stays down; no symbol needs it
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    QWidget *window = host.window();

    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; })) << qPrintable(host.err());
    auto *symbolsButton = window->findChild<KCommandButton *>(QStringLiteral("symbolsButton"));
    ASSERT_NE(symbolsButton, nullptr);
    EXPECT_EQ(symbolsButton->geometry(), QRect(240, 140, 160, 60));
    ASSERT_TRUE(host.click("symbolsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 6; })) << qPrintable(host.err());

    auto *pump = window->findChild<HPixmapWidget *>(QStringLiteral("pump"));
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->geometry(), QRect(240, 60, 108, 89));
    const QImage shown = pump->grab().toImage();
    // The pump's body carries the fill; its impeller is a hole that shows the screen.
    EXPECT_NE(shown.pixelColor(12, 44), shown.pixelColor(44, 44));
    EXPECT_EQ(shown.pixelColor(44, 44), QColor("#f0f0f0"));
    EXPECT_EQ(window->findChildren<HPixmapWidget *>().size(), 10);

    ASSERT_TRUE(host.click("backButton"));
    EXPECT_TRUE(waitUntil([&] { return host.currentScreen() == 2; })) << qPrintable(host.err());
    host.shutDown();
}
