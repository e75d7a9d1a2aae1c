// Bars, the slider, the dial and the picture carousel of screens shown in
// the host's window, in process.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kbarbase.h"
#include "kdialwidget.h"
#include "kslider.h"
#include "waituntil.h"

#include <QElapsedTimer>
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
