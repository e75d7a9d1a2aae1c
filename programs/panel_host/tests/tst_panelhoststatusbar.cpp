// The PC runtime's status bar in the host's window, against the libmodbus
// test slave: its cells along the panel, the PLC1 lamp blinking while the
// link polls, the usage meter under the window and the debug information
// dialog the "R" button opens.
#include "communicatorinterface.h"
#include "debuginformationdialog.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "kstatusbar.h"
#include "modbustestslave.h"
#include "performmeasure.h"
#include "pcscreenchange.h"
#include "portlabel.h"
#include "samplecomtwo.h"
#include "screencache.h"
#include "screencontroller.h"
#include "scopedrootfolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Whether any pixel of `area` of the picture is not the bar's black.
bool drawsIn(const QImage &image, const QRect &area)
{
    // QRect's bottom() and right() name the last row and column inside the area, so both loops
    // include them: QRect(13, 456, 24, 24) is read for x 13 to 36 and y 456 to 479.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The match is exact: a nearly black pixel counts as drawn, and so does a position
            // outside the picture, where pixelColor gives an invalid colour.
            if (image.pixelColor(x, y) != QColor(Qt::black))
                return true;
        }
    }
    return false;
}

bool allBlack(const QImage &image, const QRect &area)
{
    return !drawsIn(image, area);
}

class PanelHostStatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests need not
        // check the slave and the project again.
        ASSERT_TRUE(slaveStarted) << qPrintable(slave.lastError());
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    }

    ModbusTestSlave slave;
    // Members are initialised from top to bottom, so the slave has started before its port goes
    // into the project below.
    const bool slaveStarted = slave.start();
    SampleProject project{slave.port()};
};

TEST_F(PanelHostStatusBar, TheBarRunsAlongTheBottomWithItsCellsInPlace)
{
    // The meter reads the process's memory from the kernel's files below
    // the root folder.
    const QString root = project.app().mkpath("root");
    ASSERT_TRUE(QDir(root).mkpath("proc/self"));
    QFile status(root + "/proc/self/status");
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    // The VmRSS number comes back in the meter's line below as 54321 KB, which shows that the
    // figure was read from this file.
    status.write("Name:\thmi_panel_host\nVmRSS:\t   54321 kB\n");
    // Closing writes out the buffered text before the host reads the file.
    status.close();
    const ScopedRootFolder rootFolder(root);
    SampleComTwo comTwo;
    ASSERT_TRUE(comTwo.linkBelow(root)) << qPrintable(comTwo.lastError());

    const QString shot = project.app().filePath("statusbar.png");
    const HostRun run = runHost({"--project", project.path(), "--pc", "--gui", "--status-bar", "0,Com1,Eth,Alarm",
                                 "--perform", "--duration", "3", "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("status bar at 0,456 800 x 24")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("the ETH lamp watches link 2 (PLC1)")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("no link on COM1")) << qPrintable(run.err);
    EXPECT_TRUE(QRegularExpression("usage meter: process cpu \\d+ %, working set 54321 KB of 131072 KB")
                    .match(run.err)
                    .hasMatch())
        << qPrintable(run.err);

    const QImage image(shot);
    // Checked before the pixels: a screenshot that failed to load has none, and drawsIn would take
    // each position for drawn.
    ASSERT_EQ(image.size(), QSize(800, 480));
    // The start screen above the bar.
    EXPECT_EQ(image.pixelColor(400, 440), QColor("#1d2b3a"));
    // Cells of 50: COM1, ETH, then two empty link cells; the storage and the
    // panel sections stay empty.
    EXPECT_TRUE(drawsIn(image, QRect(13, 456, 24, 24)));
    // The second cell starts at 50, and a 24 pixel picture centred in 50 leaves 13 on either side,
    // hence 63.
    EXPECT_TRUE(drawsIn(image, QRect(63, 456, 24, 24)));
    EXPECT_TRUE(allBlack(image, QRect(100, 456, 500, 24)));
    // Cells of 66: the alarm, the date and the time.
    EXPECT_TRUE(drawsIn(image, QRect(621, 456, 24, 24)));
    // The date's cell runs from 666 to 731 and the time's from 732 to 797; the areas looked at
    // start 4 pixels inside and are 58 of the 66 wide.
    EXPECT_TRUE(drawsIn(image, QRect(670, 460, 58, 16)));
    EXPECT_TRUE(drawsIn(image, QRect(736, 460, 58, 16)));
    EXPECT_TRUE(allBlack(image, QRect(600, 456, 8, 24)));
}

HostOptions pcWithBar()
{
    HostOptions options;
    options.pc = true;
    options.perform = true;
    options.statusBar.properties = {{"Com1", 1}, {"Eth", 1}, {"Alarm", 1}, {"RAM", 1}};
    return options;
}

TEST_F(PanelHostStatusBar, ThePlcLampBlinksWhileTheLinkPolls)
{
    InProcessHost host(project, pcWithBar());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(waitUntil([&] { return host.window()->isVisible(); }));
    KStatusBar *bar = KStatusBar::getInstance();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), host.window());
    ASSERT_EQ(bar->portList().size(), 2);
    PortLabel *eth = bar->portList()[1];
    ASSERT_EQ(eth->objectName(), "_port_notify_ETH");
    ASSERT_TRUE(eth->communicator());
    EXPECT_EQ(bar->portList()[0]->communicator(), nullptr);

    // Shots of the lamp's cell 300 ms apart: the pictures alternate.
    const QRect cell(eth->mapTo(host.window(), QPoint()), eth->size());
    QImage previous = host.window()->grab(cell).toImage();
    int changes = 0;
    // Each picture is compared with the one before it. One change could be the lamp settling into
    // a state; a second shows that it keeps changing. The loop ends at the second change or after
    // ten looks.
    for (int shot = 0; shot < 10 && changes < 2; ++shot) {
        QTest::qWait(PortLabel::LookIntervalMs);
        const QImage now = host.window()->grab(cell).toImage();
        changes += now != previous ? 1 : 0;
        previous = now;
    }
    EXPECT_GE(changes, 2);

    // A suspended link shows busy until it runs again.
    CommunicatorInterface *link = eth->communicator();
    link->suspend();
    EXPECT_TRUE(waitUntil([&] { return eth->shownPicture() == PortLabel::Busy; }, 2000));
    link->resume();
    // The lamp may be in either phase of its blinking when the link is back, so the wait asks for
    // anything but Busy.
    EXPECT_TRUE(waitUntil([&] { return eth->shownPicture() != PortLabel::Busy; }, 2000));

    // The meter stands under the window's lower left corner.
    PerformMeasure *meter = PerformMeasure::getInstance();
    EXPECT_TRUE(meter->isVisible());
    // bottomLeft() is the last row inside the window, its top plus its height less one.
    EXPECT_EQ(meter->pos(), host.window()->geometry().bottomLeft());
    host.shutDown();
    EXPECT_EQ(KStatusBar::getInstance(), nullptr);
    EXPECT_FALSE(meter->isVisible());
}

