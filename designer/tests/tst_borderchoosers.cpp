// The style tool bar's border, gradient, material and frame drop-downs push
// their picks as style commands on the selected widget.
#include "designertesting.h"
#include "kborderpanels.h"
#include "kborderstylechoosers.h"
#include "kcolorgradientpanel.h"
#include "kcolorthemeobject.h"
#include "kframestyle.h"
#include "kgradient.h"
#include "kmaterialpanels.h"
#include "kstylechoosers.h"
#include "listitemlabel.h"

#include <QApplication>
#include <QDesignerFormWindowInterface>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// The position is in the widget's own coordinates. sendEvent() delivers at once, so the handlers
// have run when this returns. The release reports no button held, as Qt does for the last button
// let go.
void click(QWidget *widget, const QPoint &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Each row is drawn by a widget of its own, and the click goes to that widget instead of the list.
// The assertion leaves only this helper, so the calling test goes on after a failure.
void clickEntry(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QWidget *entry = list->itemWidget(list->item(row));
    ASSERT_TRUE(entry) << row;
    click(entry, entry->rect().center());
}

// The fixed colour 12 lets a test see whether a change of width or style left the colour alone.
KPen penOf(int width, Qt::PenStyle style)
{
    KPen pen;
    QPen line(style);
    line.setWidth(width);
    pen.setQPen(line);
    pen.setKBrush([] {
        KBrush brush;
        brush.setKColor(KColor(12));
        return brush;
    }());
    return pen;
}

// The members are built in the order they stand and destroyed in reverse: the choosers need the
// bar and the designer, and the rectangle needs the designer's form. Keep that order when adding
// members.
struct BorderChoosers : ::testing::Test
{
    DesignerTesting designer;
    QToolBar bar;
    KStyleChoosers colours{designer.core(), designer.form(), &bar};
    KBorderStyleChoosers choosers{&colours, &bar};
    QWidget *rectangle = designer.addWidget(QStringLiteral("KRec"), QRect(10, 10, 100, 60));
    KColorThemeObject *themed = qobject_cast<KColorThemeObject *>(rectangle);
    QUndoStack *history = designer.form()->commandHistory();

    void SetUp() override
    {
        ASSERT_TRUE(themed);
        // Set on the widget directly, not through a command, so the undo history is still empty
        // when a test makes its first pick.
        themed->setLinePen(penOf(2, Qt::SolidLine));
        designer.form()->clearSelection(false);
        designer.form()->selectWidget(rectangle, true);
    }

    // Gives null when the menu holds a panel of another class; the expectations do not stop the
    // test, so callers assert the result before using it.
    template<typename Panel>
    Panel *open(const char *className)
    {
        auto *panel = qobject_cast<Panel *>(colours.open(QLatin1String(className)));
        EXPECT_TRUE(panel) << className;
        EXPECT_TRUE(colours.menuOf(QLatin1String(className))->isVisible()) << className;
        return panel;
    }

    bool isOpen(const char *className) const { return colours.menuOf(QLatin1String(className))->isVisible(); }
};

TEST_F(BorderChoosers, AWidthFromTheListWidensTheBorderUntilUndone)
{
    auto *widths = open<KBorderWidthPanel>("KBorderWidthPanel");
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths, choosers.widthPanel());
    // Rows count from width 1: row 1 is width 2, and row 4, clicked next, is width 5.
    EXPECT_EQ(widths->currentRow(), 1) << "the rectangle's width 2 is marked";
    clickEntry(widths, 4);
    EXPECT_FALSE(isOpen("KBorderWidthPanel"));
    EXPECT_EQ(themed->linePen().pen().width(), 5);
    EXPECT_EQ(themed->linePen().brush().color(), KColor(12)) << "the colour stays";
    EXPECT_EQ(history->count(), 1);
    history->undo();
    EXPECT_EQ(themed->linePen(), penOf(2, Qt::SolidLine));
    // Opening the menu again reads the width anew, so the mark is back on row 1 after the undo.
    EXPECT_EQ(open<KBorderWidthPanel>("KBorderWidthPanel")->currentRow(), 1);
}

TEST_F(BorderChoosers, ALineStyleFromTheListDashesTheBorderUntilUndone)
{
    auto *styles = open<KBorderDotPanel>("KBorderDotPanel");
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->currentRow(), 0);
    // The rows follow Qt's pen styles from the solid line on: 0 solid, 1 dash, 2 dot, 3 dash-dot.
    clickEntry(styles, 3);
    EXPECT_FALSE(isOpen("KBorderDotPanel"));
    EXPECT_EQ(themed->linePen().pen().style(), Qt::DashDotLine);
    EXPECT_EQ(themed->linePen().pen().width(), 2);
    EXPECT_EQ(open<KBorderDotPanel>("KBorderDotPanel")->currentRow(), 3);
    history->undo();
    EXPECT_EQ(themed->linePen().pen().style(), Qt::SolidLine);
}

