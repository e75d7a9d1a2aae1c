// The colour picker's grids, the picker and the colour buttons, offscreen.
#include "colorthemepanel.h"
#include "designertesting.h"
#include "kcolorbuttons.h"
#include "kcolormanagement.h"
#include "kcolorpanelwidget.h"
#include "kcolorthemeobject.h"
#include "kgradient.h"
#include "kstandardcolortheme.h"
#include "richtextcontrolinterface.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// QApplication hands a move with no button held only to a widget that has mouse tracking on. These
// tests therefore also depend on the grids having it enabled.
void moveTo(QWidget *panel, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
}

// The move comes first, as with a real pointer, so that the block under the point is current when
// the press arrives. No release is sent: a pick happens on the press.
void clickAt(QWidget *panel, const QPoint &at)
{
    moveTo(panel, at);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
}

TEST(ColorThemePanel, BlocksLieInColumnsOfATopBlockAndFiveShades)
{
    ColorThemePanel grid;
    // Twelve columns of 15 px blocks stand 21 px apart inside margins of 11: 11 + 11 * 21 + 15 +
    // 11 = 268. Downwards, the last shade starts at 92, and 92 + 15 + 11 = 118.
    EXPECT_EQ(grid.size(), QSize(268, 118));
    EXPECT_EQ(grid.blockCount(), 72);
    struct Case { int index; QRect rect; };
    // Indices run down a column, six to each. Index 1 starts at y = 32, six pixels below the top
    // block, and the shades then follow without gaps: index 5 is at 32 + 4 * 15 = 92. Index 71 is
    // column 11, so x = 11 + 11 * 21 = 242. An index outside 0 to 71 gives a null rectangle.
    const Case cases[] = {
        {0, QRect(11, 11, 15, 15)},  {1, QRect(11, 32, 15, 15)},     {5, QRect(11, 92, 15, 15)},
        {7, QRect(32, 32, 15, 15)},  {71, QRect(242, 92, 15, 15)},   {72, QRect()},
        {-1, QRect()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid.blockRect(c.index), c.rect) << c.index;
    EXPECT_EQ(grid.getColorTheme(), KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getName());

    // The standard colours form one row of ten with the same margin and step: block 9 starts at 11
    // + 9 * 21 = 200.
    StandardColorThemePanel row;
    EXPECT_EQ(row.size(), QSize(226, 43));
    EXPECT_EQ(row.blockRect(9), QRect(200, 11, 15, 15));
    EXPECT_EQ(row.blockRect(10), QRect());
}

TEST(ColorThemePanel, SetPressBlockKeepsOnlyIndicesOfItsBlocks)
{
    ColorThemePanel grid;
    StandardColorThemePanel row;
    struct Case { ColorThemePanel *panel; int index; int current; };
    const Case cases[] = {
        {&grid, 13, 13}, {&grid, 71, 71}, {&grid, 72, -1}, {&grid, -5, -1},
        {&row, 9, 9},    {&row, 10, -1},
    };
    for (const Case &c : cases) {
        // Marks block 3 first, so a result of -1 shows that a bad index clears the mark and does
        // not just leave the old one.
        c.panel->setPressBlock(3);
        c.panel->setPressBlock(c.index);
        EXPECT_EQ(c.panel->getPressedIndex(), c.current) << c.index;
    }
    grid.setPressBlock(KColor(20));
    EXPECT_EQ(grid.getPressedIndex(), 20);
    // Only a bare theme index belongs to a block. An RGB colour, a null colour, and index 20 made
    // lighter or darker clear the mark, even though the last two start from a block's colour.
    for (const KColor &other : {KColor(QColor(Qt::red)), KColor(20).lighter(120), KColor(20).darker(120), KColor()}) {
        grid.setPressBlock(20);
        grid.setPressBlock(other);
        EXPECT_EQ(grid.getPressedIndex(), -1) << int(other.getSpec());
    }
}

TEST(ColorThemePanel, TheBlockUnderThePointerIsCurrentAndTheMarginsClearIt)
{
    ColorThemePanel grid;
    // Block 0 covers 11 to 25 in both directions, so (15, 15) is inside it and (5, 5) is in the
    // margin.
    moveTo(&grid, QPoint(15, 15));
    EXPECT_EQ(grid.getPressedIndex(), 0);
    moveTo(&grid, QPoint(5, 5));
    EXPECT_EQ(grid.getPressedIndex(), -1);
    // Column 1 spans x = 32 to 46 and its first shade spans the same values in y, which makes this
    // index 6 + 1 = 7.
    moveTo(&grid, QPoint(40, 40));
    EXPECT_EQ(grid.getPressedIndex(), 7);
    moveTo(&grid, QPoint(29, 40));  // the gap between two columns
    EXPECT_EQ(grid.getPressedIndex(), -1);
}

TEST(ColorThemePanel, TheCurrentBlockGetsAWhiteEdgeAndAnOrangeRing)
{
    ColorThemePanel grid;
    // Block 7 spans x = 32 to 46. The white edge takes its outermost pixels, 32 and 46, and the
    // ring lies just outside at 31 and 47. Row 38 is near the middle of the block, clear of its
    // corners.
    grid.setPressBlock(7);
    QImage image(grid.size(), QImage::Format_ARGB32);
    grid.render(&image);
    EXPECT_EQ(image.pixelColor(32, 38), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(46, 38), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(31, 38), QColor(249, 173, 111));
    EXPECT_EQ(image.pixelColor(47, 38), QColor(249, 173, 111));
    const QColor colour7 = KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getColor(7);
    // Compared through rgb() because QColor's equality also looks at how the colour is specified,
    // which can differ between a theme colour and a pixel.
    EXPECT_EQ(image.pixelColor(38, 38).rgb(), colour7.rgb());
}

TEST(KColorPanelWidget, ClicksPickAThemeIndexOrAStandardColour)
{
    KColorPanelWidget picker;
    QSignalSpy picked(&picker, &KColorPanelWidget::mousePressBlock);
    QSignalSpy finished(&picker, &KColorPanelWidget::editingFinished);

    // The second shade of the fourth column.
    clickAt(picker.themePanel(), picker.themePanel()->blockRect(20).center());
    ASSERT_EQ(picked.count(), 1);
    // A pick in the theme grid carries the index and not an RGB value, while the standard row
    // below yields a plain component colour.
    EXPECT_EQ(picked.at(0).first().value<KColor>(), KColor(20));
    EXPECT_EQ(picker.getPressedBlock(), KColor(20));

    clickAt(picker.standardPanel(), picker.standardPanel()->blockRect(5).center());
    ASSERT_EQ(picked.count(), 2);
    const KColor standard = picked.at(1).first().value<KColor>();
    EXPECT_EQ(standard.getSpec(), KColor::ComponentType);
    EXPECT_EQ(standard.getColor(), QColor(0, 176, 80));
    // editingFinished came once with each pick, so an owner may close the picker on it.
    EXPECT_EQ(finished.count(), 2);
    // The pick moved the marks: the theme grid has none now.
    EXPECT_EQ(picker.themePanel()->getPressedIndex(), -1);
    EXPECT_EQ(picker.standardPanel()->getPressedIndex(), 5);

    // A press over no block picks nothing.
    clickAt(picker.themePanel(), QPoint(2, 2));
    EXPECT_EQ(picked.count(), 2);
}

TEST(KColorPanelWidget, ThePickIsMarkedBeforeTheOwnerHearsOfIt)
{
    KColorPanelWidget picker;
    KColor markedWhenHeard;
    // The lambda runs inside clickAt, while the signal is being emitted. If the mark were set
    // after the emission, it would read the earlier colour and not index 33.
    QObject::connect(&picker, &KColorPanelWidget::mousePressBlock,
                     [&] { markedWhenHeard = picker.getPressedBlock(); });
    clickAt(picker.themePanel(), picker.themePanel()->blockRect(33).center());
    EXPECT_EQ(markedWhenHeard, KColor(33));
}

TEST(KColorPanelWidget, SetPressBlockMarksTheColourInTheGridItBelongsTo)
{
    struct Case { const char *what; KColor colour; int theme; int standard; };
    const Case cases[] = {
        {"standard", KColor(QColor(255, 192, 0)), -1, 2},
        {"theme index", KColor(13), 13, -1},
        {"lighter index", KColor(13).lighter(120), -1, -1},
        {"other rgb", KColor(QColor(1, 2, 3)), -1, -1},
    };
    for (const Case &c : cases) {
        KColorPanelWidget picker;
        // Gives both grids a mark beforehand, so the -1 entries in the table prove that the old
        // marks are removed. The standard row is marked directly because the picker marks a colour
        // in one grid at most.
        picker.setPressBlock(KColor(40));
        picker.standardPanel()->setPressBlock(7);
        picker.setPressBlock(c.colour);
        EXPECT_EQ(picker.themePanel()->getPressedIndex(), c.theme) << c.what;
        EXPECT_EQ(picker.standardPanel()->getPressedIndex(), c.standard) << c.what;
        // The picker returns the colour it was given even when neither grid has a block for it, as
        // with the lighter index and the unlisted RGB value.
        EXPECT_EQ(picker.getPressedBlock(), c.colour) << c.what;
    }
    StandardColorThemePanel row;
    row.setCurrentColor(QColor(0, 32, 96));
    EXPECT_EQ(row.getPressedIndex(), 8);
    EXPECT_EQ(row.currentColor(), QColor(0, 32, 96));
    // An invalid colour clears the mark, and currentColor() is then invalid too.
    row.setCurrentColor(QColor());
    EXPECT_EQ(row.getPressedIndex(), -1);
    EXPECT_FALSE(row.currentColor().isValid());
    EXPECT_EQ(row.standardColorAt(0), QColor(192, 0, 0));
    EXPECT_FALSE(row.standardColorAt(10).isValid());
}

TEST(KColorPanelWidget, ShowsAnotherThemeOnlyAfterReFill)
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    KColorPanelWidget picker(5);
    // The constructor argument sets the theme the picker names as its own, but its grids still
    // show the default theme. reFill is the step that passes the theme on to both of them.
    EXPECT_EQ(picker.getColorThemeIndex(), 5);
    EXPECT_EQ(picker.getColorTheme(), management->getColorThemes(5)->getName());
    EXPECT_EQ(picker.themePanel()->getColorTheme(), management->getDefaultColorTheme()->getName());
    picker.reFill(5);
    EXPECT_EQ(picker.themePanel()->getColorTheme(), management->getColorThemes(5)->getName());
    EXPECT_EQ(picker.standardPanel()->getColorTheme(), management->getColorThemes(5)->getName());

    KColorPanelWidget byName(management->getColorThemes(3)->getName());
    EXPECT_EQ(byName.getColorThemeIndex(), 3);
    KColorPanelWidget unknown(QStringLiteral("no such theme"));
    // An unknown name gives index -1 and does not fall back to the default theme.
    EXPECT_EQ(unknown.getColorThemeIndex(), -1);

    QStringList captions;
    for (const QLabel *label : picker.findChildren<QLabel *>())
        captions.append(label->text());
    // findChildren lists children in the order they were added, so this also fixes the order of
    // the captions. The extra parentheses keep the commas of the list from splitting the macro's
    // arguments.
    EXPECT_EQ(captions, (QStringList{"Theme Color", "Standard Color"}));
}

