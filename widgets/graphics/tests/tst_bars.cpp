// Bar graphs: layout, value model, labels, the tag binding and the compiled record.

#include "ioaccesstesting.h"
#include "kbars.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "tagsystem.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One expected arrangement of a horizontal bar: the two settings that choose it and the vertical
// start of each part. tickPosition is a plain int and is cast to the bar's own enum when applied.
struct Layout
{
    int tickPosition;
    KBarBase::TickTextPositionEnum textPosition;
    int tick;  // start of each part across the bar, in stacking order
    int label;
    int bar;
};

} // namespace

TEST(Bars, HorizontalLayoutStacksScaleLabelsAndBar)
{
    KHorizontalBar bar;
    bar.resize(200, 100);
    bar.show();
    const int fh = bar.fontMetrics().height();
    // The bar gets what is left of the 100 pixels after 10 for the ticks, one font height for the
    // labels and four gaps of 4 pixels: one at each edge and two between the parts.
    const int barHeight = 100 - 10 - fh - 16;
    // For Up and In, ticks start at 4, labels at 4 + 10 + 4 = 18 and the bar one label and a gap
    // later. Out swaps ticks and labels, which puts the ticks at fh + 8 and the bar at fh + 22.
    // Bottom places the bar first, at 4.
    const Layout cases[] = {
        {KHorizontalBar::Up, KBarBase::In, 4, 18, 18 + fh + 4},
        {KHorizontalBar::Up, KBarBase::Out, fh + 8, 4, fh + 22},
        {KHorizontalBar::Bottom, KBarBase::In, barHeight + fh + 12, barHeight + 8, 4},
        {KHorizontalBar::Bottom, KBarBase::Out, barHeight + 8, barHeight + 22, 4},
    };
    for (const Layout &c : cases) {
        bar.setTickPosition(KHorizontalBar::TickPositionEnum(c.tickPosition));
        bar.setTickTextPosition(c.textPosition);
        SCOPED_TRACE(c.tickPosition * 2 + c.textPosition);
        // Along the bar, 10 pixels stay free at each end, so 180 of the 200 remain.
        EXPECT_EQ(bar.tickRect(), QRect(10, c.tick, 180, 10));
        EXPECT_EQ(bar.labelRect(), QRect(10, c.label, 180, fh));
        EXPECT_EQ(bar.barRect(), QRect(10, c.bar, 180, barHeight));
    }
    // Without a scale the ticks and labels take no height, but the four gaps are still subtracted.
    bar.setUseTick(false);
    EXPECT_EQ(bar.barRect().height(), 100 - 16);
    EXPECT_EQ(bar.tickRect().size(), QSize(0, 0));
}

TEST(Bars, VerticalLayoutMeasuresTheLabelColumn)
{
    KVerticalBar bar;
    bar.resize(100, 200);
    bar.show();
    bar.setTickPosition(KVerticalBar::Left);
    bar.setTickTextPosition(KBarBase::Out);
    // The label column is measured with one 8 per digit; the default maximum of 100 needs three.
    const int column = bar.fontMetrics().horizontalAdvance(QStringLiteral("888"));
    EXPECT_EQ(bar.labelRect(), QRect(4, 10, column, 180));
    EXPECT_EQ(bar.tickRect(), QRect(column + 8, 10, 10, 180));
    // Left to right: gap 4, column, gap 4, ticks 10, gap 4, so the bar starts at column + 22. Its
    // width loses the ticks, the column and the four gaps.
    EXPECT_EQ(bar.barRect(), QRect(column + 22, 10, 100 - 10 - column - 16, 180));

    // A six-digit maximum must widen the column, or its label would not fit.
    bar.setMaxValue(100000);
    EXPECT_EQ(bar.labelRect().width(), bar.fontMetrics().horizontalAdvance(QStringLiteral("888888")));
    bar.setTickPosition(KVerticalBar::Right);
    EXPECT_EQ(bar.barRect().left(), 4);
}

