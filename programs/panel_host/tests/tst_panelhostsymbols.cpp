// The vector symbols of the sample project: reached from the Details screen
// and shown as the pictures the project compiler made of them.
#include "hostrun.h"
#include "hpixmapwidget.h"
#include "kcommandbutton.h"
#include "paneldisplay.h"
#include "panelhost.h"
#include "waituntil.h"

#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

void clickWhenReady(QWidget *button)
{
    QTest::qWait(250);  // past the click delay of the last press
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST(PanelHostSymbols, TheSymbolsScreenShowsPicturesOfItsSymbolsAndLeadsBack)
{
    SampleProject project(1);  // the Modbus link stays down; no symbol needs it
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.projectDir = project.path();
    options.gui = true;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    PanelHost host(options, out, err);
    ASSERT_TRUE(host.start()) << qPrintable(errText);
    QWidget *window = host.display()->window();
    const auto currentScreen = [&] { return host.display()->screenController()->currentScreenID(); };

    clickWhenReady(window->findChild<KCommandButton *>(QStringLiteral("detailsButton")));
    ASSERT_TRUE(waitUntil([&] { return currentScreen() == 2; })) << qPrintable(errText);
    auto *symbolsButton = window->findChild<KCommandButton *>(QStringLiteral("symbolsButton"));
    ASSERT_NE(symbolsButton, nullptr);
    EXPECT_EQ(symbolsButton->geometry(), QRect(240, 140, 160, 60));
    clickWhenReady(symbolsButton);
    ASSERT_TRUE(waitUntil([&] { return currentScreen() == 6; })) << qPrintable(errText);

    auto *pump = window->findChild<HPixmapWidget *>(QStringLiteral("pump"));
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->geometry(), QRect(240, 60, 108, 89));
    const QImage shown = pump->grab().toImage();
    // The pump's body carries the fill; its impeller is a hole that shows the screen.
    EXPECT_NE(shown.pixelColor(12, 44), shown.pixelColor(44, 44));
    EXPECT_EQ(shown.pixelColor(44, 44), QColor("#f0f0f0"));
    EXPECT_EQ(window->findChildren<HPixmapWidget *>().size(), 10);

    clickWhenReady(window->findChild<KCommandButton *>(QStringLiteral("backButton")));
    EXPECT_TRUE(waitUntil([&] { return currentScreen() == 2; })) << qPrintable(errText);
    host.shutDown();
}
