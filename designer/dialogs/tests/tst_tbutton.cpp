// The styled push button: its style sheet per border kind, its painting and
// the actions its clicks pass on.
#include "tbutton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each role has a colour of its own, so a swapped text, border or background colour shows up in
// the sheet. The gradient is a list of colours separated by commas, first stop first.
Style sampleStyle(bool gradient, const QString &colours = QStringLiteral("#ff0000,#0000ff"))
{
    Style style;
    style.setBorderColor(QColor(0x11, 0x22, 0x33));
    style.setTextColor(QColor(0x44, 0x55, 0x66));
    style.setBackgroundColor(QColor(0x77, 0x88, 0x99));
    style.setIsGradient(gradient);
    style.setGradient(colours);
    return style;
}

BorderType borderOf(BorderType::BorderInfo kind)
{
    BorderType type;
    type.setBorderInfo(kind);
    return type;
}

KAction someAction(const QString &name)
{
    // The setting is a map inside a map: the outer key selects the action, the inner one its
    // property. Only the name differs between the actions of these tests, which is enough to tell
    // which one a signal carried.
    KACTION_PACKDATA setting;
    setting[QStringLiteral("@KActionService:screen:open:0")][QStringLiteral("name")] = name;
    return KAction(setting);
}

} // namespace

TEST(TButton, StartsWithItsNameAndNoStyleSheet)
{
    TButton button;
    EXPECT_EQ(button.text(), QStringLiteral("TButton"));
    // The sheet is empty until a style or a border type is set, although the border kind already
    // reads as NoBorder.
    EXPECT_TRUE(button.styleSheet().isEmpty());
    EXPECT_EQ(button.getBorderType().getBorderInfo(), BorderType::NoBorder);
    EXPECT_EQ(button.property("styles").value<Style>(), Style());
    EXPECT_TRUE(button.getClickedAction().isNone());
}

