// Quick styles, their preview blocks and the quick-style panel, offscreen.
#include "alabel.h"
#include "imagetesting.h"
#include "kcolormanagement.h"
#include "kgradient.h"
#include "kquickstylepanel.h"
#include "kstandardcolortheme.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Keeps background, border, width and font colour fixed, so that two results can differ in theme
// index and shadow alone.
KQuickStyleData plainStyle(int themeIndex, bool shadow)
{
    return KQuickStyleData(KColor(12), KColor(16), 3, KColor(QColor(Qt::white)), themeIndex, shadow);
}

KQuickStyleData gradientStyle()
{
    // The gradient is a local whose address goes to the constructor, and the style returned from
    // here is used after the local is gone.
    KLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, KColor(6).lighter(180));
    gradient.setColorAt(1, KColor(6).lighter(140));
    return KQuickStyleData(&gradient, KColor(6), 1, KColor(QColor(Qt::black)), 0, false);
}

// Theme 0 without shadow equals theme 7 with shadow because the colours and the border match. A
// copied gradient style equals its source, while a second call of gradientStyle() with the same
// stops does not.
TEST(QuickStyleData, LooksDecideEqualityNotThemeOrShadow)
{
    EXPECT_EQ(plainStyle(0, false), plainStyle(7, true));
    EXPECT_FALSE(plainStyle(0, false) != plainStyle(7, true));

    const KQuickStyleData gradient = gradientStyle();
    const KQuickStyleData copy = gradient;
    EXPECT_EQ(copy, gradient);
    // Each separately built gradient brush holds a gradient of its own.
    EXPECT_NE(gradientStyle(), gradient);

    struct Case { const char *what; KQuickStyleData other; };
    // Starts from the reference style and changes the font colour through the setter, so this case
    // differs from it in that one value.
    KQuickStyleData font = plainStyle(0, false);
    font.setFontColor(KColor(QColor(Qt::black)));
    const Case different[] = {
        {"background", KQuickStyleData(KColor(18), KColor(16), 3, KColor(QColor(Qt::white)), 0, false)},
        {"border colour", KQuickStyleData(KColor(12), KColor(17), 3, KColor(QColor(Qt::white)), 0, false)},
        {"border width", KQuickStyleData(KColor(12), KColor(16), 5, KColor(QColor(Qt::white)), 0, false)},
        {"font colour", font},
    };
    // Both operators are asked for each case, since a class can define them separately and they
    // must not contradict each other.
    for (const Case &c : different) {
        EXPECT_NE(c.other, plainStyle(0, false)) << c.what;
        EXPECT_FALSE(c.other == plainStyle(0, false)) << c.what;
    }
}

TEST(QuickStyleData, TheBorderIsASolidPenOfTheWidthPaintedWithTheColour)
{
    const KQuickStyleData style = plainStyle(0, false);
    EXPECT_EQ(style.borderPen().pen().width(), 3);
    EXPECT_EQ(style.borderPen().pen().style(), Qt::SolidLine);
    EXPECT_EQ(style.borderPen().brush().type(), int(KBrush::ColorType));
    EXPECT_EQ(style.borderPen().brush().color(), KColor(16));
    EXPECT_EQ(style.backgroundBrush().color(), KColor(12));

    // The short constructor takes just the theme index and the shadow flag. The look stays unset:
    // no brush and a null font colour, which callers can test for.
    const KQuickStyleData empty(3, true);
    EXPECT_TRUE(empty.backgroundBrush().isNoBrush());
    EXPECT_TRUE(empty.fontColor().isNull());
    EXPECT_TRUE(empty.shadow());
    EXPECT_EQ(empty.themeIndex(), 3);
}

