#include "hdesignerwidget.h"
#include "kcolormanagement.h"
#include "kstandardcolortheme.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

KBrush colourBrush(const QColor &colour)
{
    KBrush brush;
    brush.setKColor(KColor(colour));
    return brush;
}

} // namespace

TEST(ScreenRoot, TheThemeRecordTravelsWholeAndTheThemeGoesByName)
{
    HDesignerWidget source;
    source.setFillBrush(colourBrush(Qt::darkCyan));
    source.setFillBrushBlink(colourBrush(Qt::yellow));
    KPen line;
    line.setKBrush(colourBrush(Qt::red));
    source.setLinePen(line);
    source.setFontBlinkTime(700);

    HDesignerWidget copy;
    copy._compileStreamImport(source._widgetStreamExport());
    EXPECT_EQ(copy.fillBrush(), source.fillBrush());
    EXPECT_EQ(copy.fillBrushBlink(), source.fillBrushBlink());
    EXPECT_EQ(copy.linePen().brush(), source.linePen().brush());
    EXPECT_EQ(copy.fontBlinkTime(), 700);
    EXPECT_TRUE(copy.hasPrimitiveStyle());

    KColorManagement *themes = KColorManagement::getGlobalManagement();
    const QString other = themes->colorThemeName().at(1);
    copy.setDefaultColorTheme(other);
    EXPECT_EQ(copy.defaultColorTheme(), themes->getColorThemes(other));
    copy.setDefaultColorTheme(QStringLiteral("no such theme"));
    EXPECT_EQ(copy.defaultColorTheme(), themes->getDefaultColorTheme()) << "an unknown name falls back";
}

TEST(ScreenRoot, PaintsItsAreaWithItsFillBrush)
{
    HDesignerWidget root;
    root.resize(40, 30);
    root.setFillBrush(colourBrush(Qt::darkCyan));
    const QImage picture = root.grab().toImage();
    EXPECT_EQ(picture.pixelColor(20, 15), QColor(Qt::darkCyan));
    EXPECT_EQ(picture.pixelColor(39, 29), QColor(Qt::darkCyan));
}

namespace {

// Counts the paints of a widget that is shown.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A brush that paints nothing.
KBrush noBrush()
{
    const KBrush brush;
    EXPECT_TRUE(brush.isNoBrush());
    return brush;
}

// What a pen paints with; the stored pen itself carries more than its look.
void expectSamePen(const KPen &copy, const KPen &source, const char *name)
{
    EXPECT_EQ(copy.brush(), source.brush()) << name;
    EXPECT_EQ(copy.pen().width(), source.pen().width()) << name;
    EXPECT_EQ(copy.pen().style(), source.pen().style()) << name;
}

void flipFillPhase(HDesignerWidget &root)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&root, "fillblinkTimeup"));
}

} // namespace

TEST(ScreenRoot, AContentViewRectangleLimitsTheFill)
{
    HDesignerWidget root;
    root.resize(40, 30);
    root.setFillBrush(colourBrush(Qt::darkCyan));
    root.setProperty("contentView", QRect(10, 5, 20, 10));
    const QImage picture = root.grab().toImage();
    EXPECT_EQ(picture.pixelColor(15, 10), QColor(Qt::darkCyan));
    EXPECT_NE(picture.pixelColor(5, 20), QColor(Qt::darkCyan));
    EXPECT_NE(picture.pixelColor(35, 10), QColor(Qt::darkCyan));
}

TEST(ScreenRoot, ABrushThatPaintsNothingLeavesTheAreaAndBlinksOff)
{
    HDesignerWidget bare;
    bare.resize(40, 30);
    bare.setFillBrush(noBrush());
    EXPECT_NE(bare.grab().toImage().pixelColor(20, 15), QColor(Qt::darkCyan));

    HDesignerWidget root;
    root.resize(40, 30);
    root.setFillBrush(colourBrush(Qt::darkCyan));
    root.setFillBrushBlink(noBrush());
    root.setFillBlinkTime(300);
    EXPECT_EQ(root.grab().toImage().pixelColor(20, 15), QColor(Qt::darkCyan));
    // The brush of the first paint stays, whatever the fill brush becomes.
    root.setFillBrush(colourBrush(Qt::red));
    flipFillPhase(root);
    EXPECT_NE(root.grab().toImage().pixelColor(20, 15), QColor(Qt::darkCyan)) << "the blink phase paints nothing";
    flipFillPhase(root);
    EXPECT_EQ(root.grab().toImage().pixelColor(20, 15), QColor(Qt::darkCyan));
}

