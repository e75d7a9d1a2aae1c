// Bars, the slider, the dial and the picture carousel of screens shown in
// the host's window, in process.
#include "hostrun.h"
#include "hdesignerwidget.h"
#include "inprocesshost.h"
#include "kcolormanagement.h"
#include "kstandardcolortheme.h"
#include "kstatictext.h"
#include "kbarbase.h"
#include "kdialwidget.h"
#include "kgroupwidget.h"
#include "khandcurve.h"
#include "khandtwopoints.h"
#include "kpipeline.h"
#include "screencontroller.h"
#include "kslider.h"
#include "kstaticpicture.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The geometry is x, y, width and height on the screen.
QJsonObject control(const char *kind, const char *name, const QJsonArray &geometry, const QJsonObject &properties)
{
    return QJsonObject{{"class", kind}, {"name", name}, {"geometry", geometry}, {"properties", properties}};
}

} // namespace

// The cost of a scale must not grow with its range. Project compilation, host start and painting
// all fall under one clock, and the compiled screen's size is checked too.
TEST(PanelHostGraphics, AWideRangeWithATickEveryUnitCompilesAndPaintsInAMoment)
{
    // With an interval of 1 this asks for twenty million ticks. Even one byte for each would be
    // about 20 MB, far above the 1 MiB allowed for the compiled screen below.
    const int wide = 20000000;
    const QJsonArray controls{
        control("KVerticalBar", "wideBar", {40, 40, 120, 400},
                {{"maxValue", wide}, {"mainTickInterval", 1}, {"minorTickInterval", 1}}),
        control("KSlider", "wideSlider", {200, 40, 560, 80},
                {{"maxValue", wide}, {"mainTickInterval", 1}, {"minorTickInterval", 1}, {"sliderPart", "Tick"}}),
        control("KDialWidget", "wideDial", {200, 160, 240, 240}, {{"maxValue", wide}, {"MainStep", 1}, {"SubStep", 1}}),
    };
    // Started before the project is built, because the constructor already compiles the screens.
    QElapsedTimer clock;
    clock.start();
    SampleProject project(SampleProject::NoDevice, {}, {}, {}, startScreenWith(controls));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    EXPECT_LT(QFileInfo(project.app().filePath(QStringLiteral("compile/screens/1"))).size(), 1024 * 1024)
        << "a label per unit of the range was stored";
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_NE(host.shown<KSlider>("wideSlider"), nullptr);
    ASSERT_NE(host.shown<KDialWidget>("wideDial"), nullptr);
    auto *bar = host.shown<KBarBase>("wideBar");
    ASSERT_NE(bar, nullptr);
    // Thinning the labels out must not go so far that just the two ends remain.
    EXPECT_GT(bar->tickLabels().size(), 2) << "the scale keeps labels between its ends";
    // Renders the window at once, so the painting of all three controls is inside the measured
    // time.
    host.window()->grab();
    EXPECT_LT(clock.elapsed(), 10000);
    host.shutDown();
}

