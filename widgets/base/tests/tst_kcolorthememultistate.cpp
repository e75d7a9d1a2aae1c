#include "kcolorthememultistatewidget.h"

#include "armrecords.h"
#include "blinkprobe.h"
#include "kcolormanagement.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kgradient.h"
#include "khost.h"
#include "kstandardcolortheme.h"
#include "streamtesting.h"
#include "themetesting.h"
#include "waituntil.h"

#include <gtest/gtest.h>

using ThemeTesting::themeBrush;
using ThemeTesting::themePen;

namespace {

class Lamp : public KColorThemeMultiStateWidget
{
public:
    explicit Lamp(int states = 3) : KColorThemeMultiStateWidget(nullptr, states) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

QList<int> stateNumbers(const KColorThemeMultiStateObjectBase &object)
{
    QList<int> numbers;
    for (const KTMData &data : object.themeStates().states)
        numbers << data.stateNumber;
    return numbers;
}

class MultiStateThemeTest : public ::testing::Test
{
protected:
    void TearDown() override { KHost::setDisablePaint(false); }
};

TEST_F(MultiStateThemeTest, UnconfiguredWidgetAnswersDefaults)
{
    Lamp lamp;
    EXPECT_EQ(lamp.totalControlState(), 3);
    EXPECT_EQ(lamp.maxUsedControlState(), 0);
    EXPECT_TRUE(lamp.themeStates().states.isEmpty());
    for (int state = 0; state < 3; ++state) {
        EXPECT_EQ(lamp.fillBrush(state), KBrush()) << state;
        EXPECT_EQ(lamp.fontBlinkTime(state), 0) << state;
        EXPECT_EQ(lamp.frameDrawing(state), 0) << state;
    }
    EXPECT_EQ(lamp.currentFillBrush(), KBrush());
    EXPECT_TRUE(lamp.themeStates().states.isEmpty()) << "reading creates no record";
}

TEST_F(MultiStateThemeTest, RecordsAreMadeOnlyInRangeOneAtATimeAndKeptSorted)
{
    Lamp lamp;
    lamp.setFillBrush(themeBrush(Qt::red), 5);
    lamp.setFillBrush(themeBrush(Qt::red), 3);
    lamp.setFillBlinkTime(100, -1);
    EXPECT_TRUE(lamp.themeStates().states.isEmpty());

    lamp.setFillBrush(themeBrush(Qt::red), 2);
    EXPECT_EQ(stateNumbers(lamp), QList<int>{2}) << "no records for the states in between";
    EXPECT_EQ(lamp.themeStates().findStateIndex(2), 0);
    EXPECT_EQ(lamp.themeStates().findStateIndex(1), -1);
    EXPECT_EQ(lamp.maxUsedControlState(), 2);

    lamp.setLinePen(themePen(Qt::blue, 1), 0);
    lamp.setFontBlinkTime(-7, 1);
    EXPECT_EQ(stateNumbers(lamp), (QList<int>{0, 1, 2}));
    EXPECT_EQ(lamp.fontBlinkTime(1), -7) << "the base stores the time as given";
    EXPECT_EQ(lamp.linePen(), themePen(Qt::blue, 1)) << "single-state calls act on the current state";
}

TEST_F(MultiStateThemeTest, PaintingValuesAreByListPosition)
{
    Lamp lamp;
    lamp.setFillBrush(themeBrush(Qt::red), 0);
    lamp.setFillBrush(themeBrush(Qt::green), 2);
    lamp.setLinePen(themePen(Qt::blue, 3), 2);
    EXPECT_EQ(lamp.paintingFillBrush(1), themeBrush(Qt::green));
    EXPECT_EQ(lamp.paintingLinePen(1), themePen(Qt::blue, 3));
    EXPECT_EQ(lamp.paintingFillBrush(-1), KBrush());
    EXPECT_EQ(lamp.paintingFillBrush(2), KBrush());
}

TEST_F(MultiStateThemeTest, SwitchingStartsTheNewStatesBlinkingAndResetsTheOld)
{
    Lamp lamp;
    lamp.setFillBrush(themeBrush(Qt::red), 1);
    lamp.setFillBrushBlink(themeBrush(Qt::blue), 1);
    lamp.setFillBlinkTime(20, 1);
    EXPECT_FALSE(lamp.fillTimerRunning()) << "state 1 is not current";

    lamp.setCurrentControlState(1);
    EXPECT_TRUE(lamp.fillTimerRunning());
    EXPECT_FALSE(lamp.lineTimerRunning() || lamp.fontTimerRunning());
    ASSERT_TRUE(waitUntil([&] { return lamp.currentFillBrush() == themeBrush(Qt::blue); }));

    lamp.setCurrentControlState(0);
    EXPECT_FALSE(lamp.fillTimerRunning());
    EXPECT_TRUE(lamp.themeStates().find(1)->fillPhase) << "a state comes back on its normal values";
    EXPECT_NE(lamp.themeStates().find(0), nullptr) << "the state switched to gets a record";

    lamp.setCurrentControlState(1);
    EXPECT_EQ(lamp.currentFillBrush(), themeBrush(Qt::red));
}

TEST_F(MultiStateThemeTest, NegativeStateSelectsZeroAndTheSameStateDoesNothing)
{
    Lamp lamp;
    lamp.setCurrentControlState(2);
    lamp.setCurrentControlState(-4);
    EXPECT_EQ(lamp.currentControlState(), 0);

    // A blink time stored past the widget starts no timer by itself...
    lamp.KColorThemeMultiStateObjectBase::setFillBlinkTime(50, 0);
    lamp.setCurrentControlState(0);
    EXPECT_FALSE(lamp.fillTimerRunning()) << "...nor does switching to the current state";
    // ...while a new time for the current state does.
    lamp.setFillBlinkTime(50, 0);
    EXPECT_TRUE(lamp.fillTimerRunning());
    lamp.setFillBlinkTime(0, 0);
    EXPECT_FALSE(lamp.fillTimerRunning());
}

TEST_F(MultiStateThemeTest, StateBeyondTheCountIsCurrentWithoutRecordOrBlinking)
{
    Lamp lamp;
    lamp.setFillBlinkTime(30, 0);
    lamp.setFillBrush(themeBrush(Qt::red), 0);
    ASSERT_TRUE(lamp.fillTimerRunning());
    lamp.setCurrentControlState(3);
    EXPECT_EQ(lamp.currentControlState(), 3);
    EXPECT_FALSE(lamp.fillTimerRunning());
    EXPECT_EQ(lamp.themeStates().find(3), nullptr);
    EXPECT_TRUE(lamp.themeStates().isNull(-1));
    EXPECT_EQ(lamp.currentFillBrush(), KBrush());
}

TEST_F(MultiStateThemeTest, SwitchWhilePaintingIsDisabledSchedulesNoRepaint)
{
    Lamp lamp;
    lamp.resize(30, 20);
    lamp.show();
    ASSERT_TRUE(waitUntil([&] { return lamp.paints > 0; }));
    lamp.KColorThemeMultiStateObjectBase::setFillBlinkTime(15, 1);

    KHost::setDisablePaint(true);
    const int before = lamp.paints;
    lamp.setCurrentControlState(1);
    EXPECT_EQ(lamp.currentControlState(), 1);
    EXPECT_TRUE(lamp.fillTimerRunning());
    EXPECT_TRUE(phaseChangeTimes([&] { return lamp.themeStates().find(1)->fillPhase; }, 1, 100).isEmpty())
        << "ticks wait too";
    EXPECT_EQ(lamp.paints, before);

    KHost::setDisablePaint(false);
    EXPECT_TRUE(waitUntil([&] { return lamp.paints > before; }));
}

TEST_F(MultiStateThemeTest, FontBlinkingIsTrueBetweenOneTickAndTheNext)
{
    Lamp lamp;
    lamp.setCurrentControlState(1);
    QElapsedTimer since;
    since.start();
    lamp.setFontBlinkTime(25, 1);
    EXPECT_FALSE(lamp.isFontBlinking(-1));
    const QVector<qint64> changes = phaseChangeTimes(since, [&] { return lamp.isFontBlinking(-1); }, 2);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_GE(changes[0], 22);
    // Counted from the start: a tick watched late cannot make the next look early.
    EXPECT_GE(changes[1], 2 * 22);
    EXPECT_FALSE(lamp.isFontBlinking(-1));
    EXPECT_FALSE(lamp.isFontBlinking(2)) << "a state without a record";
}

TEST_F(MultiStateThemeTest, NoBlinkIntervalRunsBelowTenMilliseconds)
{
    Lamp lamp;
    QElapsedTimer since;
    since.start();
    lamp.setFillBlinkTime(1, 0);
    const QVector<qint64> changes = phaseChangeTimes(since, [&] { return lamp.themeStates().find(0)->fillPhase; }, 6);
    ASSERT_EQ(changes.size(), 6);
    EXPECT_GE(changes.last(), 6 * 9);
}

TEST_F(MultiStateThemeTest, FrameSettersPerState)
{
    Lamp lamp;
    KStyleOptionFrameV3 option;
    option.frameShape = QFrame::Box;
    option.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;
    lamp.setFrameStyleOption(option, 1);
    lamp.setFrameStyleDescription(QStringLiteral("ellipse"), 2);
    EXPECT_EQ(lamp.frameDrawing(1), 0);
    EXPECT_EQ(lamp.frameStyleOption(1).frameShape, QFrame::Box);
    EXPECT_EQ(lamp.frameDrawing(2), 1);
    EXPECT_EQ(lamp.frameStyleDescription(2), QStringLiteral("ellipse"));
    EXPECT_EQ(lamp.frameDrawing(0), 0);
}

TEST_F(MultiStateThemeTest, RecordsRenumberAndDelete)
{
    KColorThemeMultiStateObjectBase_P data(4);
    data.getDataWithInsert(1);
    data.getDataWithInsert(3);
    EXPECT_TRUE(data.changeState(3, 2));
    EXPECT_FALSE(data.changeState(0, 1));
    EXPECT_EQ(data.findStateIndex(2), 1);
    EXPECT_TRUE(data.deleteState(1));
    EXPECT_FALSE(data.deleteState(1));
    ASSERT_EQ(data.states.size(), 1);
    EXPECT_EQ(data.states.at(0).stateNumber, 2);
}

TEST_F(MultiStateThemeTest, StateListStreamKeepsOrderPhasesTimesAndFrames)
{
    KColorThemeMultiStateObjectBase_P source(3);
    source.currentState = 2;
    KTMData &first = source.getDataWithInsert(0);
    first.fillPhase = false;
    first.fontBlinkTime = 400;
    KTMData &last = source.getDataWithInsert(2);
    last.linePhase = false;
    last.frame.description = QStringLiteral("ellipse");
    last.frame.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;

    KColorThemeMultiStateObjectBase_P copy(1);
    copy.getDataWithInsert(1);
    ASSERT_EQ(StreamTesting::readInto(StreamTesting::written(source), copy), QDataStream::Ok);
    EXPECT_EQ(copy.currentState, 2);
    EXPECT_EQ(copy.numberOfStates, 3);
    ASSERT_EQ(copy.states.size(), 2) << "reading replaces the list";
    EXPECT_FALSE(copy.states.at(0).fillPhase);
    EXPECT_EQ(copy.states.at(0).fontBlinkTime, 400);
    EXPECT_EQ(copy.states.at(1).stateNumber, 2);
    EXPECT_FALSE(copy.states.at(1).linePhase);
    EXPECT_EQ(copy.states.at(1).frame, last.frame);
}

TEST_F(MultiStateThemeTest, CompiledStateRecordBakesGradientFillsIntoImages)
{
    KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getColorThemes(0);
    KTMData data(1);
    KLinearGradient gradient(0, 0, 1, 0);
    gradient.setColorAt(0, KColor(QColor(Qt::red)));
    gradient.setColorAt(1, KColor(QColor(Qt::blue)));
    data.fillBrush.setKGradient(&gradient);
    data.fillBrushBlink = themeBrush(Qt::green);

    KCompiledData pool(KCompiledData::CompileStorage);
    armKTMData record;
    record.setData(&pool, data, QRect(0, 0, 40, 10), theme);
    const KBrush baked = pool.getKBrush(record.fillBrush);
    ASSERT_EQ(baked.type(), KBrush::TextureImageType);
    const QImage image = baked.textureImage();
    ASSERT_EQ(image.size(), QSize(40, 10));
    EXPECT_GT(QColor(image.pixel(1, 5)).red(), 200);
    EXPECT_GT(QColor(image.pixel(38, 5)).blue(), 200);
    EXPECT_EQ(pool.getKBrush(record.fillBrushBlink), themeBrush(Qt::green)) << "plain colours stay colours";

    armKTMData plain;
    plain.setData(&pool, data);
    EXPECT_EQ(pool.getKBrush(plain.fillBrush).type(), KBrush::GradientType);
}

} // namespace

namespace {

TEST_F(MultiStateThemeTest, CompiledRecordCarriesStateCountAndFlagsOnly)
{
    KColorThemeMultiStateObjectBase_P source(5);
    source.currentState = 3;
    source.colorThemeEnabled = false;
    source.primitiveStyle = true;
    source.getDataWithInsert(1);
    armKColorThemeMultiStateObjectBase_P record;
    source.compileDataExport(nullptr, &record);
    EXPECT_EQ(recordBytes(record).toHex(), QByteArray("030000000500000000010000"));

    KColorThemeMultiStateObjectBase_P target(1);
    target.getDataWithInsert(0);
    target.initWidget(nullptr, &record);
    EXPECT_EQ(target.currentState, 3);
    EXPECT_EQ(target.numberOfStates, 5);
    EXPECT_FALSE(target.colorThemeEnabled);
    EXPECT_TRUE(target.primitiveStyle);
    ASSERT_EQ(target.states.size(), 1);
    EXPECT_EQ(target.states.at(0).stateNumber, 0) << "state records travel apart";
}

} // namespace
