#ifndef KALARMHISTORYTABLECONTROLKACTIONPROCESSOR_H
#define KALARMHISTORYTABLECONTROLKACTIONPROCESSOR_H

#include "actiontextsprocessor.h"

#include <QObject>

// The actions of buttons that delete alarm history from a history table of
// the application's active window, named by its object name
// ("Objectname"): the selected entry, or all of it after the triggered
// counts are reset.
//
// GUI thread only; a process-wide singleton.
class KAlarmHistoryTableControlKActionProcessor : public ActionTextsProcessor
{
    Q_OBJECT

public:
    static KAlarmHistoryTableControlKActionProcessor *instance();

    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorDescription() override;

private:
    KAlarmHistoryTableControlKActionProcessor();
};

#endif // KALARMHISTORYTABLECONTROLKACTIONPROCESSOR_H