TEST_F(BorderChoosers, AGradientFromThePanelStartsAtTheFillAndBecomesTheFill)
{
    KBrush fill;
    fill.setKColor(KColor(6));
    themed->setFillBrush(fill);
    auto *gradients = open<KColorGradientPanel>("KColorGradientPanel");
    ASSERT_TRUE(gradients);
    EXPECT_EQ(gradients->pressedColor(), KColor(6));
    // Lets pending layout work finish, since the item's rectangle is read next and the click
    // depends on it.
    QApplication::processEvents();
    QListWidget *darker = gradients->darkerView();
    // visualItemRect() is in viewport coordinates, so the click has to go to the viewport. Item 4
    // is the gradient that runs to the corner (1, 1).
    click(darker->viewport(), darker->visualItemRect(darker->item(4)).center());
    EXPECT_FALSE(isOpen("KColorGradientPanel"));
    const KBrush chosen = themed->fillBrush();
    ASSERT_EQ(chosen.type(), KBrush::GradientType);
    const auto *diagonal = dynamic_cast<const KLinearGradient *>(chosen.gradient());
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(diagonal->finalStop(), QPointF(1, 1));
    EXPECT_EQ(diagonal->stops()[1].second, KColor(6).darker(200));
    EXPECT_NE(chosen.gradient(), gradients->darkerGradients()[4].get()) << "the fill keeps its own copy";
    history->undo();
    EXPECT_EQ(themed->fillBrush(), fill);
}

TEST_F(BorderChoosers, MaterialsBecomeTextureFillsAndBorders)
{
    auto *fills = open<KColorMaterialPanel>("KColorMaterialPanel");
    ASSERT_TRUE(fills);
    ASSERT_GT(fills->count(), 2);
    clickEntry(fills, 2);
    EXPECT_FALSE(isOpen("KColorMaterialPanel"));
    ASSERT_EQ(themed->fillBrush().type(), KBrush::TextureType);
    // Equal cache keys mean the fill shares the very picture the panel shows, not merely one that
    // looks alike.
    EXPECT_EQ(themed->fillBrush().texture().cacheKey(), fills->pictures().at(2).cacheKey());

    auto *borders = open<KBorderMaterialPanel>("KBorderMaterialPanel");
    ASSERT_TRUE(borders);
    clickEntry(borders, 1);
    EXPECT_FALSE(isOpen("KBorderMaterialPanel"));
    EXPECT_EQ(themed->linePen().brush().type(), KBrush::TextureType);
    // The material replaces only the brush of the pen, so the width stays at 2.
    EXPECT_EQ(themed->linePen().pen().width(), 2);
    // A fill and a border pick stay separate undo steps, unlike frame picks in a row, so two undos
    // are needed.
    EXPECT_EQ(history->count(), 2);
    history->undo();
    history->undo();
    EXPECT_EQ(themed->linePen(), penOf(2, Qt::SolidLine));
    EXPECT_NE(themed->fillBrush().type(), KBrush::TextureType);
}

TEST_F(BorderChoosers, AFrameTileFramesTheWidgetAndTheChooserMarksItNextTime)
{
    auto *frames = open<KFrameStyleButton>("KFrameStyleButton");
    ASSERT_TRUE(frames);
    // The tiles are found by object name. The first number is not the frame drawing: "1+2" goes
    // with drawing 1, but "1+3", checked at the end, with drawing 0.
    KFrame *sunkenPanel = frames->findChild<KFrame *>(QStringLiteral("0+1"));
    click(sunkenPanel, sunkenPanel->rect().center());
    EXPECT_FALSE(isOpen("KFrameStyleButton"));
    EXPECT_EQ(themed->frameDrawing(), 0);
    EXPECT_EQ(themed->frameStyleOption().frameShape, QFrame::Panel);
    EXPECT_EQ(themed->frameStyleOption().frameShadow(), QFrame::Sunken);

    frames = open<KFrameStyleButton>("KFrameStyleButton");
    // The tile found before is still valid here, because the panel and its tiles survive the
    // closing of the menu.
    EXPECT_TRUE(sunkenPanel->isPressed());
    KFrame *input = frames->findChild<KFrame *>(QStringLiteral("1+2"));
    click(input, input->rect().center());
    EXPECT_EQ(themed->frameDrawing(), 1);
    EXPECT_EQ(themed->frameStyleDescription(), QStringLiteral("InputFrame"));
    // Frame picks in a row are one undo step, back to the frame the
    // rectangle had: none.
    EXPECT_EQ(history->count(), 1);

    // One undo passes over both picks, so the sunken panel does not come back in between.
    history->undo();
    EXPECT_EQ(themed->frameDrawing(), 0);
    EXPECT_EQ(themed->frameStyleOption().frameShape, QFrame::NoFrame);
    open<KFrameStyleButton>("KFrameStyleButton");
    // This tile stands for having no frame, so it is the one marked once the picks are undone.
    EXPECT_TRUE(frames->findChild<KFrame *>(QStringLiteral("1+3"))->isPressed());
    EXPECT_FALSE(sunkenPanel->isPressed());
    EXPECT_FALSE(input->isPressed());
}

TEST_F(BorderChoosers, WithNothingSelectedAPickChangesNothing)
{
    // A label is selected, but it is no KColorThemeObject, so the choosers find no widget they can
    // style.
    QWidget *caption = designer.addWidget(QStringLiteral("QLabel"), QRect(200, 10, 80, 20));
    ASSERT_FALSE(qobject_cast<KColorThemeObject *>(caption));
    designer.form()->clearSelection(false);
    designer.form()->selectWidget(caption, true);
    // The picks are applied directly, without opening a panel, so that each kind of pick meets the
    // unsuitable selection.
    choosers.applyWidth(7);
    choosers.applyDot(Qt::DotLine);
    choosers.applyFillMaterial(QPixmap(4, 4));
    choosers.applyBorderMaterial(QPixmap(4, 4));
    choosers.applyFrame(QStringLiteral("InputFrame"));
    KLinearGradient gradient(0, 0, 1, 0);
    choosers.applyGradient(&gradient);
    // Not even an empty command may be pushed, as it would give the user an undo step without
    // effect.
    EXPECT_EQ(history->count(), 0);
    EXPECT_EQ(themed->linePen(), penOf(2, Qt::SolidLine));
}

} // namespace
