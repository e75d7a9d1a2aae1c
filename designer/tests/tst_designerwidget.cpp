/*
 * Exercises the form's screen widget from four sides: saving its style to a string property and
 * reading it back, blinking by timer, painting, and looking up the colour theme. The widgets come
 * from newScreen, which ties them to the fixture's open form. Grid, decoration and theme name are
 * set on that form's extras and not on the widget, so they have to be in place before the widget
 * is grabbed or asked. Painting is judged by single pixels of a grabbed image, at positions worked
 * out from the frame rectangle.
 */
#include "decorationinterface.h"
#include "designertesting.h"
#include "kcolormanagement.h"
#include "kdesignerwidget.h"
#include "kformwindowextras.h"
#include "kstandardcolortheme.h"
#include "waituntil.h"

#include <QImage>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

KBrush colourBrush(const QColor &colour)
{
    KBrush brush;
    brush.setKColor(KColor(colour));
    return brush;
}

KPen colourPen(const QColor &colour, int width)
{
    KPen pen;
    pen.setQPen(QPen(colour, width));
    return pen;
}

// Logs the widget and rectangle of each paint call and draws nothing, so it leaves the grabbed
// image alone.
class RecordingDecoration : public DecorationInterface
{
public:
    void paint(QPainter *, QWidget *widget, const QRect &rect) override
    {
        widgets.append(widget);
        rects.append(rect);
    }
    QList<QWidget *> widgets;
    QList<QRect> rects;
};

class DesignerFormWidget : public ::testing::Test
{
protected:
    // A screen of the open form, shown on its own at 900 by 600.
    std::unique_ptr<KDesignerWidget> newScreen(bool mainContainer = true)
    {
        // Without a parent widget the unique_ptr is the sole owner. Passing false for
        // mainContainer gives a container page, which neither blinks nor draws a grid.
        auto widget = std::make_unique<KDesignerWidget>(designer.form(), nullptr, mainContainer);
        widget->resize(900, 600);
        return widget;
    }

    KFormWindowExtras *extras() const { return KFormWindowExtras::of(designer.form()); }

    DesignerTesting designer;
};

} // namespace

TEST_F(DesignerFormWidget, StreamBringsBackAllFourteenFieldsAndStartsTheTimersThatAreSet)
{
    auto source = newScreen();
    // Each pen and brush gets its own colour, and each pen its own width from 2 to 5, so two
    // fields swapped in the stream would show up in the comparisons.
    source->setLinePen(colourPen(Qt::red, 2));
    source->setFontPen(colourPen(Qt::green, 3));
    source->setFillBrush(colourBrush(Qt::blue));
    source->setLinePenBlink(colourPen(Qt::cyan, 4));
    source->setFontPenBlink(colourPen(Qt::magenta, 5));
    source->setFillBrushBlink(colourBrush(Qt::yellow));
    // Zero means no blinking. Among the other two times, this is the one whose timer must stay off
    // in the target.
    source->setLineBlinkTime(0);
    source->setFontBlinkTime(700);
    source->setFillBlinkTime(300);
    source->enableColorTheme(false);
    source->setPrimitive(false);
    // The whole style is read as one text through this property; writing the same property on
    // another widget applies it.
    const QString text = source->property("__zqeditor_p_widget_stream").toString();
    ASSERT_FALSE(text.isEmpty());

    auto target = newScreen();
    target->setProperty("__zqeditor_p_widget_stream", text);
    EXPECT_EQ(target->linePen(), source->linePen());
    EXPECT_EQ(target->fontPen(), source->fontPen());
    EXPECT_EQ(target->fillBrush(), source->fillBrush());
    EXPECT_EQ(target->linePenBlink(), source->linePenBlink());
    EXPECT_EQ(target->fontPenBlink(), source->fontPenBlink());
    EXPECT_EQ(target->fillBrushBlink(), source->fillBrushBlink());
    EXPECT_EQ(target->lineBlinkTime(), 0);
    EXPECT_EQ(target->fontBlinkTime(), 700);
    EXPECT_EQ(target->fillBlinkTime(), 300);
    EXPECT_FALSE(target->colorTheme());
    EXPECT_FALSE(target->hasPrimitiveStyle());
    // Restoring must start the timers as well as store the times: 300 and 700 run, 0 does not.
    EXPECT_TRUE(target->fillTimerRunning());
    EXPECT_TRUE(target->fontTimerRunning());
    EXPECT_FALSE(target->lineTimerRunning());
    // Reading the restored widget gives the identical text, so saving and loading repeatedly does
    // not alter the data.
    EXPECT_EQ(target->property("__zqeditor_p_widget_stream").toString(), text);
}

