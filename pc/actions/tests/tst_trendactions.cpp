// The trend and trace pad actions on a main screen page holding a logged
// trend, a group trend, a pair of trends that share one name and a trace
// pad with a curve.
#include "hgrouptrend.h"
#include "hxytrend.h"
#include "htimetickwidget.h"
#include "kmessagecenter.h"
#include "ktracepad.h"
#include "ktracepadactionprocessor.h"
#include "screenpages.h"
#include "testhost.h"
#include "visiblecurvesdialog.h"
#include "whenshown.h"
#include "widgetbehaviorkactionprocessor.h"
#include "workingarea.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Start of each trend's time axis. The value is unsigned, so it is large enough that moving back
// by 60 seconds gives 999940 and does not wrap below zero.
constexpr unsigned BeginTime = 1000000;

class TrendActions : public ::testing::Test
{
protected:
    // Builds the page anew for each test and makes it the current main page last, when the trends
    // on it have their names and begin times. The processor finds them only through that page.
    void SetUp() override
    {
        // The group trend comes first among the page's own children; the
        // logged trend of the same name sits in a frame below.
        sharedGroup = new HGroupTrend(&page);
        sharedGroup->setObjectName("shared");
        auto *frame = new QWidget(&page);
        // The parent is the frame, not the page, which puts this trend one level deeper than the
        // group trend of the same name. A plain search by name would meet the group trend first,
        // so the preference for the logged one is really put to the test.
        sharedLogged = new HXYTrend(frame);
        sharedLogged->setObjectName("shared");
        logged = new HXYTrend(&page);
        logged->setObjectName("trend");
        group = new HGroupTrend(&page);
        group->setObjectName("group");
        for (HXYTrend *trend : QList<HXYTrend *>{sharedGroup, sharedLogged, logged, group})
            trend->timeAxis()->setBeginTime(BeginTime, false);
        hmiSetCurrentMainScreenPage(&page);
    }
    // The page is a fixture member and is destroyed after this runs, so the global pointer to it
    // has to be cleared here.
    void TearDown() override { hmiSetCurrentMainScreenPage(nullptr); }

    // Sends an action the way a button would, with the target's name as a parameter. The map is
    // taken by value, so adding the name leaves the caller's map as it was and one case can serve
    // several trends.
    static void run(const QString &action, const QString &name, QMap<QString, QVariant> parameters = {})
    {
        parameters.insert("Objectname", name);
        WidgetBehaviorKActionProcessor::instance()->process(action, parameters, QString());
    }

    // Owns the trends through Qt's parent and child links, so nothing deletes them by hand. A test
    // may still delete one early, since a destroyed child takes itself off its parent's list.
    QWidget page;
    HGroupTrend *sharedGroup = nullptr;
    HXYTrend *sharedLogged = nullptr;
    HXYTrend *logged = nullptr;
    HGroupTrend *group = nullptr;
};

} // namespace

TEST_F(TrendActions, NameDescriptionAndTheListThatGrowsOnEveryFill)
{
    WidgetBehaviorKActionProcessor *trends = WidgetBehaviorKActionProcessor::instance();
    EXPECT_EQ(trends->kActionProcessorName(), "WidgetBehaviorKActionProcessor");
    EXPECT_EQ(trends->kActionProcessorDescription(), "Trend Chart Control");
    const QStringList names{"XYTrend_Move_Window", "XYTrend_Set_Begin", "XYTrend_Curve_Setting",
                            "XYTrend_PlayPause",   "XYTrend_Play",      "XYTrend_Pause"};
    // The processor lives for the whole process and its list may hold names already, so the
    // expected list is built on this starting value. Two fills then have to add the six names
    // twice, in table order.
    const QStringList before = trends->supportedKActionList();
    trends->setSupportedKActionList();
    trends->setSupportedKActionList();
    EXPECT_EQ(trends->supportedKActionList(), before + names + names);
    EXPECT_EQ(trends->actionTexts().displayName("XYTrend_Set_Begin"), "Retrieve Data at Specific Time (Dialog)");
    EXPECT_EQ(trends->actionTexts().description("XYTrend_PlayPause"), "Start/Stop Trend Curve");

    KTracePadActionProcessor *pads = KTracePadActionProcessor::instance();
    EXPECT_EQ(pads->kActionProcessorName(), "KTracePadActionProcessor");
    EXPECT_EQ(pads->kActionProcessorDescription(), "TracePad Control");
    const QStringList padBefore = pads->supportedKActionList();
    pads->setSupportedKActionList();
    pads->setSupportedKActionList();
    const QStringList padNames{"TracePad_Focus_MoveRight", "TracePad_Focus_MoveLeft"};
    EXPECT_EQ(pads->supportedKActionList(), padBefore + padNames + padNames);
    EXPECT_EQ(pads->actionTexts().description("TracePad_Focus_MoveLeft"), "TracePad Move Point Left in Focus Region");
}

