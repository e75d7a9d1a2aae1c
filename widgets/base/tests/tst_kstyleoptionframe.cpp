#include "kstyleoptionframev3.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QColor White(Qt::white);
const QSize Size(40, 30);

KStyleOptionFrameV3 frame(QFrame::Shape shape, QStyle::State shadow)
{
    KStyleOptionFrameV3 option;
    option.frameShape = shape;
    option.state = shadow;
    return option;
}

// The frame drawn through the widgets' entry into a white picture.
QImage drawn(KStyleOptionFrameV3 &option, const QBrush &brush, int width = 3,
             KStyleOptionFrameV3::FrameDrawing drawing = KStyleOptionFrameV3::OptionDrawing)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(White);
    QPainter painter(&image);
    option.drawFrame(drawing, QRect(QPoint(0, 0), Size), width, painter, brush);
    return image;
}

// Colour names compare 8-bit pixels with colours made in 16 bits.
QString at(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point).name(QColor::HexArgb);
}

QString name(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QColor overWhite(const QColor &color)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(White);
    QPainter(&pixel).fillRect(0, 0, 1, 1, color);
    return pixel.pixelColor(0, 0);
}

bool allWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != White)
                return false;
    return true;
}

// Pixels inside each outer border (4 pixels deep), inside the inner ring
// (pixels 4 to 7) and past both.
struct Probe
{
    QPoint top{20, 2}, left{2, 15}, bottom{20, 27}, right{37, 15};
    QPoint innerTop{20, 6}, innerLeft{6, 15}, innerBottom{20, 23}, innerRight{33, 15};
    QPoint middle{20, 15};
};

TEST(FrameDrawing, RaisedAndSunkenPanelsShadeTheBrushAtLeastFourPixelsDeep)
{
    const QColor red(Qt::red);
    struct Case
    {
        QStyle::State shadow;
        QColor topLeft, bottomRight;
    } cases[] = {
        {QStyle::State_Raised, red.lighter(150), red.darker(180)},
        {QStyle::State_Sunken, red.darker(180), red.lighter(150)},
    };
    const Probe p;
    for (const Case &c : cases) {
        KStyleOptionFrameV3 option = frame(QFrame::Panel, c.shadow);
        const QImage image = drawn(option, QBrush(red), 3);
        EXPECT_EQ(option.lineWidth, 4) << "a width below 4 becomes 4";
        EXPECT_EQ(option.rect, QRect(QPoint(0, 0), Size));
        EXPECT_EQ(at(image, p.top), name(c.topLeft));
        EXPECT_EQ(at(image, p.left), name(c.topLeft));
        EXPECT_EQ(at(image, QPoint(20, 3)), name(c.topLeft)) << "the fourth pixel row is still border";
        EXPECT_EQ(at(image, p.bottom), name(c.bottomRight));
        EXPECT_EQ(at(image, p.right), name(c.bottomRight));
        EXPECT_EQ(at(image, p.innerTop), name(White)) << "a panel has one ring";
        EXPECT_EQ(at(image, p.middle), name(White));
    }
}

TEST(FrameDrawing, BoxAddsAnInnerRingWithTheBrushesSwapped)
{
    const QColor blue(Qt::blue);
    KStyleOptionFrameV3 option = frame(QFrame::Box, QStyle::State_Raised);
    const QImage image = drawn(option, QBrush(blue), 4);
    const Probe p;
    const QColor light = blue.lighter(150), dark = blue.darker(180);
    EXPECT_EQ(at(image, p.top), name(light));
    EXPECT_EQ(at(image, p.innerTop), name(dark));
    EXPECT_EQ(at(image, p.innerLeft), name(dark));
    EXPECT_EQ(at(image, p.innerBottom), name(light));
    EXPECT_EQ(at(image, p.innerRight), name(light));
    EXPECT_EQ(at(image, p.middle), name(White));
}