// A widget with one look whose colours the test sets.
class ThemedWidget : public QWidget, public KColorThemeObjectBase
{
public:
    // There is no default mapping here; the tests set the brushes and pens they read.
    KColorMapping *defaultColorTheme() override { return nullptr; }
};

KBrush brushOf(const KColor &colour)
{
    KBrush brush;
    brush.setKColor(colour);
    return brush;
}

// A pen takes its colour from its brush, so the same helper serves lines and fonts and also
// accepts gradient brushes.
KPen penOf(const KBrush &brush)
{
    KPen pen;
    pen.setKBrush(brush);
    return pen;
}

// Runs the same checks over the three ways to construct a button: without a theme, by theme name
// and by theme index. The mark on 24 must not depend on which one is used.
template<typename Button>
void expectFreshButtonMarks24()
{
    Button plain;
    Button byName(KColorManagement::getGlobalManagement()->getColorThemes(2)->getName());
    Button byIndex(4);
    // The element type is written out because the three addresses convert to the common base
    // pointer; the button type itself varies with the template argument.
    for (KColorButton *button : std::initializer_list<KColorButton *>{&plain, &byName, &byIndex}) {
        EXPECT_EQ(button->picker()->getPressedBlock(), KColor(24));
        EXPECT_EQ(button->picker()->themePanel()->getPressedIndex(), 24);
        EXPECT_EQ(button->currentObject(), nullptr);
    }
    EXPECT_EQ(byIndex.getColorTheme(), KColorManagement::getGlobalManagement()->getColorThemes(4)->getName());
}