TEST_F(DesignerFormWidget, ScreenFillBlinksAndStopsInTheNormalPhase)
{
    auto screen = newScreen();
    screen->setFillBrush(colourBrush(Qt::red));
    screen->setFillBrushBlink(colourBrush(Qt::blue));
    screen->setFillBlinkTime(20);
    ASSERT_TRUE(waitUntil([&] { return screen->currentFillBrush() == screen->fillBrushBlink(); }, 2000));
    ASSERT_TRUE(waitUntil([&] { return screen->currentFillBrush() == screen->fillBrush(); }, 2000));
    // The third wait catches the screen in its blink phase again. Stopping there is the case that
    // matters, since a timer merely switched off would leave the blue brush showing.
    ASSERT_TRUE(waitUntil([&] { return screen->currentFillBrush() == screen->fillBrushBlink(); }, 2000));
    screen->setFillBlinkTime(0);
    EXPECT_FALSE(screen->fillTimerRunning());
    EXPECT_EQ(screen->currentFillBrush(), screen->fillBrush());
}

TEST_F(DesignerFormWidget, ContainerPageKeepsItsBlinkSettingsButNeverBlinks)
{
    auto page = newScreen(false);
    page->setFillBrush(colourBrush(Qt::red));
    page->setFillBrushBlink(colourBrush(Qt::blue));
    page->setFillBlinkTime(20);
    // The time is kept although it has no effect here, so it is not lost from the page's settings.
    EXPECT_EQ(page->fillBlinkTime(), 20);
    // Gives a timer that was started by mistake the time to fire and change the brush before the
    // checks.
    QTest::qWait(120);
    EXPECT_EQ(page->currentFillBrush(), page->fillBrush());
    EXPECT_FALSE(page->fillTimerRunning());
}

TEST_F(DesignerFormWidget, PaintsFillGridOutlineAndShadowOfTheFrame)
{
    KDesignGrid grid;
    grid.colour = Qt::green;
    extras()->setGrid(grid);
    auto screen = newScreen();
    screen->setFillBrush(colourBrush(Qt::red));
    // The frame covers x 20 to 819 and y 20 to 499, because 20 + 800 - 1 = 819 and 20 + 480 - 1 =
    // 499. The outline therefore lies at 19 on the top left and at 820 and 500 on the bottom
    // right, and the shadow reaches ten pixels further, to 830 and 510.
    screen->setFrame(QRect(20, 20, 800, 480));
    const QImage image = screen->grab().toImage();

    EXPECT_EQ(QColor(image.pixel(405, 305)), QColor(Qt::red));       // the themed fill
    EXPECT_EQ(QColor(image.pixel(400, 300)), QColor(Qt::green));     // a grid point
    EXPECT_NE(QColor(image.pixel(10, 10)), QColor(Qt::green));       // no grid outside the frame
    EXPECT_EQ(QColor(image.pixel(19, 19)), QColor(Qt::black));       // the outline, one pixel out
    EXPECT_EQ(QColor(image.pixel(820, 500)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(830, 510)), QColor(Qt::gray));      // the shadow's far corner
    EXPECT_EQ(QColor(image.pixel(825, 31)), QColor(Qt::gray));       // right band starts 11 down
    // One pixel above the start of the right band, and below it one pixel beyond the far corner:
    // these two pin the edges of the shadow.
    EXPECT_NE(QColor(image.pixel(825, 30)), QColor(Qt::gray));
    EXPECT_NE(QColor(image.pixel(831, 511)), QColor(Qt::gray));
}

