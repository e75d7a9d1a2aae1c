#ifndef KALARMTABLECONTROLKACTIONPROCESSOR_H
#define KALARMTABLECONTROLKACTIONPROCESSOR_H

#include "actiontexts.h"
#include "kactionprocessor.h"

#include <QObject>

// The actions of buttons that work on the selected alarm of an alarm table
// of the current screen page, named by its object name ("Objectname"):
// enable or disable it and switch its automatic closing (both by
// "EnableAlarmBool"; without it nothing happens), open its information
// dialog or its customized screen, set or clear its acknowledgement and
// reset its triggered count.
//
// GUI thread only; a process-wide singleton.
class KAlarmTableControlKActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static KAlarmTableControlKActionProcessor *instance();

    // Appends the action names the list does not hold yet.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

    const ActionTexts &actionTexts() const { return m_texts; }

private:
    KAlarmTableControlKActionProcessor();

    const ActionTexts m_texts;
};

#endif // KALARMTABLECONTROLKACTIONPROCESSOR_H
