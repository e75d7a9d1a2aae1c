// The PC runtime's screen changes in the host's window, in process: a main
// screen gone back to is on the panel, from its snapshot, while it is built.
#include "hostrun.h"
#include "inprocesshost.h"
#include "pcscreenchange.h"
#include "samplecomtwo.h"
#include "screencache.h"
#include "screencontroller.h"
#include "waitingprompter.h"
#include "waituntil.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// What the window shows now, without painting it again.
QImage onPanel(QWidget *window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The mean difference of the colour channels of two shots, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

HostOptions asPc()
{
    HostOptions options;
    options.pc = true;
    return options;
}

} // namespace

TEST(PanelHostScreenCache, AScreenGoneBackToShowsItsSnapshotWhileItIsBuilt)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    SampleComTwo comTwo;
    ASSERT_TRUE(comTwo.linkBelowOwnRoot()) << qPrintable(comTwo.lastError());
    InProcessHost host(project, asPc());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *change = host.window()->findChild<PcScreenChange *>();
    ASSERT_NE(change, nullptr);
    const int start = host.currentScreen();
    ASSERT_TRUE(waitUntil([&] { return host.window()->isVisible(); }));
    QCoreApplication::processEvents();
    const QImage startScreen = onPanel(host.window());

    QList<int> covered;
    QImage whileBuilt;
    QObject::connect(change, &PcScreenChange::covering, [&](int target) {
        covered.append(target);
        whileBuilt = onPanel(host.window());
    });
    // A screen never shown before has no snapshot.
    ASSERT_TRUE(host.clickTo("detailsButton", 2));
    EXPECT_TRUE(covered.isEmpty());
    QCoreApplication::processEvents();
    const QImage details = onPanel(host.window());
    ASSERT_GT(meanDifference(startScreen, details), 8.0) << "the two screens look alike";

    int back = start;
    ASSERT_TRUE(host.screens()->changeScreenID(back));
    ASSERT_EQ(covered, QList<int>{start});
    // JPEG keeps the picture close, not exact.
    EXPECT_LT(meanDifference(whileBuilt, startScreen), 4.0);
    EXPECT_GT(meanDifference(whileBuilt, details), 8.0);
    // Shown again, the cover is gone.
    EXPECT_EQ(host.currentScreen(), start);
    EXPECT_FALSE(host.window()->findChild<ScreenCache *>()->isVisible());
    EXPECT_FALSE(host.window()->findChild<WaitingPrompter *>()->isVisible());
    host.shutDown();
}

TEST(PanelHostScreenCache, AsThePanelNoScreenChangeIsCovered)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_EQ(host.window()->findChild<PcScreenChange *>(), nullptr);
    EXPECT_EQ(host.window()->findChild<ScreenCache *>(), nullptr);
    host.shutDown();
}
