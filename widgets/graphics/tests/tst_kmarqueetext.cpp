/*
 * Checks the marquee in two layers. The first tests call the KMarqueeLogic functions with tables
 * of inputs and results. The others feed the widget compiled bytes: record() writes a head and its
 * states and registers texts and colours in the fixture's compiler, then restore() loads that
 * compiler and has initWidget read the stream. From there the tests drive the widget through calls
 * such as takeValue, refresh and scrollTick, and read getters or rendered pixels. Scrolling
 * depends on the "wxr_env" property of the application, which the whole process shares.
 */
#include "graphicstesting.h"
#include "kalarmtextsource.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kmarqueelogic.h"
#include "kmarqueetext.h"
#include "waituntil.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace GraphicsTesting;
using namespace KMarqueeLogic;

namespace {

// Bit numbers, not values: states 0, 1 and 2 answer to bits 0, 2 and 5. So 37 = 1 + 4 + 32 selects
// all three.
const QStringList Bits025{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("5")};

TEST(MarqueeLogicTest, NumericMappingComparesAsWideAsTheTag)
{
    // The compare is as wide as the tag: 257 is 0x0101, a byte tag sees 01, and that equals "1". A
    // value without a match gives the state count, here 3, one past the last valid index.
    const QStringList values{QStringLiteral("1"), QStringLiteral("65537"), QStringLiteral("x")};
    const struct { qint64 value; int dataType; int state; } cases[] = {
        {1, CommunicatorCommand::WordType, 0},
        {65537, CommunicatorCommand::WordType, 0},  // 16 bits: 01 00 matches state 0 first
        {65537, CommunicatorCommand::DWordType, 1},
        {0, CommunicatorCommand::DWordType, 2},     // "x" counts as 0
        {7, CommunicatorCommand::DWordType, 3},     // no match: states used
        {257, CommunicatorCommand::ByteType, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numericState(c.value, values, 3, c.dataType), c.state) << c.value << " " << c.dataType;
}

TEST(MarqueeLogicTest, BitwiseMappingCollectsStatesFromTheLowestBit)
{
    EXPECT_EQ(bitwiseStates(37, Bits025, 3), (QList<int>{0, 1, 2}));
    EXPECT_EQ(bitwiseStates(4, Bits025, 3), (QList<int>{1}));
    EXPECT_TRUE(bitwiseStates(0, Bits025, 3).isEmpty());
    const QStringList shared{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")};
    // 3 sets bits 0 and 1. Bit 0 belongs to state 1, bit 1 to states 0 and 2, hence 1, 0, 2.
    // Looping over the states and testing their bits would give 0, 1, 2 and fail.
    EXPECT_EQ(bitwiseStates(3, shared, 3), (QList<int>{1, 0, 2}));
}

TEST(MarqueeLogicTest, StepIsAboutOneCharacter)
{
    // The step is not a plain division rounded up: 48 over 12 expects 5, yet 96 over 12 expects 8.
    // A change to the rounding has to reproduce both rows. Zero characters must not divide.
    const struct { int extent; int characters; int step; } cases[] = {
        {100, 12, 9}, {48, 12, 5}, {96, 12, 8}, {0, 0, 0}, {30, 0, 0}, {3, 12, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(scrollStep(c.extent, c.characters), c.step) << c.extent << "/" << c.characters;
}

TEST(MarqueeLogicTest, IntervalNeverDropsBelowTenMilliseconds)
{
    // Seconds become milliseconds, and 12.3 ends as 12. NaN compares false with everything, so the
    // lower clamp has to catch it too. 1e12 seconds does not fit an int and stops at INT_MAX.
    const struct { double speed; int interval; } cases[] = {
        {0.5, 500}, {0.0005, 10}, {0.0, 10}, {-1.0, 10}, {std::nan(""), 10}, {0.0123, 12}, {1e12, INT_MAX}};
    for (const auto &c : cases)
        EXPECT_EQ(timerInterval(c.speed), c.interval) << c.speed;
}

TEST(MarqueeLogicTest, OffsetStartsOverAtThePeriod)
{
    EXPECT_EQ(nextOffset(0, 9, 100), 9);
    EXPECT_EQ(nextOffset(90, 9, 100), 99);
    // 99 + 9 = 108 passes the period and gives 0, not the remainder 8, so a new round starts at
    // the beginning.
    EXPECT_EQ(nextOffset(99, 9, 100), 0);
    EXPECT_EQ(verticalText(QStringLiteral("ab")), QStringLiteral("a\nb"));
    EXPECT_TRUE(verticalText(QString()).isNull());
}

TEST(MarqueeLogicTest, CompileCheckReportsMoreBitwiseStatesThanTagBits)
{
    // 16 states fit the 16 bits of int(16) and 20 do not, but that matters under bitwise mapping
    // alone. Float and the unknown type 42 are reported from one state on, while -1 with no states
    // is not.
    const struct { int type; int states; bool bitwise; bool reported; const char *name; } cases[] = {
        {3, 20, true, true, "int(16)"},
        {3, 20, false, false, "int(16)"},
        {3, 16, true, false, "int(16)"},
        {0, 200, true, false, "bit"},      // a bit tag is never reported
        {7, 1, true, true, "float"},
        {42, 1, true, true, "NULL"},
        {-1, 0, true, false, "NULL"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tooManyBitwiseStates(c.type, c.states, c.bitwise), c.reported) << c.type << " " << c.states;
        EXPECT_STREQ(tagBits(c.type).name, c.name);
    }
}

// A source whose text the test can change at will. It is installed by pointer, so it has to stay
// alive until the instance is reset.
class FixedAlarms : public KAlarmTextSource
{
public:
    QString getTriggeredAlarmString() const override { return text; }
    QString text;
};

class MarqueeTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The compiled data is cleared through the class and the property sits on qApp, so a
        // former test could leave either behind. An invalid QVariant removes a dynamic property.
        KCompiledData::clear();
        qApp->setProperty("wxr_env", QVariant());
    }
    void TearDown() override { qApp->setProperty("wxr_env", QVariant()); }

    // A record with a state per text, the mapping values counting up from 0.
    QByteArray record(const QStringList &texts, int style, int mapping, double speed = 0.5,
                      int statesInHead = -1, const std::function<void(armKMarqueeTextState &)> &edit = {})
    {
        armKMarqueeTextHead head;
        head.style = style;
        head.speed = speed;
        // The default of -1 means "as many as there are texts". A count from 0 up is written as
        // given, so the head can promise 100000 states while the bytes of one follow.
        head.statesUsed = statesInHead >= 0 ? statesInHead : texts.size();
        head.mappingType = mapping;
        QByteArray bytes = recordBytes(head);
        const int colour = compiler.getObjId(QColor(Qt::blue));
        for (int i = 0; i < texts.size(); ++i) {
            armKMarqueeTextState state;
            state.mappingValue = mapping == KMultiStateControlEnums::Bitwise ? Bits025.value(i).toInt() : i;
            state.text.text[0] = compiler.getObjId(texts.at(i));
            state.text.color[0] = colour;
            if (edit)
                edit(state);
            bytes += recordBytes(state);
        }
        return bytes;
    }

    void restore(KMarqueeText &marquee, const QByteArray &body, int version = 58)
    {
        // The body is built before this call, as an argument, so its texts and colours already
        // have their ids in the compiler when it is loaded. The stream must come after the load.
        loadIntoPanel(compiler);
        KDataStream stream(compiledStream(body, version));
        marquee.initWidget(stream);
        marquee.resize(200, 30);
    }

    KCompiledData compiler{KCompiledData::CompileStorage};
};

TEST_F(MarqueeTextTest, HeadAndStatesAreRestored)
{
    KMarqueeText marquee;
    restore(marquee, record({"A", "B"}, KMarqueeText::Marquee, KMultiStateControlEnums::Numeric, 0.25));
    EXPECT_EQ(marquee.statesUsed(), 2);
    EXPECT_EQ(marquee.marqueeStyle(), KMarqueeText::Marquee);
    EXPECT_EQ(marquee.timerInterval(), 250);
    EXPECT_EQ(marquee.mappingValues(), (QStringList{"0", "1"}));
    EXPECT_EQ(marquee.getText(1), QStringLiteral("B"));
    EXPECT_TRUE(marquee.getText(2).isNull());
    EXPECT_TRUE(marquee.getText(300).isNull());
}

TEST_F(MarqueeTextTest, TagListHoldsActivationAndShownTag)
{
    KMarqueeText marquee;
    QList<int> tags{7, 12};
    marquee.setTags(tags);
    EXPECT_EQ(marquee.getTags(), (QList<int>{7, 12}));
    QList<int> wrong{1, 2, 3};
    marquee.setTags(wrong);
    EXPECT_EQ(marquee.tagID(), 12);
    EXPECT_EQ(marquee.getActivationTag(), 7);
}

TEST_F(MarqueeTextTest, StateCountFromADamagedHeadIsClampedTo256)
{
    KMarqueeText marquee;
    // Even the clamped count exceeds the data. State 0 still gets its text, and state 1 exists
    // without one.
    restore(marquee, record({"A"}, KMarqueeText::Static, KMultiStateControlEnums::Numeric, 0.5, 100000));
    EXPECT_EQ(marquee.statesUsed(), MaxStates);
    EXPECT_EQ(marquee.getText(0), QStringLiteral("A"));
    EXPECT_TRUE(marquee.getText(1).isEmpty()) << "states the stream lacks have no text";

    KMarqueeText negative;
    restore(negative, record({}, KMarqueeText::Static, KMultiStateControlEnums::Numeric, 0.5, -5));
    EXPECT_EQ(negative.statesUsed(), 0);
}

TEST_F(MarqueeTextTest, ValueSelectsTheStateAndSignalsIt)
{
    KMarqueeText marquee;
    restore(marquee, record({"A", "B"}, KMarqueeText::Static, KMultiStateControlEnums::Numeric));
    // Attached after restore, so signals sent while loading do not count. The repeated 1 changes
    // nothing and stays silent; the first 1 and the 9 make two signals.
    QSignalSpy changes(&marquee, SIGNAL(statusChanged(int)));
    marquee.takeValue(1);
    EXPECT_EQ(marquee.currentControlState(), 1);
    marquee.takeValue(1);
    marquee.takeValue(9);
    EXPECT_EQ(marquee.currentControlState(), 2) << "no match: the null state";
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
}

TEST_F(MarqueeTextTest, BitwiseShowsEverySetStateOnOneLine)
{
    KMarqueeText marquee;
    restore(marquee, record({"A", "B", "C"}, KMarqueeText::Static, KMultiStateControlEnums::Bitwise));
    marquee.takeValue(37);
    // The current state is the first of the matching ones, while getText joins them all, with a
    // wider gap after the last. With no bit set it becomes 3, the state count.
    EXPECT_EQ(marquee.currentControlState(), 0);
    EXPECT_EQ(marquee.activeStates(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(marquee.getText(), QStringLiteral("A    B    C        "));
    marquee.takeValue(0);
    EXPECT_EQ(marquee.currentControlState(), 3);
}

TEST_F(MarqueeTextTest, BitUpdateChangesOnlyTheState)
{
    KMarqueeText marquee;
    restore(marquee, record({"off", "on"}, KMarqueeText::Marquee, KMultiStateControlEnums::Numeric));
    // Marquee style at runtime may scroll, so a timer started by bitupdate would show below. The
    // value true counts as 1.
    qApp->setProperty("wxr_env", true);
    marquee.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(marquee.currentControlState(), 1);
    EXPECT_FALSE(marquee.isScrolling()) << "a bit value leaves the timers alone";
}

TEST_F(MarqueeTextTest, TickScrollsByTheStepAndStartsOverAtTheTextWidth)
{
    qApp->setProperty("wxr_env", true);
    KMarqueeText marquee;
    const QString text = QStringLiteral("Scrolling text");
    restore(marquee, record({text}, KMarqueeText::Marquee, KMultiStateControlEnums::Numeric));
    marquee.refresh();
    ASSERT_TRUE(marquee.isScrolling());
    const int width = marquee.fontMetrics().horizontalAdvance(text);
    EXPECT_EQ(marquee.scrollStep(), scrollStep(width, text.size()));
    // Has to be an ASSERT: with a step of 0 the offset would stay 0, the loop would end after one
    // tick, and the tick count below would divide by zero.
    ASSERT_GT(marquee.scrollStep(), 0);

    // The tests are the clock: each call is one timer tick.
    int ticks = 0;
    int offset = 0;
    do {
        marquee.scrollTick();
        ++ticks;
        EXPECT_EQ(marquee.scrollOffset(), offset + marquee.scrollStep() >= width ? 0 : offset + marquee.scrollStep());
        offset = marquee.scrollOffset();
    } while (offset != 0 && ticks < 1000);
    // Division rounded up. With a width of 100 and a step of 9, eleven ticks reach 99 and the
    // twelfth starts over: (100 + 8) / 9 = 12.
    EXPECT_EQ(ticks, (width + marquee.scrollStep() - 1) / marquee.scrollStep());

    marquee.refresh();
    // The loop ended at offset 0, so this would hold even if refresh reset the offset. The tick
    // before the next refresh makes that check meaningful.
    EXPECT_EQ(marquee.scrollOffset(), 0);
    marquee.scrollTick();
    marquee.refresh();
    EXPECT_EQ(marquee.scrollOffset(), marquee.scrollStep()) << "a refresh keeps the motion where it stood";
}

TEST_F(MarqueeTextTest, VerticalTextStartsOverAtItsMeasuredHeight)
{
    qApp->setProperty("wxr_env", true);
    KMarqueeText marquee;
    const QString text = QStringLiteral("ABCD");
    restore(marquee, record({text}, KMarqueeText::Marquee, KMultiStateControlEnums::Numeric));
    marquee.setTextOrientation(Qt::Vertical);
    marquee.resize(30, 200);
    rendered(&marquee);  // the paint measures the column of characters
    const int extent = marquee.fontMetrics()
                           .boundingRect(marquee.rect(), 0x24, verticalText(text))
                           .height();
    // Must follow the paint, because the step is derived from the height measured there, in the
    // size set above.
    marquee.refresh();
    ASSERT_EQ(marquee.scrollStep(), scrollStep(extent, text.size()));
    int ticks = 0;
    do {
        marquee.scrollTick();
        ++ticks;
    } while (marquee.scrollOffset() != 0 && ticks < 1000);
    EXPECT_EQ(ticks, (extent + marquee.scrollStep() - 1) / marquee.scrollStep());
}

TEST_F(MarqueeTextTest, WhichTimerRunsDependsOnStyleRuntimeAndSimulation)
{
    const struct { int style; bool runtime; bool simulate; bool scrolling; bool simulating; } cases[] = {
        {KMarqueeText::Marquee, true, false, true, false},
        {KMarqueeText::Static, true, false, false, false},
        {KMarqueeText::Marquee, false, false, false, false},
        {KMarqueeText::Marquee, false, true, false, true},
        {KMarqueeText::Static, false, true, false, true},
    };
    for (const auto &c : cases) {
        // Set before the widget is built, so construction and refresh see the same mode.
        // Simulation starts in either style, scrolling in Marquee style at runtime.
        qApp->setProperty("wxr_env", c.runtime ? QVariant(true) : QVariant());
        KMarqueeText marquee;
        restore(marquee, record({"text"}, c.style, KMultiStateControlEnums::Numeric));
        marquee.refresh();
        if (c.simulate)
            marquee.setSimulate(false);  // toggles, whatever the value
        EXPECT_EQ(marquee.isScrolling(), c.scrolling) << c.style << c.runtime << c.simulate;
        EXPECT_EQ(marquee.isSimulating(), c.simulating) << c.style << c.runtime << c.simulate;
    }
}

TEST_F(MarqueeTextTest, EmptyTextStartsNoScrollAndHidingStopsIt)
{
    qApp->setProperty("wxr_env", true);
    KMarqueeText marquee;
    restore(marquee, record({"", "go"}, KMarqueeText::Marquee, KMultiStateControlEnums::Numeric));
    marquee.refresh();
    EXPECT_FALSE(marquee.isScrolling());
    EXPECT_EQ(marquee.scrollStep(), 0);
    marquee.show();
    marquee.takeValue(1);
    EXPECT_TRUE(marquee.isScrolling());
    // Hiding leaves the state at 1, so showing again resumes with "go" and needs no new value.
    marquee.hide();
    EXPECT_FALSE(marquee.isScrolling());
    marquee.show();
    EXPECT_TRUE(marquee.isScrolling());
}

TEST_F(MarqueeTextTest, AlarmStyleRunsTheTriggeredAlarmsFromTheSource)
{
    qApp->setProperty("wxr_env", true);
    KMarqueeText marquee;
    restore(marquee, record({"ignored"}, KMarqueeText::Alarm, KMultiStateControlEnums::Numeric));
    EXPECT_TRUE(marquee.shownText().isNull()) << "no alarm service yet";
    marquee.refresh();
    EXPECT_TRUE(marquee.isScrolling()) << "alarm style scrolls whatever the text";

    FixedAlarms alarms;
    alarms.text = QStringLiteral("Pump failed    ");
    KAlarmTextSource::setInstance(&alarms);
    EXPECT_EQ(marquee.shownText(), alarms.text);
    marquee.refresh();
    EXPECT_EQ(marquee.scrollStep(),
              scrollStep(marquee.fontMetrics().horizontalAdvance(alarms.text), alarms.text.size()));
    // The instance points to a local that is destroyed before the marquee, being declared after
    // it, so it has to be reset here. Keep to EXPECT above: a failing ASSERT would return early
    // and leave the pointer dangling.
    KAlarmTextSource::setInstance(nullptr);
}

TEST_F(MarqueeTextTest, StaticTextIsPaintedInTheStateColour)
{
    KMarqueeText marquee;
    restore(marquee, record({"MMMM"}, KMarqueeText::Static, KMultiStateControlEnums::Numeric));
    const QImage image = rendered(&marquee);
    bool blue = false;
    // Scans the middle of the 200 x 30 widget, where the text lies. One exactly blue pixel is
    // enough, as antialiased edges are blended.
    for (int x = 60; x < 140 && !blue; ++x) {
        for (int y = 5; y < 25 && !blue; ++y)
            blue = image.pixelColor(x, y) == QColor(Qt::blue);
    }
    EXPECT_TRUE(blue);
}

TEST_F(MarqueeTextTest, TheStateFontBlinkAlternatesTheTextColours)
{
    const int red = compiler.getObjId(QColor(Qt::red));
    KMarqueeText marquee;
    restore(marquee, record({"MMMM", "B"}, KMarqueeText::Static, KMultiStateControlEnums::Numeric, 0.5, -1,
                            [&](armKMarqueeTextState &state) {
                                state.text.backgroundColor[0] = red;
                                state.look.fontBlinkTime = state.mappingValue == 0 ? 30 : 0;
                            }));
    EXPECT_EQ(marquee.currentFontColor(), QColor(Qt::blue));
    EXPECT_FALSE(marquee.fontTimerRunning()) << "the blink starts with the first paint";
    rendered(&marquee);
    EXPECT_TRUE(marquee.fontTimerRunning());
    ASSERT_TRUE(waitUntil([&] { return marquee.currentFontColor() == QColor(Qt::red); }));
    ASSERT_TRUE(waitUntil([&] { return marquee.currentFontColor() == QColor(Qt::blue); })) << "and back";

    marquee.takeValue(1);
    EXPECT_FALSE(marquee.fontTimerRunning()) << "state 1 does not blink";
    EXPECT_EQ(marquee.currentFontColor(), QColor(Qt::blue));
    marquee.takeValue(5);
    EXPECT_FALSE(marquee.currentFontColor().isValid()) << "no state, no colour";
}

TEST_F(MarqueeTextTest, TheStateThemeFrameIsDrawnAtTheBorder)
{
    const int white = compiler.getObjId(solidBrush(Qt::white));
    const auto framed = [&](int shadow) {
        // Captures by value, because shadow is a parameter of the outer lambda and is gone by the
        // time record() calls the returned one.
        return [=](armKMarqueeTextState &state) {
            state.look.fillBrush = white;
            state.look.frame.shape = 1;  // box
            state.look.frame.shadow = shadow;
        };
    };
    KMarqueeText raised;
    restore(raised, record({"A"}, KMarqueeText::Static, KMultiStateControlEnums::Numeric, 0.5, -1, framed(1)));
    KMarqueeText plain;
    restore(plain, record({"A"}, KMarqueeText::Static, KMultiStateControlEnums::Numeric, 0.5, -1, framed(0)));
    const QImage withFrame = rendered(&raised);
    const QImage without = rendered(&plain);
    // One pixel in from the left edge. The two records differ in the shadow alone, so a difference
    // here comes from the frame.
    const QPoint border(1, raised.height() / 2);
    EXPECT_EQ(without.pixelColor(border), QColor(Qt::white)) << "a plain frame leaves the fill";
    EXPECT_NE(withFrame.pixelColor(border), QColor(Qt::white)) << "a raised frame shades the border";
    EXPECT_EQ(withFrame.pixelColor(raised.width() - 10, raised.height() / 2), QColor(Qt::white)) << "inside";
}

} // namespace
