#ifndef KALARMHISTORYTABLECONTROLKACTIONPROCESSOR_H
#define KALARMHISTORYTABLECONTROLKACTIONPROCESSOR_H

#include "actiontexts.h"
#include "kactionprocessor.h"

#include <QObject>

// The actions of buttons that delete alarm history from a history table of
// the application's active window, named by its object name
// ("Objectname"): the selected entry, or all of it after the triggered
// counts are reset.
//
// GUI thread only; a process-wide singleton.
class KAlarmHistoryTableControlKActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static KAlarmHistoryTableControlKActionProcessor *instance();

    // Appends the action names the list does not hold yet.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

    const ActionTexts &actionTexts() const { return m_texts; }

private:
    KAlarmHistoryTableControlKActionProcessor();

    const ActionTexts m_texts;
};

#endif // KALARMHISTORYTABLECONTROLKACTIONPROCESSOR_H