// Each case runs on the logged and on the group trend. A size of zero and a missing size both read
// as 0, so the processor leaves the trend alone and it goes on plotting. The text "-5" converts to
// a number and moves the window like one.
TEST_F(TrendActions, TheWindowMovesByANonZeroSizeAndStopsPlotting)
{
    const struct {
        QMap<QString, QVariant> parameters;
        unsigned begin;
        bool running;
    } cases[] = {
        {{{"windowSize", -60}}, BeginTime - 60, false},
        {{{"windowSize", 30}}, BeginTime + 30, false},
        {{{"windowSize", "-5"}}, BeginTime - 5, false},
        {{{"windowSize", 0}}, BeginTime, true},
        {{}, BeginTime, true},
    };
    for (const auto &c : cases) {
        for (HXYTrend *trend : QList<HXYTrend *>{logged, group}) {
            // The case before may have moved and stopped this trend, so both are set back.
            // Otherwise -60 followed by 30 would end at 999970 instead of the expected 1000030.
            trend->timeAxis()->setBeginTime(BeginTime, false);
            trend->triggerDataTracingStart();
            ASSERT_TRUE(trend->isRunning());
            run("XYTrend_Move_Window", trend->objectName(), c.parameters);
            EXPECT_EQ(trend->timeAxis()->beginTime(), c.begin) << qPrintable(trend->objectName());
            EXPECT_EQ(trend->isRunning(), c.running) << qPrintable(trend->objectName());
        }
    }
}

TEST_F(TrendActions, PlottingTogglesStartsAndStops)
{
    for (HXYTrend *trend : QList<HXYTrend *>{logged, group}) {
        const QString name = trend->objectName();
        ASSERT_TRUE(trend->isRunning());
        run("XYTrend_PlayPause", name);
        EXPECT_FALSE(trend->isRunning());
        run("XYTrend_PlayPause", name);
        EXPECT_TRUE(trend->isRunning()) << "twice leaves it as it was";
        run("XYTrend_Pause", name);
        run("XYTrend_Pause", name);
        EXPECT_FALSE(trend->isRunning());
        run("XYTrend_Play", name);
        run("XYTrend_Play", name);
        EXPECT_TRUE(trend->isRunning()) << "twice leaves it on";
        // Action names are matched with their case, so neither the lower-case name nor an unknown
        // one may stop the trend.
        run("xytrend_pause", name);
        run("XYTrend_Unknown", name);
        EXPECT_TRUE(trend->isRunning());
    }
}

TEST_F(TrendActions, TheLoggedTrendTakesASharedNameEvenBelowAGroupTrend)
{
    // Asks the search directly first, then through an action, where only the logged trend may
    // stop.
    EXPECT_EQ(WidgetBehaviorKActionProcessor::findTrend(&page, "shared"), sharedLogged);
    EXPECT_EQ(WidgetBehaviorKActionProcessor::findTrend(&page, "group"), group);
    run("XYTrend_Pause", "shared");
    EXPECT_FALSE(sharedLogged->isRunning());
    EXPECT_TRUE(sharedGroup->isRunning());

    // Without the logged one the group trend answers to the name.
    delete sharedLogged;
    run("XYTrend_Pause", "shared");
    EXPECT_FALSE(sharedGroup->isRunning());
}

TEST_F(TrendActions, OnlyTrendsOfTheCurrentMainPageByANameAreFound)
{
    QWidget otherPage;
    auto *elsewhere = new HXYTrend(&otherPage);
    elsewhere->setObjectName("elsewhere");
    // The page is registered as the sub page only, while the processor looks at nothing but the
    // current main page.
    hmiSetCurrentSubScreenPage(&otherPage);
    run("XYTrend_Pause", "elsewhere");
    EXPECT_TRUE(elsewhere->isRunning()) << "a sub page is not the main page";
    // The other page is a local object, so the global pointer to it is dropped before the test
    // ends.
    hmiSetCurrentSubScreenPage(nullptr);

    // "Trend" differs from the existing "trend" only in its first letter's case, so finding it
    // would mean that names are compared too loosely.
    for (const char *name : {"", "Trend", "nothing"}) {
        run("XYTrend_Pause", name);
        EXPECT_TRUE(logged->isRunning()) << name;
        EXPECT_EQ(WidgetBehaviorKActionProcessor::instance()->lastOutcome(), KActionProcessor::Outcome::Refused)
            << name;
    }
    run("XYTrend_Pause", "trend");
    EXPECT_EQ(WidgetBehaviorKActionProcessor::instance()->lastOutcome(), KActionProcessor::Outcome::Done);
    run("XYTrend_Play", "trend");
    // With no main page there is nowhere to search, so even a name that worked a moment ago
    // changes nothing.
    hmiSetCurrentMainScreenPage(nullptr);
    run("XYTrend_Pause", "trend");
    EXPECT_TRUE(logged->isRunning());
}

