// The line sample entries and the border width and line style lists, offscreen.
#include "imagetesting.h"
#include "kborderpanels.h"
#include "kcolorthemewidget.h"
#include "listitemlabel.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Exact equality with opaque black, so an antialiased or blended grey pixel counts as not black.
// Callers keep x and y inside the image.
bool isBlack(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}

// sendEvent delivers before it returns, so a spy can be read straight after the call. For a mouse
// press, QApplication also offers the event to the parent when the widget leaves it ignored; the
// width entry test relies on that.
void press(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, widget->rect().center(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// An Enter event, unlike a press, is not handed on to the parent widget, so it reaches this widget
// alone.
void enter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

TEST(ListItemLabel, ADashedEntryDrawsAThreePixelDashedLineAcrossItsMiddleAndNoText)
{
    ListItemLabel entry;
    entry.setText(QStringLiteral("not drawn"));
    // At a height of 20 the middle row is 10, so a pen three pixels wide covers rows 9, 10 and 11.
    entry.resize(100, 20);
    entry.setDrawCondition(Qt::DashLine);
    const QImage image = renderedOver(entry);

    int blackOnLine = 0;
    int runs = 0;
    for (int x = 0; x < 100; ++x) {
        blackOnLine += isBlack(image, x, 10);
        // Counts where a dash begins: a black pixel whose left neighbour is not black. The x == 0
        // test comes first so that column -1 is not read.
        runs += isBlack(image, x, 10) && (x == 0 || !isBlack(image, x - 1, 10));
    }
    // Dashes and gaps between x = 2 and x = 98, three rows thick.
    EXPECT_GT(runs, 3);
    // The bounds separate dashes from a solid line: unbroken black from x = 2 to x = 98 would be
    // 97 pixels and fail the upper one, while a few stray dots would fail the lower one.
    EXPECT_GT(blackOnLine, 40);
    EXPECT_LT(blackOnLine, 90);
    EXPECT_TRUE(isBlack(image, 3, 9) && isBlack(image, 3, 10) && isBlack(image, 3, 11));
    for (int x = 0; x < 100; ++x) {
        // Rows 8 and 12 touch the line from above and below, so black there would mean a thicker
        // or shifted line. Rows 0 and 19 would show an edge drawn around the entry.
        EXPECT_FALSE(isBlack(image, x, 8) || isBlack(image, x, 12)) << x;
        EXPECT_FALSE(isBlack(image, x, 0) || isBlack(image, x, 19)) << x;
    }
    EXPECT_FALSE(isBlack(image, 0, 10));
    EXPECT_FALSE(isBlack(image, 99, 10));

    // A picture given later does not change what the entry draws.
    entry.setDrawCondition(QPixmap(8, 8));
    // The argument type picks the overload of setDrawCondition. The pixmap overload must leave an
    // entry that already has a pen style as it is, both in its type and in its painting.
    EXPECT_EQ(entry.getType(), ListItemLabel::PenStyleEntry);
    EXPECT_EQ(renderedOver(entry), image);
}

TEST(ListItemLabel, ASolidEntryDrawsAnUnbrokenLine)
{
    ListItemLabel entry;
    entry.resize(100, 20);
    entry.setDrawCondition(Qt::SolidLine);
    const QImage image = renderedOver(entry);
    // Both ends are included, so this also fixes where the line starts and stops, not only that it
    // has no gaps.
    for (int x = 2; x <= 98; ++x)
        EXPECT_TRUE(isBlack(image, x, 10)) << x;
}

TEST(ListItemLabel, AWidthEntryReportsItsWidthAndLetsThePressThrough)
{
    QWidget parent;
    int parentPresses = 0;
    // Needs no Q_OBJECT because it only overrides a virtual method and declares no signals or
    // slots.
    struct PressCounter : QObject
    {
        int *count;
        explicit PressCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::MouseButtonPress;
            // Returning false lets the event go on to the parent; the filter counts it without
            // consuming it.
            return false;
        }
    } counter(&parentPresses);
    parent.installEventFilter(&counter);

    // The parent owns the entry and deletes it. Being its child is also what lets an ignored press
    // travel up to the counter.
    auto *entry = new ListItemLabel(&parent);
    entry->setText(QStringLiteral("4 px"));
    entry->setDrawCondition(4);
    EXPECT_EQ(entry->getType(), ListItemLabel::WidthEntry);
    EXPECT_EQ(entry->getWidth(), 4);
    // pressItemLabel and enterItemLabel are overloaded on int and Qt::PenStyle, the latter also on
    // QPixmap, so qOverload has to name the one to spy on.
    QSignalSpy pressed(entry, qOverload<int>(&ListItemLabel::pressItemLabel));
    QSignalSpy entered(entry, qOverload<int>(&ListItemLabel::enterItemLabel));
    press(entry);
    enter(entry);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 4);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toInt(), 4);
    // The entry reports the press and still leaves it unaccepted, so the parent sees the same
    // press once.
    EXPECT_EQ(parentPresses, 1);
    // A width entry paints as its text.
    QLabel plain(QStringLiteral("4 px"));
    plain.resize(60, 20);
    entry->resize(60, 20);
    EXPECT_EQ(renderedOver(*entry), renderedOver(plain));
}