TEST(ALabel, AColourBlockPutsTheColourInItsStyleSheet)
{
    ALabel block;
    block.setPaletteColor(KColor(5), QColor(0, 128, 255));
    // The style sheet is compared as exact text, so spacing and order count. The colour is written
    // in hex: 0, 128, 255 becomes #0080ff.
    EXPECT_EQ(block.styleSheet(), QStringLiteral("QLabel {background: #0080ff;} "
                                                 "QLabel:hover {border: 2px outset rgb(249, 173, 111);}"));
    EXPECT_EQ(block.mode(), int(ALabel::ColorBlock));
    EXPECT_EQ(block.getKColor(), KColor(5));
    EXPECT_EQ(block.getColor(), QColor(0, 128, 255));

    // The signal is overloaded, so qOverload has to name the KColor form or the member pointer
    // would be ambiguous.
    QSignalSpy entered(&block, qOverload<KColor>(&ALabel::enterBlock));
    QSignalSpy pressed(&block, qOverload<KColor>(&ALabel::pressBlock));
    QEvent enter(QEvent::Enter);
    // sendEvent calls the handler before it returns, so the spies can be read without running an
    // event loop.
    QApplication::sendEvent(&block, &enter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&block, &press);
    ASSERT_EQ(entered.count(), 1);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().first().value<KColor>(), KColor(5));
    EXPECT_TRUE(block.isPressed());
}

// A rectangle at 5 with size 29 covers the pixels 5 to 33 in both directions. The drawn part
// samples 8 and 31 inside that range and 3 and 36 outside it.
TEST(ALabel, TheMiniatureOfABlockOf40SitsAt5And5Sized29)
{
    EXPECT_EQ(ALabel::miniatureRect(QSize(40, 40), 5, 5), QRect(5, 5, 29, 29));

    // Drawn: the fill of the style covers the miniature and stops before its frame.
    ALabel block;
    block.setFixedSize(40, 40);
    const KQuickStyleData style(KColor(QColor(Qt::green)), KColor(QColor(Qt::blue)), 1, KColor(QColor(Qt::red)), 0,
                                false);
    block.setKQuickStyle(style);
    // The block is put into the pressed state directly, without a mouse event, before it is drawn.
    block.setPress(true);
    QImage image(40, 40, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so it is filled first. White also
    // differs from the green that the checks look for.
    image.fill(Qt::white);
    block.render(&image);
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(31, 31), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(3, 20), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(36, 20), QColor(Qt::green));
}

// The inner frame of a pressed quick-style block, blended at the block's edge.
bool yellowFrameAt(const QImage &image, int x, int y)
{
    // Limits are used instead of one exact colour because the frame is blended with what lies
    // below. White fails on its blue of 255, and pure green fails on its red of 0.
    const QColor c = image.pixelColor(x, y);
    return c.red() > 200 && c.green() > 200 && c.blue() < 170;
}

// Counts exact matches only, so pixels blended at an edge are left out. The comparison adds 1 for
// a match and 0 otherwise.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// A block that got a colour first shows the miniature only while hovered or
// pressed; a pressed one keeps its frame after the pointer leaves.
TEST(ALabel, PressedAndHoveredQuickStyleBlocksShowTheMiniature)
{
    ALabel block;
    block.setFixedSize(40, 40);
    block.setPaletteColor(KColor(), QColor(Qt::yellow));
    block.setKQuickStyle(KQuickStyleData(KColor(QColor(Qt::green)), KColor(QColor(Qt::blue)), 1,
                                         KColor(QColor(Qt::red)), 0, false));
    renderedOver(block);  // the plain state takes the colour's palette
    EXPECT_EQ(pixelsOf(renderedOver(block), Qt::green), 0);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&block, &enter);
    EXPECT_TRUE(block.isHovered());
    // A 29 by 29 miniature has 841 pixels. Asking for more than 400 proves a large green area
    // while leaving room for the border and whatever else is drawn over the fill.
    EXPECT_GT(pixelsOf(renderedOver(block), Qt::green), 400);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&block, &press);
    // The leave event comes after the press, so from here on the pressed state alone has to keep
    // the miniature visible.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&block, &leave);
    EXPECT_FALSE(block.isHovered());
    const QImage pressed = renderedOver(block);
    EXPECT_GT(pixelsOf(pressed, Qt::green), 400);
    EXPECT_TRUE(yellowFrameAt(pressed, 1, 20));

    // Now neither hovered nor pressed, the block must go back to its plain colour without a green
    // pixel.
    block.setPress(false);
    EXPECT_EQ(pixelsOf(renderedOver(block), Qt::green), 0);
}

