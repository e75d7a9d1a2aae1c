// The lamp's text layout and its painting: lines, alignment, positions,
// blinking text colours, and a layout built only when its input changes.
#include "compiledrecords.h"
#include "khost.h"
#include "klamp.h"
#include "lamptextlayout.h"

#include <QFontMetrics>
#include <QtEndian>
#include <QTest>

#include <gtest/gtest.h>

using namespace CompiledRecords;

namespace {

// Fixes the font and its pixel size, so that the metrics a test computes from in.font are those of
// the layout. The custom position keeps its default unless a test sets it.
KLampTextLayout::Input input(const QString &text, int alignment, QSize size = QSize(200, 100))
{
    KLampTextLayout::Input in;
    in.text = text;
    in.font = QFont(QStringLiteral("DejaVu Sans"));
    in.font.setPixelSize(14);
    in.size = size;
    in.alignment = alignment;
    return in;
}

} // namespace

TEST(LampTextLayout, AnEmptyMiddleLineKeepsItsRoomAndOnlyLinesBeforeTheLastArePadded)
{
    KLampTextLayout layout;
    const KLampTextLayout::Input in = input(QStringLiteral("ab\n\ncd"), KMultiStateControlEnums::TopLeft);
    layout.setInput(in);
    // Three lines of source give two laid out lines: the empty one is not counted, and shows only
    // as a wider gap between its neighbours.
    ASSERT_EQ(layout.lineCount(), 2);
    const QStringList shown = layout.laidOutText().split(QChar::LineSeparator);
    const QFontMetrics metrics(in.font);
    // Whole spaces that still fit beside the text. If "ab" were 18 wide and a space 4, (200 - 18)
    // / 4 would give 45 spaces and leave 2 pixels over.
    const int spaces = (200 - metrics.horizontalAdvance(QStringLiteral("ab"))) / metrics.horizontalAdvance(QLatin1Char(' '));
    EXPECT_EQ(shown.at(0), QStringLiteral("ab") + QString(spaces, QLatin1Char(' ')));
    EXPECT_EQ(shown.at(1), QStringLiteral("cd"));
    const qreal lineHeight = layout.linePosition(1).y() - layout.linePosition(0).y();
    EXPECT_NEAR(lineHeight, 2 * (metrics.height() + metrics.leading()), 2.0) << "the empty line keeps its height";
}

TEST(LampTextLayout, AWideCentredLineStartsLeftOfTheLamp)
{
    KLampTextLayout layout;
    // The text is wider than the 60 pixels of the lamp, so centring puts half of the excess on
    // each side. A text 180 wide would start at (60 - 180) / 2 = -60. Aligned left, it starts at 0
    // and runs over on the right only.
    layout.setInput(input(QStringLiteral("a rather long line of text"), KMultiStateControlEnums::Center, QSize(60, 40)));
    ASSERT_EQ(layout.lineCount(), 1);
    EXPECT_LT(layout.linePosition(0).x(), 0);
    layout.setInput(input(QStringLiteral("a rather long line of text"), KMultiStateControlEnums::Left, QSize(60, 40)));
    EXPECT_EQ(layout.linePosition(0).x(), 0);
}

TEST(LampTextLayout, ACustomPositionPutsTheBlockAtItsPointWhateverTheAlignment)
{
    // Top left, centre and bottom right: between them they cover each column and each row of the
    // nine alignments.
    for (int alignment : {0, 4, 8}) {
        KLampTextLayout::Input in = input(QStringLiteral("Run"), alignment);
        in.customPosition = true;
        in.position = QPoint(30, 12);
        KLampTextLayout layout;
        layout.setInput(in);
        // Gives the width of the text alone, needed to find where it begins inside the full-width
        // line. For a text 30 wide aligned right the offset is 200 - 30 = 170, so origin and line
        // position must add up to -140 for the text to begin at 30.
        const QRect bounds = QFontMetrics(in.font).boundingRect(QRect(0, 0, 200, 100), Qt::AlignCenter, in.text);
        // The line spans the lamp's width and aligns the text in it; the
        // block's left edge is the point.
        const qreal left = layout.origin().x() + layout.linePosition(0).x()
            + (alignment % 3 == 0 ? 0 : alignment % 3 == 1 ? (200 - bounds.width()) / 2 : 200 - bounds.width());
        EXPECT_NEAR(left, 30, 1.0) << "alignment " << alignment;
        EXPECT_EQ(layout.origin().y(), 12);
    }
}

