// The XY trend and the group trend: derived tag id, selected parts, their
// record and trailer, their tags on the links, and the run-time trend
// restored from the record.

#include "charttesting.h"
#include "clock.h"
#include "controllertesting.h"
#include "htickwidget.h"
#include "htimetickwidget.h"
#include "imagetesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kgrouptrendwidget.h"
#include "kxycurve.h"
#include "kxytrend2.h"
#include "plotpainting.h"
#include "kxytrendwidget.h"
#include "themetesting.h"

#include <QImage>
#include <QJsonArray>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Follows the two trend widgets from their editor properties through the stream and the compiled
// record to the run-time widget. The helpers read a little-endian integer at a byte offset,
// compile a trend into bytes, describe a project with two links and give the key under which a
// tag's values arrive. Restoring is the reverse of compiling: a second widget reads the bytes with
// initWidget and is then fed through update and sampleNow. The compile pool is shared state, and a
// test that compiles a trend clears it before its own pool goes out of scope.
int recordInt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Compiles `trend` with a pool of its own; the stream's bytes.
QByteArray compiled(KXYTrendWidget &trend, KCompiledData &pool)
{
    // The pool is still set when this returns, so that a test can restore a widget from the bytes.
    // The caller has to clear it.
    KCompiledData::setCompileInstance(&pool);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        trend.compileDataExport(out);
    }
    return bytes;
}

// Two Modbus links: tags 5 and 9 on link 1, tag 7 on link 2.
QJsonObject twoLinkProject()
{
    QJsonArray links;
    QJsonArray nodes;
    // Each link gets one node of the same number, so link 2 has node 2 and port 2002.
    for (int id : {1, 2}) {
        links.append(QJsonObject{{"id", id}, {"name", QStringLiteral("PLC%1").arg(id)}, {"port", 2000 + id},
                                 {"driver", "mb_tcp_slave_drv"}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"timeout", 1000}});
    }
    const auto tag = [](int id, int link) {
        return QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", link}, {"type", 4},
                           {"address", QStringLiteral("HR%1").arg(id)}};
    };
    return QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", QJsonArray{tag(5, 1), tag(7, 2), tag(9, 1)}}};
}

QString keyOf(int tagId)
{
    // The same key serves both directions: keys() lists it, and update() finds the curve by it.
    return tagCommand(tagId).stringKey();
}

} // namespace

TEST(Trends, TheTagIdIsTheFirstCurveTagAndTheWrittenOneIsOnlyKept)
{
    KXYTrendWidget trend;
    trend.setCurveTags({-1, -1});
    // -1 marks a curve without a tag. With no tag on any curve the id is 20999.
    EXPECT_EQ(trend.getTagID(), 20999);
    trend.setProperty("tagID", 5);
    // Writing the property changes nothing that is read back through it; the 5 shows up only in
    // storedTagID.
    EXPECT_EQ(trend.property("tagID").toInt(), 20999);
    trend.setCurveTags({-1, 12, 13});
    // The first curve is passed over because it has no tag.
    EXPECT_EQ(trend.getTagID(), 12);

    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        trend.widgetStreamExport(out);
    }
    KXYTrendWidget copy;
    {
        KDataStream in(bytes);
        copy.widgetStreamImport(in);
    }
    EXPECT_EQ(copy.storedTagID(), 5);
    EXPECT_EQ(copy.curveTags(), (QVariantList{-1, 12, 13}));

    KXYTrendWidget old;
    {
        KDataStream in(bytes);
        // Read as version 17, the same bytes give neither the written id nor the three curves, so
        // the copy keeps its defaults: -1 and a single curve.
        in.setKVersion(17);
        old.widgetStreamImport(in);
    }
    EXPECT_EQ(old.storedTagID(), -1);
    EXPECT_EQ(old.curveTags().size(), 1);
}