TEST_F(PanelHostStatusBar, TheRButtonOpensTheDebugInformationDialog)
{
    InProcessHost host(project, pcWithBar());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(waitUntil([&] { return host.window()->isVisible(); }));
    QToolButton *ram = KStatusBar::getInstance()->ramButton();
    ASSERT_TRUE(ram);
    EXPECT_EQ(ram->text(), "R");
    QTest::mouseClick(ram, Qt::LeftButton);
    DebugInformationDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog is looked up afresh on each try, since it may not exist yet; the pointer
        // found last is kept for the checks below.
        dialog = host.window()->findChild<DebugInformationDialog *>();
        return dialog && dialog->isVisible();
    }));
    auto *tabs = dialog->findChild<QTabWidget *>("tabWidget");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Performance");
    const QString shot = project.app().filePath("debuginformation.png");
    ASSERT_TRUE(dialog->grab().save(shot));
    // The sizes agree at a device pixel ratio of 1; at 2 the grabbed picture would be twice as
    // wide and high as the dialog.
    EXPECT_EQ(QImage(shot).size(), dialog->size());
    // A second press brings the same dialog up.
    QTest::mouseClick(ram, Qt::LeftButton);
    // Comparing whole lists also rules out a second dialog beside the first.
    EXPECT_EQ(host.window()->findChildren<DebugInformationDialog *>(), QList<DebugInformationDialog *>{dialog});
    EXPECT_TRUE(host.err().contains("debug information dialog open")) << qPrintable(host.err());
}

TEST_F(PanelHostStatusBar, AScreenPaintedFromItsSnapshotLeavesTheBarOnTop)
{
    InProcessHost host(project, pcWithBar());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(waitUntil([&] { return host.window()->isVisible(); }));
    auto *change = host.window()->findChild<PcScreenChange *>();
    ASSERT_TRUE(change);
    QList<bool> barOnTop;
    // Qt keeps child widgets in stacking order, the topmost last, so a higher index means further
    // up. The order is noted at the moment of the signal, as it may differ once the change is
    // over.
    QObject::connect(change, &PcScreenChange::covering, [&] {
        const QObjectList stack = host.window()->children();
        barOnTop << (stack.indexOf(KStatusBar::getInstance()) > stack.indexOf(host.window()->findChild<ScreenCache *>()));
    });
    // Holds the screen opened last, and turns null if that widget is deleted, which the assertion
    // at the end would catch.
    QPointer<QWidget> opened;
    QObject::connect(host.screens(), &ScreenController::screenOpened,
                     [&](const ScreenController::Screen &screen) { opened = screen.widget; });
    int start = host.currentScreen();
    ASSERT_TRUE(host.clickTo("detailsButton", 2));
    ASSERT_TRUE(host.screens()->changeScreenID(start));
    // One entry is expected for the two changes of screen, so a missing or an extra signal fails
    // as well as a wrong order.
    EXPECT_EQ(barOnTop, QList<bool>{true});
    // And above the screen shown now.
    const QObjectList stack = host.window()->children();
    ASSERT_TRUE(opened);
    EXPECT_GT(stack.indexOf(KStatusBar::getInstance()), stack.indexOf(opened.data()));
}

} // namespace