// Theme index 999 makes the block skip the style's fill, while the frame of the pressed state is
// still painted. The green count of 0 and the yellow sample at the left edge check the two halves.
TEST(ALabel, AStyleOfNoThemeDrawsOnlyTheFrames)
{
    ALabel block;
    block.setFixedSize(40, 40);
    block.setKQuickStyle(KQuickStyleData(KColor(QColor(Qt::green)), KColor(QColor(Qt::blue)), 1,
                                         KColor(QColor(Qt::red)), 999, false));
    block.setPress(true);
    const QImage image = renderedOver(block);
    EXPECT_EQ(pixelsOf(image, Qt::green), 0);
    EXPECT_TRUE(yellowFrameAt(image, 1, 20));
}

// Collects the object names of all ALabel descendants in the order findChildren gives them.
// Callers that need a fixed order have to sort.
QStringList blockNames(const KQuickStylePanel &panel)
{
    QStringList names;
    for (const ALabel *block : panel.findChildren<ALabel *>())
        names.append(block->objectName());
    return names;
}

// Finds a block by its number, which the panel stores as the object name in decimal. An unknown
// number gives null, and the tests use the result directly, so they must pass numbers that exist.
ALabel *block(const KQuickStylePanel &panel, int name)
{
    return panel.findChild<ALabel *>(QString::number(name));
}

// Sends a left press at the middle of a 40 by 40 block. The handlers have run by the time this
// returns, so the pressed states can be checked at once.
void press(ALabel *block)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(block, &event);
}

TEST(QuickStylePanel, SixtyBlocksNamedByColumnColourAndRow)
{
    KQuickStylePanel panel;
    QStringList expected;
    // A name is column times 6 plus row. Twelve columns of five rows give 60 blocks, from 0 up to
    // 14 * 6 + 4 = 88. Since there are five rows to a step of six, numbers such as 5 or 29 never
    // occur.
    for (int i : {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        for (int j = 0; j < 5; ++j)
            expected.append(QString::number(i * 6 + j));
    QStringList names = blockNames(panel);
    // The sort compares numbers, because as text "24" would come before "3".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(names, expected);
    for (const ALabel *block : panel.findChildren<ALabel *>()) {
        EXPECT_EQ(block->size(), QSize(40, 40));
        EXPECT_EQ(block->mode(), int(ALabel::QuickStyleBlock));
    }
    // Grid columns 1 to 3 stay empty.
    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    ASSERT_TRUE(grid);
    // itemAtPosition takes row and then column, the reverse of the order in the name: row 4,
    // column 14 is block 88.
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), block(panel, 0));
    EXPECT_EQ(grid->itemAtPosition(4, 14)->widget(), block(panel, 88));
    EXPECT_EQ(grid->itemAtPosition(0, 2), nullptr);
}

TEST(QuickStylePanel, RowOneBordersAreTheColumnColoursFourthShade)
{
    KQuickStylePanel panel;
    struct Case { int block; int border; int width; };
    // Block 25 is column 4, row 1, and its border colour is 4 * 6 + 4 = 28. Block 1 is column 0
    // and gets 4. Column 12 shares the border of column 4, so 73 also gives 28. Block 26 lies in
    // row 2, and its 255 is this table's mark for white, not a colour index.
    const Case cases[] = {{1, 4, 3}, {73, 28, 3}, {25, 28, 3}, {26, 255, 5}};
    for (const Case &c : cases) {
        const KPen pen = block(panel, c.block)->getKQuickStyleData().borderPen();
        EXPECT_EQ(pen.pen().width(), c.width) << c.block;
        if (c.border == 255)
            EXPECT_EQ(pen.brush().color(), KColor(QColor(Qt::white))) << c.block;
        else
            EXPECT_EQ(pen.brush().color(), KColor(c.border)) << c.block;
    }
    // Texture column 12 fills with texture 0 and frames in base colour 4.
    const KQuickStyleData textured = block(panel, 75)->getKQuickStyleData();
    EXPECT_EQ(textured.backgroundBrush().textureIndex(), 0);
    EXPECT_EQ(textured.borderPen().brush().color(), KColor(24));
    // Block 85 is column 14, row 1. Column 12 uses texture 0, so column 14 uses texture 2.
    EXPECT_EQ(block(panel, 85)->getKQuickStyleData().backgroundBrush().textureIndex(), 2);
    // Row 4 of a colour column: the three-stop gradient.
    const KGradient *deep = block(panel, 28)->getKQuickStyleData().backgroundBrush().gradient();
    ASSERT_TRUE(deep);
    const KGradientStops stops = deep->stops();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops.at(0).second, KColor(24).darker(125));
    EXPECT_EQ(stops.at(1).second, KColor(24));
    EXPECT_EQ(stops.at(2).second, KColor(24).darker(150));
}

