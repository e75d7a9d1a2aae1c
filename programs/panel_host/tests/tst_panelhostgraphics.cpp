// Bars, the slider, the dial and the picture carousel of screens shown in
// the host's window, in process.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kbarbase.h"
#include "kdialwidget.h"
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

QJsonObject control(const char *kind, const char *name, const QJsonArray &geometry, const QJsonObject &properties)
{
    return QJsonObject{{"class", kind}, {"name", name}, {"geometry", geometry}, {"properties", properties}};
}

} // namespace

TEST(PanelHostGraphics, AWideRangeWithATickEveryUnitCompilesAndPaintsInAMoment)
{
    const int wide = 20000000;
    const QJsonArray controls{
        control("KVerticalBar", "wideBar", {40, 40, 120, 400},
                {{"maxValue", wide}, {"mainTickInterval", 1}, {"minorTickInterval", 1}}),
        control("KSlider", "wideSlider", {200, 40, 560, 80},
                {{"maxValue", wide}, {"mainTickInterval", 1}, {"minorTickInterval", 1}, {"sliderPart", "Tick"}}),
        control("KDialWidget", "wideDial", {200, 160, 240, 240}, {{"maxValue", wide}, {"MainStep", 1}, {"SubStep", 1}}),
    };
    QElapsedTimer clock;
    clock.start();
    SampleProject project(1, {}, {}, {}, startScreenWith(controls));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    EXPECT_LT(QFileInfo(project.app().filePath(QStringLiteral("compile/screens/1"))).size(), 1024 * 1024)
        << "a label per unit of the range was stored";
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_NE(host.shown<KSlider>("wideSlider"), nullptr);
    ASSERT_NE(host.shown<KDialWidget>("wideDial"), nullptr);
    auto *bar = host.shown<KBarBase>("wideBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->tickLabels().size(), 2) << "the scale keeps labels between its ends";
    host.window()->grab();
    EXPECT_LT(clock.elapsed(), 10000);
    host.shutDown();
}

TEST(PanelHostGraphics, TheCarouselKeepsItsSlideThroughRepaints)
{
    const QJsonArray controls{control("KStaticPicture", "slides", {40, 40, 100, 80}, {{"carousel", true}})};
    SampleProject project(1, {}, {}, {}, startScreenWith(controls));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The show: the widget's own image, then these two, a second each.
    const QDir folder(project.app().filePath(QStringLiteral("ftp/project")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    for (const auto &slide : {qMakePair(QStringLiteral("a.png"), QColor(Qt::blue)), qMakePair(QStringLiteral("b.png"), QColor(Qt::green))}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(slide.second);
        ASSERT_TRUE(picture.save(folder.filePath(slide.first)));
    }
    QFile config(folder.filePath(QStringLiteral("config")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("1\na.png,1\nb.png,1\n");
    config.close();

    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *slides = host.shown<KStaticPicture>("slides");
    ASSERT_NE(slides, nullptr);
    const auto centre = [&] { return slides->grab().toImage().pixelColor(50, 40); };
    ASSERT_TRUE(waitUntil([&] { return centre() == QColor(Qt::blue); }, 4000));
    // Repaints within the slide's second, as a sub-screen closing over it causes.
    for (int repaint = 0; repaint < 3; ++repaint)
        EXPECT_EQ(centre(), QColor(Qt::blue)) << "repaint " << repaint;
    EXPECT_TRUE(waitUntil([&] { return centre() == QColor(Qt::green); }, 2000)) << "the next slide on its time";
    host.shutDown();
}