TEST(ColourButtons, AFreshButtonMarksThemeColour24)
{
    expectFreshButtonMarks24<KColorFillButton>();
    expectFreshButtonMarks24<KColorBorderButton>();
    expectFreshButtonMarks24<KColorFontButton>();
}

TEST(ColourButtons, ShowingMarksTheEditedWidgetsNormalOrBlinkColour)
{
    ThemedWidget widget;
    // Six different indices, so a wrong mark shows which brush or pen was read in place of the
    // right one.
    widget.setFillBrush(brushOf(KColor(12)));
    widget.setFillBrushBlink(brushOf(KColor(30)));
    widget.setLinePen(penOf(brushOf(KColor(40))));
    widget.setLinePenBlink(penOf(brushOf(KColor(41))));
    widget.setFontPen(penOf(brushOf(KColor(50))));
    widget.setFontPenBlink(penOf(brushOf(KColor(51))));

    struct Case { KColorButton *button; const char *name; KColor marked; };
    KColorFillButton fill;
    KColorFillButton fillBlink;
    KColorBorderButton border;
    KColorBorderButton borderBlink;
    KColorFontButton font;
    KColorFontButton fontBlinkCased;
    // The name selects the blink colour and its case matters: "font_Blink" is not taken as a blink
    // button and marks the normal 50, not 51.
    const Case cases[] = {
        {&fill, "fill", KColor(12)},          {&fillBlink, "fill_blink", KColor(30)},
        {&border, "border", KColor(40)},      {&borderBlink, "border_blink", KColor(41)},
        {&font, "font", KColor(50)},          {&fontBlinkCased, "font_Blink", KColor(50)},
    };
    for (const Case &c : cases) {
        c.button->setObjectName(QLatin1String(c.name));
        // Name and widget are set before show(), because showing is what reads the colour and
        // moves the mark.
        c.button->setCurrentBlock(&widget);
        c.button->show();
        EXPECT_EQ(c.button->picker()->getPressedBlock(), c.marked) << c.name;
    }
    EXPECT_EQ(fillBlink.picker()->themePanel()->getPressedIndex(), 30);
    EXPECT_EQ(fillBlink.getCurrentBlock(), KColor(30));
    EXPECT_EQ(border.getCurrentBlockColor(), KColor(40));
}

