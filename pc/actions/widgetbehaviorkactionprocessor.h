#ifndef WIDGETBEHAVIORKACTIONPROCESSOR_H
#define WIDGETBEHAVIORKACTIONPROCESSOR_H

#include "actiontexts.h"
#include "kactionprocessor.h"

#include <QObject>

class HXYTrend;
class QWidget;

// The actions of buttons that work on a trend of the current main screen
// page, named by its object name ("Objectname"): move its time window by
// "windowSize" seconds, open its visible-curves or begin-time dialog, and
// toggle, start or stop live plotting. A logged trend is taken before a
// group trend of the same name.
//
// GUI thread only; a process-wide singleton.
class WidgetBehaviorKActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static WidgetBehaviorKActionProcessor *instance();

    // Appends every action name, also when they are listed already.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

    const ActionTexts &actionTexts() const { return m_texts; }

    // The trend named `name` below `root`: a logged trend if there is one,
    // else a group trend; null when neither is there.
    static HXYTrend *findTrend(QWidget *root, const QString &name);

private:
    WidgetBehaviorKActionProcessor();

    const ActionTexts m_texts;
};

#endif // WIDGETBEHAVIORKACTIONPROCESSOR_H