TEST(Trends, PropertiesReachTheEngine)
{
    KXYTrendWidget trend;
    trend.setProperty("tickTimeFormat", 2);
    trend.setProperty("tickTimeFormat", 7);
    EXPECT_EQ(trend.property("tickTimeFormat").toInt(), 7);
    // The labels still have the format of number 2, since 7 is kept but selects none.
    EXPECT_EQ(trend.engine()->axisX()->tickTextFormat(), QStringLiteral("hh:mm:ss"));
    trend.setProperty("displayWindow", 600);
    EXPECT_EQ(trend.engine()->axisX()->getDisplayWindow(), 600);
    trend.setProperty("decimalShift", 2);
    EXPECT_EQ(trend.engine()->axisY()->decimalShift(), 2);
    trend.setProperty("minValueY", 0);
    trend.setProperty("maxValueY", 1000);
    EXPECT_EQ(trend.engine()->axisY()->maxValue(), 1000);

    KPen pen;
    pen.setQPen(QPen(Qt::green, 2));
    // The selected part decides which pen linePen and setLinePen work on. Part 4 is the pen of the
    // Y grid, and part 5 has another one that stays as it was.
    trend.setSelectedPart(4);
    trend.setLinePen(pen);
    EXPECT_EQ(trend.linePen(), pen);
    EXPECT_EQ(trend.engine()->gridYPen, pen);
    trend.setSelectedPart(5);
    EXPECT_NE(trend.linePen(), pen);
    trend.setSelectedPart(7);  // no second curve
    trend.setLinePen(pen);
    // A part that does not exist swallows the write and reads as a default pen.
    EXPECT_EQ(trend.linePen(), KPen());
}

TEST(Trends, TheRecordIsTwoHundredEightyEightBytesThenTheCurves)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    KXYTrendWidget trend;
    trend.resize(320, 200);
    trend.setCurveTags({TrendWord, TrendWord2});
    trend.setLineMarkerType(0);
    trend.setLoadingBufferBoundary(500);
    trend.setSimulate(true);
    ASSERT_TRUE(trend.simulate());
    const QByteArray bytes = compiled(trend, pool);
    KCompiledData::setCompileInstance(nullptr);
    EXPECT_FALSE(trend.simulate());  // compiling stops the preview

    // The stream puts four bytes in front of the record, so an offset below counts from byte 4 of
    // the output.
    const QByteArray record = bytes.mid(4, 288);
    EXPECT_EQ(quint8(record.at(0)), 1);
    EXPECT_EQ(recordInt(record, 4), -1);
    // Texts are not in the record itself: it holds a number, and the pool gives the text for it.
    EXPECT_EQ(pool.getString(recordInt(record, 8)), QString());  // no marker note for type 0
    // The first curve's tag stands in the fixed part as well as with its curve further on.
    EXPECT_EQ(recordInt(record, 12), TrendWord);
    EXPECT_EQ(recordInt(record, 96), 2);
    EXPECT_EQ(recordInt(record, 136), 60);
    EXPECT_EQ(recordInt(record, 140), 10);
    EXPECT_EQ(recordInt(record, 144), 4);
    EXPECT_EQ(pool.getString(recordInt(record, 132)), QStringLiteral("mm:ss"));
    EXPECT_EQ(recordInt(record, 160), trend.engine()->plotRect().x());
    EXPECT_EQ(recordInt(record, 280), 500);
    // Compiling changes the tick format and the marker flag while it draws the picture, so both
    // must be back at their old values afterwards.
    EXPECT_EQ(trend.engine()->tickTimeFormat(), 1);  // restored after the picture
    EXPECT_FALSE(trend.engine()->hideMarker);

    KXYTrendCurve first(0);
    KXYTrendCurve second(0);
    KDataStream in(bytes);
    // The reader has taken the four leading bytes by itself, so skipping 288 lands on the first
    // curve.
    in.stream()->skipRawData(288);
    first.widgetStreamImport(in);
    second.widgetStreamImport(in);
    EXPECT_EQ(first.tagId, TrendWord);
    EXPECT_EQ(second.tagId, TrendWord2);
    // Nothing may follow the last curve of a plain trend. The group trend does add a trailer,
    // tested below.
    EXPECT_TRUE(in.atEnd());
}