TEST(ColourButtons, NoPlainColourMarksNothing)
{
    ThemedWidget widget;
    KBrush gradientBrush;
    KLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, KColor(6));
    // A gradient has no single colour to mark, even though one of its stops is a theme index that
    // has a block.
    gradientBrush.setKGradient(&gradient);
    widget.setLinePen(penOf(gradientBrush));
    KBrush texture;
    texture.setTextureIndex(1);
    widget.setFillBrush(texture);

    KColorBorderButton border;
    border.setCurrentBlock(&widget);
    border.show();
    EXPECT_TRUE(border.getCurrentBlockColor().isNull());
    // A fresh button starts out marking 24, so -1 here means that showing it removed that mark.
    EXPECT_EQ(border.picker()->themePanel()->getPressedIndex(), -1);
    KColorFillButton fill;
    fill.setCurrentBlock(&widget);
    fill.show();
    EXPECT_EQ(fill.picker()->themePanel()->getPressedIndex(), -1);

    // Without an edited widget showing leaves the mark alone.
    KColorFillButton alone;
    alone.show();
    EXPECT_EQ(alone.getCurrentBlock(), KColor(24));
}

TEST(ColourButtons, AFontButtonOverARichTextControlMarksTheShownStatesColour)
{
    DesignerTesting designer;
    QWidget *button = designer.addWidget(QStringLiteral("KButton"), QRect(10, 10, 100, 40));
    auto *themed = qobject_cast<KColorThemeObject *>(button);
    auto *rich = dynamic_cast<RichTextControlInterface *>(button);
    ASSERT_TRUE(themed && rich);
    // A decoy: index 60 is the widget's ordinary font colour and must not be marked, since the
    // rich text colour of the current state takes precedence.
    themed->setFontPen(penOf(brushOf(KColor(60))));
    KColor shown(QColor(0, 112, 192));
    rich->setFontColor(shown, rich->currentRichTextControlState());

    KColorFontButton font;
    font.setCurrentBlock(themed);
    font.show();
    EXPECT_EQ(font.getCurrentBlockColor(), shown);
    // The rich text colour is a plain RGB value that equals standard block 7, so the mark is in
    // the standard row and not in the theme grid.
    EXPECT_EQ(font.picker()->standardPanel()->getPressedIndex(), 7);
}

TEST(ColourButtons, APickIsPassedOnAsBlockPress)
{
    KColorBorderButton border;
    QSignalSpy pressed(&border, &KColorButton::blockPress);
    // No edited widget is set: the button passes the pick on without one. Index 44 is 7 * 6 + 2.
    clickAt(border.picker()->themePanel(), border.picker()->themePanel()->blockRect(44).center());
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().first().value<KColor>(), KColor(44));
}

} // namespace