TEST(ScreenRoot, BlinkTimeSettersStopRepaintOrIgnoreAsTheirTimeSays)
{
    HDesignerWidget root;
    root.resize(40, 30);
    root.show();
    PaintCounter counter(&root);
    QCoreApplication::processEvents();
    counter.paints = 0;

    root.setFillBlinkTime(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "0 on a time of 0 schedules no repaint";

    root.setFillBlinkTime(300);
    flipFillPhase(root);
    QCoreApplication::processEvents();
    counter.paints = 0;
    root.setFillBlinkTime(-5);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(root.fillBlinkTime(), 0);
    EXPECT_EQ(root.currentFillBrush(), root.fillBrush()) << "the phase is back on the normal brush";
    QTest::qWait(400);
    EXPECT_EQ(root.currentFillBrush(), root.fillBrush()) << "the timer stopped";

    // The same time again keeps the running timer and its phase.
    root.setLineBlinkTime(300);
    ASSERT_TRUE(QMetaObject::invokeMethod(&root, "lineblinkTimeup"));
    root.setLineBlinkTime(300);
    EXPECT_EQ(root.currentLinePen().brush(), root.linePenBlink().brush()) << "not restarted";
    EXPECT_EQ(root.lineBlinkTime(), 300);
}

TEST(ScreenRoot, TheWidgetStreamReproducesAllFourteenFieldsAndStartsTheTimers)
{
    HDesignerWidget source;
    KPen line;
    line.setKBrush(colourBrush(Qt::red));
    KPen font;
    font.setKBrush(colourBrush(Qt::green));
    KPen lineBlink;
    lineBlink.setKBrush(colourBrush(Qt::blue));
    KPen fontBlink;
    fontBlink.setKBrush(colourBrush(Qt::yellow));
    source.setLinePen(line);
    source.setFontPen(font);
    source.setFillBrush(colourBrush(Qt::darkCyan));
    source.setLinePenBlink(lineBlink);
    source.setFontPenBlink(fontBlink);
    source.setFillBrushBlink(colourBrush(Qt::magenta));
    source.setLineBlinkTime(100);
    source.setFontBlinkTime(200);
    source.setFillBlinkTime(300);
    ASSERT_TRUE(QMetaObject::invokeMethod(&source, "fontblinkTimeup"));
    source.enableColorTheme(false);

    HDesignerWidget copy;
    copy.setPrimitive(false);
    copy.setProperty("__zqeditor_p_widget_stream", source.property("__zqeditor_p_widget_stream"));
    expectSamePen(copy.linePen(), source.linePen(), "line pen");
    expectSamePen(copy.fontPen(), source.fontPen(), "font pen");
    EXPECT_EQ(copy.fillBrush(), source.fillBrush());
    expectSamePen(copy.linePenBlink(), source.linePenBlink(), "line pen blink");
    expectSamePen(copy.fontPenBlink(), source.fontPenBlink(), "font pen blink");
    EXPECT_EQ(copy.fillBrushBlink(), source.fillBrushBlink());
    EXPECT_EQ(copy.lineBlinkTime(), 100);
    EXPECT_EQ(copy.fontBlinkTime(), 200);
    EXPECT_EQ(copy.fillBlinkTime(), 300);
    EXPECT_EQ(copy.currentLinePen().brush(), copy.linePen().brush());
    EXPECT_FALSE(copy.isFontBlinking()) << "the font phase travels";
    EXPECT_EQ(copy.currentFillBrush(), copy.fillBrush());
    EXPECT_FALSE(copy.colorTheme());
    EXPECT_TRUE(copy.hasPrimitiveStyle());
    EXPECT_EQ(copy._widgetStreamExport(), source._widgetStreamExport());
    for (const char *name : {"HDesignerWidget", "KColorThemeObjectBase", KColorThemeObject_iid})
        EXPECT_TRUE(copy.qt_metacast(name)) << name;
    // The widget stream starts the blink timers; the compile record does not.
    HDesignerWidget compiled;
    compiled._compileStreamImport(source._widgetStreamExport());
    QTest::qWait(350);
    // Waited for: a wait that a busy machine overran by a tick more shows
    // the fill as it began.
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.currentFillBrush() != copy.fillBrush(); }, 2000))
        << "the fill timer runs";
    EXPECT_EQ(compiled.currentFillBrush(), compiled.fillBrush()) << "no timer runs";
}