TEST(ListItemLabel, APlainEntryOnlyReportsLeaving)
{
    // QSignalSpy keeps signal arguments as QVariants, so the enum must be known to the meta type
    // system before a spy on a Qt::PenStyle signal is made.
    qRegisterMetaType<Qt::PenStyle>();
    ListItemLabel entry;
    EXPECT_EQ(entry.getType(), ListItemLabel::PlainLabel);
    EXPECT_TRUE(entry.getPic().isNull());
    QSignalSpy widthPress(&entry, qOverload<int>(&ListItemLabel::pressItemLabel));
    QSignalSpy stylePress(&entry, qOverload<Qt::PenStyle>(&ListItemLabel::pressItemLabel));
    QSignalSpy widthEnter(&entry, qOverload<int>(&ListItemLabel::enterItemLabel));
    QSignalSpy styleEnter(&entry, qOverload<Qt::PenStyle>(&ListItemLabel::enterItemLabel));
    QSignalSpy pictureEnter(&entry, qOverload<QPixmap>(&ListItemLabel::enterItemLabel));
    QSignalSpy left(&entry, &ListItemLabel::leaveItemLabel);
    enter(&entry);
    press(&entry);
    leave(&entry);
    // Without a draw condition the entry has no width, style or picture to report, so press and
    // enter stay silent in these overloads. Leaving carries no value and is still reported.
    for (QSignalSpy *silent : {&widthPress, &stylePress, &widthEnter, &styleEnter, &pictureEnter})
        EXPECT_EQ(silent->count(), 0);
    EXPECT_EQ(left.count(), 1);
}

TEST(ListItemLabel, AStyleEntryReportsItsStyle)
{
    qRegisterMetaType<Qt::PenStyle>();
    ListItemLabel entry;
    entry.setDrawCondition(Qt::DashDotLine);
    QSignalSpy pressed(&entry, qOverload<Qt::PenStyle>(&ListItemLabel::pressItemLabel));
    QSignalSpy entered(&entry, qOverload<Qt::PenStyle>(&ListItemLabel::enterItemLabel));
    press(&entry);
    enter(&entry);
    ASSERT_EQ(pressed.count(), 1);
    // The argument comes back as a QVariant holding the enum itself, hence value<Qt::PenStyle>()
    // and not toInt().
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::PenStyle>(), Qt::DashDotLine);
    EXPECT_EQ(entered.count(), 1);
}

// A widget with a border pen, a blink border pen and a frame.
struct BorderedWidget
{
    KColorThemeWidget widget;

    // Both pens get the same style and differ only in width. With the default blink width of 1, a
    // list that read the blink pen by mistake would mark row 0.
    BorderedWidget(int width, Qt::PenStyle style = Qt::SolidLine, int blinkWidth = 1)
    {
        widget.setLinePen(pen(width, style));
        widget.setLinePenBlink(pen(blinkWidth, style));
    }

    // Static, so a test that needs a different style for each pen can build them without this
    // fixture.
    static KPen pen(int width, Qt::PenStyle style)
    {
        KPen pen;
        QPen line(style);
        line.setWidth(width);
        pen.setQPen(line);
        return pen;
    }

    // Shape and shadow are set together because the width list looks at both: neither a frame
    // without a shadow nor a shadow without a frame changes the marked row.
    void frame(QFrame::Shape shape, QStyle::State shadow)
    {
        KStyleOptionFrameV3 option;
        option.frameShape = shape;
        option.state = shadow;
        widget.setFrameStyleOption(option);
    }
};

// Gives null when the row's widget is not a ListItemLabel.
ListItemLabel *entryOf(const QListWidget &list, int row)
{
    return qobject_cast<ListItemLabel *>(list.itemWidget(list.item(row)));
}

