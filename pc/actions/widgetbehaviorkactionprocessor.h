#ifndef WIDGETBEHAVIORKACTIONPROCESSOR_H
#define WIDGETBEHAVIORKACTIONPROCESSOR_H

#include "actiontextsprocessor.h"

#include <QObject>

class HXYTrend;
class QWidget;

// The actions of buttons that work on a trend of the current main screen
// page, named by its object name ("Objectname"): move its time window by
// "windowSize" seconds, open its visible-curves or begin-time dialog, and
// toggle, start or stop live plotting. A logged trend is taken before a
// group trend of the same name. Without such a trend on the page (the
// trends of a screen outside the PC runtime are none of these) the action
// is refused, and the message center says why.
//
// GUI thread only; a process-wide singleton.
class WidgetBehaviorKActionProcessor : public ActionTextsProcessor
{
    Q_OBJECT

public:
    static WidgetBehaviorKActionProcessor *instance();

    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorDescription() override;

    // The trend named `name` below `root`: a logged trend if there is one,
    // else a group trend; null when neither is there.
    static HXYTrend *findTrend(QWidget *root, const QString &name);

private:
    WidgetBehaviorKActionProcessor();
};

#endif // WIDGETBEHAVIORKACTIONPROCESSOR_H