TEST(PanelHostGraphics, TheCarouselKeepsItsSlideThroughRepaints)
{
    // The widget is 100 by 80, which makes (50, 40) its centre, the pixel sampled below.
    const QJsonArray controls{control("KStaticPicture", "slides", {40, 40, 100, 80}, {{"carousel", true}})};
    SampleProject project(SampleProject::NoDevice, {}, {}, {}, startScreenWith(controls));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The show: the widget's own image, then these two, a second each.
    const QDir folder(project.app().filePath(QStringLiteral("ftp/project")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    for (const auto &slide : {qMakePair(QStringLiteral("a.png"), QColor(Qt::blue)), qMakePair(QStringLiteral("b.png"), QColor(Qt::green))}) {
        // One flat colour per picture, so a single pixel tells which slide is showing.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(slide.second);
        ASSERT_TRUE(picture.save(folder.filePath(slide.first)));
    }
    QFile config(folder.filePath(QStringLiteral("config")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("1\na.png,1\nb.png,1\n");
    // Writes out what QFile still buffers; the host started below would otherwise find the file
    // empty.
    config.close();

    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *slides = host.shown<KStaticPicture>("slides");
    ASSERT_NE(slides, nullptr);
    // Each call grabs the widget and so repaints it, which means that the waits below repaint it
    // over and over as well.
    const auto centre = [&] { return slides->grab().toImage().pixelColor(50, 40); };
    // The widget's own image comes first, so blue is due after about a second; waiting for its
    // arrival leaves nearly the whole slide for the repaints.
    ASSERT_TRUE(waitUntil([&] { return centre() == QColor(Qt::blue); }, 4000));
    // Repaints within the slide's second, as a sub-screen closing over it causes.
    for (int repaint = 0; repaint < 3; ++repaint)
        EXPECT_EQ(centre(), QColor(Qt::blue)) << "repaint " << repaint;
    // Repaints must not hold the show up either: green is due within a second of blue, and two are
    // allowed.
    EXPECT_TRUE(waitUntil([&] { return centre() == QColor(Qt::green); }, 2000)) << "the next slide on its time";
    host.shutDown();
}

namespace {

// The pixels in which two pictures of one size differ.
int differingPixels(const QImage &one, const QImage &other)
{
    // Both pictures must have the same size, since the loops take their bounds from the first one
    // alone. Each comparison adds 0 or 1.
    int count = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x)
            count += one.pixel(x, y) != other.pixel(x, y);
    }
    return count;
}

} // namespace

// A text drawn in the colour of its background raises no error, so the test looks for it in the
// pixels.
TEST(PanelHostGraphics, BarsAndSlidersDrawTheirTextsAndScalesWithTheDefaultPens)
{
    // Each text turned on alone, beside the same control without it: what
    // the text draws is where the two pictures differ. A slider's tick texts
    // need the scale they label, whose lines both then draw.
    const QJsonObject barOff{{"useLabel", false}, {"useText", false}, {"useTick", false}};
    const QJsonObject sliderOff{{"useText", false}, {"useTickText", false}, {"useTick", false}};
    // The reference for the tick text keeps the scale on. Turned on alone against no scale at all,
    // the tick lines would make up the difference and hide a missing label.
    const QJsonObject sliderTickLinesOnly{{"useText", false}, {"useTickText", false}, {"useTick", true}};
    const struct {
        const char *kind;
        const char *text;
        QJsonObject off;
    } cases[] = {{"KHorizontalBar", "useText", barOff},
                 {"KSlider", "useText", sliderOff},
                 {"KSlider", "useTickText", sliderTickLinesOnly}};
    QJsonArray controls;
    int row = 0;
    for (const auto &c : cases) {
        // A copy of the reference with one property switched on, so nothing else can account for a
        // difference.
        QJsonObject on = c.off;
        on[c.text] = true;
        // Rows start at 20, 160 and 300; with a height of 90 they do not overlap.
        const int y = 20 + 140 * row;
        // Both controls of a row are 360 by 90, as the pixel comparison needs, and are named by
        // row: on0 beside off0.
        controls << control(c.kind, qPrintable(QStringLiteral("on%1").arg(row)), {20, y, 360, 90}, on)
                 << control(c.kind, qPrintable(QStringLiteral("off%1").arg(row)), {420, y, 360, 90}, c.off);
        ++row;
    }
    // On the sample's dark screen, where the theme's light text colour shows.
    QJsonArray screens = startScreenWith(controls);
    // first() and toObject() hand out copies, so the changed screen has to be put back into the
    // array.
    QJsonObject screen = screens.first().toObject();
    screen["background"] = "#1d2b3a";
    screens.replace(0, screen);
    SampleProject project(SampleProject::NoDevice, {}, {}, {}, screens);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // Counts through the cases again in the same order, to arrive at the names given above.
    row = 0;
    for (const auto &c : cases) {
        auto *on = host.shown<QWidget>(qPrintable(QStringLiteral("on%1").arg(row)));
        auto *off = host.shown<QWidget>(qPrintable(QStringLiteral("off%1").arg(row)));
        ++row;
        ASSERT_NE(on, nullptr) << c.kind << " " << c.text;
        ASSERT_NE(off, nullptr) << c.kind << " " << c.text;
        // An invisible text would give 0 differing pixels; the margin of 20 keeps a few stray ones
        // from passing as text.
        EXPECT_GT(differingPixels(on->grab().toImage(), off->grab().toImage()), 20)
            << c.kind << " " << c.text << ": the text cannot be seen";
    }
    // The bar's defaults, as its properties left them.
    auto *bar = host.shown<KBarBase>("on0");
    // The control's JSON sets just useLabel, useText and useTick, so these three values come from
    // the widget itself.
    EXPECT_TRUE(bar->glassEffect());
    EXPECT_TRUE(bar->extraGradient());
    EXPECT_EQ(bar->textType(), KBarBase::PercentValue);
    host.shutDown();
}

namespace {

// The sample's "Texts" screen shown in the host.
class TextsScreen : public ::testing::Test
{
protected:
    // The screen is changed last, once the host runs, so each test finds the widgets of screen 9
    // already shown.
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        int texts = 9;
        ASSERT_TRUE(host.screens()->changeScreenID(texts));
    }
    // Googletest calls this even when an assertion in SetUp failed, so it may meet a host that did
    // not start.
    void TearDown() override { host.shutDown(); }

    // Declared before the host, which is built from it, and therefore destroyed after it.
    SampleProject project{SampleProject::NoDevice};
    InProcessHost host{project};
};

} // namespace

TEST_F(TextsScreen, ShowsADrawnLineAPipeAndAGroup)
{
    auto *line = host.shown<KHandLine>("handLine");
    auto *pipe = host.shown<KPipeLine>("pipe");
    auto *group = host.shown<KGroupWidget>("group");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(group, nullptr);

    // Drawn through the points the sample gives them, on the screen.
    EXPECT_EQ(line->firstPoint(), QPoint(440, 320));
    EXPECT_EQ(line->secondPoint(), QPoint(580, 380));
    // The points are in screen coordinates, and so is the geometry; a widget smaller than the box
    // between them would cut the line off.
    EXPECT_TRUE(line->geometry().contains(QRect(QPoint(440, 320), QPoint(580, 380))));
    EXPECT_EQ(pipe->points(), QVector<QPointF>({{620, 320}, {740, 320}, {740, 380}}));
    EXPECT_TRUE(pipe->geometry().contains(QRect(QPoint(620, 320), QPoint(740, 380))));
    const QImage screen = host.window()->grab().toImage();
    // The middle of the line is ((440 + 580) / 2, (320 + 380) / 2) = (510, 350). The pixel 50
    // above it lies clear of the line and stands for the background.
    EXPECT_NE(screen.pixelColor(510, 350), screen.pixelColor(510, 300)) << "the line's middle shows";
    // The first leg runs level from x 620 to 740 at y 320, so x 680 is its middle.
    EXPECT_NE(screen.pixelColor(680, 320), screen.pixelColor(680, 300)) << "the pipe shows";

    // The group holds its two children where they lie within it.
    QStringList children;
    // Direct children only, so that parts nested inside the two controls are not counted.
    for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        children << child->objectName();
    // Sorted so that the order in which the children were created does not matter.
    children.sort();
    EXPECT_EQ(children, QStringList({"groupBox", "groupRound"}));
    // A child's geometry is relative to its group, not to the screen.
    EXPECT_EQ(group->findChild<QWidget *>(QStringLiteral("groupRound"))->geometry(), QRect(110, 0, 90, 110));
}

TEST_F(TextsScreen, PaintsWithTheThemeItNames)
{
    auto *root = host.shown<HDesignerWidget>("screenRoot");
    ASSERT_NE(root, nullptr);
    KColorManagement *themes = KColorManagement::getGlobalManagement();
    // Written as escapes, so the name does not depend on the encoding the compiler assumes for the
    // source.
    const QString named = QStringLiteral("\u4eae\u9e97");  // the sample's "亮麗"
    EXPECT_EQ(root->defaultColorTheme(), themes->getColorThemes(named));
    EXPECT_EQ(root->size(), host.window()->size());

    // The title's fill, theme colour 24, in that theme and not the default one.
    auto *title = host.shown<KStaticText>("title");
    ASSERT_NE(title, nullptr);
    // A point near the corner, to meet the fill and not the text.
    const QColor filled = title->grab().toImage().pixelColor(5, 5);
    EXPECT_EQ(filled, themes->getColorThemes(named)->getColor(24));
    // Were colour 24 the same in both themes, the check above would pass with the wrong theme too;
    // this one rules that out.
    EXPECT_NE(filled, themes->getDefaultColorTheme()->getColor(24));
}