TEST(KBorderWidthPanel, ShowsTwentyWidthsAndMarksTheBorderPensWidth)
{
    KBorderWidthPanel panel;
    EXPECT_EQ(panel.objectName(), QStringLiteral("border_width"));
    EXPECT_EQ(panel.frameStyle(), 0);
    // The constructor adds no rows; they are built when the list is shown. The widget is therefore
    // handed over first, and show() then builds the rows and marks one.
    EXPECT_EQ(panel.count(), 0);
    BorderedWidget two(2);
    panel.setCurrentWidth(&two.widget);
    panel.show();
    ASSERT_EQ(panel.count(), 20);
    // Row and width differ by one: a pen of 2 px belongs to row 1.
    EXPECT_EQ(panel.currentRow(), 1);
    for (int row = 0; row < 20; ++row) {
        ListItemLabel *entry = entryOf(panel, row);
        ASSERT_TRUE(entry) << row;
        EXPECT_EQ(entry->getType(), ListItemLabel::WidthEntry);
        EXPECT_EQ(entry->getWidth(), row + 1);
        EXPECT_EQ(entry->text(), QString::number(row + 1) + QStringLiteral(" px"));
        // The label set on the row carries the text. The item's own text stays empty, so the view
        // has nothing to draw beneath it.
        EXPECT_TRUE(panel.item(row)->text().isEmpty());
    }
}

TEST(KBorderWidthPanel, MarksTheRowOfTheWidthOrNone)
{
    struct Case { int width; int row; };
    // 1 and 20 are the ends of the list. 0 and 21 lie just outside and must give no row, not the
    // nearest one.
    const Case cases[] = {{1, 0}, {2, 1}, {12, 11}, {20, 19}, {0, -1}, {21, -1}};
    for (const Case &c : cases) {
        KBorderWidthPanel panel;
        BorderedWidget bordered(c.width);
        panel.setCurrentWidth(&bordered.widget);
        panel.show();
        EXPECT_EQ(panel.currentRow(), c.row) << c.width;
    }
}

TEST(KBorderWidthPanel, ARaisedOrSunkenFrameOptionMarksTheWidthOfItsBorders)
{
    struct Case { QFrame::Shape shape; QStyle::State shadow; int width; int row; };
    // With a real shape and a raised or sunken state, a narrow pen counts as 4 px: widths 2 and 3
    // both mark row 3. A pen of 5 is already wider and keeps row 4. Without a shadow, or with
    // NoFrame, width 2 marks its own row 1.
    const Case cases[] = {
        {QFrame::Panel, QStyle::State_Raised, 2, 3},  {QFrame::Box, QStyle::State_Sunken, 3, 3},
        {QFrame::Panel, QStyle::State_Raised, 5, 4},  {QFrame::Panel, QStyle::State_None, 2, 1},
        {QFrame::NoFrame, QStyle::State_Raised, 2, 1},
    };
    for (const Case &c : cases) {
        KBorderWidthPanel panel;
        BorderedWidget bordered(c.width);
        bordered.frame(c.shape, c.shadow);
        panel.setCurrentWidth(&bordered.widget);
        panel.show();
        EXPECT_EQ(panel.currentRow(), c.row) << c.shape << ' ' << c.width;
    }
    // A frame described by a name does not count.
    KBorderWidthPanel panel;
    BorderedWidget described(2);
    described.frame(QFrame::Panel, QStyle::State_Raised);
    // Same shape, state and width as the first case above, which marked row 3. With a description
    // set, the pen's own width counts again and row 1 is marked.
    described.widget.setFrameStyleDescription(QStringLiteral("InputFrame"));
    panel.setCurrentWidth(&described.widget);
    panel.show();
    EXPECT_EQ(panel.currentRow(), 1);
}

TEST(KBorderWidthPanel, TheBlinkListMarksTheBlinkPenButItsFrameRuleLooksAtTheNormalPen)
{
    struct Case { int normal; int blink; bool framed; int row; };
    // Unframed, blink width 7 marks row 6. With a frame, a normal pen of 6 leaves the blink width
    // 2 at row 1, but a normal pen of 2 marks row 3, the 4 px row, although the blink pen is 7
    // wide.
    const Case cases[] = {{2, 7, false, 6}, {6, 2, true, 1}, {2, 7, true, 3}};
    for (const Case &c : cases) {
        KBorderWidthPanel panel;
        // The object name decides which pen the list reads, so it is set before the list is shown.
        panel.setObjectName(QStringLiteral("border_width_blink"));
        BorderedWidget bordered(c.normal, Qt::SolidLine, c.blink);
        if (c.framed)
            bordered.frame(QFrame::Panel, QStyle::State_Sunken);
        panel.setCurrentWidth(&bordered.widget);
        panel.show();
        EXPECT_EQ(panel.currentRow(), c.row) << c.normal << ' ' << c.blink;
    }
}

