// The record buffer over a real data-logger service: which records load,
// when they decode, what range is drawn, trimming and older records.

#include "trendrecordbuffer.h"
#include "trendtesting.h"

#include "kxycurve.h"
#include "messagecapture.h"

#include <gtest/gtest.h>

namespace {

// Two curves on the group's columns 0 and 1, and a sample curve.
class TrendRecordBufferTest : public ::testing::Test
{
protected:
    // gtest skips the test body after a fatal failure here but still runs TearDown, which copes
    // with an empty or partly filled list.
    void SetUp() override
    {
        ASSERT_TRUE(line.isValid()) << qPrintable(line.project.error());
        // Column -1 makes the sample curve: samplesOf gives it 0 for each record, yet its list
        // must grow and shrink with the others.
        for (int column : {0, 1, -1}) {
            auto *curve = new KXYTrendCurve(0);
            curve->elementIndex = column;
            curves << curve;
        }
        buffer.setService(&line.service);
        buffer.setGroup(0);
    }

    // The buffer still refers to the list when the curves are deleted, so nothing may call it
    // after this.
    void TearDown() override { qDeleteAll(curves); }

    // Counts stamps without triggering any decoding, so a test can see how much work a load did.
    int decodedCount() const
    {
        int decoded = 0;
        for (const TrendTimeStamp &stamp : buffer.stamps())
            decoded += stamp.isDecoded();
        return decoded;
    }

