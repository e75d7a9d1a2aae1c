// The glossy widgets of the setup program, painted offscreen and read at
// chosen pixels.
#include "clock.h"
#include "widgets/lineeditwithkeypad.h"
#include "widgets/radiobutton.h"
#include "widgets/settingsbutton.h"
#include "widgets/stackwidgetpage.h"
#include "widgets/startingapplicationaniationbutton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// grab() runs the widget's own painting into a pixmap, so the widget need not be shown first.
// RGB32 has no transparency: each pixel reads as opaque and can be compared directly with a qRgb()
// value.
QImage painted(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether any pixel of the image has the colour, give or take `slack`.
bool holdsColour(const QImage &image, const QColor &colour, int slack = 8)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The comparison is strict, so a slack of 8 accepts differences up to 7 in each
            // channel, and a slack of 1 accepts the exact colour alone.
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < slack && qAbs(c.green() - colour.green()) < slack
                && qAbs(c.blue() - colour.blue()) < slack)
                return true;
        }
    }
    return false;
}

TEST(CountDownButton, CountsFiveToZeroInItsColoursAndSignalsOnceATickAfterZero)
{
    // The button is not given this clock but counts by it, so advance() moves the count without
    // real waiting. Keep it declared ahead of the button, so that it is there when the button is
    // made and outlives it.
    SteppedClock clock;
    StartingApplicationAniationButton button;
    QSignalSpy zero(&button, &StartingApplicationAniationButton::countDownToZero);
    button.resize(300, 300);
    button.show();
    // Indexed by the count: colours[0] is red for 0 and colours[4] is blue for 4. There is no
    // entry for 5, so the check on the count below also keeps the index inside the array.
    const QColor colours[] = {Qt::red, Qt::magenta, Qt::yellow, Qt::green, Qt::blue};
    for (int count = 5; count >= 0; --count) {
        EXPECT_EQ(button.count(), count);
        if (count < 5) {
            EXPECT_TRUE(holdsColour(painted(button), colours[count])) << count;
        }
        // Six ticks in all: five take the count from 5 to 0, and the sixth, with 0 already
        // painted, brings the signal.
        clock.advance(StartingApplicationAniationButton::TickMs);
    }
    EXPECT_EQ(zero.count(), 1);
    // Ten further ticks add no signal, so the count-down neither restarts nor repeats its end.
    clock.advance(10 * StartingApplicationAniationButton::TickMs);
    EXPECT_EQ(zero.count(), 1);
}

TEST(CountDownButton, AReleaseSignalsAClickAndStopsTheCountDown)
{
    SteppedClock clock;
    StartingApplicationAniationButton button;
    QSignalSpy zero(&button, &StartingApplicationAniationButton::countDownToZero);
    QSignalSpy clicked(&button, &StartingApplicationAniationButton::buttonClicked);
    button.resize(200, 200);
    button.show();
    // Two seconds take the count from 5 to 3. The ten seconds after the click would be enough to
    // reach zero, so a count still at 3 shows that the click stopped it.
    clock.advance(2000);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    clock.advance(10000);
    EXPECT_EQ(zero.count(), 0);
    EXPECT_EQ(button.count(), 3);
}

