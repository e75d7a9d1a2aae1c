// The gradient drop-down, offscreen.
#include "kcolorgradientpanel.h"
#include "kcolormanagement.h"
#include "kcolorthemewidget.h"
#include "kgradient.h"
#include "kstandardcolortheme.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct Shape
{
    QGradient::Type type;
    QPointF from;  // the start point, or the centre
    QPointF to;    // the final point, or (radius, radius)
};

const Shape kShapes[] = {
    {QGradient::LinearGradient, {0, 0}, {1, 0}},   {QGradient::LinearGradient, {1, 0}, {0, 0}},
    {QGradient::LinearGradient, {0, 0}, {0, 1}},   {QGradient::LinearGradient, {0, 1}, {0, 0}},
    {QGradient::LinearGradient, {0, 0}, {1, 1}},   {QGradient::LinearGradient, {1, 0}, {0, 1}},
    {QGradient::LinearGradient, {0, 1}, {1, 0}},   {QGradient::LinearGradient, {1, 1}, {0, 0}},
    {QGradient::RadialGradient, {0.5, 0.5}, {0.5, 0.5}}, {QGradient::RadialGradient, {0, 1}, {1.5, 1.5}},
    {QGradient::RadialGradient, {1, 1}, {1.5, 1.5}}, {QGradient::RadialGradient, {0, 0}, {1.5, 1.5}},
    {QGradient::RadialGradient, {1, 0}, {1.5, 1.5}},
};

Shape shapeOf(const KGradient &gradient)
{
    if (const auto *linear = dynamic_cast<const KLinearGradient *>(&gradient))
        return {gradient.type(), linear->start(), linear->finalStop()};
    const auto *radial = dynamic_cast<const KRadialGradient *>(&gradient);
    EXPECT_TRUE(radial);
    if (!radial)
        return {};
    // The focal point is the centre.
    EXPECT_EQ(radial->focalPoint(), radial->center());
    return {gradient.type(), radial->center(), QPointF(radial->radius(), radial->radius())};
}

// Every gradient of the list has the shapes in order and runs from `start` to `end`.
void expectGradients(const KGradientList &list, const KColor &start, const KColor &end)
{
    ASSERT_EQ(list.size(), 13u);
    for (size_t row = 0; row < list.size(); ++row) {
        const Shape shape = shapeOf(*list[row]);
        EXPECT_EQ(shape.type, kShapes[row].type) << row;
        EXPECT_EQ(shape.from, kShapes[row].from) << row;
        EXPECT_EQ(shape.to, kShapes[row].to) << row;
        const KGradientStops stops = list[row]->stops();
        ASSERT_EQ(stops.size(), 2) << row;
        EXPECT_EQ(stops[0].first, 0.0f);
        EXPECT_EQ(stops[0].second, start) << row;
        EXPECT_EQ(stops[1].first, 1.0f);
        EXPECT_EQ(stops[1].second, end) << row;
    }
}

KBrush colourBrush(const KColor &colour)
{
    KBrush brush;
    brush.setKColor(colour);
    return brush;
}

