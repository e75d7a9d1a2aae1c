// The frame style tiles and their chooser, offscreen.
#include "kcolorthemewidget.h"
#include "kframestyle.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The colours of the two nested lines that mark a pressed tile, the outer one on the tile's edge
// and the inner one a pixel further in. A hovered tile shows both through lighter(150).
const QColor kOuter(165, 76, 3);
const QColor kInner(250, 239, 18);

// The white fill gives pixels the widget does not paint a known value. The format has no
// transparency, so pixel() gives opaque values that can be compared directly with QColor::rgb().
QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

// sendEvent() delivers before it returns, so callers can check the outcome in the next statement.
// No release follows; a press alone has to select.
void sendPress(QWidget *widget)
{
    QMouseEvent press(QEvent::MouseButtonPress, widget->rect().center(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// The mouse pointer itself does not move, so a widget has to take its hover state from the event
// and not from the pointer's position.
void sendEnterOrLeave(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

// The rectangle and the line width of 2 differ from the tiles' own, which are 29 pixels square and
// 4 wide. A tile that is found for this option was therefore matched by shape and shadow alone.
QStyleOptionFrame option(QFrame::Shape shape, QStyle::State shadow)
{
    QStyleOptionFrame frame;
    frame.frameShape = shape;
    frame.state = shadow | QStyle::State_Enabled;
    frame.rect = QRect(0, 0, 120, 60);
    frame.lineWidth = 2;
    return frame;
}

// The names of the pressed tiles.
QStringList pressed(const KFrameStyleButton &panel)
{
    // The names come in the order of frames(), so the result does not depend on the order in which
    // tiles were pressed.
    QStringList names;
    for (KFrame *tile : panel.frames()) {
        if (tile->isPressed())
            names << tile->objectName();
    }
    return names;
}

// Gives null for a name no tile has, and callers use the result unchecked. The name is the row and
// the column joined by a plus, as in 1+3.
KFrame *tile(const KFrameStyleButton &panel, const char *name)
{
    return panel.findChild<KFrame *>(QLatin1String(name));
}

// Dark pixels in the middle of a tile, where only the "No" label draws.
int darkInTheMiddle(KFrame *frame)
{
    const QImage image = rendered(frame);
    int dark = 0;
    // Looks at 16 columns by 12 rows, 192 pixels, away from the frame lines near the edge. Each
    // comparison adds 1 for a pixel whose grey value is below 100.
    for (int y = 14; y < 26; ++y)
        for (int x = 12; x < 28; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

// What a panel has signalled, in the order it came. Standard tiles arrive as options and named
// ones as names, because the panel has one overload of its signal for each.
struct Recorded
{
    QList<QStyleOptionFrame> options;
    QStringList names;
    int leaves = 0;
};

// The connections keep references to the two records, so the records have to be alive whenever the
// panel signals. Leaving has no tile attached and is merely counted, in the record of the enters.
void record(KFrameStyleButton &panel, Recorded &presses, Recorded &enters)
{
    QObject::connect(&panel, qOverload<QStyleOptionFrame>(&KFrameStyleButton::blockPress),
                     [&presses](const QStyleOptionFrame &o) { presses.options.append(o); });
    QObject::connect(&panel, qOverload<QString>(&KFrameStyleButton::blockPress),
                     [&presses](const QString &n) { presses.names.append(n); });
    QObject::connect(&panel, qOverload<QStyleOptionFrame>(&KFrameStyleButton::blockEnter),
                     [&enters](const QStyleOptionFrame &o) { enters.options.append(o); });
    QObject::connect(&panel, qOverload<QString>(&KFrameStyleButton::blockEnter),
                     [&enters](const QString &n) { enters.names.append(n); });
    QObject::connect(&panel, &KFrameStyleButton::blockLeave, [&enters] { ++enters.leaves; });
}

TEST(KFrameStyleButton, HasEightTilesInTwoRowsAndOnlyTheLastSaysNo)
{
    KFrameStyleButton panel;
    panel.show();
    struct Case { const char *name; int row; int column; bool named; QFrame::Shape shape; QStyle::State shadow; };
    // The rows stand in the order of frames(), which runs through the grid row by row with four
    // tiles in each: 1+2 is entry 1 * 4 + 2 = 6.
    const Case cases[] = {
        {"0+0", 0, 0, false, QFrame::Panel, QStyle::State_Raised},
        {"0+1", 0, 1, false, QFrame::Panel, QStyle::State_Sunken},
        {"0+2", 0, 2, false, QFrame::Box, QStyle::State_Raised},
        {"0+3", 0, 3, false, QFrame::Box, QStyle::State_Sunken},
        {"1+0", 1, 0, false, QFrame::Panel, QStyle::State_None},
        {"1+1", 1, 1, true, QFrame::HLine, QStyle::State_None},
        {"1+2", 1, 2, true, QFrame::HLine, QStyle::State_None},
        {"1+3", 1, 3, false, QFrame::NoFrame, QStyle::State_Raised},
    };
    // Fatal, because the loop below takes the tiles by index.
    ASSERT_EQ(panel.frames().size(), 8);
    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    ASSERT_TRUE(grid);
    for (int i = 0; i < 8; ++i) {
        const Case &c = cases[i];
        KFrame *frame = panel.frames().at(i);
        EXPECT_EQ(frame->objectName(), QLatin1String(c.name));
        EXPECT_EQ(grid->itemAtPosition(c.row, c.column)->widget(), frame) << c.name;
        EXPECT_EQ(frame->size(), QSize(40, 40)) << c.name;
        EXPECT_EQ(frame->minimumSize(), QSize(40, 40));
        EXPECT_EQ(frame->maximumSize(), QSize(40, 40));
        EXPECT_EQ(frame->isNamed(), c.named) << c.name;
        EXPECT_EQ(frame->shape(), c.shape) << c.name;
        EXPECT_FALSE(frame->isPressed());
        const QStyleOptionFrame own = frame->styleOption();
        // A named tile has no standard option to compare, so the rest of the loop is skipped for
        // it. Its description and its empty middle are checked after the loop.
        if (c.named) {
            EXPECT_EQ(own.state, QStyle::State_None);
            continue;
        }
        EXPECT_EQ(own.frameShape, c.shape) << c.name;
        // The mask drops unrelated state bits. State_None is zero, so the same comparison also
        // demands that the flat panel has neither shadow bit.
        EXPECT_EQ(own.state & (QStyle::State_Raised | QStyle::State_Sunken), c.shadow) << c.name;
        // Both corners belong to the rectangle: from 5 to 33 is 29 pixels, which leaves 5 free
        // before it and 6 after it in a tile of 40.
        EXPECT_EQ(own.rect, QRect(QPoint(5, 5), QPoint(33, 33))) << c.name;
        // Panel and box take the line widths, the other shapes the frame width.
        EXPECT_EQ(own.lineWidth, c.shape == QFrame::NoFrame ? 0 : 4) << c.name;
        EXPECT_EQ(own.midLineWidth, c.shape == QFrame::NoFrame ? 0 : 1) << c.name;
        // Compares two truth values: the tile without a frame must have dark pixels from its
        // label, and the other standard tiles must have none.
        EXPECT_EQ(darkInTheMiddle(frame) > 0, c.shape == QFrame::NoFrame) << c.name;
    }
    EXPECT_EQ(tile(panel, "1+1")->description(), QStringLiteral("drawEllipse"));
    EXPECT_EQ(tile(panel, "1+2")->description(), QStringLiteral("InputFrame"));
    EXPECT_EQ(darkInTheMiddle(tile(panel, "1+1")), 0);
    EXPECT_EQ(darkInTheMiddle(tile(panel, "1+2")), 0);
}

TEST(KFrameStyleButton, PressingATileSelectsItAloneAndThenReportsItsOption)
{
    KFrameStyleButton panel;
    panel.show();
    Recorded presses, enters;
    record(panel, presses, enters);
    QStringList pressedWhenReported;
    // Reads the marks at the moment the signal arrives. Each standard press overwrites the list,
    // so after two presses it holds the state seen by the second.
    QObject::connect(&panel, qOverload<QStyleOptionFrame>(&KFrameStyleButton::blockPress),
                     [&] { pressedWhenReported = pressed(panel); });

    sendPress(tile(panel, "0+0"));
    EXPECT_EQ(pressed(panel), QStringList{"0+0"});
    sendPress(tile(panel, "0+1"));
    EXPECT_EQ(pressed(panel), QStringList{"0+1"});
    EXPECT_EQ(pressedWhenReported, QStringList{"0+1"}) << "the selection moves before the press goes out";
    ASSERT_EQ(presses.options.size(), 2);
    EXPECT_EQ(presses.options[1].frameShape, QFrame::Panel);
    EXPECT_TRUE(presses.options[1].state & QStyle::State_Sunken);
    EXPECT_TRUE(KFrame::sameFrame(presses.options[1], tile(panel, "0+1")->styleOption()));
    // The panel's current option has to follow the press, not only the signal.
    EXPECT_TRUE(KFrame::sameFrame(panel.currentOption(), presses.options[1]));

    sendPress(tile(panel, "1+2"));
    EXPECT_EQ(pressed(panel), QStringList{"1+2"});
    // Two standard tiles were pressed before, yet the list has one entry, so a standard press
    // sends no name.
    EXPECT_EQ(presses.names, QStringList{"InputFrame"});
    EXPECT_EQ(panel.currentDescription(), QStringLiteral("InputFrame"));
    sendPress(tile(panel, "1+1"));
    EXPECT_EQ(pressed(panel), QStringList{"1+1"});
    EXPECT_EQ(presses.names.last(), QStringLiteral("drawEllipse"));
}

TEST(KFrameStyleButton, HoverAndLeaveArePassedOn)
{
    KFrameStyleButton panel;
    panel.show();
    Recorded presses, enters;
    record(panel, presses, enters);
    sendEnterOrLeave(tile(panel, "0+2"), QEvent::Enter);
    sendEnterOrLeave(tile(panel, "0+2"), QEvent::Leave);
    sendEnterOrLeave(tile(panel, "1+1"), QEvent::Enter);
    ASSERT_EQ(enters.options.size(), 1);
    // Of the two tiles entered, the box reports an option and the ellipse a name; neither appears
    // in the other's list.
    EXPECT_EQ(enters.options[0].frameShape, QFrame::Box);
    EXPECT_EQ(enters.names, QStringList{"drawEllipse"});
    EXPECT_EQ(enters.leaves, 1);
    EXPECT_TRUE(pressed(panel).isEmpty()) << "hovering selects nothing";
}

TEST(KFrameStyleButton, SelectingAnOptionPressesTheTileOfItsShapeAndShadow)
{
    struct Case { QFrame::Shape shape; QStyle::State shadow; QStringList tiles; };
    // A tile needs both shape and shadow to match, with one exception: for NoFrame the shadow does
    // not count, so raised, sunken and none all lead to 1+3. A panel without shadow has the flat
    // tile 1+0, whereas a box without shadow and a styled panel have no tile and leave the
    // selection empty.
    const Case cases[] = {
        {QFrame::Panel, QStyle::State_Raised, {"0+0"}}, {QFrame::Panel, QStyle::State_Sunken, {"0+1"}},
        {QFrame::Box, QStyle::State_Raised, {"0+2"}},   {QFrame::Box, QStyle::State_Sunken, {"0+3"}},
        {QFrame::Panel, QStyle::State_None, {"1+0"}},   {QFrame::NoFrame, QStyle::State_Raised, {"1+3"}},
        {QFrame::NoFrame, QStyle::State_Sunken, {"1+3"}}, {QFrame::NoFrame, QStyle::State_None, {"1+3"}},
        {QFrame::StyledPanel, QStyle::State_Sunken, {}}, {QFrame::Box, QStyle::State_None, {}},
    };
    for (const Case &c : cases) {
        KFrameStyleButton panel;
        // A named and a standard tile are marked by hand first. The selection has to remove these
        // marks as well as set its own, also in the cases where no tile matches.
        tile(panel, "1+2")->setPress(true);
        tile(panel, "0+0")->setPress(true);
        panel.mousePress(option(c.shape, c.shadow));
        EXPECT_EQ(pressed(panel), c.tiles) << c.shape << ' ' << c.shadow;
    }
}

TEST(KFrameStyleButton, TheSameOptionTwiceChangesNothingTheSecondTimeButTheSameNameRepeats)
{
    KFrameStyleButton panel;
    const QStyleOptionFrame sunkenBox = option(QFrame::Box, QStyle::State_Sunken);
    panel.mousePress(sunkenBox);
    EXPECT_EQ(pressed(panel), QStringList{"0+3"});
    // The mark is taken away behind the panel's back to make the second call visible: had the
    // equal option been applied again, the tile would be pressed once more.
    tile(panel, "0+3")->setPress(false);
    panel.mousePress(sunkenBox);
    EXPECT_TRUE(pressed(panel).isEmpty());

    panel.mousePress(QStringLiteral("InputFrame"));
    EXPECT_EQ(pressed(panel), QStringList{"1+2"});
    tile(panel, "1+2")->setPress(false);
    // Names are not compared with the previous one, so here the mark does come back.
    panel.mousePress(QStringLiteral("InputFrame"));
    EXPECT_EQ(pressed(panel), QStringList{"1+2"});
}

TEST(KFrameStyleButton, SelectingANameReplacesTheStandardTile)
{
    KFrameStyleButton panel;
    panel.mousePress(option(QFrame::Panel, QStyle::State_Raised));
    EXPECT_EQ(pressed(panel), QStringList{"0+0"});
    panel.mousePress(QStringLiteral("InputFrame"));
    EXPECT_EQ(pressed(panel), QStringList{"1+2"});
    EXPECT_EQ(panel.currentDescription(), QStringLiteral("InputFrame"));
    // An unknown name leaves no tile pressed; an empty one presses no standard tile.
    panel.mousePress(QStringLiteral("Cloud"));
    EXPECT_TRUE(pressed(panel).isEmpty());
    panel.mousePress(QString());
    EXPECT_TRUE(pressed(panel).isEmpty());
}

TEST(KFrameStyleButton, AfterANameTheOptionSelectedBeforeItIsSelectedAgain)
{
    KFrameStyleButton panel;
    const QStyleOptionFrame raisedPanel = option(QFrame::Panel, QStyle::State_Raised);
    panel.mousePress(raisedPanel);
    panel.mousePress(QStringLiteral("drawEllipse"));
    // This is the same option as two calls earlier. An equal option is normally passed over, so
    // selecting a name in between has to end that comparison, or the ellipse would stay marked.
    panel.mousePress(raisedPanel);
    EXPECT_EQ(pressed(panel), QStringList{"0+0"});

    // The same through the tiles: one tile marked at a time.
    panel.show();
    sendPress(tile(panel, "0+1"));
    sendPress(tile(panel, "1+2"));
    sendPress(tile(panel, "0+1"));
    EXPECT_EQ(pressed(panel), QStringList{"0+1"});
}

TEST(KFrameStyleButton, ShowingSelectsTheEditedWidgetsFrame)
{
    KColorThemeWidget widget;
    KStyleOptionFrameV3 frame(option(QFrame::Box, QStyle::State_Raised));
    widget.setFrameStyleOption(frame);
    KFrameStyleButton panel;
    // The panel reads the widget's frame when it is shown, so the widget is set first. A later
    // change of the widget reaches the marks only through hiding and showing again, which is why
    // each step below does both.
    panel.setCurrentFrame(&widget);
    panel.show();
    EXPECT_EQ(pressed(panel), QStringList{"0+2"});
    panel.hide();

    widget.setFrameStyleDescription(QStringLiteral("InputFrame"));
    panel.show();
    EXPECT_EQ(pressed(panel), QStringList{"1+2"});
    panel.hide();

    // Back to the option, as an undo does.
    widget.setFrameStyleOption(frame);
    panel.show();
    EXPECT_EQ(pressed(panel), QStringList{"0+2"});
}

TEST(KFrameStyleButton, AnOptionUnpressesTheNamedTileEvenWhenItIsADefaultOne)
{
    KFrameStyleButton panel;
    panel.mousePress(QStringLiteral("InputFrame"));
    // A default option has no frame and no shadow, which belongs to tile 1+3. It must be applied
    // although it may equal the option a new panel starts with; passing it over would leave the
    // named tile pressed.
    panel.mousePress(QStyleOptionFrame());
    EXPECT_EQ(pressed(panel), QStringList{"1+3"});
}

TEST(KFrameStyleButton, ShowingWithoutAWidgetClearsOneMarkOnly)
{
    KFrameStyleButton panel;
    // Two marks are set by hand, which a selection would not do. Showing the panel with no widget
    // to read from removes the first and keeps the named one, and this test holds that behaviour
    // in place.
    tile(panel, "0+1")->setPress(true);
    tile(panel, "1+2")->setPress(true);
    panel.show();
    EXPECT_EQ(pressed(panel), QStringList{"1+2"});
}

TEST(KFrame, HoverShowsTheLighterMarksPressTheFullOnesAndLeavingKeepsThePress)
{
    // The shadow comes before the shape, then the line width of 4 and the middle line width of 1.
    KFrame frame(QFrame::Raised, QFrame::Panel, 4, 1, 0);
    frame.resize(40, 40);
    frame.show();
    const QImage plain = rendered(&frame);
    EXPECT_NE(plain.pixel(0, 0), kOuter.rgb());

    sendEnterOrLeave(&frame, QEvent::Enter);
    EXPECT_TRUE(frame.isHovered());
    QImage image = rendered(&frame);
    // Points on the outermost ring of a 40 pixel tile, whose last row and column are 39. The inner
    // mark is the next ring, from 1 to 38.
    for (const QPoint &at : {QPoint(0, 0), QPoint(39, 39), QPoint(20, 0), QPoint(0, 20)})
        EXPECT_EQ(image.pixel(at), kOuter.lighter(150).rgb()) << at.x() << ',' << at.y();
    for (const QPoint &at : {QPoint(1, 1), QPoint(38, 38), QPoint(20, 1)})
        EXPECT_EQ(image.pixel(at), kInner.lighter(150).rgb()) << at.x() << ',' << at.y();

    // Pressed while still hovered: the press wins, and the full colours replace the lighter ones.
    sendPress(&frame);
    EXPECT_TRUE(frame.isPressed());
    image = rendered(&frame);
    EXPECT_EQ(image.pixel(0, 0), kOuter.rgb());
    EXPECT_EQ(image.pixel(38, 38), kInner.rgb());

    sendEnterOrLeave(&frame, QEvent::Leave);
    EXPECT_FALSE(frame.isHovered());
    image = rendered(&frame);
    EXPECT_EQ(image.pixel(39, 39), kOuter.rgb());
    EXPECT_EQ(image.pixel(1, 1), kInner.rgb());
    frame.setPress(false);
    // The images are compared pixel by pixel, so once hover and press are gone no trace of a mark
    // may remain.
    EXPECT_EQ(rendered(&frame), plain);
}

TEST(KFrame, ATilePressedBeforeItWasEverPaintedReportsItsFrame)
{
    KFrame frame(QFrame::Sunken, QFrame::Box, 4, 1, 0);
    frame.resize(40, 40);
    QList<QStyleOptionFrame> reported;
    QObject::connect(&frame, qOverload<QStyleOptionFrame>(&KFrame::blockPress),
                     [&](const QStyleOptionFrame &o) { reported.append(o); });
    // Neither shown nor rendered so far. The reported option therefore cannot depend on values
    // that are filled in while painting.
    sendPress(&frame);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0].frameShape, QFrame::Box);
    EXPECT_TRUE(reported[0].state & QStyle::State_Sunken);
    EXPECT_EQ(reported[0].lineWidth, 4);
}

TEST(KFrame, NamedTilesDrawByHand)
{
    KFrame ellipse(QStringLiteral("drawEllipse"));
    KFrame input(QStringLiteral("InputFrame"));
    for (KFrame *frame : {&ellipse, &input})
        frame->resize(40, 40);
    // The ellipse's outline crosses the middle of each side; inside and
    // outside it the tile's background shows.
    const QImage drawn = rendered(&ellipse);
    // Taken from the tile's own palette, so the comparison holds under any colour scheme.
    const QRgb background = ellipse.palette().window().color().rgb();
    // The points 5, 19 and 19, 5 lie on the left and the upper side of the outline, halfway along
    // each; 19, 19 is its centre and 2, 2 lies outside.
    EXPECT_LT(qGray(drawn.pixel(5, 19)), 100);
    EXPECT_LT(qGray(drawn.pixel(19, 5)), 100);
    EXPECT_EQ(drawn.pixel(19, 19), background);
    EXPECT_EQ(drawn.pixel(2, 2), background);
    // The input field is light grey with a raised part on its right.
    const QImage field = rendered(&input);
    const QRgb light = QColor(Qt::lightGray).lighter(110).rgb();
    EXPECT_EQ(field.pixel(10, 20), light);
    // Three points along row 20 have three different colours: the field at 10 and two parts of the
    // raised area at 27 and 33.
    EXPECT_NE(field.pixel(27, 20), light);
    EXPECT_NE(field.pixel(33, 20), light);
    EXPECT_NE(field.pixel(27, 20), field.pixel(33, 20));
    EXPECT_EQ(field.pixel(2, 2), background);
    EXPECT_EQ(ellipse.styleOption().state, QStyle::State_None);
}

} // namespace
