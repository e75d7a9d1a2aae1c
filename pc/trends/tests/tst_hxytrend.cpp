// The PC trend restored from its compiled record over a real data-logger
// service: loading on the first paint, history, live records, the cursor,
// the hide tags and moving the window.

#include "hxytrend.h"
#include "trendtesting.h"
#include "trendwidgettesting.h"

#include "chartrecords.h"
#include "htimetickwidget.h"
#include "kdatastream.h"
#include "messagecapture.h"
#include "systemtagids.h"
#include "tagsystem.h"
#include "waituntil.h"
#include "writtenactions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Restores a trend from its 288-byte record over a service with one logger group and follows it
// through loading, live records, the cursor and moves of the window. Loading waits for the first
// paint, so restored() grabs the widget unless a test looks at the record or the commands alone.
// Record n is stamped secondsOf(n) and has level n when logging starts from 0, which lets one
// number stand for index, time and value. While the trend runs, its begin time is the newest
// record's time less the 60 s window; tests of the cursor that need a fixed view stop it first.
class HXYTrendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.isValid()) << qPrintable(line.project.error()); }

    // A trend restored from `settings`, painted once so that it loads.
    std::unique_ptr<HXYTrend> restored(const TrendSettings &settings, bool paint = true)
    {
        auto trend = std::make_unique<HXYTrend>(nullptr, 0);
        QByteArray bytes = TrendBytes::compiled(settings);
        KDataStream stream(&bytes, KDataStream::Read);
        trend->initWidget(stream);
        EXPECT_EQ(stream.status(), QDataStream::Ok);
        // Without the paint nothing is asked of the logger, which suits tests of settings that
        // name no real group.
        if (paint)
            trend->grab();
        return trend;
    }

    // The x of second `seconds` after the begin time, in a trend of TrendSettings.
    static int xAfterBegin(int seconds) { return TrendSettings().plot.left() + 10 * seconds; }

    // Room for 1000 records, well above the 260 of the longest test, so the log never drops its
    // oldest ones and indices stay equal to levels.
    LoggedLine line{1000};
    LoggerRegistry registry{&line.service};
};

TEST_F(HXYTrendTest, ReadsItsRecordAtTheOffsetsItIsWrittenAt)
{
    static_assert(sizeof(armKXYTrendData) == 288, "the trend record is 288 bytes");
    TrendSettings settings;
    // The service has no group 3; the id is just read back, as the trend is not painted.
    settings.group = 3;
    settings.historyDepth = 450;
    settings.window = 120;
    settings.plot = QRect(31, 17, 401, 203);
    settings.timeAxis = QRect(31, 220, 401, 40);
    settings.geometry = QRect(5, 6, 480, 260);
    const std::unique_ptr<HXYTrend> trend = restored(settings, false);

    EXPECT_EQ(trend->loggerGroup(), 3);
    EXPECT_EQ(trend->plotRect(), QRect(31, 17, 401, 203));
    EXPECT_EQ(trend->getDisplayWindow(), 120);
    EXPECT_EQ(trend->timeAxis()->geometry(), QRect(31, 220, 401, 40));
    // 10 and 2 are the tick intervals that TrendBytes::record() writes for each trend.
    EXPECT_EQ(trend->timeAxis()->mainTickInterval(), 10);
    EXPECT_EQ(trend->timeAxis()->minorTickInterval(), 2);
    EXPECT_EQ(trend->geometry(), QRect(5, 6, 480, 260));
    ASSERT_EQ(trend->curves().size(), 2);
    EXPECT_EQ(trend->curves().at(1)->elementIndex, 1);
    EXPECT_TRUE(trend->isCurveVisible(0));
    // There is no third curve: an index out of range counts as not visible.
    EXPECT_FALSE(trend->isCurveVisible(2));
}