// Text #445566, border #112233, background #778899, gradient red to blue.
TEST(TButton, BuildsTheStyleSheetOfEachBorderKind)
{
    struct Case
    {
        BorderType::BorderInfo kind;
        bool gradient;
        // The whole sheet is compared character by character, so each space and semicolon counts,
        // including the places where the kinds differ in spacing.
        const char *sheet;
    };
    // With a gradient, the kinds that draw a background swap the two stops while pressed: red to
    // blue becomes blue to red. Without one, NoBorder and the outlined kinds turn to the plain
    // #f6f7fa when pressed, and RaisedBase to a fixed grey gradient. Invisible and Round have the
    // same sheet either way. Invisible has no pressed rule, and Round names no background for its
    // normal state.
    const Case cases[] = {
        {BorderType::NoBorder, true,
         "QPushButton {color: #445566; border: 0px; background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,"
         "stop: 0 #ff0000, stop: 1 #0000ff);} QPushButton:pressed {color: #445566; border: 0px; background-color: "
         "qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,stop: 0 #0000ff, stop: 1 #ff0000);}"},
        {BorderType::NoBorder, false,
         "QPushButton {color: #445566; border: 0px; background:#778899;} QPushButton:pressed {color: #445566; "
         "border: 0px; background-color: #f6f7fa;}"},
        {BorderType::RaisedBase, true,
         "QPushButton {color: #445566;border:6px double #112233;border-left-color: qlineargradient(x1: 0, y1: 0, "
         "x2: 0, y2: 1,stop: 0 #ffffdd, stop: 1 #dddddd);border-top-color: qlineargradient(x1: 0, y1: 0, x2: 0, "
         "y2: 1,stop: 0 #ffffdd, stop: 1 #dddddd);background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,"
         "stop: 0 #ff0000, stop: 1 #0000ff);}QPushButton:pressed {background-color: qlineargradient(x1: 0, y1: 0, "
         "x2: 1, y2: 1,stop: 0 #0000ff, stop: 1 #ff0000);}QPushButton:flat {border: none; /* no border for a "
         "flat push button */}QPushButton:default {border-color: navy; /* make the default button prominent */}"},
        {BorderType::RaisedBase, false,
         "QPushButton {color: #445566;border:6px double #112233;border-left-color: gray;border-top-color: gray;"
         "background-color: #778899;}QPushButton:pressed {background-color: qlineargradient(x1: 0, y1: 0, x2: 0, "
         "y2: 1,stop: 0 #dadbde, stop: 1 #f6f7fa);}QPushButton:flat {border: none; /* no border for a flat push "
         "button */}QPushButton:default {border-color: navy; /* make the default button prominent */}"},
        {BorderType::Outlined_1, true,
         "QPushButton {color: #445566; border: 1px outset #112233; background-color: qlineargradient(x1: 0, y1: 0, "
         "x2: 1, y2: 1,stop: 0 #ff0000, stop: 1 #0000ff);} QPushButton:pressed {color: #445566; border: 1px "
         "outset #112233; background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,stop: 0 #0000ff, stop: 1 "
         "#ff0000);}"},
        {BorderType::Outlined_1, false,
         "QPushButton {color: #445566;border: 1px outset #112233; background:#778899;} QPushButton:pressed "
         "{color: #445566; border: 1px outset #112233; background-color: #f6f7fa;}"},
        {BorderType::Outlined_2, true,
         "QPushButton {color: #445566; border: 3px outset #112233; background-color: qlineargradient(x1: 0, y1: 0, "
         "x2: 1, y2: 1,stop: 0 #ff0000, stop: 1 #0000ff);} QPushButton:pressed {color: #445566; border: 3px "
         "outset #112233; background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,stop: 0 #0000ff, stop: 1 "
         "#ff0000);}"},
        {BorderType::Outlined_2, false,
         "QPushButton {color: #445566;border: 3px outset #112233; background:#778899;} QPushButton:pressed "
         "{color: #445566; border: 3px outset #112233; background-color: #f6f7fa;}"},
        {BorderType::Invisible, true, "QPushButton {color: #445566; border: 0px}"},
        {BorderType::Invisible, false, "QPushButton {color: #445566; border: 0px}"},
        {BorderType::Round, true,
         "QPushButton {color:#445566;border:0px ;} QPushButton:pressed {background-color: qlineargradient(x1: 0, "
         "y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa);}"},
        {BorderType::Round, false,
         "QPushButton {color:#445566;border:0px ;} QPushButton:pressed {background-color: qlineargradient(x1: 0, "
         "y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa);}"},
    };
    for (const Case &c : cases) {
        TButton button;
        // The style is set first and the border type second, so the final sheet has to combine
        // both. The next test sets them the other way round.
        button.setStyles(sampleStyle(c.gradient));
        button.setBorderType(borderOf(c.kind));
        EXPECT_EQ(button.styleSheet(), QLatin1String(c.sheet)) << c.kind << " gradient " << c.gradient;
    }
}

TEST(TButton, OneGradientColourStandsAtBothStopsAndNoneLeavesThemEmpty)
{
    TButton button;
    button.setBorderType(borderOf(BorderType::Outlined_1));
    // A single colour fills both stops, so the gradient is valid but looks plain.
    button.setStyles(sampleStyle(true, QStringLiteral("#00ff00")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("stop: 0 #00ff00, stop: 1 #00ff00);}")))
        << qPrintable(button.styleSheet());
    button.setStyles(sampleStyle(true, QString()));
    // Without colours both stops stay blank. The count is 2 because the normal rule and the
    // pressed rule each contain the gradient once.
    EXPECT_EQ(button.styleSheet().count(QStringLiteral("stop: 0 , stop: 1 )")), 2) << qPrintable(button.styleSheet());
}

TEST(TButton, AnUnknownBorderKindKeepsTheSheet)
{
    TButton button;
    button.setBorderType(borderOf(BorderType::Invisible));
    // This is the sheet of the Invisible kind, which the later calls must leave as it is.
    const QString before = button.styleSheet();
    button.setBorderType(borderOf(BorderType::BorderInfo(9)));
    EXPECT_EQ(button.styleSheet(), before);
    // The kind is still the unknown one, so a new style does not rebuild the sheet either. The
    // style is stored all the same, and getStyles returns it.
    button.setStyles(sampleStyle(false));
    EXPECT_EQ(button.styleSheet(), before);
    EXPECT_EQ(button.getStyles(), sampleStyle(false));
}