TEST(Trends, TheRunTimeTrendSamplesItsCurveValues)
{
    // The project supplies the tags behind the keys and commands, so it has to outlive the
    // widgets. Nothing connects to its port, as the values are handed in by hand.
    ControllerProject project(chartProject(1), {});
    KCompiledData pool(KCompiledData::CompileStorage);
    KXYTrendWidget trend;
    trend.resize(320, 200);
    trend.setCurveTags({TrendWord, TrendWord2});
    const QByteArray bytes = compiled(trend, pool);

    KXYTrendWidget restored;
    restored.resize(320, 200);
    {
        KDataStream in(bytes);
        restored.initWidget(in);
    }
    ASSERT_TRUE(restored.isRestored());
    // In the editor no command; restored, its curves' commands for the links to poll.
    EXPECT_EQ(trend.numberOfCommunicateCommand(), 0);
    ASSERT_EQ(restored.numberOfCommunicateCommand(), 2);
    EXPECT_EQ(restored.commandAt(1)->stringKey(), keyOf(TrendWord2));
    // The tags come in curve order, and so do the keys.
    EXPECT_EQ(restored.MultiConnectInterfaceTags(), (QList<int>{TrendWord, TrendWord2}));
    EXPECT_EQ(restored.keys(2), (QStringList{keyOf(TrendWord), keyOf(TrendWord2)}));

    QByteArray word(2, '\0');
    // Values arrive as two bytes, low byte first, and are read as signed, which is how -7 survives
    // the cast.
    qToLittleEndian<quint16>(120, word.data());
    restored.update(nullptr, keyOf(TrendWord), word);
    qToLittleEndian<quint16>(quint16(-7), word.data());
    restored.update(nullptr, keyOf(TrendWord2), word);
    // An update only replaces the current value; the sample is what adds it to the curves.
    restored.sampleNow();
    qToLittleEndian<quint16>(130, word.data());
    restored.update(nullptr, keyOf(TrendWord), word);
    restored.sampleNow();
    const QList<KXYTrendCurve *> curves = restored.engine()->getCurves();
    EXPECT_EQ(curves[0]->values, (QVector<int>{120, 130}));
    // The second curve had no update between the two samples, so its last value is repeated. All
    // curves grow by one per sample and stay in step with the times.
    EXPECT_EQ(curves[1]->values, (QVector<int>{-7, -7}));
    EXPECT_EQ(restored.sampleTimes().size(), 2);
    KCompiledData::setCompileInstance(nullptr);
}

TEST(Trends, TheRunTimeBufferIsBoundedByTheLoadingBoundary)
{
    ControllerProject project(chartProject(1), {});
    KCompiledData pool(KCompiledData::CompileStorage);
    KXYTrendWidget trend;
    trend.resize(320, 200);
    // The limit is set on the design widget only and reaches the restored one through the record.
    trend.setLoadingBufferBoundary(5);
    const QByteArray bytes = compiled(trend, pool);
    KXYTrendWidget restored;
    {
        KDataStream in(bytes);
        restored.initWidget(in);
    }
    for (int i = 0; i < 12; ++i)
        restored.sampleNow();
    // Twelve samples against a limit of five: times and values are both held at five.
    EXPECT_EQ(restored.sampleTimes().size(), 5);
    EXPECT_EQ(restored.engine()->getCurves().first()->values.size(), 5);
    KCompiledData::setCompileInstance(nullptr);
}

// The run-time trend stamps its samples with the panel's wall clock, so a
// clock set back shows in its times (and the painting starts a new run
// there, PlotPainting::samplesAcrossSteps).
TEST(Trends, TheRunTimeTrendStampsItsSamplesWithThePanelClock)
{
    SteppedClock clock(QDateTime::fromSecsSinceEpoch(1700000000));
    KCompiledData pool(KCompiledData::CompileStorage);
    KXYTrendWidget trend;
    const QByteArray bytes = compiled(trend, pool);
    KXYTrendWidget restored;
    {
        KDataStream in(bytes);
        restored.initWidget(in);
    }
    restored.sampleNow();
    clock.setWallTime(QDateTime::fromSecsSinceEpoch(1700000000 - 30));
    restored.sampleNow();
    // The times are stored as the clock gave them, so they may run backwards; the second is 30
    // seconds before the first.
    EXPECT_EQ(restored.sampleTimes(), (QVector<unsigned int>{1700000000u, 1700000000u - 30}));
    QVector<bool> shown;
    QVector<bool> joined;
    // The same two times as doubles. The newer sample wins the stretch that both runs cover, so
    // the older one is hidden, and the step back breaks the line between them.
    PlotPainting::samplesAcrossSteps({1700000000.0, 1699999970.0}, shown, joined);
    EXPECT_EQ(shown, (QVector<bool>{false, true})) << "the new run takes its stretch of the axis";
    EXPECT_EQ(joined, (QVector<bool>{false, false})) << "no line across the step";
    KCompiledData::setCompileInstance(nullptr);
}

TEST(Trends, TheRunTimeTrendDrawsItsMarkerLineOverThePicture)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    KXYTrendWidget trend;
    trend.resize(320, 200);
    const KPen blue = ThemeTesting::themePen(Qt::blue, 2);
    trend.setLinePen(blue);
    const QByteArray bytes = compiled(trend, pool);
    // Both widgets have the same size, so the plot rectangle of the design widget gives pixel
    // positions that hold for the restored one.
    const QRect plot = trend.engine()->plotRect();

    KXYTrendWidget restored;
    restored.resize(320, 200);
    {
        KDataStream in(bytes);
        restored.initWidget(in);
    }
    // The pen was never set on the restored widget, so the blue has to come from the compiled
    // data.
    const QImage image = renderedOver(restored);
    const int x = (3 * plot.left() + 4 * plot.right()) / 7;
    EXPECT_EQ(image.pixelColor(x, plot.center().y()), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(x + 4, plot.center().y()), QColor(Qt::blue));
    KCompiledData::setCompileInstance(nullptr);
}