TEST(KBorderWidthPanel, PressingAnEntryChoosesItsWidthAndMovesTheRow)
{
    KBorderWidthPanel panel;
    panel.resize(120, 600);
    panel.show();
    QSignalSpy chosen(&panel, &KBorderWidthPanel::chooseWidth);
    QSignalSpy entered(&panel, &KBorderWidthPanel::enterWidth);
    // Row 11 holds the 12 px entry. The rows exist although no widget was given, because show()
    // builds them either way.
    ListItemLabel *twelve = entryOf(panel, 11);
    ASSERT_TRUE(twelve);
    panel.scrollToItem(panel.item(11));
    press(twelve);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 12);
    EXPECT_EQ(panel.currentRow(), 11);
    enter(twelve);
    // Hovering changes nothing for the owner: the entry's enter signal is not passed on as
    // enterWidth.
    EXPECT_EQ(entered.count(), 0);
}

TEST(KBorderWidthPanel, WithoutAWidgetItMarksNothingAndEachShowBuildsTheRowsAnew)
{
    KBorderWidthPanel panel;
    panel.show();
    EXPECT_EQ(panel.count(), 20);
    EXPECT_EQ(panel.currentRow(), -1);
    panel.hide();
    // Hiding drops the rows, and the labels go with them. A pointer from entryOf must not be kept
    // across a hide, which is why the entry is looked up again after the second show.
    EXPECT_EQ(panel.count(), 0);
    panel.show();
    EXPECT_EQ(panel.count(), 20);
    QSignalSpy chosen(&panel, &KBorderWidthPanel::chooseWidth);
    press(entryOf(panel, 0));
    // The entries of the first show are gone: one press, one width.
    EXPECT_EQ(chosen.count(), 1);
}

TEST(KBorderDotPanel, OffersTheFiveLineStylesAndMarksTheBorderPensStyle)
{
    struct Case { Qt::PenStyle style; int row; };
    // For the five offered styles the row is the Qt enum value less one: SolidLine is 1 and gives
    // row 0, DashDotDotLine is 5 and gives row 4. CustomDashLine is 6 and would land past the last
    // row, so it has to give -1, as NoPen does.
    const Case cases[] = {{Qt::SolidLine, 0},    {Qt::DashLine, 1},     {Qt::DotLine, 2},
                          {Qt::DashDotLine, 3},  {Qt::DashDotDotLine, 4}, {Qt::NoPen, -1},
                          {Qt::CustomDashLine, -1}};
    for (const Case &c : cases) {
        KBorderDotPanel panel;
        EXPECT_TRUE(panel.objectName().isEmpty());
        EXPECT_EQ(panel.frameStyle(), 0);
        BorderedWidget bordered(2, c.style);
        panel.setCurrentDot(&bordered.widget);
        panel.show();
        ASSERT_EQ(panel.count(), 5);
        EXPECT_EQ(panel.currentRow(), c.row) << c.style;
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(entryOf(panel, row)->getType(), ListItemLabel::PenStyleEntry);
            // A row is turned into a style through penStyles(), so the rows must follow the order
            // of that list.
            EXPECT_EQ(entryOf(panel, row)->getPenStyle(), KBorderDotPanel::penStyles().at(row));
        }
    }
    const QVector<Qt::PenStyle> order{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    EXPECT_EQ(KBorderDotPanel::penStyles(), order);
}

TEST(KBorderDotPanel, TheBlinkListMarksTheBlinkPensStyle)
{
    KBorderDotPanel panel;
    panel.setObjectName(QStringLiteral("dot_blink"));
    KColorThemeWidget widget;
    // The two styles differ so that the marked row tells which pen was read: DotLine would mark
    // row 2, DashDotLine marks row 3.
    widget.setLinePen(BorderedWidget::pen(1, Qt::DotLine));
    widget.setLinePenBlink(BorderedWidget::pen(1, Qt::DashDotLine));
    panel.setCurrentDot(&widget);
    panel.show();
    EXPECT_EQ(panel.currentRow(), 3);
}

TEST(KBorderDotPanel, PressingAStyleChoosesItAndHidingRemovesTheRows)
{
    qRegisterMetaType<Qt::PenStyle>();
    KBorderDotPanel panel;
    panel.show();
    EXPECT_EQ(panel.currentRow(), -1);
    QSignalSpy chosen(&panel, &KBorderDotPanel::chooseDot);
    // No widget was set, yet the press still chooses a style and moves the row from -1 to 2.
    press(entryOf(panel, 2));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<Qt::PenStyle>(), Qt::DotLine);
    EXPECT_EQ(panel.currentRow(), 2);
    panel.hide();
    EXPECT_EQ(panel.count(), 0);
    panel.show();
    EXPECT_EQ(panel.count(), 5);
}

} // namespace