TEST_F(TrendActions, TheDialogActionsOpenTheTrendsDialogs)
{
    bool shown = false;
    // Set up before the action, so that the dialog is met when it appears and is closed by
    // rejecting it. The flag proves that it was really shown.
    whenShown<VisibleCurvesDialog>([&shown](VisibleCurvesDialog *dialog) {
        shown = true;
        dialog->reject();
    });
    run("XYTrend_Curve_Setting", "group");
    EXPECT_TRUE(shown);

    // Without a screen controller the begin-time dialog only shows; the
    // trend stops plotting to show the chosen time.
    ASSERT_TRUE(logged->isRunning());
    run("XYTrend_Set_Begin", "trend");
    EXPECT_FALSE(logged->isRunning());
}

namespace {

// Gives a curve with the same value in each band, so a moved point stands out from a known start.
QList<int> repeated(int value, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << value;
    return values;
}

// Delivers a left press straight to the widget. sendEvent returns after the event has been
// handled, so the event can live on the stack and the effect can be checked at once.
void press(QWidget *widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(TracePadActions, TheFocusedPointMovesByAPositiveStep)
{
    QWidget page;
    auto *pad = new KTracePad(&page);
    pad->setObjectName("pad");
    pad->resize(460, 340);
    page.resize(500, 400);
    // Qt holds back the resize event of a hidden widget until it is shown, so the page is shown
    // before the split position is read.
    page.show();
    hmiSetCurrentMainScreenPage(&page);
    WorkingArea *area = pad->workingArea();
    const int split = area->splitX();
    // The right curve starts at 50 beyond the split in each band. The press at 20 beyond the
    // split, near the top, has to focus point 0, the one whose value the cases read.
    area->setCurve(repeated(split / 2, area->bandCount()), repeated(split + 50, area->bandCount()));
    press(area, {split + 20, 5});
    ASSERT_EQ(area->focusIndex(), 0);

    using Outcome = KActionProcessor::Outcome;
    KTracePadActionProcessor *processor = KTracePadActionProcessor::instance();
    // The cases share one pad and add up: -3, 7 and 2 take the point from split + 50 to split +
    // 56. Each is therefore measured from the value just before it, and a refused step must leave
    // that value unchanged.
    const struct {
        const char *action;
        QVariant step;
        int moved;
        Outcome outcome;
    } cases[] = {
        {"TracePad_Focus_MoveLeft", 3, -3, Outcome::Done},
        {"TracePad_Focus_MoveLeft", -3, 0, Outcome::Refused},
        {"TracePad_Focus_MoveLeft", 0, 0, Outcome::Refused},
        {"TracePad_Focus_MoveLeft", QVariant(), 0, Outcome::Refused},
        {"TracePad_Focus_MoveRight", 7, 7, Outcome::Done},
        {"TracePad_Focus_MoveRight", "2", 2, Outcome::Done},
        {"TracePad_Focus_MoveRight", -1, 0, Outcome::Refused},
        {"TracePad_Focus_Move", 3, 0, Outcome::NotAvailable},
    };
    for (const auto &c : cases) {
        const int before = area->valuesRight().at(0);
        QMap<QString, QVariant> parameters{{"Objectname", "pad"}};
        // An invalid variant stands for a step that is left out altogether, which is a different
        // input from a step of 0.
        if (c.step.isValid())
            parameters.insert("StepSize", c.step);
        processor->process(c.action, parameters, QString());
        EXPECT_EQ(area->valuesRight().at(0) - before, c.moved) << c.action << " " << qPrintable(c.step.toString());
        EXPECT_EQ(processor->lastOutcome(), c.outcome) << c.action << " " << qPrintable(c.step.toString());
    }
    TestMessageCenter messages;
    // Installed only after the table has run, so the refusals in it are not counted and exactly
    // one message is expected.
    KHost::setMessageCenter(&messages);
    const int before = area->valuesRight().at(0);
    processor->process("TracePad_Focus_MoveLeft", {{"Objectname", "Pad"}, {"StepSize", 3}}, QString());
    EXPECT_EQ(area->valuesRight().at(0), before) << "names match exactly";
    EXPECT_EQ(processor->lastOutcome(), Outcome::Refused);
    ASSERT_EQ(messages.posted().size(), 1);
    EXPECT_EQ(messages.posted().at(0).text, "No trace pad named \"Pad\" is on the screen shown.");
    // The message center and the page are both local, so the global pointers to them are cleared
    // before they go out of scope.
    KHost::setMessageCenter(nullptr);
    hmiSetCurrentMainScreenPage(nullptr);
}