TEST(QuickStylePanel, OnlyTheLastPressedStyleStaysPressed)
{
    KQuickStylePanel panel;
    QSignalSpy pressed(&panel, &KQuickStylePanel::blockPress);
    press(block(panel, 25));
    // Pressing 31 has to release 25. The third press hits the same block again and must leave it
    // pressed instead of toggling it.
    press(block(panel, 31));
    EXPECT_FALSE(block(panel, 25)->isPressed());
    EXPECT_TRUE(block(panel, 31)->isPressed());
    press(block(panel, 31));
    EXPECT_TRUE(block(panel, 31)->isPressed());
    int stillPressed = 0;
    for (const ALabel *b : panel.findChildren<ALabel *>())
        stillPressed += b->isPressed();
    EXPECT_EQ(stillPressed, 1);
    // The panel signals every press, also the repeated one, so three presses give three signals.
    // Index 1 is the first press of block 31.
    ASSERT_EQ(pressed.count(), 3);
    EXPECT_EQ(pressed.at(1).first().value<KQuickStyleData>(), block(panel, 31)->getKQuickStyleData());
}

TEST(QuickStylePanel, RefillRestylesForAnotherThemeOnlyWhenTheIndexChanges)
{
    KQuickStylePanel panel;
    // Theme index 5 is used below, so the manager must hold at least six themes.
    ASSERT_GT(KColorManagement::getGlobalManagement()->colorThemeNumber(), 5);
    press(block(panel, 31));
    panel.refill(0);
    EXPECT_EQ(block(panel, 31)->getKQuickStyleData().themeIndex(), 0);

    // setColorTheme stores the index and tells whether it changed, but it leaves the blocks alone.
    // The panel then already holds 5, so refill(5) sees no change and the blocks stay at theme 0.
    // Going to 3 is a change and restyles them.
    EXPECT_TRUE(panel.setColorTheme(5));
    EXPECT_FALSE(panel.setColorTheme(5));
    EXPECT_EQ(block(panel, 31)->getKQuickStyleData().themeIndex(), 0);
    panel.refill(5);
    EXPECT_EQ(block(panel, 31)->getKQuickStyleData().themeIndex(), 0);

    panel.refill(3);
    for (const ALabel *b : panel.findChildren<ALabel *>())
        EXPECT_EQ(b->getKQuickStyleData().themeIndex(), 3) << qPrintable(b->objectName());
    // Restyling must keep the pressed block pressed, and the list of generated styles holds five
    // entries afterwards instead of growing with another refill.
    EXPECT_TRUE(block(panel, 31)->isPressed());
    EXPECT_EQ(panel.generatedStyles().size(), 5);
}

// An index outside the manager's themes leaves the panel without blocks, so code that looks one up
// there gets null.
TEST(QuickStylePanel, AThemeTheManagerDoesNotHaveBuildsNoBlocks)
{
    KQuickStylePanel panel(999);
    EXPECT_TRUE(panel.findChildren<ALabel *>().isEmpty());
}

TEST(QuickStylePanel, EnterAndLeaveArePassedOn)
{
    KQuickStylePanel panel;
    QSignalSpy entered(&panel, &KQuickStylePanel::blockEnter);
    QSignalSpy left(&panel, &KQuickStylePanel::blockLeave);
    QEvent enter(QEvent::Enter);
    // The panel's own signals are watched while the events go to a child block, so a count of 1
    // shows that the block's signal was forwarded once.
    QApplication::sendEvent(block(panel, 30), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(block(panel, 30), &leave);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.first().first().value<KQuickStyleData>(), block(panel, 30)->getKQuickStyleData());
    EXPECT_EQ(left.count(), 1);
}

} // namespace
