/*
 * Turns the name of an action and its parameters into one call on one trend. process() reads the
 * target's name, takes the current main page and lets findTrend() search below it, then either
 * refuses or picks the call by comparing the action's name. The same names are spelled once in the
 * constructor's table, which supplies the texts, and again in the chain of comparisons, so a new
 * action needs an entry in both.
 */
#include "widgetbehaviorkactionprocessor.h"

#include "hgrouptrend.h"
#include "hxytrend.h"
#include "screenpages.h"

#include <QWidget>

#include <functional>

namespace {

// Has to equal the context written out in the QT_TRANSLATE_NOOP calls, because translations are
// filed under that literal.
constexpr char Context[] = "WidgetBehaviorKActionProcessor";

// The first descendant named `name` that `accepts`, in the order of
// QObject::findChild: an object's children before their children.
QObject *findChildWhere(const QObject &parent, const QString &name, const std::function<bool(QObject *)> &accepts)
{
    // Direct children are all tried before any subtree is entered. A group trend "shared" on the
    // page fails the predicate here, and the second loop then finds the logged "shared" inside a
    // frame.
    for (QObject *child : parent.children()) {
        if (child->objectName() == name && accepts(child))
            return child;
    }
    // Subtrees are searched one after the other, so a deep match under an early child wins over a
    // shallower one under a later child.
    for (QObject *child : parent.children()) {
        if (QObject *found = findChildWhere(*child, name, accepts))
            return found;
    }
    return nullptr;
}

} // namespace

WidgetBehaviorKActionProcessor *WidgetBehaviorKActionProcessor::instance()
{
    static WidgetBehaviorKActionProcessor *processor = new WidgetBehaviorKActionProcessor;
    return processor;
}

// The macros only mark the texts for translation. A source text is also its lookup key, so the
// trailing spaces in two of them have to stay as long as the translations carry them.
WidgetBehaviorKActionProcessor::WidgetBehaviorKActionProcessor()
    : ActionTextsProcessor(ActionTexts(Context, {
          {"XYTrend_Move_Window", QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Forward/Backward Scrolling"),
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Trend Movement Window Settings")},
          {"XYTrend_Set_Begin",
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Retrieve Data at Specific Time (Dialog)"),
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Trend Display Window Settings ")},
          {"XYTrend_Curve_Setting", QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Show/Hide Curve (Dialog)"),
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Trend Display Settings ")},
          {"XYTrend_PlayPause", QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Pause/Resume Data Plotting"),
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Start/Stop Trend Curve")},
          {"XYTrend_Play", QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Start Data Plotting"),
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Start Trend Curve")},
          {"XYTrend_Pause", QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Pause Data Plotting"),
           QT_TRANSLATE_NOOP("WidgetBehaviorKActionProcessor", "Pause Trend Curve")},
      }), Listing::EveryName)
{
}

QString WidgetBehaviorKActionProcessor::kActionProcessorDescription()
{
    return tr("Trend Chart Control");
}

HXYTrend *WidgetBehaviorKActionProcessor::findTrend(QWidget *root, const QString &name)
{
    // A group trend is a logged trend too: it only counts when no plain one
    // bears the name.
    QObject *logged = findChildWhere(*root, name, [](QObject *object) {
        // The first cast also succeeds for a group trend, since that class derives from the logged
        // one, so the second cast has to exclude it.
        return qobject_cast<HXYTrend *>(object) && !qobject_cast<HGroupTrend *>(object);
    });
    if (logged)
        return static_cast<HXYTrend *>(logged);
    return root->findChild<HGroupTrend *>(name);
}

void WidgetBehaviorKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    if (!beginAction(action))
        return;
    const QString name = parameters.value(QStringLiteral("Objectname")).toString();
    QWidget *page = hmiGetCurrentMainScreenPage();
    // An empty name is ruled out before the search, because it would equal the object name of any
    // trend that was never given one.
    HXYTrend *trend = name.isEmpty() || !page ? nullptr : findTrend(page, name);
    if (!trend) {
        m_verdict.refuse(this, action,
                         tr("No trend of the PC runtime named \"%1\" is on the screen shown.").arg(name));
        return;
    }
    if (action == QLatin1String("XYTrend_Move_Window")) {
        // A missing or non-numeric size converts to 0 and moves nothing, while the text "-5" gives
        // -5.
        const int seconds = parameters.value(QStringLiteral("windowSize")).toInt();
        if (seconds != 0)
            trend->triggerChangeView(seconds);
    } else if (action == QLatin1String("XYTrend_Curve_Setting")) {
        trend->triggerCurveVisible();
    } else if (action == QLatin1String("XYTrend_PlayPause")) {
        trend->triggerDataTracing();
    } else if (action == QLatin1String("XYTrend_Set_Begin")) {
        trend->triggerSetBeginTime();
    } else if (action == QLatin1String("XYTrend_Play")) {
        trend->triggerDataTracingStart();
    } else if (action == QLatin1String("XYTrend_Pause")) {
        trend->triggerDataTracingStop();
    }
}