TEST_F(DesignerFormWidget, WithoutFillBrushOrFrameShowsThePaletteAndNoOutline)
{
    KDesignGrid grid;
    // The grid has to be off, or its points could cover the background at the places probed below.
    grid.visible = false;
    extras()->setGrid(grid);
    auto screen = newScreen();
    const QImage image = screen->grab().toImage();
    const QColor background = screen->palette().color(screen->backgroundRole());
    // (19, 19) and (830, 510) are where the outline corner and the shadow corner lie when the
    // frame of the painting test is set.
    for (const QPoint &point : {QPoint(0, 0), QPoint(19, 19), QPoint(450, 300), QPoint(830, 510)})
        EXPECT_EQ(QColor(image.pixel(point)), background) << point.x() << "," << point.y();
}

TEST_F(DesignerFormWidget, HiddenGridIsNotDrawnAndAPageNeverDrawsOne)
{
    KDesignGrid grid;
    grid.colour = Qt::green;
    extras()->setGrid(grid);
    auto page = newScreen(false);
    // The same pixel is a green grid point on a main container, so the page differs by its kind
    // alone while the grid is visible.
    EXPECT_NE(QColor(page->grab().toImage().pixel(400, 300)), QColor(Qt::green));
    grid.visible = false;
    extras()->setGrid(grid);
    auto screen = newScreen();
    EXPECT_NE(QColor(screen->grab().toImage().pixel(400, 300)), QColor(Qt::green));
    EXPECT_FALSE(extras()->grid().visible);
}

TEST_F(DesignerFormWidget, LetsTheFormsDecorationPaintInItsRectangle)
{
    RecordingDecoration decoration;
    extras()->setDecoration(&decoration);
    extras()->setDecorationRect(QRect(0, 0, 800, 30));
    auto screen = newScreen();
    screen->grab();
    // Grabbing may paint more than once, so the test asks for at least one call and looks at the
    // last.
    ASSERT_FALSE(decoration.widgets.isEmpty());
    EXPECT_EQ(decoration.widgets.last(), screen.get());
    EXPECT_EQ(decoration.rects.last(), QRect(0, 0, 800, 30));

    // Also ends the form's use of the decoration before this local object goes out of scope.
    extras()->setDecoration(nullptr);
    decoration.widgets.clear();
    screen->grab();
    EXPECT_TRUE(decoration.widgets.isEmpty());
}

TEST_F(DesignerFormWidget, TakesTheThemeTheFormNamesElseTheDefault)
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    auto screen = newScreen();
    extras()->setColorThemeName(QStringLiteral("no such theme"));
    // An unknown name falls back to the default theme and does not give null.
    EXPECT_EQ(screen->defaultColorTheme(), management->getDefaultColorTheme());
    const QList<KStandardColorTheme *> themes = management->getColorThemes();
    ASSERT_FALSE(themes.isEmpty());
    KStandardColorTheme *last = themes.last();
    extras()->setColorThemeName(last->getName());
    // The comparison is by pointer: the widget must return the manager's own theme object, not an
    // equal copy.
    EXPECT_EQ(screen->defaultColorTheme(), last);
}

TEST_F(DesignerFormWidget, ADamagedStreamLeavesTheWidgetAsItWas)
{
    auto source = newScreen();
    source->setFillBrush(colourBrush(Qt::blue));
    source->setFillBlinkTime(300);
    const QString text = source->property("__zqeditor_p_widget_stream").toString();

    auto target = newScreen();
    target->setFillBrush(colourBrush(Qt::red));
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    // Three kinds of damage: valid Base64 of a stream cut in half, text without a single Base64
    // character, and a null string.
    for (const QString &damaged : {QString::fromLatin1(bytes.left(bytes.size() / 2).toBase64()), QStringLiteral("!!"),
                                   QString()}) {
        target->setProperty("__zqeditor_p_widget_stream", damaged);
        // A stream is applied whole or not at all. With the cut one, a reader that set fields as
        // it went could leave the blue brush or the time of 300 behind.
        EXPECT_EQ(target->fillBrush(), colourBrush(Qt::red));
        EXPECT_EQ(target->fillBlinkTime(), 0);
        EXPECT_FALSE(target->fillTimerRunning());
    }
}
