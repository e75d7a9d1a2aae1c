/*
 * Carries out the history actions on a KAlarmHistoryTable looked up by object name under the
 * active window. process() takes an action through beginAction() and then namedObject(), so a
 * table method runs only for a listed name and a table that was found.
 */
#include "kalarmhistorytablecontrolkactionprocessor.h"

#include "kalarmtables.h"

#include <QApplication>
#include <QWidget>

namespace {

// Must equal the literal in each QT_TRANSLATE_NOOP below: lupdate files the texts under that
// literal, while ActionTexts looks them up under this one.
constexpr char Context[] = "KAlarmHistoryTableControlKActionProcessor";

} // namespace

KAlarmHistoryTableControlKActionProcessor *KAlarmHistoryTableControlKActionProcessor::instance()
{
    // The first call also translates the table's texts, so a translator installed after it does
    // not change them.
    static KAlarmHistoryTableControlKActionProcessor *processor = new KAlarmHistoryTableControlKActionProcessor;
    return processor;
}

KAlarmHistoryTableControlKActionProcessor::KAlarmHistoryTableControlKActionProcessor()
    : ActionTextsProcessor(ActionTexts(Context, {
          {"KTable_Alarm_History_Delete",
           QT_TRANSLATE_NOOP("KAlarmHistoryTableControlKActionProcessor", "Clear Selected Alarm History"),
           QT_TRANSLATE_NOOP("KAlarmHistoryTableControlKActionProcessor", "Clear selected Alarms from History")},
          {"KTable_Alarm_History_Clear",
           QT_TRANSLATE_NOOP("KAlarmHistoryTableControlKActionProcessor", "Clear Entire Alarm History"),
           QT_TRANSLATE_NOOP("KAlarmHistoryTableControlKActionProcessor", "Clear all Alarms from the Alarm History")},
      }), Listing::MissingNames)
{
}

QString KAlarmHistoryTableControlKActionProcessor::kActionProcessorDescription()
{
    return tr("Alarm History Table Control");
}

void KAlarmHistoryTableControlKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    if (!beginAction(action))
        return;
    // activeWindow() is null while no window of the application has focus; namedObject() then
    // refuses the action.
    auto *table = namedObject<KAlarmHistoryTable>(QApplication::activeWindow(), parameters, action,
                                                  tr("alarm history table"));
    if (!table)
        return;
    if (action == QLatin1String("KTable_Alarm_History_Delete")) {
        table->deleteSelectHistoryItem();
    } else if (action == QLatin1String("KTable_Alarm_History_Clear")) {
        table->clearAllTriggeredCount();
        table->clearHistory();
    }
}
