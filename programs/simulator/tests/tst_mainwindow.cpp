// The shell's window on the sample project, in this process.
#include "hostrun.h"
#include "mainwindow.h"
#include "platform.h"
#include "screencontainer.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The platform as a project of that panel set it, once for the process.
void setPanel(int orientation)
{
    // Platform is a single object shared by the process, so the panel set here stays in force
    // until the next call. It has to be called before a MainWindow is built, because the window
    // sizes its screen container from it.
    Platform *platform = Platform::getInstance();
    platform->loadingProject();
    platform->setPanelSettings(QStringLiteral("K7-Pro"), orientation, QStringLiteral("800X480"));
}

} // namespace

// Odd orientations, 1 and 3, swap the two sides; 0 and 2 keep 800 by 480.
TEST(ShellMainWindow, TheTurnedPanelsSwapWidthAndHeight)
{
    struct Case
    {
        int orientation;
        QSize size;
    };
    for (const Case &c : {Case{0, {800, 480}}, Case{1, {480, 800}}, Case{2, {800, 480}}, Case{3, {480, 800}}})
        EXPECT_EQ(MainWindow::panelSize(800, 480, c.orientation), c.size) << c.orientation;
    // The frame's name puts the longer side first, so 480 by 800 and 800 by 480 share one picture,
    // while 1024 by 768 is in that order already.
    EXPECT_EQ(MainWindow::frameResource(QSize(480, 800)), ":/firmware/HMI_Frame_800X480");
    EXPECT_EQ(MainWindow::frameResource(QSize(1024, 768)), ":/firmware/HMI_Frame_1024X768");
}

TEST(ShellMainWindow, APortraitPanelGetsAPortraitContainer)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Orientation 1 turns the 800X480 panel, which is why the container below is expected to be
    // 480 wide and 800 high.
    setPanel(1);
    MainWindow window(project.path());
    ASSERT_NE(window.flowControl(), nullptr);
    EXPECT_EQ(window.screenContainer()->size(), QSize(480, 800));
    EXPECT_NE(window.screenContainer()->findChild<QWidget *>("QDesignerWidget1"), nullptr);
    // Portrait panels take the landscape frame.
    window.action("Brown Frame")->trigger();
    EXPECT_EQ(window.frameImageName(), ":/firmware/HMI_Frame_800X480");
    // Puts the landscape panel back, since the platform outlives this test.
    setPanel(0);
}

TEST(ShellMainWindow, TheGrayFrameHasNoPictureAndBrownComesBack)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    setPanel(0);
    MainWindow window(project.path());
    EXPECT_EQ(window.screenContainer()->size(), QSize(800, 480));
    for (const char *text : {"Open File", "Test", "Next Screen", "Previous Screen", "Exit", "Brown Frame",
                             "Gray Frame", "Silver Frame"})
        EXPECT_NE(window.action(text), nullptr) << text;
    // The choice takes the place of the name's tail from "480" on: "480_Gray" adds the suffix to a
    // plain name, and "480" drops the "_Silver" that was there.
    EXPECT_EQ(MainWindow::frameForChoice(":/firmware/HMI_Frame_800X480", "480_Gray"),
              ":/firmware/HMI_Frame_800X480_Gray");
    EXPECT_EQ(MainWindow::frameForChoice(":/firmware/HMI_Frame_800X480_Silver", "480"), ":/firmware/HMI_Frame_800X480");
    window.action("Gray Frame")->trigger();
    // frameForChoice() does build a name for gray, yet the window reports an empty one. Brown is
    // triggered between gray and silver, so each empty name comes from a change and is not left
    // over.
    EXPECT_TRUE(window.frameImageName().isEmpty());
    window.action("Brown Frame")->trigger();
    EXPECT_EQ(window.frameImageName(), ":/firmware/HMI_Frame_800X480");
    window.action("Silver Frame")->trigger();
    EXPECT_TRUE(window.frameImageName().isEmpty());
}

TEST(ShellMainWindow, F11TwiceGivesTheNormalWindowWithScrollBarsAsNeeded)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    setPanel(0);
    MainWindow window(project.path());
    auto *scrollArea = window.findChild<QScrollArea *>();
    ASSERT_NE(scrollArea, nullptr);
    // The key's release is what toggles full screen. One event object serves both sends, because
    // sendEvent() neither takes ownership nor queues it.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
    // Anywhere in the application: the window filters it.
    QWidget elsewhere;
    // The target is no child of the window, so the key can reach the window only through a filter
    // on the application. Delivery is synchronous, and the state can be checked on the next line.
    QCoreApplication::sendEvent(&elsewhere, &release);
    EXPECT_TRUE(window.isFullScreenShown());
    EXPECT_EQ(scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCoreApplication::sendEvent(&elsewhere, &release);
    EXPECT_FALSE(window.isFullScreenShown());
    // The policies are checked as well as the state, since a window back in normal mode with its
    // bars still off could not be scrolled.
    EXPECT_EQ(scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}
