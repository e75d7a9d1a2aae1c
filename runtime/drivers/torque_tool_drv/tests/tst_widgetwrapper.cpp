// The curve panels: which widgets take the plots, what setCurveData keeps,
// and the plots' data and ranges.
#include "widgetwrapper.h"

#include "khost.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CurvePanels : public ::testing::Test
{
protected:
    // A shown, active window holding panels of these names in this order.
    void showScreen(const QStringList &names)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        for (const QString &name : names) {
            auto *panel = new QWidget;
            panel->setObjectName(name);
            layout->addWidget(panel);
        }
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        // Waiting for activation matters because the host has no main window in most of these
        // tests, so the wrapper looks for panels in the active window. A failed ASSERT here
        // returns only from this helper, hence the ASSERT_NO_FATAL_FAILURE around each call.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QWidget *panel(const char *name) { return window->findChild<QWidget *>(QLatin1String(name)); }
    QCustomPlot *plot(const char *name) { return WidgetWrapper::plotOf(panel(name)); }

    std::unique_ptr<QWidget> window;
    WidgetWrapper panels;
};

} // namespace

TEST(CurvePanelNames, PanelsAreNamedKpanelAndDigitsAsAWord)
{
    QWidget window;
    // "kpanel_" has no digits, "kpanel_1a" runs on after them and "xkpanel_3" has no word boundary
    // before the k. The space in "frame kpanel_4" does give one, so that name counts.
    for (const char *name : {"kpanel_1", "kpanel_12", "kpanel_", "kpanel_1a", "xkpanel_3", "frame kpanel_4"})
        (new QWidget(&window))->setObjectName(QLatin1String(name));
    QStringList found;
    for (QWidget *widget : WidgetWrapper::curvePanels(&window))
        found << widget->objectName();
    EXPECT_EQ(found, QStringList({"kpanel_1", "kpanel_12", "frame kpanel_4"}));
}

TEST(CurveData, BothSeriesArePulledDownToTheAxis)
{
    WidgetWrapper panels;
    // The torque starts at 5, so both series get a leading zero as well as the trailing one: four
    // values for three keys.
    panels.setCurveData({5, 7}, {10, 20}, {0, 0.1, 0.2}, 7, 20);
    EXPECT_EQ(panels.torqueValues(), doubleList({0, 5, 7, 0}));
    EXPECT_EQ(panels.angleValues(), doubleList({0, 10, 20, 0}));
    EXPECT_EQ(panels.timeKeys(), doubleList({0, 0.1, 0.2}));
    // A torque that already starts at 0 gets no leading zero, and the angle follows the torque's
    // case, so its 3 stays first.
    panels.setCurveData({0, 5}, {3, 4}, {0, 0.1}, 5, 4);
    EXPECT_EQ(panels.torqueValues(), doubleList({0, 5, 0}));
    EXPECT_EQ(panels.angleValues(), doubleList({3, 4, 0}));
}

TEST_F(CurvePanels, TheFirstPanelFoundGetsTheTorqueWhateverItsNumber)
{
    ASSERT_NO_FATAL_FAILURE(showScreen({"kpanel_2", "kpanel_1"}));
    panels.setCurveData({5, 7}, {10, 20}, {0, 0.1, 0.2}, 7, 20);
    panels.showWidget();
    QCustomPlot *torque = plot("kpanel_2");
    QCustomPlot *angle = plot("kpanel_1");
    ASSERT_TRUE(torque && angle);
    QCPGraphDataContainer &points = *torque->graph(0)->data();
    // Four values meet three keys, so the trailing zero is not drawn.
    ASSERT_EQ(points.size(), 3);
    EXPECT_DOUBLE_EQ(points.at(1)->key, 0.1);
    EXPECT_DOUBLE_EQ(points.at(1)->value, 5);
    EXPECT_DOUBLE_EQ(points.at(2)->value, 7);
    // Each value axis ends a fifth above its maximum, 7 + 1.4 here and 20 + 4 for the angle; the
    // time axis ends 0.1 after the last key.
    EXPECT_DOUBLE_EQ(torque->yAxis->range().upper, 8.4);
    EXPECT_DOUBLE_EQ(torque->xAxis->range().upper, 0.3);
    EXPECT_DOUBLE_EQ(angle->graph(0)->data()->at(2)->value, 20);
    EXPECT_DOUBLE_EQ(angle->yAxis->range().upper, 24);

    panels.clearWidget();
    EXPECT_EQ(plot("kpanel_2"), nullptr);
    EXPECT_EQ(plot("kpanel_1"), nullptr);
    EXPECT_NE(panel("kpanel_2")->layout(), nullptr) << "the layout stays";
}

TEST_F(CurvePanels, OnePanelIsNotEnough)
{
    ASSERT_NO_FATAL_FAILURE(showScreen({"kpanel_1", "other"}));
    panels.setCurveData({5}, {10}, {0, 0.1}, 5, 10);
    panels.showWidget();
    EXPECT_EQ(plot("kpanel_1"), nullptr);
}

TEST_F(CurvePanels, OnlyTheFirstTwoShownPanelsGetPlots)
{
    ASSERT_NO_FATAL_FAILURE(showScreen({"kpanel_1", "kpanel_2", "kpanel_3", "kpanel_4"}));
    // The hidden panel still counts towards the two that are required but takes no plot, so torque
    // and angle move on to the next two.
    panel("kpanel_1")->hide();
    panels.setCurveData({5}, {10}, {0, 0.1}, 5, 10);
    panels.showWidget();
    EXPECT_EQ(plot("kpanel_1"), nullptr);
    EXPECT_NE(plot("kpanel_2"), nullptr);
    EXPECT_NE(plot("kpanel_3"), nullptr);
    EXPECT_EQ(plot("kpanel_4"), nullptr);
}

TEST_F(CurvePanels, TheHostWindowsPanelsGetPlotsWhileAnotherWindowIsActive)
{
    ASSERT_NO_FATAL_FAILURE(showScreen({"kpanel_1", "kpanel_2"}));
    KHost::setMainWindow(window.get());
    QWidget inFront;
    // The front window bears a panel name itself, yet the search covers only a window's
    // descendants.
    inFront.setObjectName(QStringLiteral("kpanel_9"));
    inFront.resize(200, 100);
    inFront.show();
    inFront.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inFront));
    ASSERT_NE(QApplication::activeWindow(), window.get());

    panels.setCurveData({5}, {10}, {0, 0.1}, 5, 10);
    panels.showWidget();
    // The other tests depend on the active window being used, which happens only while the host
    // reports no window.
    KHost::setMainWindow(nullptr);
    EXPECT_NE(plot("kpanel_1"), nullptr);
    EXPECT_NE(plot("kpanel_2"), nullptr);
    EXPECT_EQ(WidgetWrapper::plotOf(&inFront), nullptr);
}