TEST(FrameDrawing, BlackAndPatternBrushesGetGrayShades)
{
    const Probe p;
    KStyleOptionFrameV3 onBlack = frame(QFrame::Panel, QStyle::State_Raised);
    const QImage black = drawn(onBlack, QBrush(Qt::black));
    EXPECT_EQ(at(black, p.top), name(QColor(Qt::gray))) << "not a lightened black";
    EXPECT_EQ(at(black, p.bottom), name(QColor(Qt::black)));

    // The translucent pair the frame uses where a brush has no one colour.
    QColor light(Qt::gray);
    light.setAlpha(150);
    QColor dark = QColor(Qt::gray).darker(300).darker(250);
    dark.setAlpha(200);
    QLinearGradient gradient(0, 0, 40, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::yellow);
    for (const QBrush &brush : {QBrush(gradient), QBrush(Qt::red, Qt::Dense4Pattern)}) {
        KStyleOptionFrameV3 option = frame(QFrame::Panel, QStyle::State_Raised);
        const QImage image = drawn(option, brush);
        EXPECT_EQ(at(image, p.top), name(overWhite(light))) << brush.style();
        EXPECT_EQ(at(image, p.bottom), name(overWhite(dark))) << brush.style();
    }
}

TEST(FrameDrawing, DescribedOrPlainFramesAreNotDrawnThroughTheWidgetEntry)
{
    KStyleOptionFrameV3 described = frame(QFrame::Panel, QStyle::State_Raised);
    EXPECT_TRUE(allWhite(drawn(described, QBrush(Qt::red), 4, KStyleOptionFrameV3::DescriptionDrawing)));
    KStyleOptionFrameV3 plain;
    EXPECT_TRUE(allWhite(drawn(plain, QBrush(Qt::red))));
    EXPECT_EQ(plain.lineWidth, QStyleOptionFrame().lineWidth) << "nothing is stored either";
}

TEST(FrameDrawing, PlainFrameDrawnDirectlyUsesTheBrushWithAnOutline)
{
    KStyleOptionFrameV3 plain;
    plain.rect = QRect(QPoint(0, 0), Size);
    plain.lineWidth = 2;
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(White);
    QPainter painter(&image);
    plain.drawFrame(painter, QBrush(Qt::green));
    painter.end();
    const QColor green(Qt::green);
    EXPECT_EQ(at(image, QPoint(20, 0)), name(green));
    EXPECT_EQ(at(image, QPoint(1, 15)), name(green));
    EXPECT_EQ(at(image, QPoint(20, 28)), name(green));
    EXPECT_EQ(at(image, QPoint(38, 15)), name(green));
    EXPECT_EQ(at(image, QPoint(20, 15)), name(White));
}

TEST(FrameOption, ShadowAndPlainStateFollowTheStateBits)
{
    struct Case
    {
        QFrame::Shape shape;
        QStyle::State state;
        QFrame::Shadow shadow;
        bool plain;
    } cases[] = {
        {QFrame::NoFrame, QStyle::State_Raised, QFrame::Raised, true},
        {QFrame::Panel, QStyle::State_None, QFrame::Plain, true},
        {QFrame::Panel, QStyle::State_Raised, QFrame::Raised, false},
        {QFrame::Box, QStyle::State_Sunken, QFrame::Sunken, false},
        {QFrame::Box, QStyle::State_Sunken | QStyle::State_Raised, QFrame::Sunken, false},
    };
    for (const Case &c : cases) {
        const KStyleOptionFrameV3 option = frame(c.shape, c.state);
        EXPECT_EQ(option.frameShadow(), c.shadow) << int(c.shape) << " " << int(c.state);
        EXPECT_EQ(option.isPlainState(), c.plain) << int(c.shape) << " " << int(c.state);
    }
}

TEST(FrameOption, QtOptionFromAWidgetCarriesTheFrame)
{
    QWidget widget;
    widget.setLayoutDirection(Qt::RightToLeft);
    KStyleOptionFrameV3 option = frame(QFrame::StyledPanel, QStyle::State_Sunken);
    option.rect = QRect(1, 2, 30, 20);
    option.lineWidth = 5;
    option.midLineWidth = 7;
    const QStyleOptionFrame qt = option.generateStyleOptionFrame(&widget);
    EXPECT_EQ(qt.direction, Qt::RightToLeft);
    EXPECT_EQ(qt.rect, option.rect);
    EXPECT_EQ(qt.lineWidth, 5);
    EXPECT_EQ(qt.midLineWidth, QStyleOptionFrame().midLineWidth);
    EXPECT_EQ(qt.frameShape, QFrame::StyledPanel);
    EXPECT_EQ(qt.state, QStyle::State_Sunken);
}

} // namespace