TEST(Bars, LimitsAndValueStayOrdered)
{
    KHorizontalBar bar;
    // The default maximum is 100, so 1000 is held there. A minimum of 200 is then held at that
    // same maximum, which leaves minimum, value and maximum all at 100.
    bar.setCurrentValue(1000);
    EXPECT_EQ(bar.property("currentValue").toInt(), 100);
    bar.setMinValue(200);
    EXPECT_EQ(bar.minValue(), 100);
    EXPECT_EQ(bar.currentValue(), 100);

    KHorizontalBar other;
    // A maximum below the minimum of 0 is raised to it.
    other.setMaxValue(-5);
    EXPECT_EQ(other.maxValue(), 0);
    EXPECT_EQ(other.currentValue(), 0);

    // A negative interval is refused and the default of 10 stays.
    other.setMainTickInterval(-1);
    EXPECT_EQ(other.mainTickInterval(), 10);
}

TEST(Bars, FillFollowsDirectionAndAnEmptyRangeDrawsNothing)
{
    KHorizontalBar bar;
    bar.resize(200, 100);
    bar.show();
    bar.setCurrentValue(50);
    const QRect back = bar.barRect();
    // The scale is 180 pixels for 0 to 100, so 50 fills 90 of them: x 10 to 99 forward, and 100 to
    // 189 when the bar grows from the right.
    EXPECT_EQ(bar.filledRect(), QRect(QPoint(10, back.top()), QPoint(99, back.bottom())));
    bar.setBarDirection(KBarBase::Backward);
    EXPECT_EQ(bar.filledRect(), QRect(QPoint(100, back.top()), QPoint(189, back.bottom())));

    // With both limits at 0 there is no range to divide by; the fill, ticks and labels must vanish
    // and the percentage must read 0.
    bar.setMaxValue(0);
    bar.setMinValue(0);
    EXPECT_FALSE(bar.filledRect().isValid());
    EXPECT_TRUE(bar.mainTickPositions().isEmpty());
    EXPECT_TRUE(bar.minorTickPositions().isEmpty());
    EXPECT_TRUE(bar.tickLabels().isEmpty());
    bar.setTextType(KBarBase::PercentValue);
    EXPECT_EQ(bar.valueText(), "0%");
}

TEST(Bars, ValueTexts)
{
    KHorizontalBar bar;
    EXPECT_EQ(bar.textType(), KBarBase::PercentValue) << "the default";
    bar.setTextType(KBarBase::NumericValue);
    // The maximum goes up before the value is set, as the value would otherwise be held at 100.
    // The shift turns 24680 into 246.80, and one digit is then cut.
    bar.setMaxValue(30000);
    bar.setCurrentValue(24680);
    bar.setDecimalShift(2);
    bar.setRemoveDigitAfterDecimal(1);
    EXPECT_EQ(bar.valueText(), "246.8");
    bar.setTextType(KBarBase::PercentValue);
    bar.setMaxValue(200);
    bar.setCurrentValue(50);
    EXPECT_EQ(bar.valueText(), "25%");
    bar.setText(QStringLiteral("Level"));
    bar.setTextType(KBarBase::TextValue);
    EXPECT_EQ(bar.valueText(), "Level");
}

TEST(Bars, LabelsAlongTheScale)
{
    KHorizontalBar bar;
    bar.resize(420, 100);
    bar.show();
    const QVector<KBarBase::Label> labels = bar.tickLabels();
    QStringList texts;
    for (const KBarBase::Label &label : labels)
        texts << label.text;
    // The label of the far end comes first and that of the near end second; the intervals follow
    // from the near end. Index 3 is therefore the label 20.
    EXPECT_EQ(texts, QStringList({"100", "0", "10", "20", "30", "40", "50", "60", "70", "80", "90"}));
    // 400 pixels for 100: the label of 20 is centred at x 10 + 80.
    EXPECT_EQ(labels[3].rect.left(), 90 - labels[3].rect.width() / 2);
    // The two end labels must stay inside the widget rather than being centred on their ticks at
    // any cost.
    EXPECT_LE(labels[0].rect.right(), 420 - 2);
    EXPECT_GE(labels[1].rect.left(), 0);

    bar.setBarDirection(KBarBase::Backward);
    // Backward swaps the ends: 0 is now the far end, and the walk starts at 100, so index 2 is 90.
    EXPECT_EQ(bar.tickLabels()[0].text, "0");
    EXPECT_EQ(bar.tickLabels()[2].text, "90");

    // A narrow bar leaves out labels that would overlap.
    bar.resize(60, 100);
    const QVector<KBarBase::Label> narrow = bar.tickLabels();
    // The full list has 11 labels, as the wide bar showed.
    EXPECT_LT(narrow.size(), 11);
    // Each label is checked against the far-end label and its predecessor. For index 1 both are
    // the same label, hence the condition.
    for (int i = 1; i < narrow.size(); ++i) {
        EXPECT_FALSE(narrow[i].rect.intersects(narrow[0].rect)) << i;
        if (i > 1) {
            EXPECT_FALSE(narrow[i].rect.intersects(narrow[i - 1].rect)) << i;
        }
    }

    // With no interval, only the two end labels can remain.
    bar.setMainTickInterval(0);
    EXPECT_LE(bar.tickLabels().size(), 2);
}

