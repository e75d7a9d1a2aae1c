#ifndef KALARMTABLECONTROLKACTIONPROCESSOR_H
#define KALARMTABLECONTROLKACTIONPROCESSOR_H

#include "actiontextsprocessor.h"

#include <QObject>

// The actions of buttons that work on the selected alarm of an alarm table
// of the current screen page, named by its object name ("Objectname"):
// enable or disable it and switch its automatic closing (both by
// "EnableAlarmBool"; without it the action is refused), open its information
// dialog or its customized screen, set or clear its acknowledgement and
// reset its triggered count.
//
// GUI thread only; a process-wide singleton.
class KAlarmTableControlKActionProcessor : public ActionTextsProcessor
{
    Q_OBJECT

public:
    static KAlarmTableControlKActionProcessor *instance();

    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorDescription() override;

private:
    KAlarmTableControlKActionProcessor();
};

#endif // KALARMTABLECONTROLKACTIONPROCESSOR_H
