// The sample's "Logged trend" screen in the PC runtime's window, against
// the libmodbus test slave: the group "Line" logs HR1 once a second, the
// trend draws it and follows it, a press on the plot writes the logged HR1
// at the cursor to HR40 of the slave, and the visible-curves dialog lists
// the group's elements.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kxycurve.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "trendscreen.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace TrendScreen;

TEST(PanelHostLoggedTrend, TheLoggedRegisterIsDrawnFollowedAndWrittenAtTheCursor)
{
    SampleOnSlave sample({"HR:0=100", "HR:39=0"});
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.pc = true;
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.clickTo("detailsButton", 2));
    ASSERT_TRUE(host.clickTo("chartsButton", 20));
    ASSERT_TRUE(host.clickTo("loggedTrendButton", 22));
    auto *trend = host.shown<HXYTrend>("loggedTrend");
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->loggerGroup(), 0);

    // HR1 climbs by 20 a record for three records, then by 20 for four more.
    for (quint16 value = 120; value <= 160; value += 20) {
        ASSERT_TRUE(sample.slave.writeRegister(0, value));
        ASSERT_TRUE(nextRecord(trend)) << value;
    }
    const QImage first = plotOf(trend);
    for (quint16 value = 180; value <= 240; value += 20) {
        ASSERT_TRUE(sample.slave.writeRegister(0, value));
        ASSERT_TRUE(nextRecord(trend)) << value;
    }
    const QImage later = plotOf(trend);
    EXPECT_NE(first, later);
    const QVector<int> logged = trend->curves().at(0)->values;
    ASSERT_GE(logged.size(), 7);
    EXPECT_GE(logged.last(), 200);

    // A press at the record before the newest second puts the cursor there
    // and writes its logged HR1 to HR40 through the action road. A logger
    // that stalled catches up with records sharing a second, and a press
    // picks the first record of its second.
    trend->triggerDataTracingStop();
    const QVector<TrendTimeStamp> &stamps = trend->buffer().stamps();
    int index = stamps.size() - 1;
    while (index > 0 && stamps.at(index).seconds == stamps.last().seconds)
        --index;
    while (index > 0 && stamps.at(index - 1).seconds == stamps.at(index).seconds)
        --index;
    ASSERT_LT(stamps.at(index).seconds, stamps.last().seconds);
    const double perSecond = trend->plotRect().width() / double(trend->getDisplayWindow());
    const qint64 sinceBegin = qint64(stamps.at(index).seconds) - qint64(trend->getBeginTime());
    const int x = trend->plotRect().left() + int(std::ceil(sinceBegin * perSecond));
    ASSERT_TRUE(trend->plotRect().contains(x, trend->plotRect().center().y())) << x;
    QTest::mouseClick(trend, Qt::LeftButton, {}, QPoint(x, trend->plotRect().center().y()));
    ASSERT_EQ(trend->cursorIndex(), index);
    const int atCursor = trend->curves().at(0)->values.at(index);
    EXPECT_TRUE(waitUntil([&] { return sample.slave.readRegister(39) == atCursor; }, 5000))
        << sample.slave.readRegister(39) << " " << atCursor;

    // The visible-curves dialog names the group's two elements, each with
    // its swatch; Close keeps both curves.
    const VisibleCurves dialog = readVisibleCurves(trend);
    EXPECT_EQ(dialog.names, (QStringList{"hr1", "hr10"}));
    EXPECT_FALSE(dialog.shot.isNull());
    EXPECT_TRUE(trend->isCurveVisible(0));
    EXPECT_TRUE(trend->isCurveVisible(1));
    host.shutDown();
}
