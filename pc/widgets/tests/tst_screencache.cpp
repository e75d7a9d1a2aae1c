// The screen cache's snapshots and the waiting prompter, offscreen.
#include "messagecapture.h"
#include "screencache.h"
#include "waitingprompter.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// A screen painted all in one colour.
class PlainScreen : public QWidget
{
public:
    explicit PlainScreen(const QColor &colour)
    {
        resize(80, 60);
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        setAutoFillBackground(true);
    }
};

bool near(QRgb pixel, const QColor &colour)
{
    const int tolerance = 24;  // JPEG is lossy
    return qAbs(qRed(pixel) - colour.red()) < tolerance && qAbs(qGreen(pixel) - colour.green()) < tolerance
           && qAbs(qBlue(pixel) - colour.blue()) < tolerance;
}

// Keeps a snapshot of `screen` under each id from 1 to `last`, in order.
void addSnapshots(ScreenCache &cache, QWidget *screen, int last)
{
    for (int id = 1; id <= last; ++id)
        cache.addCache(screen, id);
}

} // namespace

// Outside any namespace, as Qt's resource macros want.
static void dropPcWidgetResources()
{
    Q_CLEANUP_RESOURCE(pcwidgets);
}

static void loadPcWidgetResources()
{
    Q_INIT_RESOURCE(pcwidgets);
}

TEST(ScreenCache, ANewCacheHasNoSnapshot)
{
    ScreenCache cache(QSize(80, 60), nullptr);
    for (int id : {-1, 0, 1, 7, 49, 50, 1000})
        EXPECT_FALSE(cache.isHit(id)) << id;
}

TEST(ScreenCache, TheTargetsSnapshotIsDrawnOnceAndThenLeavesTheCache)
{
    PlainScreen red(QColor(200, 30, 30));
    ScreenCache cache(QSize(80, 60), nullptr);
    MessageCapture log;
    cache.addCache(&red, 7);
    EXPECT_TRUE(cache.isHit(7));
    EXPECT_TRUE(log.contains(QStringLiteral("addCache time  =")));
    EXPECT_TRUE(log.contains(QStringLiteral("ScreenCache::grabScreen grab time")));
    EXPECT_TRUE(log.contains(QStringLiteral("ScreenCache::grabScreen save and compress time")));

    cache.willSwithTo(7);
    const QImage drawn = cache.grab().toImage();
    EXPECT_TRUE(near(drawn.pixel(40, 30), QColor(200, 30, 30))) << std::hex << drawn.pixel(40, 30);
    EXPECT_TRUE(log.contains(QStringLiteral("redrawing time")));
    EXPECT_FALSE(cache.isHit(7));

    // Taken out: the next paint draws nothing of it.
    const QImage again = cache.grab().toImage();
    EXPECT_FALSE(near(again.pixel(40, 30), QColor(200, 30, 30)));
}

TEST(ScreenCache, AnUncachedTargetDrawsNothingAndTellsNoTime)
{
    PlainScreen red(QColor(200, 30, 30));
    ScreenCache cache(QSize(80, 60), nullptr);
    cache.addCache(&red, 3);
    cache.willSwithTo(4);
    MessageCapture log;
    const QImage drawn = cache.grab().toImage();
    EXPECT_FALSE(near(drawn.pixel(40, 30), QColor(200, 30, 30)));
    EXPECT_TRUE(log.linesContaining(QStringLiteral("redrawing time")).isEmpty());
    EXPECT_TRUE(cache.isHit(3));
}

TEST(ScreenCache, FiftySnapshotsAreKeptTheOldestInsertLeavingFirst)
{
    PlainScreen screen(Qt::blue);
    ScreenCache cache(QSize(80, 60), nullptr);
    addSnapshots(cache, &screen, 51);
    EXPECT_FALSE(cache.isHit(1));
    for (int id = 2; id <= 51; ++id)
        EXPECT_TRUE(cache.isHit(id)) << id;

    // Adding the first again before the 51st makes it the newest.
    ScreenCache renewed(QSize(80, 60), nullptr);
    addSnapshots(renewed, &screen, 50);
    renewed.addCache(&screen, 1);
    renewed.addCache(&screen, 51);
    EXPECT_TRUE(renewed.isHit(1));
    EXPECT_FALSE(renewed.isHit(2));
    EXPECT_TRUE(renewed.isHit(51));
}

TEST(ScreenCache, ADrawnSnapshotFreesItsPlace)
{
    PlainScreen screen(Qt::blue);
    ScreenCache cache(QSize(80, 60), nullptr);
    addSnapshots(cache, &screen, 50);
    cache.willSwithTo(10);
    cache.grab();
    cache.addCache(&screen, 51);
    EXPECT_TRUE(cache.isHit(1));
    EXPECT_FALSE(cache.isHit(10));
    EXPECT_TRUE(cache.isHit(51));
}

TEST(ScreenCache, AScreenThatCannotBeGrabbedIsNotCached)
{
    ScreenCache cache(QSize(80, 60), nullptr);
    EXPECT_FALSE(cache.grabScreen(nullptr, 5));
    EXPECT_FALSE(cache.isHit(5));
    QWidget empty;
    empty.resize(0, 0);
    EXPECT_FALSE(cache.grabScreen(&empty, 6));
    EXPECT_FALSE(cache.isHit(6));
}

TEST(WaitingPrompter, ShowsTheHourglassAtItsOwnSize)
{
    MessageCapture log;
    WaitingPrompter prompter(QSize(800, 480), nullptr);
    EXPECT_EQ(prompter.geometry(), QRect(0, 0, 46, 46));
    EXPECT_TRUE(prompter.hasPicture());
    EXPECT_TRUE(log.contains(QStringLiteral("WaitingPrompter load pic  true")));
    const QImage drawn = prompter.grab().toImage();
    EXPECT_NE(drawn.pixel(23, 40), drawn.pixel(1, 1));
}

TEST(WaitingPrompter, AMissingHourglassIsSaid)
{
    WaitingPrompter({}, nullptr);  // the resources are in
    dropPcWidgetResources();
    MessageCapture log;
    {
        WaitingPrompter prompter(QSize(800, 480), nullptr);
        EXPECT_FALSE(prompter.hasPicture());
    }
    loadPcWidgetResources();
    EXPECT_TRUE(log.contains(QStringLiteral("WaitingPrompter load pic  false")));
}