TEST(TButton, PassesOnEachActionOncePerClickOrToggle)
{
    TButton button;
    button.resize(80, 30);
    // Only a checkable button sends toggled.
    button.setCheckable(true);
    QSignalSpy clicked(&button, &TButton::clickedAction);
    QSignalSpy pressed(&button, &TButton::pressedAction);
    QSignalSpy released(&button, &TButton::releasedAction);
    QSignalSpy toggled(&button, &TButton::toggledAction);

    // No action is set yet, so nothing is passed on, though the click itself works: it leaves the
    // button checked. The two clicks below then toggle it once in each direction.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count() + pressed.count() + released.count() + toggled.count(), 0);

    const KAction click = someAction(QStringLiteral("click"));
    // Each signal has its own action, so all four must be set before any of them can be counted.
    button.setClickedAction(click);
    button.setPressedAction(someAction(QStringLiteral("press")));
    button.setReleasedAction(someAction(QStringLiteral("release")));
    button.setToggledAction(someAction(QStringLiteral("toggle")));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 2);
    // The signal carries the action's setting, not the KAction itself, so a receiver has to build
    // an action from it.
    EXPECT_EQ(clicked.first().first().value<KACTION_PACKDATA>(), click.getSetting());
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(released.count(), 2);
    // Toggled on and off again: both directions pass the action on.
    EXPECT_EQ(toggled.count(), 2);
    // The name in the setting shows that toggledAction sent its own action and not one of the
    // other three.
    EXPECT_EQ(toggled.last().first().value<KACTION_PACKDATA>(), someAction(QStringLiteral("toggle")).getSetting());
}

TEST(TButton, ARoundButtonIsAnEllipseUnderItsText)
{
    TButton button;
    button.resize(120, 60);
    Style style = sampleStyle(false);
    style.setBackgroundColor(QColor(0, 200, 0));
    style.setTextColor(QColor(200, 0, 0));
    button.setStyles(style);
    button.setBorderType(borderOf(BorderType::Round));
    button.setText(QStringLiteral("MMMM"));
    // Grabbing paints the button into a pixmap, so it does not have to be shown first.
    const QImage image = button.grab().toImage();
    // The ellipse has its centre near (60, 30) and half axes of about 60 and 30. The first two
    // points lie inside it and away from the text. At (2, 2) the sum (58/60)² + (28/30)² is about
    // 1.8, which is more than 1 and so outside, and (117, 57) is outside too; the background
    // colour must not reach those corners.
    EXPECT_EQ(image.pixelColor(60, 6), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(20, 30), QColor(0, 200, 0));
    EXPECT_NE(image.pixelColor(2, 2), QColor(0, 200, 0));
    EXPECT_NE(image.pixelColor(117, 57), QColor(0, 200, 0));
    // Counts the red pixels in the middle, where the text stands on green. Each true comparison
    // adds 1. The limits are loose because smoothed glyph edges mix the two colours, and the exact
    // number depends on the font.
    int textPixels = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 30; x < 90; ++x)
            textPixels += image.pixelColor(x, y).red() > 150 && image.pixelColor(x, y).green() < 100;
    EXPECT_GT(textPixels, 20);

    // The border type stays Round; only the style changes, and the next grab has to show the new
    // colours.
    style.setIsGradient(true);
    style.setGradient(QStringLiteral("#ff0000,#0000ff"));
    button.setStyles(style);
    const QImage gradient = button.grab().toImage();
    // Red at the top left of the ellipse, blue at the bottom right.
    EXPECT_GT(gradient.pixelColor(25, 12).red(), gradient.pixelColor(25, 12).blue());
    // Both points lie inside the ellipse, opposite each other about its centre. Comparing red with
    // blue avoids relying on the exact shade at either point.
    EXPECT_GT(gradient.pixelColor(95, 48).blue(), gradient.pixelColor(95, 48).red());
}
