#include "kcolorthemewidget.h"

#include "blinkprobe.h"
#include "kcolormanagement.h"
#include "kcolorthememultistatewidget.h"
#include "kcolorthemeqtwidget.h"
#include "kgradient.h"
#include "khost.h"
#include "kstandardcolortheme.h"
#include "themetesting.h"
#include "waituntil.h"

#include <QLabel>

#include <gtest/gtest.h>

using ThemeTesting::themeBrush;
using ThemeTesting::themePen;

namespace {

// A container that decides the theme of everything inside it.
class ThemedContainer : public KColorThemeWidget
{
public:
    explicit ThemedContainer(KColorMapping *theme, QWidget *parent = nullptr)
        : KColorThemeWidget(parent), m_theme(theme)
    {
    }
    KColorMapping *defaultColorTheme() override { return m_theme; }

private:
    KColorMapping *m_theme;
};

class PaintCountingWidget : public KColorThemeWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A label coloured through the theme's style sheet, used the way the
// keyboard uses its labels.
class ThemedLabel : public QLabel, public KColorThemeQtWidget
{
public:
    explicit ThemedLabel(QWidget *parent = nullptr) : QLabel(parent)
    {
        setProperty("objID", objID());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        KColorThemeQtWidget::setStyleSheet(this);
        QLabel::paintEvent(event);
    }
};

KColorMapping *theme(int index)
{
    return KColorManagement::getGlobalManagement()->getColorThemes(index);
}

class ColorThemeWidgetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        KHost::setDisablePaint(false);
        KColorManagement::getGlobalManagement()->setDefaultColorThemeIndex(0);
    }
};

TEST_F(ColorThemeWidgetTest, ThemeComesFromTheNearestThemedAncestorElseTheManager)
{
    QWidget screen;
    KColorThemeWidget plain(&screen);
    EXPECT_EQ(plain.defaultColorTheme(), theme(0));
    KColorManagement::getGlobalManagement()->setDefaultColorThemeIndex(3);
    EXPECT_EQ(plain.defaultColorTheme(), theme(3)) << "the manager's default is asked each time";

    ThemedContainer outer(theme(5));
    QWidget group(&outer);
    KColorThemeWidget inOuter(&group);
    EXPECT_EQ(inOuter.defaultColorTheme(), theme(5)) << "found through a plain widget in between";

    ThemedContainer inner(theme(7), &outer);
    KColorThemeWidget inInner(&inner);
    EXPECT_EQ(inInner.defaultColorTheme(), theme(7)) << "the nearest container decides";
    EXPECT_EQ(KColorThemeWidget::defaultColorTheme(&inner), theme(5)) << "a widget does not ask itself";

    KColorThemeMultiStateWidget lamp(&inner, 3);
    KColorThemeWidget inLamp(&lamp);
    EXPECT_EQ(inLamp.defaultColorTheme(), theme(7)) << "a multi-state widget is a container too";
    EXPECT_NE(qobject_cast<KColorThemeMultiStateObject *>(&lamp), nullptr);
}

TEST_F(ColorThemeWidgetTest, NewWidgetShowsItsNormalValuesWithNoTimer)
{
    KColorThemeWidget w;
    w.setFillBrush(themeBrush(Qt::red));
    w.setFillBrushBlink(themeBrush(Qt::blue));
    w.setFontPen(themePen(Qt::black, 1));
    w.setFontPenBlink(themePen(Qt::white, 1));
    EXPECT_EQ(w.currentFillBrush(), themeBrush(Qt::red));
    EXPECT_EQ(w.currentFontPen(), themePen(Qt::black, 1));
    EXPECT_FALSE(w.fillTimerRunning() || w.lineTimerRunning() || w.fontTimerRunning());
    EXPECT_TRUE(w.isFontBlinking()) << "true while the normal font pen shows";
}