TEST(LampTextLayout, BottomAndCentreMoveTheBlockDown)
{
    KLampTextLayout top, centre, bottom;
    top.setInput(input(QStringLiteral("x"), KMultiStateControlEnums::Top));
    centre.setInput(input(QStringLiteral("x"), KMultiStateControlEnums::Center));
    bottom.setInput(input(QStringLiteral("x"), KMultiStateControlEnums::Bottom));
    EXPECT_EQ(top.origin().y(), 0);
    // The block's lower edge meets the lamp's: a block 16 high would start at 84. The bounds for
    // the centre are loose, so they do not depend on the exact height of the font.
    EXPECT_NEAR(bottom.origin().y(), 100 - bottom.textHeight(), 0.5);
    EXPECT_GT(centre.origin().y(), 20);
    EXPECT_LT(centre.origin().y(), bottom.origin().y());
}

TEST(LampTextLayout, TrailingEmptyLinesAddTheirShareOfTheHeight)
{
    KLampTextLayout plain, trailing, breaksOnly;
    plain.setInput(input(QStringLiteral("x"), KMultiStateControlEnums::TopLeft));
    trailing.setInput(input(QStringLiteral("x\n\n"), KMultiStateControlEnums::TopLeft));
    // The two empty lines after the text count like full ones, which makes three line heights in
    // all.
    EXPECT_NEAR(trailing.textHeight(), 3 * plain.textHeight(), 1.0);
    // Only line breaks: nothing to lay out.
    breaksOnly.setInput(input(QStringLiteral("\n\n"), KMultiStateControlEnums::Center));
    EXPECT_EQ(breaksOnly.lineCount(), 0);
    EXPECT_EQ(breaksOnly.textHeight(), 0);
}

TEST(LampTextLayout, AlignmentFlags)
{
    // The index runs row by row: index / 3 picks top (0x20), middle (0x80) or bottom (0x40), and
    // index % 3 picks left (0x01), centre (0x04) or right (0x02). Alignment 5 is thus 0x80 + 0x02
    // = 0x82.
    const int expected[] = {0x21, 0x24, 0x22, 0x81, 0x84, 0x82, 0x41, 0x44, 0x42};
    for (int alignment = 0; alignment <= 8; ++alignment)
        EXPECT_EQ(int(KLampTextLayout::qtFlags(alignment)), expected[alignment]) << alignment;
    // Values outside 0 to 8 fall back to the centre in both directions.
    EXPECT_EQ(int(KLampTextLayout::qtFlags(9)), 0x84);
    EXPECT_EQ(int(KLampTextLayout::qtFlags(-1)), 0x84);
}

TEST(LampTextLayout, IsBuiltOnlyWhenItsInputChanges)
{
    KLampTextLayout layout;
    layout.setInput(input(QStringLiteral("Run"), 4));
    // A second input object with equal contents, so the layout has to compare values to see that
    // nothing changed.
    layout.setInput(input(QStringLiteral("Run"), 4));
    EXPECT_EQ(layout.builds(), 1);
    layout.setInput(input(QStringLiteral("Run"), 4, QSize(201, 100)));
    layout.setInput(input(QStringLiteral("Stop"), 4, QSize(201, 100)));
    // One build for the first input, one for the new width and one for the new text.
    EXPECT_EQ(layout.builds(), 3);
}

namespace {

// Counts exact matches only. Smoothed edges of letters have blended colours and are left out, so
// tests on text ask for a minimum and not for a fixed number.
int countColour(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// A lamp of two states restored from its record: grey "Off", green "Run"
// whose text blinks from black to yellow.
class PaintedLamp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record is compiled before the pool is published and restored after it; keep that
        // order when adding properties to the source.
        CompilePool pool;
        KLamp source;
        source.resize(120, 50);
        source.setStateTexts({"Off", "Run"});
        source.setMappingValues({"0", "1"});
        source.setStateColors({"#808080", "#00c000"});
        const QByteArray bytes = compiled(source);
        pool.publish();
        restore(lamp, bytes);
        lamp.resize(120, 50);
    }