TEST_F(HXYTrendTest, WithoutHideTagsItObservesTheFallbackTag)
{
    const std::unique_ptr<HXYTrend> trend = restored(TrendSettings(), false);
    EXPECT_EQ(trend->getTagID(), SYSTEMTAG_NULL_ID);
    EXPECT_EQ(trend->property("tagID").toInt(), SYSTEMTAG_NULL_ID);
    EXPECT_EQ(trend->numberOfCommunicateCommand(), 1);
    bool ok = false;
    const CommunicatorCommand fallback = TagSystem::instance()->getCommunicatorCommandByIndex(SYSTEMTAG_NULL_ID, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(trend->commandAt(0)->stringKey(), fallback.stringKey());
    // With nothing but the fallback to observe, index 5 gives the same object as command() and not
    // null.
    EXPECT_EQ(trend->command(), trend->commandAt(5));
}

TEST_F(HXYTrendTest, AHideBitThatTurnsOnHidesItsCurveAtOnce)
{
    TrendSettings settings;
    // One curve has a hide tag, so there is one command, and that tag also becomes the trend's tag
    // id.
    settings.curves = {CurveSettings{0}, CurveSettings{1, LoggedLine::Hide}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    EXPECT_EQ(trend->getTagID(), int(LoggedLine::Hide));
    EXPECT_EQ(trend->numberOfCommunicateCommand(), 1);
    const CommunicatorCommand *hide = trend->commandAt(0);
    EXPECT_EQ(hide->stringKey(), tagCommand(LoggedLine::Hide).stringKey());

    // A key that is not the hide tag's leaves both curves as they are.
    trend->bitupdate(nullptr, QStringLiteral("HR1_2_1"), true);
    EXPECT_TRUE(trend->isCurveVisible(1));
    // The bit hides when it is on: true makes the curve invisible, false brings it back. No paint
    // is needed in between.
    trend->bitupdate(nullptr, hide->stringKey(), true);
    EXPECT_FALSE(trend->isCurveVisible(1));
    EXPECT_TRUE(trend->isCurveVisible(0));
    trend->bitupdate(nullptr, hide->stringKey(), false);
    EXPECT_TRUE(trend->isCurveVisible(1));
}

TEST_F(HXYTrendTest, ALogOf201LoadsItsNewest200AndTheOldestASecondLater)
{
    ASSERT_TRUE(line.recordMany(201));
    TrendSettings settings;
    // Deeper than the log, so the depth does not cut off the record that is still to come.
    settings.historyDepth = 300;
    // Started before the paint starts the history timer: a clock started
    // after it would miss however long the test was kept from running.
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<HXYTrend> trend = restored(settings);

    EXPECT_EQ(trend->buffer().stamps().size(), 200);
    // Of the indices 0 to 200 the newest 200 are loaded, which leaves out index 0.
    EXPECT_EQ(trend->buffer().firstLoadedIndex(), 1);
    EXPECT_EQ(trend->getBeginTime() + 60, LoggedLine::secondsOf(200));
    ASSERT_TRUE(trend->isLoadingHistory());
    ASSERT_TRUE(waitUntil([&] { return trend->buffer().stamps().size() == 201; }, 3000));
    // 900 rather than 1000 ms leaves room for a timer that fires a little early.
    EXPECT_GE(clock.elapsed(), 900);
    // The older record goes in front: level 0 is now the first value.
    EXPECT_EQ(trend->curves().at(0)->values.first(), 0);
    // Having the whole log does not end the loading by itself; it ends a little later, hence the
    // second wait.
    EXPECT_TRUE(trend->isLoadingHistory());
    EXPECT_TRUE(waitUntil([&] { return !trend->isLoadingHistory(); }, 3000));
}

TEST_F(HXYTrendTest, ALogOf150LoadsWholeAndNeverStartsTheHistoryTimer)
{
    ASSERT_TRUE(line.recordMany(150));
    TrendSettings settings;
    // The depth asks for more than the log holds, but all 150 records fit in the first load and
    // there is nothing older to fetch.
    settings.historyDepth = 300;
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    EXPECT_EQ(trend->buffer().stamps().size(), 150);
    EXPECT_FALSE(trend->isLoadingHistory());
}

TEST_F(HXYTrendTest, AGroupTheLoggerLacksLoadsNothingAndSaysSo)
{
    ASSERT_TRUE(line.recordMany(5));
    TrendSettings settings;
    // The one group has id 0. Its five records show that the trend does not fall back to another
    // group.
    settings.group = 1;
    // Created before restored(), because the message comes while the trend loads.
    MessageCapture messages;
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    EXPECT_TRUE(trend->buffer().stamps().isEmpty());
    EXPECT_TRUE(messages.contains("No data at init stage.")) << qPrintable(messages.lines().join('\n'));
}

TEST_F(HXYTrendTest, WhilePausedNewRecordsDoNotMoveTheAxisAndResumingJumpsToTheNewest)
{
    ASSERT_TRUE(line.recordMany(10));
    const std::unique_ptr<HXYTrend> trend = restored(TrendSettings());
    EXPECT_EQ(trend->getBeginTime() + 60, LoggedLine::secondsOf(9));

    // Level 10 alone, one second after level 9; it reaches the trend without a paint and moves the
    // axis by that second.
    ASSERT_TRUE(line.recordMany(1, 10));
    EXPECT_EQ(trend->buffer().stamps().size(), 11);
    EXPECT_EQ(trend->getBeginTime() + 60, LoggedLine::secondsOf(10));

    // The same call pauses a running trend and resumes a paused one.
    trend->triggerDataTracing();
    EXPECT_FALSE(trend->isRunning());
    ASSERT_TRUE(line.recordMany(2, 11));
    // The pause holds the axis, not the data: levels 11 and 12 are taken in and the begin time
    // stays.
    EXPECT_EQ(trend->buffer().stamps().size(), 13);
    EXPECT_EQ(trend->getBeginTime() + 60, LoggedLine::secondsOf(10));

    trend->triggerDataTracing();
    EXPECT_TRUE(trend->isRunning());
    // Resuming goes straight to level 12, although no further record has arrived.
    EXPECT_EQ(trend->getBeginTime() + 60, LoggedLine::secondsOf(12));
}

TEST_F(HXYTrendTest, AClearedLogEmptiesTheTrend)
{
    ASSERT_TRUE(line.recordMany(10));
    const std::unique_ptr<HXYTrend> trend = restored(TrendSettings());
    // Group 1 is not the one shown, so its clearing leaves the ten records in place.
    trend->triggerDataClear(1);
    EXPECT_EQ(trend->buffer().stamps().size(), 10);
    line.service.clearLog(0);
    line.service.waitForWork();
    // The service has finished by now, but the trend may hear of it through the event loop, which
    // waitUntil keeps running.
    EXPECT_TRUE(waitUntil([&] { return trend->buffer().stamps().isEmpty(); }, 2000));
}

TEST_F(HXYTrendTest, APressWritesEachCurvesValueAtTheFirstRecordAtOrAfterIt)
{
    ASSERT_TRUE(line.recordMany(30));
    TrendSettings settings;
    // The second curve has no output tag, so the press gives one write for two curves.
    settings.curves = {CurveSettings{0, -1, LoggedLine::Cursor}, CurveSettings{1}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    // Stopped, so that the begin time set next stays in place.
    trend->triggerDataTracingStop();
    trend->timeAxis()->setBeginTime(LoggedLine::secondsOf(10), false);
    QSignalSpy actions(trend.get(), &HXYTrend::KActionSignal);

    // The plot starts at 50 and a second is 10 pixels, so x is 50 + 50 - 4 = 96, which is 46
    // pixels or 4.6 s into the window.
    QTest::mouseClick(trend.get(), Qt::LeftButton, {}, QPoint(xAfterBegin(5) - 4, 100));

    // 4.6 s after the begin time: the cursor time is whole seconds.
    EXPECT_EQ(trend->cursorTime(), int(LoggedLine::secondsOf(14)));
    EXPECT_EQ(trend->cursorIndex(), 14);
    const QList<WrittenActions::Write> writes = tagWrites(actions);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first().command.stringKey(), tagCommand(LoggedLine::Cursor).stringKey());
    // Level 14 as a word, low byte first.
    EXPECT_EQ(writes.first().bytes.toHex(' '), QByteArray("0e 00"));
}

TEST_F(HXYTrendTest, APressAtTheLeftWithBeginZeroSelectsTheFirstRecord)
{
    ASSERT_TRUE(line.recordMany(5));
    const std::unique_ptr<HXYTrend> trend = restored(TrendSettings());
    trend->triggerDataTracingStop();
    // Time 0 is long before the first record, so the first one at or after the press is index 0. A
    // cursor time of 0 is a real one; -1 stands for no cursor.
    trend->timeAxis()->setBeginTime(0, false);
    QTest::mouseClick(trend.get(), Qt::LeftButton, {}, QPoint(TrendSettings().plot.left(), 100));
    EXPECT_EQ(trend->cursorTime(), 0);
    EXPECT_EQ(trend->cursorIndex(), 0);
}

TEST_F(HXYTrendTest, APressOutsideThePlotOrWithoutAWindowDoesNothing)
{
    ASSERT_TRUE(line.recordMany(5));
    TrendSettings settings;
    settings.curves = {CurveSettings{0, -1, LoggedLine::Cursor}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    QSignalSpy actions(trend.get(), &HXYTrend::KActionSignal);
    // The plot starts at (50, 20), so this point is outside it on both axes.
    QTest::mouseClick(trend.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // With a window of 0 s a pixel has no time, so even a press inside the plot sets no cursor and
    // writes nothing.
    trend->setDisplayWindow(0);
    QTest::mouseClick(trend.get(), Qt::LeftButton, {}, QPoint(xAfterBegin(5), 100));
    EXPECT_EQ(trend->cursorTime(), -1);
    EXPECT_EQ(actions.count(), 0);
}

TEST_F(HXYTrendTest, MovingTheViewBackPausesAndLoadsAsManyOlderRecords)
{
    ASSERT_TRUE(line.recordMany(260));
    const std::unique_ptr<HXYTrend> trend = restored(TrendSettings());
    const unsigned int begin = trend->getBeginTime();
    // The first load takes the newest 200 of 260 records, indices 60 to 259.
    ASSERT_EQ(trend->buffer().firstLoadedIndex(), 60);

    trend->triggerChangeView(-30);
    EXPECT_FALSE(trend->isRunning());
    EXPECT_EQ(trend->getBeginTime(), begin - 30);
    // Thirty seconds back fetch thirty older records, so the first index falls from 60 to 30 and
    // the count rises from 200 to 230.
    EXPECT_EQ(trend->buffer().firstLoadedIndex(), 30);
    EXPECT_EQ(trend->buffer().stamps().size(), 230);

    // Forward again, over records that are already loaded: the view moves and the buffer stays.
    trend->triggerChangeView(20);
    EXPECT_EQ(trend->getBeginTime(), begin - 10);
    EXPECT_EQ(trend->buffer().stamps().size(), 230);
    // Without a value and without an action sending it nothing moves.
    trend->triggerChangeView();
    EXPECT_EQ(trend->getBeginTime(), begin - 10);
    // A menu action carries its seconds as its data.
    QAction back;
    back.setData(-5);
    // Connected by name to the form without an argument, so the slot has to take the -5 from the
    // action that sent the signal.
    QObject::connect(&back, SIGNAL(triggered()), trend.get(), SLOT(triggerChangeView()));
    back.trigger();
    EXPECT_EQ(trend->getBeginTime(), begin - 15);
    // Five more seconds back again load five more records, 30 to 25.
    EXPECT_EQ(trend->buffer().firstLoadedIndex(), 25);
}

TEST_F(HXYTrendTest, TheCurveNamesAreTheGroupsElementNames)
{
    TrendSettings settings;
    // Element 1 is the speed. The other two curves have no column and one the group lacks, and
    // index 3 has no curve at all; each of these gives an empty name. No record is needed, as the
    // names belong to the group.
    settings.curves = {CurveSettings{1}, CurveSettings{-1}, CurveSettings{7}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    EXPECT_EQ(trend->getCurveDisplayName(0), QStringLiteral("Speed"));
    EXPECT_EQ(trend->getCurveDisplayName(1), QString());
    EXPECT_EQ(trend->getCurveDisplayName(2), QString());
    EXPECT_EQ(trend->getCurveDisplayName(3), QString());
}

TEST_F(HXYTrendTest, ItDrawsItsCurvesWhereTheTransformPlacesThem)
{
    // 61 records span exactly 60 s, so level 0 is at the left end of the window and level 30 in
    // the middle.
    ASSERT_TRUE(line.recordMany(61));
    TrendSettings settings;
    settings.curves = {CurveSettings{0}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    const QImage image = trend->grab().toImage();
    // Level 60 at the right end of the window: 260 - 0.24 * 60.
    const auto drawnNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            // Row 150 of the same column serves as the background: it stands for a value of about
            // 458, which no level here reaches.
            if (image.pixelColor(x, y + dy) != image.pixelColor(x, 150))
                return true;
        }
        return false;
    };
    // Level 30 belongs at 260 - 7.2, about row 253; the two rows on either side allow for rounding
    // and line width.
    EXPECT_TRUE(drawnNear(xAfterBegin(30), 260 - int(0.24 * 30)));
    EXPECT_FALSE(drawnNear(xAfterBegin(30), 200));
    trend->setCurveVisible(0, false);
    const QImage hidden = trend->grab().toImage();
    // With the curve hidden the same pixel equals the background, so what was found above was the
    // curve and not the frame or grid.
    EXPECT_EQ(hidden.pixelColor(xAfterBegin(30), 260 - int(0.24 * 30)), hidden.pixelColor(xAfterBegin(30), 150));
}

} // namespace

namespace {

TEST_F(HXYTrendTest, APressPutsTheCursorLineOnItsRecord)
{
    ASSERT_TRUE(line.recordMany(61));
    TrendSettings settings;
    // No curves, so the cursor is what changes the pixels between the two images.
    settings.curves = {};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    trend->triggerDataTracingStop();
    const int x = xAfterBegin(20);
    const QImage before = trend->grab().toImage();
    QTest::mouseClick(trend.get(), Qt::LeftButton, {}, QPoint(x, 100));
    const QImage after = trend->grab().toImage();
    // Before the press the two columns look alike, which makes the one 30 pixels to the left a
    // fair reference afterwards.
    EXPECT_EQ(before.pixelColor(x, 100), before.pixelColor(x - 30, 100));
    // One row inside the top, the middle and one row inside the bottom: the line crosses the whole
    // height of the plot.
    for (int y : {TrendSettings().plot.top() + 1, 100, TrendSettings().plot.bottom() - 1})
        EXPECT_NE(after.pixelColor(x, y), after.pixelColor(x - 30, y)) << y;
    // Without a label format the cursor is a bare line: nothing above the plot.
    const QRect band(TrendSettings().plot.left(), 0, 200, TrendSettings().plot.top() - 2);
    EXPECT_EQ(after.copy(band), before.copy(band));
}

} // namespace

namespace {

// The record maps values 0 to 1000 onto the plot: every simulated sample,
// sample curves included, lies in that range.
TEST_F(HXYTrendTest, SimulatedSamplesStayWithinThePlot)
{
    TrendSettings settings;
    // No logger group, so the samples come from simulateupdate() alone, one for each call.
    settings.group = -1;
    // The second curve has no column but is still given samples.
    settings.curves = {CurveSettings{0}, CurveSettings{-1}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    for (int i = 0; i < 50; ++i)
        trend->simulateupdate();
    ASSERT_EQ(trend->buffer().stamps().size(), 50);
    for (KXYTrendCurve *curve : trend->curves()) {
        ASSERT_EQ(curve->values.size(), 50);
        for (int value : curve->values) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 1000);
        }
    }
    // A constant would also pass the range check, so the samples of the curve without a column
    // have to differ among themselves.
    const auto [low, high] = std::minmax_element(trend->curves().at(1)->values.cbegin(),
                                                 trend->curves().at(1)->values.cend());
    EXPECT_LT(*low, *high);
}

} // namespace

namespace {

TEST_F(HXYTrendTest, AnOutputTagTheProjectLacksIsNotWritten)
{
    ASSERT_TRUE(line.recordMany(30));
    TrendSettings settings;
    // The tag the project lacks comes first, so the single write shows that the curve after it is
    // still served.
    settings.curves = {CurveSettings{0, -1, 999}, CurveSettings{1, -1, LoggedLine::Cursor}};
    const std::unique_ptr<HXYTrend> trend = restored(settings);
    trend->triggerDataTracingStop();
    QSignalSpy actions(trend.get(), &HXYTrend::KActionSignal);
    // The window ends at record 29, so 40 s after its begin is record 9. A press at less than 31 s
    // would be before the first record.
    QTest::mouseClick(trend.get(), Qt::LeftButton, {}, QPoint(xAfterBegin(40), 100));
    const QList<WrittenActions::Write> writes = tagWrites(actions);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first().command.stringKey(), tagCommand(LoggedLine::Cursor).stringKey());
}

} // namespace