TEST(GroupTrend, TagsAndKeysGoByLink)
{
    ControllerProject project(twoLinkProject(), {});
    KGroupTrendWidget trend;
    trend.setCurveTags({5, -1, 7});
    trend.setSwitchTag(9);
    // The curve without a tag is dropped and the switch tag is put after the curve tags.
    EXPECT_EQ(trend.MultiConnectInterfaceTags(), (QList<int>{5, 7, 9}));
    // Tags 5 and 9 are on link 1. Tag 7 is on link 2 and is the reason hadLinkData(2) holds.
    EXPECT_EQ(trend.keys(1), (QStringList{keyOf(5), keyOf(9)}));
    EXPECT_TRUE(trend.hadLinkData(2));
    EXPECT_FALSE(trend.hadLinkData(3));
    // Only the switch tag makes a command; unlike in the plain trend, the curve tags do not.
    EXPECT_EQ(trend.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(trend.commandAt(0)->stringKey(), keyOf(9));
    EXPECT_EQ(trend.usedTagList(), QList<int>{9});

    trend.setSwitchTag(-4);  // ignored
    EXPECT_EQ(trend.getSwitchTag(), 9);
    trend.setSwitchTag(0);
    // 0 is accepted where -4 was not. It is listed among the connected tags but does not count as
    // a used one.
    EXPECT_TRUE(trend.MultiConnectInterfaceTags().contains(0));
    EXPECT_TRUE(trend.usedTagList().isEmpty());
}

TEST(GroupTrend, TheCurveNumberAddsAndRemovesCurves)
{
    KGroupTrendWidget trend;
    ASSERT_EQ(trend.getCurveNumber(), 1);
    trend.setCurveNumber(3);
    EXPECT_EQ(trend.getCurveNumber(), 3);
    trend.setCurveNumber(0);
    // Unlike a new trend with its one curve, a count of 0 is allowed. The tag id then falls back
    // to 20999, as it does when no curve has a tag.
    EXPECT_EQ(trend.getCurveNumber(), 0);
    EXPECT_EQ(trend.getTagID(), 20999);
}

TEST(GroupTrend, StreamsCarryTheGroupListAndSwitchTag)
{
    KGroupTrendWidget trend;
    trend.setSwitchTag(9);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        trend.widgetStreamExport(out);
    }
    // The trailer is the last thing in the stream, and its integers are big-endian, unlike those
    // inside the compiled record.
    EXPECT_EQ(bytes.right(8), QByteArray::fromHex("0000000000000009"));  // no groups, then the switch tag

    QList<int> groups{2, 0};
    trend.setDataLogIds(groups);
    KCompiledData pool(KCompiledData::CompileStorage);
    const QByteArray record = compiled(trend, pool);
    KCompiledData::setCompileInstance(nullptr);
    // The list goes out as its length and then its entries: 2, then 2 and 0, and the switch tag 9
    // last.
    EXPECT_EQ(record.right(16), QByteArray::fromHex("00000002000000020000000000000009"));

    KGroupTrendWidget copy;
    {
        KDataStream in(bytes);
        copy.widgetStreamImport(in);
    }
    EXPECT_EQ(copy.getSwitchTag(), 9);
    // The bytes were written before the groups were set, so the copy has none.
    EXPECT_TRUE(copy.getDataLogIds().isEmpty());
}

TEST(GroupTrend, TheCompileCheckWantsAKnownSwitchTag)
{
    ControllerProject project(twoLinkProject(), {});
    KGroupTrendWidget trend;
    QStringList errors;
    QStringList warnings;
    // A trend whose switch tag was never set passes, and adds no message to the list.
    EXPECT_TRUE(trend.runCompile(errors, warnings));
    // The project knows only the tags 5, 7 and 9, so 44 is refused with exactly one error.
    trend.setSwitchTag(44);
    EXPECT_FALSE(trend.runCompile(errors, warnings));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Tag has no match in Tag Database")});
    trend.setSwitchTag(9);
    errors.clear();
    EXPECT_TRUE(trend.runCompile(errors, warnings));
}