    LoggedLine line{1000};
    // Declared before the buffer because the buffer keeps a reference to this list: it is
    // destroyed after the buffer, and the curves SetUp adds later are seen through it.
    QList<KXYTrendCurve *> curves;
    TrendRecordBuffer buffer{curves};
};

// With 201 records, one more than LoadCount, the load starts at log index 1 and leaves exactly one
// record for the history step.
TEST_F(TrendRecordBufferTest, ALargeLogLoadsItsNewestRecordsAndOlderOnesStepByStep)
{
    ASSERT_TRUE(line.recordMany(201));
    ASSERT_TRUE(buffer.loadNewest(60));

    EXPECT_EQ(buffer.firstLoadedIndex(), 1);
    ASSERT_EQ(buffer.stamps().size(), 200);
    buffer.decode(0);
    EXPECT_EQ(buffer.stamps().first().seconds, LoggedLine::secondsOf(1));
    EXPECT_EQ(curves.at(0)->values.first(), 1);
    EXPECT_EQ(curves.at(1)->values.first(), -1);
    EXPECT_EQ(curves.at(2)->values.size(), 200);

    buffer.startHistory(500);
    EXPECT_TRUE(buffer.historyDue());
    // The step reads only record 0 but still takes a full 200 off the depth, 500 to 300. History
    // then ends because index 0 is reached, not because the depth is used up.
    buffer.loadHistoryStep();
    EXPECT_EQ(buffer.firstLoadedIndex(), 0);
    EXPECT_EQ(buffer.remainingHistory(), 300);
    ASSERT_EQ(buffer.stamps().size(), 201);
    EXPECT_EQ(buffer.stamps().first().seconds, LoggedLine::secondsOf(0));
    EXPECT_EQ(curves.at(0)->values.mid(0, 2), (QVector<int>{0, 1}));
    EXPECT_EQ(buffer.rawCount(), 201);
    EXPECT_FALSE(buffer.historyDue());
}

TEST_F(TrendRecordBufferTest, ASmallLogLoadsWholeAndHasNoHistory)
{
    ASSERT_TRUE(line.recordMany(150));
    ASSERT_TRUE(buffer.loadNewest(60));
    EXPECT_EQ(buffer.stamps().size(), 150);
    EXPECT_EQ(buffer.firstLoadedIndex(), 0);
    // The depth is positive, but the first loaded index is already 0, so no step is due.
    buffer.startHistory(500);
    EXPECT_FALSE(buffer.historyDue());
}

TEST_F(TrendRecordBufferTest, OnlyTheRecordsTheWindowShowsAreDecodedAtLoad)
{
    ASSERT_TRUE(line.recordMany(150));
    ASSERT_TRUE(buffer.loadNewest(20));
    // One record a second: the 20 s window holds 21 of them.
    EXPECT_EQ(decodedCount(), 21);
    // Stamps 129 to 149 are the decoded ones, so 128 is the newest that must still be untouched.
    EXPECT_FALSE(buffer.stamps().at(150 - 22).isDecoded());
    EXPECT_TRUE(buffer.stamps().at(150 - 21).isDecoded());
}

TEST_F(TrendRecordBufferTest, AGroupTheServiceLacksLoadsNothing)
{
    ASSERT_TRUE(line.recordMany(3));
    // One group number below the valid range and one just past it, to try both bounds of
    // groupValid.
    for (int group : {-1, 1}) {
        buffer.setGroup(group);
        EXPECT_FALSE(buffer.loadNewest(60)) << group;
        EXPECT_TRUE(buffer.stamps().isEmpty()) << group;
    }
}

// One window over 50 records a second apart, with the stamp indices expected at its two ends. As
// the buffer then holds the whole log, index and recorded level are the same number.
struct RangeCase
{
    const char *name;
    int beginLevel; // the begin time as the level recorded then
    int window;
    int from;
    int to;
};

// Adds GetParam to the common fixture, so each case starts with its own freshly filled log and
// buffer.
class TrendRangeTest : public TrendRecordBufferTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(TrendRangeTest, ReachesOneRecordBeyondEachEdge)
{
    ASSERT_TRUE(line.recordMany(50));
    ASSERT_TRUE(buffer.loadNewest(10));
    // -2 is a value interpretRange never gives, not even for an empty buffer, so an end left
    // unwritten shows up.
    int from = -2;
    int to = -2;
    const RangeCase &c = GetParam();
    // A negative level wraps when made unsigned, and the unsigned addition wraps back: -100 gives
    // the time 100 seconds before the first record.
    buffer.interpretRange(LoggedLine::secondsOf(0) + quint32(c.beginLevel), c.window, from, to);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    // The load decoded only the 11 newest records, 39 to 49, so ends further left must have been
    // decoded by interpretRange itself.
    EXPECT_TRUE(buffer.stamps().at(from).isDecoded());
    EXPECT_TRUE(buffer.stamps().at(to).isDecoded());
}

// For inTheMiddle the window covers levels 10 to 15, and one record beyond each edge gives 9 and
// 16. Where no record lies beyond an edge, the range stops at the first or last one, as in 0 to
// 49.
INSTANTIATE_TEST_SUITE_P(Windows, TrendRangeTest,
                         ::testing::Values(RangeCase{"leftOfAllData", -100, 10, 0, 0},
                                           RangeCase{"allDataInside", -5, 100, 0, 49},
                                           RangeCase{"inTheMiddle", 10, 5, 9, 16},
                                           RangeCase{"rightOfAllData", 100, 10, 49, 49}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrendRecordBufferTest, AnEmptyBufferHasNoRange)
{
    // Both start at 0, a valid index, so the -1 checked below must have been written by the call.
    int from = 0;
    int to = 0;
    buffer.interpretRange(0, 60, from, to);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
}

// How many records beyond the group's limit are buffered, and how many trim must then drop.
struct SurplusCase
{
    int extra;
    int removed;
};

class TrendTrimTest : public TrendRecordBufferTest, public ::testing::WithParamInterface<SurplusCase>
{
};

// 150 logged records and live ones up to the group's limit and beyond: the
// buffer drops the oldest once it holds 100 more, and the raw records go
// with their stamps.
TEST_P(TrendTrimTest, DropsTheOldestFromASurplusOfOneHundred)
{
    ASSERT_TRUE(line.recordMany(150));
    ASSERT_TRUE(buffer.loadNewest(10));
    const int limit = line.service.groupMaxRecords(0);
    // Levels run on from the last logged one, so a record's level stays equal to its log index.
    // The explicit length keeps the zero bytes, which would otherwise end the string at once.
    for (int level = 150; level < limit + GetParam().extra; ++level)
        buffer.append(DataLoggerTesting::record(int(LoggedLine::secondsOf(level)), 0, QByteArray("\0\0\0\0", 4)));

    EXPECT_EQ(buffer.trim(), GetParam().removed);
    EXPECT_EQ(buffer.stamps().size(), limit + GetParam().extra - GetParam().removed);
    EXPECT_EQ(curves.at(0)->values.size(), buffer.stamps().size());
    EXPECT_EQ(curves.at(2)->values.size(), buffer.stamps().size());
    EXPECT_EQ(buffer.firstLoadedIndex(), GetParam().removed);
    // Live records have no raw bytes, so only the 150 loaded ones count here: after a trim of 100,
    // 50 are left.
    EXPECT_EQ(buffer.rawCount(), 150 - GetParam().removed);
    // What stays undecoded still decodes from its own record.
    buffer.decode(0);
    EXPECT_EQ(buffer.stamps().at(0).seconds, LoggedLine::secondsOf(GetParam().removed));
    EXPECT_EQ(curves.at(0)->values.at(0), GetParam().removed);
}

// The two cases sit on either side of TrimSurplus: 99 too many drops nothing, 100 drops all 100
// and returns to the limit.
INSTANTIATE_TEST_SUITE_P(Surpluses, TrendTrimTest, ::testing::Values(SurplusCase{99, 0}, SurplusCase{100, 100}));

TEST_F(TrendRecordBufferTest, AViewMovedBackLoadsAsManyOlderRecords)
{
    ASSERT_TRUE(line.recordMany(260));
    ASSERT_TRUE(buffer.loadNewest(60));
    ASSERT_EQ(buffer.firstLoadedIndex(), 60);

    // The sign of the count is ignored: 25 records are read before index 60, which moves the start
    // to 35.
    EXPECT_TRUE(buffer.loadOlder(-25, "test"));
    EXPECT_EQ(buffer.firstLoadedIndex(), 35);
    EXPECT_EQ(buffer.stamps().size(), 225);
    EXPECT_EQ(buffer.stamps().first().seconds, LoggedLine::secondsOf(35));
    EXPECT_EQ(curves.at(0)->values.first(), 35);

    // Asking for more than the 35 records left stops at index 0 instead of going negative.
    EXPECT_TRUE(buffer.loadOlder(-1000, "test"));
    EXPECT_EQ(buffer.firstLoadedIndex(), 0);
    EXPECT_EQ(buffer.stamps().size(), 260);
}

// The buffer holds records 100 to 299. After 260 more, log index 100 holds record 360, which
// differs from the oldest raw record, so nothing may be put in front.
TEST_F(TrendRecordBufferTest, ALogThatMovedOnLoadsNoOlderRecords)
{
    LoggedLine small(300);
    ASSERT_TRUE(small.recordMany(300));
    buffer.setService(&small.service);
    ASSERT_TRUE(buffer.loadNewest(60));
    // The ring of 300 wraps: the log's index 0 is no longer record 0.
    ASSERT_TRUE(small.recordMany(260, 300));

    MessageCapture messages;
    EXPECT_FALSE(buffer.loadOlder(-10, "HXYTrend::triggerChangeView"));
    // A refused read must leave the start index and the stamps as they were.
    EXPECT_EQ(buffer.firstLoadedIndex(), 100);
    EXPECT_EQ(buffer.stamps().size(), 200);
    EXPECT_TRUE(messages.contains("data log data does not match")) << qPrintable(messages.lines().join("\n"));
}

TEST_F(TrendRecordBufferTest, AReloadHoldsTheWholeLogAndLeavesNoHistory)
{
    ASSERT_TRUE(line.recordMany(400));
    ASSERT_TRUE(buffer.loadNewest(60));
    // Leaves a history pending on purpose, so the checks after the reload show that it was
    // cancelled. The log has 200 records the buffer lacks, above the ReloadGap of 100.
    buffer.startHistory(1000);
    ASSERT_TRUE(buffer.needsReload());

    ASSERT_TRUE(buffer.reload(60));
    EXPECT_EQ(buffer.stamps().size(), 400);
    EXPECT_EQ(buffer.rawCount(), 400);
    EXPECT_FALSE(buffer.historyDue());
    EXPECT_FALSE(buffer.needsReload());
    // Must do nothing now; a step that still read would put records in front a second time.
    buffer.loadHistoryStep();
    EXPECT_EQ(buffer.stamps().size(), 400);
    buffer.decode(0);
    EXPECT_EQ(curves.at(0)->values.first(), 0);
}

TEST_F(TrendRecordBufferTest, ClearingEmptiesRecordsStampsAndSamples)
{
    ASSERT_TRUE(line.recordMany(250));
    // Loads from index 50 with history pending, so each value checked below was non-zero or
    // non-empty before the clear.
    ASSERT_TRUE(buffer.loadNewest(60));
    buffer.startHistory(100);
    buffer.clear();
    EXPECT_TRUE(buffer.stamps().isEmpty());
    EXPECT_EQ(buffer.rawCount(), 0);
    EXPECT_EQ(buffer.firstLoadedIndex(), 0);
    EXPECT_FALSE(buffer.historyDue());
    for (KXYTrendCurve *curve : curves)
        EXPECT_TRUE(curve->values.isEmpty());
}

} // namespace

// A wall clock set back while the trend runs: the samples since take their
// stretch of the axis (the older ones there are not drawn over), and no
// line joins the step.
TEST_F(TrendRecordBufferTest, ASampleRunAfterAClockSetBackIsDrawnAloneOverItsStretch)
{
    // The clock goes back twice: from 105 to 102, and from 106 to 105.
    const QList<quint32> seconds{100, 101, 102, 103, 104, 105, 102, 103, 104, 106, 105, 107};
    for (quint32 second : seconds) {
        TrendTimeStamp stamp;
        stamp.seconds = second;
        // Nothing is loaded, so precision stays at whole seconds and these stamps have no raw
        // records.
        buffer.appendSamples(stamp, {1, 2, 3});
    }
    QVector<bool> shown;
    QVector<bool> joined;
    buffer.drawnAcrossSteps(0, seconds.size() - 1, shown, joined);
    QStringList drawn;
    for (int i = 0; i < seconds.size(); ++i)
        drawn << QStringLiteral("%1%2%3").arg(joined.at(i) ? "-" : " ").arg(seconds.at(i)).arg(shown.at(i) ? "" : "x");
    EXPECT_EQ(drawn.join(QString()).trimmed(),
              "100-101 102x 103x 104x 105x 102-103-104 106x 105-107");
}