TEST(SettingsButton, PressedItIsPlainBlackAndWithoutPressesItNeitherChangesNorSignals)
{
    SettingsButton button("Ethernet", 24);
    EXPECT_EQ(button.fontPixelSize(), 24);
    EXPECT_EQ(button.font().pixelSize(), 24);
    button.resize(200, 60);
    const QImage idle = painted(button);
    // The gloss lights the upper half; pressed, the corner stays black.
    EXPECT_GT(qGray(idle.pixel(100, 3)), 200);
    button.setPressed(true);
    EXPECT_EQ(painted(button).pixel(100, 3), qRgb(0, 0, 0));
    button.setPressed(false);

    QSignalSpy clicked(&button, &SettingsButton::buttonClicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button.setPressEnabled(false);
    // Press and release are sent apart so that the pressed state can be read in between. The spy
    // still holds the earlier click, so a count of 1 means that nothing new was signalled.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isPressed());
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(SettingsButton, TheHomeKeyAndDisabledButtonsHaveGreyTextAndNoHighlight)
{
    const struct
    {
        const char *text;
        bool enabled;
        // Whether the caption is white. "Home Key" is grey though its button is enabled, so the
        // text itself decides the look as well as the enabled state.
        bool lit;
    } cases[] = {{"Ethernet", true, true}, {"Home Key", true, false}, {"Ethernet", false, false}};
    for (const auto &c : cases) {
        SettingsButton button(c.text, 28);
        button.setEnabled(c.enabled);
        button.resize(240, 60);
        const QImage image = painted(button);
        EXPECT_EQ(holdsColour(image, Qt::white), c.lit) << c.text << c.enabled;
        // Qt's grey (#a0a0a4) exactly, which the neutral gloss never gives.
        EXPECT_EQ(holdsColour(image, Qt::gray, 1), !c.lit) << c.text << c.enabled;
    }
}

TEST(StackWidgetPage, EachDrawingTypeHasItsLookAndAnUnknownOnePaintsNothing)
{
    StackWidgetPage page;
    page.resize(400, 300);
    page.setAutoFillBackground(false);
    // No drawing type has been set yet, so this is the look a new page starts with.
    const QImage linear = painted(page);
    // Gloss on the upper half, black in the middle.
    EXPECT_GT(qGray(linear.pixel(200, 10)), qGray(linear.pixel(200, 160)) + 50);

    page.setDrawingType(StackWidgetPage::RadialGlossBackground);
    const QImage radial = painted(page);
    // A glow around the centre, fading outwards.
    EXPECT_GT(qGray(radial.pixel(200, 150)), qGray(radial.pixel(30, 150)) + 50);

    // The cast makes a value outside the looks tested above. The first look is black in the
    // middle, so finding no black shows that the page does not fall back to it.
    page.setDrawingType(static_cast<StackWidgetPage::BackgroundDrawingType>(3));
    const QImage none = painted(page);
    EXPECT_FALSE(holdsColour(none, Qt::black));
}

TEST(LineEditWithKeyPad, StartsAtTheLoopbackAddressInABold24PixelFont)
{
    LineEditWithKeyPad empty;
    EXPECT_EQ(empty.text(), "127.0.0.1");
    EXPECT_EQ(empty.font().pixelSize(), 24);
    EXPECT_TRUE(empty.font().bold());
    EXPECT_EQ(LineEditWithKeyPad("255.255.255.0").text(), "255.255.255.0");
}

TEST(RadioButton, CheckedItShowsAWhiteSquareWithAGreenDotElseAGreySquare)
{
    RadioButton button("DHCP");
    button.resize(160, 40);
    const QImage unchecked = painted(button);
    // The dot is a gradient, so its green is looked for with a wide slack of 40, while the flat
    // grey and white of the square must match exactly.
    EXPECT_FALSE(holdsColour(unchecked, Qt::green, 40));
    EXPECT_TRUE(holdsColour(unchecked, Qt::gray, 1));
    // Painting the unchecked button leaves the gradient as default-constructed; it is made once
    // the button is painted checked.
    EXPECT_EQ(button.indicatorRadialGradient(), QRadialGradient());

    button.setChecked(true);
    const QImage checked = painted(button);
    EXPECT_TRUE(holdsColour(checked, Qt::green, 40));
    EXPECT_TRUE(holdsColour(checked, Qt::white, 1));
    EXPECT_FALSE(holdsColour(checked, Qt::gray, 1));
    // The glow, once made, stays where it was when the button grows.
    const QRadialGradient glow = button.indicatorRadialGradient();
    EXPECT_NE(glow, QRadialGradient());
    button.resize(300, 80);
    // The image is dropped on purpose: the call is there to run the painting at the new size,
    // which is when a changed gradient would appear.
    painted(button);
    EXPECT_EQ(button.indicatorRadialGradient(), glow);
}

} // namespace