TEST_F(ColorThemeWidgetTest, BlinkingAlternatesOncePerInterval)
{
    KColorThemeWidget w;
    w.setFillBrush(themeBrush(Qt::red));
    w.setFillBrushBlink(themeBrush(Qt::blue));
    QElapsedTimer since;
    since.start();
    w.setFillBlinkTime(60);
    EXPECT_EQ(w.currentFillBrush(), themeBrush(Qt::red));
    EXPECT_FALSE(w.lineTimerRunning() || w.fontTimerRunning()) << "channels blink on their own";

    const QVector<qint64> changes = phaseChangeTimes(since, [&] { return w.currentFillBrush() == themeBrush(Qt::red); }, 2);
    ASSERT_EQ(changes.size(), 2);
    // Coarse timers may fire up to 5 % early; the rest is slack for the
    // loop that watches. Counted from the start, so that a tick watched late
    // cannot make the next one look early.
    EXPECT_GE(changes[0], 54);
    EXPECT_GE(changes[1], 2 * 54);
    EXPECT_EQ(w.currentFillBrush(), themeBrush(Qt::red)) << "a full cycle is two intervals";
}

TEST_F(ColorThemeWidgetTest, NoBlinkIntervalRunsBelowTenMilliseconds)
{
    KColorThemeWidget w;
    w.setLinePen(themePen(Qt::black, 1));
    w.setLinePenBlink(themePen(Qt::red, 1));
    QElapsedTimer since;
    since.start();
    w.setLineBlinkTime(1);
    EXPECT_EQ(w.lineBlinkTime(), 1) << "the stored time is the project's";
    const QVector<qint64> changes = phaseChangeTimes(since, [&] { return w.currentLinePen() == w.linePen(); }, 6);
    ASSERT_EQ(changes.size(), 6);
    EXPECT_GE(changes.last(), 6 * 9);
}

TEST_F(ColorThemeWidgetTest, SameTimeAgainKeepsThePhaseAndNegativeTimeStops)
{
    KColorThemeWidget w;
    w.setFontPen(themePen(Qt::black, 1));
    w.setFontPenBlink(themePen(Qt::white, 1));
    w.setFontBlinkTime(20);
    ASSERT_TRUE(waitUntil([&] { return w.currentFontPen() == themePen(Qt::white, 1); }));
    w.setFontBlinkTime(20);
    EXPECT_EQ(w.currentFontPen(), themePen(Qt::white, 1)) << "not restarted";
    EXPECT_TRUE(w.fontTimerRunning());

    w.setFontBlinkTime(-5);
    EXPECT_EQ(w.fontBlinkTime(), 0);
    EXPECT_FALSE(w.fontTimerRunning());
    EXPECT_EQ(w.currentFontPen(), themePen(Qt::black, 1));
}

TEST_F(ColorThemeWidgetTest, TicksAreIgnoredWhilePaintingIsDisabled)
{
    KColorThemeWidget w;
    w.setFillBrush(themeBrush(Qt::red));
    w.setFillBrushBlink(themeBrush(Qt::blue));
    KHost::setDisablePaint(true);
    w.setFillBlinkTime(10);
    EXPECT_TRUE(phaseChangeTimes([&] { return w.currentFillBrush() == themeBrush(Qt::red); }, 1, 120).isEmpty());
    KHost::setDisablePaint(false);
    EXPECT_EQ(phaseChangeTimes([&] { return w.currentFillBrush() == themeBrush(Qt::red); }, 1).size(), 1);
}