TEST(Bars, SimulationRunsBetweenTheLimits)
{
    KHorizontalBar bar;
    bar.setMaxValue(5);
    bar.setCurrentValue(2);
    bar.setSimulate(true);
    QVector<int> seen;
    for (int i = 0; i < 10; ++i) {
        // The timer slot is called directly, so the test needs no waiting and each call is exactly
        // one step.
        QMetaObject::invokeMethod(&bar, "timerTriggered");
        seen << bar.currentValue();
    }
    // From 2 the value first falls, turns at 0, climbs to the maximum of 5 and turns again; each
    // limit appears once per turn.
    EXPECT_EQ(seen, QVector<int>({1, 0, 1, 2, 3, 4, 5, 4, 3, 2}));
    bar.setSimulate(true);
    EXPECT_FALSE(bar.simulate());
}

TEST(Bars, FollowsItsTagAndSkipsIdenticalBytes)
{
    ControllerProject project{ioaccess::projectDescription(), {}};
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    KHorizontalBar bar;
    // Makes room for the 420 sent below, which lies above the default maximum.
    bar.setMaxValue(1000);
    bar.setTagID(ioaccess::Int16Tag);
    EXPECT_EQ(bar.command()->stringKey(), tagCommand(ioaccess::Int16Tag).stringKey());
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(ioaccess::Int16Tag, 420, bytes);
    bar.update(nullptr, QString(), bytes);
    EXPECT_EQ(bar.currentValue(), 420);
    // The value is moved by hand so that a skipped update can be told from an applied one: 7 stays
    // only if the repeated bytes are ignored.
    bar.setCurrentValue(7);
    bar.update(nullptr, QString(), bytes);
    EXPECT_EQ(bar.currentValue(), 7);
    // A bit update is an update with the single byte 1 or 0.
    bar.update(nullptr, QString(), QByteArray(1, 1));
    bar.setCurrentValue(7);
    // True stands for the byte 1 that was just received, so it is skipped; false is a new byte and
    // sets the value to 0.
    bar.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(bar.currentValue(), 7);
    bar.bitupdate(nullptr, QString(), false);
    EXPECT_EQ(bar.currentValue(), 0);
}