    KLamp lamp;
};

} // namespace

TEST_F(PaintedLamp, TheFillFollowsTheStateAndTheTextIsDrawn)
{
    const QColor grey(0x80, 0x80, 0x80), green(0, 0xc0, 0);
    QImage image = lamp.grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3), grey);
    // 118 by 48 is the area of the 120 by 50 lamp without a border of one pixel. Fewer grey pixels
    // than that mean that something was drawn over the fill.
    EXPECT_LT(countColour(image, grey), 118 * 48) << "the text covers some of the fill";
    lamp.slotValueChanged(lamp.stateUpdateWithStateMapping(1));
    image = lamp.grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3), green);
    EXPECT_GT(countColour(image, Qt::black), 10) << "the text in its colour";
}

TEST_F(PaintedLamp, AValueThatMatchesNoStateShowsTheNullStatePicture)
{
    // 9 matches neither "0" nor "1", so the mapping gives 2, the number of states.
    lamp.slotValueChanged(lamp.stateUpdateWithStateMapping(9));
    EXPECT_EQ(lamp.currentControlState(), 2);
    const QImage image = lamp.grab().toImage();
    EXPECT_NE(image.pixelColor(60, 25), QColor(0x80, 0x80, 0x80));
    EXPECT_GT(countColour(image, QColor(255, 220, 0)), 100) << "the question mark picture";
}

TEST_F(PaintedLamp, ThePaintsOfOneStateShareOneLayout)
{
    // The first paint brings the layout up to date. The counts after it are compared with this
    // one, as the builds before it do not matter here.
    lamp.grab();
    const int builds = lamp.textLayout().builds();
    for (int i = 0; i < 5; ++i)
        lamp.grab();
    EXPECT_EQ(lamp.textLayout().builds(), builds);
    lamp.slotValueChanged(1);
    lamp.grab();
    EXPECT_EQ(lamp.textLayout().builds(), builds + 1) << "another text";
    lamp.resize(140, 50);
    lamp.grab();
    EXPECT_EQ(lamp.textLayout().builds(), builds + 2) << "another size";
}

TEST(LampBlink, TheFontBlinkAlternatesTheTwoTextColoursAndStopsWhilePaintIsOff)
{
    CompilePool pool;
    KLamp source;
    source.resize(100, 40);
    source.setStateTexts({"Alarm"});
    QByteArray bytes = compiled(source);
    // The state's second text colour, for language 0.
    const int yellow = KCompiledData::getInstance()->getObjId(QColor(Qt::yellow));
    char colourId[4];
    qToLittleEndian<qint32>(yellow, colourId);
    // Four bytes replace four bytes, so the parts of the record behind them stay where they are.
    // The id is written in little-endian order whatever the machine's own order is.
    bytes.replace(72 + 4 + offsetof(armI18nString, backgroundColor), 4, colourId, 4);
    pool.publish();
    KLamp lamp;
    restore(lamp, bytes);
    lamp.resize(100, 40);
    lamp.show();
    lamp.setFontBlinkTime(60, 0);
    ASSERT_TRUE(lamp.fontTimerRunning());
    EXPECT_EQ(lamp.currentFontColor(), QColor(Qt::black)) << "it starts with the text colour";
    // qWaitFor runs the event loop, without which the blink timer could not fire, and returns as
    // soon as the colour is reached. No events run between its return and the grab, so the picture
    // still has the yellow text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lamp.currentFontColor() == QColor(Qt::yellow); }, 1000));
    EXPECT_GT(countColour(lamp.grab().toImage(), Qt::yellow), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lamp.currentFontColor() == QColor(Qt::black); }, 1000));

    KHost::setDisablePaint(true);
    const QColor shown = lamp.currentFontColor();
    QTest::qWait(200);
    EXPECT_EQ(lamp.currentFontColor(), shown);
    // The switch is static and outlives the lamp, so it is turned back for the tests that follow.
    KHost::setDisablePaint(false);
}