TEST_F(ColorThemeWidgetTest, SettersRepaintAtOnceExceptTheFontBlinkPen)
{
    PaintCountingWidget w;
    w.resize(40, 20);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return w.paints > 0; }));

    struct Case
    {
        const char *setter;
        std::function<void()> call;
        int repaints;
    };
    const Case cases[] = {
        {"setFillBrush", [&] { w.setFillBrush(themeBrush(Qt::red)); }, 1},
        {"setFillBrushBlink", [&] { w.setFillBrushBlink(themeBrush(Qt::blue)); }, 1},
        {"setLinePen", [&] { w.setLinePen(themePen(Qt::red, 2)); }, 1},
        {"setLinePenBlink", [&] { w.setLinePenBlink(themePen(Qt::blue, 2)); }, 1},
        {"setFontPen", [&] { w.setFontPen(themePen(Qt::red, 1)); }, 1},
        {"setFontPenBlink", [&] { w.setFontPenBlink(themePen(Qt::blue, 1)); }, 0},
    };
    for (const Case &c : cases) {
        const int before = w.paints;
        c.call();
        EXPECT_EQ(w.paints - before, c.repaints) << c.setter;
    }
}

TEST_F(ColorThemeWidgetTest, OptionOrDescriptionRulesTheFrame)
{
    KColorThemeWidget w;
    KStyleOptionFrameV3 option;
    option.frameShape = QFrame::Panel;
    option.description = QStringLiteral("ellipse");
    option.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;
    w.setFrameStyleOption(option);
    EXPECT_EQ(w.frameDrawing(), KStyleOptionFrameV3::OptionDrawing);
    EXPECT_EQ(w.frameStyleDescription(), QStringLiteral("ellipse"));

    w.setFrameStyleDescription(QStringLiteral("round"));
    EXPECT_EQ(w.frameDrawing(), KStyleOptionFrameV3::DescriptionDrawing);
    EXPECT_EQ(w.frameStyleOption().frameShape, QFrame::Panel) << "the option part stays";
    EXPECT_EQ(w.frameStyleOption().description, QStringLiteral("round"));
}

TEST_F(ColorThemeWidgetTest, QtWidgetSheetHoldsIndicesAndTheThemeResolvesThem)
{
    ThemedContainer container(theme(2));
    ThemedLabel label(&container);
    KBrush indexed;
    indexed.setKColor(KColor(3));
    label.setFillBrush(indexed);
    KPen font;
    KBrush fontBrush;
    fontBrush.setKColor(KColor(5));
    font.setKBrush(fontBrush);
    label.setFontPen(font);

    const QString selector = QStringLiteral("[objID = \"%1\" ] {").arg(label.objID());
    EXPECT_EQ(label.indexStyleSheet(),
              selector + QStringLiteral("\nbackground-color:#kcolor_index(3);\ncolor:#kcolor_index(5);\n}"));
    EXPECT_EQ(label.property("objID").toString(), label.objID());
    EXPECT_NE(ThemedLabel().objID(), label.objID());

    label.resize(50, 20);
    label.grab();  // each paint applies the sheet
    EXPECT_EQ(label.styleSheet(), selector + QStringLiteral("\nbackground-color:%1;\ncolor:%2;\n}")
                                                 .arg(theme(2)->getColor(3).name(), theme(2)->getColor(5).name()));

    label.enableColorTheme(false);
    label.KColorThemeQtWidget::setStyleSheet(&label);
    EXPECT_TRUE(label.styleSheet().isEmpty());
}

TEST_F(ColorThemeWidgetTest, QtWidgetSheetHasNoBackgroundForTextures)
{
    ThemedLabel label;
    EXPECT_EQ(label.defaultColorTheme(), theme(0)) << "no target yet: the global default";
    KBrush texture;
    texture.setTextureIndex(1);
    label.setFillBrush(texture);
    EXPECT_EQ(label.indexStyleSheet().split(QLatin1Char('\n')).size(), 3) << label.indexStyleSheet().toStdString();
    EXPECT_FALSE(label.indexStyleSheet().contains(QStringLiteral("background")));

    KBrush gradient;
    KLinearGradient kg;
    gradient.setKGradient(&kg);
    label.setFillBrush(gradient);
    EXPECT_TRUE(label.indexStyleSheet().contains(QStringLiteral("background-color:qlineargradient")))
        << label.indexStyleSheet().toStdString();
}

} // namespace