TEST(Bars, CompiledRecordKeepsItsLayoutAndRestores)
{
    KVerticalBar bar;
    bar.setMaxValue(500);
    bar.setMinValue(-20);
    bar.setMainTickInterval(50);
    bar.setMinorTickInterval(0);
    bar.setUseLabel(false);
    bar.setGlassEffect(true);
    bar.setExtraGradient(false);
    bar.setDecimalShift(1);
    bar.setText(QStringLiteral("Tank"));
    bar.setTextType(KBarBase::TextValue);
    bar.setTickPosition(KVerticalBar::Right);
    bar.setBarDirection(KBarBase::Backward);
    // Selects which part the fill brush calls act on: the blue brush set below goes to the back of
    // the bar, not to its fill.
    bar.setProperty("barSelectPart", KBarBase::Back);
    KBrush back;
    back.setKColor(KColor(QColor(Qt::blue)));
    bar.setFillBrush(back);

    KCompiledData compiler(KCompiledData::CompileStorage);
    armKBarBaseData record;
    bar.compileDataExport(&compiler, &record);
    const QByteArray bytes = recordBytes(record);
    // Copies four bytes out instead of casting the pointer, so the offset into the byte array
    // needs no alignment.
    auto intAt = [&](int offset) {
        qint32 v;
        std::memcpy(&v, bytes.constData() + offset, 4);
        return v;
    };
    // Stops the test on a wrong size, because the fixed offsets read below depend on it.
    ASSERT_EQ(bytes.size(), 160);
    EXPECT_EQ(intAt(0), -1);
    EXPECT_EQ(intAt(12), KBarBase::TextValue);
    EXPECT_EQ(intAt(16), 500);
    EXPECT_EQ(intAt(20), -20);
    EXPECT_EQ(intAt(24), 50);
    EXPECT_EQ(intAt(28), 0);
    // This setting was not touched above, so the record shows its default.
    EXPECT_EQ(intAt(32), KBarBase::Out);
    EXPECT_EQ(intAt(36), KVerticalBar::Right);
    // Five flags take one byte each from offset 40; the next int starts at 48, its four-byte
    // boundary.
    EXPECT_EQ(bytes.mid(40, 5), QByteArray::fromHex("0100010100"));
    EXPECT_EQ(intAt(48), 1);
    EXPECT_EQ(intAt(52), 0);
    // The record holds an index into the compiler's pool, not the text itself.
    EXPECT_EQ(compiler.getString(intAt(8)), "Tank");
    // The common part compiles the bar's fill brush, not the back brush.
    bar.setProperty("barSelectPart", KBarBase::Bar);
    // The common control part starts at offset 56, and the brush index lies at its own offset
    // within that part.
    EXPECT_EQ(compiler.getKBrush(intAt(56 + int(offsetof(armKControlBaseObject, fillBrush)))), bar.fillBrush());
    EXPECT_NE(bar.fillBrush(), back);

    // The panel reads the pool, then the record and its extension.
    QByteArray pool;
    {
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    {
        KDataStream in(pool);
        // The pool must be loaded before the record is read, since the record's text and brushes
        // are only indices into it.
        KCompiledData::getInstance()->streamImport(in);
    }
    QByteArray compiled;
    {
        KDataStream out(&compiled, KDataStream::Write);
        // The raw record goes first and the extension directly behind it, in one stream, because
        // initWidget reads both in that order.
        out.stream()->writeRawData(bytes.constData(), bytes.size());
        bar.barCompileExportExtension(out);
    }
    KVerticalBar restored;
    {
        KDataStream in(compiled);
        restored.initWidget(in);
    }
    EXPECT_EQ(restored.maxValue(), 500);
    EXPECT_EQ(restored.minValue(), -20);
    // The restored bar starts at its minimum.
    EXPECT_EQ(restored.currentValue(), -20);
    EXPECT_EQ(restored.mainTickInterval(), 50);
    EXPECT_FALSE(restored.useLabel());
    EXPECT_TRUE(restored.glassEffect());
    EXPECT_EQ(restored.valueText(), "Tank");
    EXPECT_EQ(restored.tickPosition(), KVerticalBar::Right);
    EXPECT_EQ(restored.barDirection(), KBarBase::Backward);
    EXPECT_EQ(restored.barBackKBrush(), back);
    EXPECT_EQ(restored.barBackColor(), QColor(Qt::blue));
}

TEST(Bars, PaintsBackFillAndGlass)
{
    KHorizontalBar bar;
    bar.resize(200, 100);
    bar.show();
    KBrush red;
    red.setKColor(KColor(QColor(Qt::red)));
    bar.setFillBrush(red);
    bar.setBarBackColor(Qt::gray);
    // The text is switched off so that it cannot cover the sampled pixels.
    bar.setUseText(false);
    bar.setCurrentValue(50);
    const QRect back = bar.barRect();
    const int y = back.center().y();
    QImage image = bar.grab().toImage();
    // Half the 180 pixels are filled, x 10 to 99, so 40 lies in the fill and 150 in the bare back.
    EXPECT_EQ(image.pixelColor(40, y), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(150, y), QColor(Qt::gray));

    bar.setGlassEffect(true);
    image = bar.grab().toImage();
    // Both glass samples lie in the unfilled half, where the colour without glass is plain gray.
    const QColor highlight = image.pixelColor(150, back.top() + 2);
    EXPECT_GT(highlight.lightness(), QColor(Qt::gray).lightness()) << "the highlight lies over the back";
    EXPECT_LT(image.pixelColor(back.right() - 5, y).lightness(), QColor(Qt::gray).lightness())
        << "the shadow darkens the far end";
}