QImage iconImage(const QListWidget *view, int row)
{
    return view->item(row)->icon().pixmap(60, 60).toImage();
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

TEST(KColorGradientPanel, AFreshPanelOffersThirteenLighterAndThirteenDarkerGradientsFromColour24)
{
    KColorGradientPanel panel;
    EXPECT_EQ(panel.pressedColor(), KColor(24));
    expectGradients(panel.lighterGradients(), KColor(24), KColor(24).lighter(200));
    expectGradients(panel.darkerGradients(), KColor(24), KColor(24).darker(200));
    const KColor tint = panel.lighterGradients()[0]->stops()[1].second;
    EXPECT_EQ(tint.getSpec(), KColor::LighterType);
    EXPECT_EQ(tint.getIndex(), 24);
    EXPECT_EQ(tint.getFactor(), 200);

    EXPECT_TRUE(panel.isHeaderHidden());
    EXPECT_EQ(panel.frameStyle(), 0);
    ASSERT_EQ(panel.topLevelItemCount(), 2);
    EXPECT_EQ(panel.topLevelItem(0)->text(0), QStringLiteral("Lighter Gradient"));
    EXPECT_EQ(panel.topLevelItem(1)->text(0), QStringLiteral("Darker Gradient"));
    // Both lists show when the panel drops down.
    EXPECT_TRUE(panel.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(panel.topLevelItem(1)->isExpanded());
    const QListWidget *views[] = {panel.lighterView(), panel.darkerView()};
    const char *names[] = {"lighter", "deeper"};
    for (int list = 0; list < 2; ++list) {
        const QListWidget *view = views[list];
        EXPECT_EQ(view->objectName(), QLatin1String(names[list]));
        EXPECT_EQ(panel.itemWidget(panel.topLevelItem(list)->child(0), 0), view);
        EXPECT_EQ(view->viewMode(), QListView::IconMode);
        EXPECT_EQ(view->size(), QSize(180, 150));
        EXPECT_EQ(view->frameStyle(), 0);
        EXPECT_FALSE(view->dragEnabled());
        ASSERT_EQ(view->count(), 13);
        for (int row = 0; row < 13; ++row) {
            EXPECT_TRUE(view->item(row)->text().isEmpty());
            EXPECT_EQ(view->item(row)->icon().availableSizes().value(0), QSize(60, 60));
        }
    }
    // The icons are painted in the default theme: the left-to-right gradient
    // starts at the theme's colour 24 and the one from the right ends there.
    const QColor colour24 = KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getColor(24);
    EXPECT_TRUE(near(iconImage(panel.lighterView(), 0).pixelColor(0, 30), colour24));
    EXPECT_TRUE(near(iconImage(panel.darkerView(), 1).pixelColor(59, 30), colour24));
    EXPECT_FALSE(near(iconImage(panel.darkerView(), 0).pixelColor(59, 30), colour24));
}

TEST(KColorGradientPanel, ShownForAPlainColourFillItStartsEveryGradientAtThatColour)
{
    KColorGradientPanel panel;
    const QImage before = iconImage(panel.lighterView(), 0);
    KColorThemeWidget widget;
    widget.setFillBrush(colourBrush(KColor(6)));
    panel.setPressedColor(&widget);
    EXPECT_EQ(panel.pressedColor(), KColor(24)) << "the slot only stores the widget";
    panel.show();
    EXPECT_EQ(panel.pressedColor(), KColor(6));
    expectGradients(panel.lighterGradients(), KColor(6), KColor(6).lighter(200));
    expectGradients(panel.darkerGradients(), KColor(6), KColor(6).darker(200));
    const QColor colour6 = KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getColor(6);
    EXPECT_NE(iconImage(panel.lighterView(), 0), before);
    EXPECT_TRUE(near(iconImage(panel.lighterView(), 0).pixelColor(0, 30), colour6));
}

TEST(KColorGradientPanel, ShownOverAnotherFillItKeepsItsGradientsAndIcons)
{
    KColorGradientPanel panel;
    KColorThemeWidget widget;
    KBrush gradientFill;
    KLinearGradient gradient(0, 0, 1, 1);
    gradient.setStops({{0.0f, KColor(30)}, {1.0f, KColor(31)}});
    gradientFill.setKGradient(&gradient);
    widget.setFillBrush(gradientFill);
    KBrush texture;
    texture.setTextureIndex(1);
    for (const KBrush &fill : {gradientFill, texture, KBrush()}) {
        widget.setFillBrush(fill);
        const KGradient *first = panel.lighterGradients()[0].get();
        const qint64 icon = panel.darkerView()->item(4)->icon().cacheKey();
        panel.setPressedColor(&widget);
        EXPECT_FALSE(panel.isCurrentObjectKColor());
        panel.show();
        EXPECT_EQ(panel.lighterGradients()[0].get(), first);
        EXPECT_EQ(panel.darkerView()->item(4)->icon().cacheKey(), icon);
        EXPECT_EQ(panel.pressedColor(), KColor(24));
        panel.hide();
    }
}

TEST(KColorGradientPanel, ABlinkPanelFollowsTheBlinkFill)
{
    struct Case { const char *name; int colour; };
    const Case cases[] = {{"fill", 6}, {"fill_blink", 40}, {"blinking", 40}, {"Blink", 6}};
    for (const Case &c : cases) {
        KColorGradientPanel panel;
        panel.setObjectName(QLatin1String(c.name));
        KColorThemeWidget widget;
        widget.setFillBrush(colourBrush(KColor(6)));
        widget.setFillBrushBlink(colourBrush(KColor(40)));
        panel.setPressedColor(&widget);
        panel.show();
        EXPECT_EQ(panel.pressedColor(), KColor(c.colour)) << c.name;
        EXPECT_EQ(panel.darkerGradients()[0]->stops()[0].second, KColor(c.colour)) << c.name;
    }
}

TEST(KColorGradientPanel, WithoutAWidgetShowingRebuildsNothing)
{
    KColorGradientPanel panel;
    const KGradient *first = panel.darkerGradients()[0].get();
    EXPECT_FALSE(panel.isCurrentObjectKColor());
    panel.show();
    EXPECT_EQ(panel.darkerGradients()[0].get(), first);
}

void click(QListWidget *view, int row)
{
    const QPoint at = view->visualItemRect(view->item(row)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
}

struct Choice
{
    int list;
    int row;
    KGradient *gradient;
};

TEST(KColorGradientPanel, AClickOnAGradientChoosesThePanelsOwnGradientOfThatRow)
{
    KColorGradientPanel panel;
    panel.resize(200, 400);
    panel.show();
    QApplication::processEvents();
    QList<Choice> chosen;
    QObject::connect(&panel, &KColorGradientPanel::chooseGradient,
                     [&](int list, int row, KGradient *gradient) { chosen.append({list, row, gradient}); });
    click(panel.darkerView(), 4);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].list, 1);
    EXPECT_EQ(chosen[0].row, 4);
    EXPECT_EQ(chosen[0].gradient, panel.darkerGradients()[4].get());
    const auto *diagonal = dynamic_cast<const KLinearGradient *>(chosen[0].gradient);
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(diagonal->start(), QPointF(0, 0));
    EXPECT_EQ(diagonal->finalStop(), QPointF(1, 1));
    EXPECT_EQ(diagonal->stops()[1].second, KColor(24).darker(200));

    click(panel.lighterView(), 9);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1].list, 0);
    EXPECT_EQ(chosen[1].row, 9);
    EXPECT_EQ(chosen[1].gradient, panel.lighterGradients()[9].get());

    // A click reaching the slot from anything but the two lists is not a pick.
    QListWidget stranger;
    stranger.setObjectName(QStringLiteral("elsewhere"));
    new QListWidgetItem(QStringLiteral("x"), &stranger);
    QObject::connect(&stranger, &QListWidget::clicked, &panel, &KColorGradientPanel::clickSubPopup);
    emit stranger.clicked(stranger.model()->index(0, 0));
    panel.clickSubPopup(panel.darkerView()->model()->index(2, 0));
    EXPECT_EQ(chosen.size(), 2);
}

TEST(KColorGradientPanel, IconsFollowTheThemeChosenByIndexAtTheNextRebuild)
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    ASSERT_GT(management->colorThemeNumber(), 5);
    KColorGradientPanel panel;
    panel.reFill(5);
    EXPECT_EQ(panel.themeName(), management->getColorThemes(5)->getName());
    panel.reFill(-1);
    panel.reFill(management->colorThemeNumber());
    EXPECT_EQ(panel.themeName(), management->getColorThemes(5)->getName());

    const QImage before = iconImage(panel.lighterView(), 0);
    KColorThemeWidget widget;
    widget.setFillBrush(colourBrush(KColor(24)));
    panel.setPressedColor(&widget);
    panel.show();
    const QColor themed = management->getColorThemes(5)->getColor(24);
    ASSERT_NE(themed, management->getDefaultColorTheme()->getColor(24));
    EXPECT_TRUE(near(iconImage(panel.lighterView(), 0).pixelColor(0, 30), themed));
    EXPECT_NE(iconImage(panel.lighterView(), 0), before);
}

} // namespace
