/*
 * Carries out the alarm table actions on a KAlarmTable looked up by object name under the current
 * screen page. process() filters in steps: the name must be in the table built by the constructor,
 * the widget must exist, and the two switching actions must also bring an on/off value. Only then
 * does it call the one table method that belongs to the action. A failed step returns early and
 * leaves its result in the shared verdict, which lastOutcome() reports.
 */
#include "kalarmtablecontrolkactionprocessor.h"

#include "kalarmtables.h"
#include "screenpages.h"

#include <QWidget>

namespace {

constexpr char Context[] = "KAlarmTableControlKActionProcessor";

} // namespace

KAlarmTableControlKActionProcessor *KAlarmTableControlKActionProcessor::instance()
{
    static KAlarmTableControlKActionProcessor *processor = new KAlarmTableControlKActionProcessor;
    return processor;
}

// The names here are compared literally in process(), so a renamed entry has to be renamed there
// too, and a new one needs its own branch.
KAlarmTableControlKActionProcessor::KAlarmTableControlKActionProcessor()
    : ActionTextsProcessor(ActionTexts(Context, {
          {"KTable_Alarm_Enable", QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Enable Alarm"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Set specific alarm enable or disable.")},
          {"KTable_Alarm_Auto_Close", QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Auto Close Alarm"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Automatically close the alert notification box")},
          {"KTable_Alarm_Basic_Info_Dialog",
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Alarm Information"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Display basic Alarm details in a dialog box")},
          {"KTable_Alarm_Customized_Info_Screen",
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Customized Alarm Screen"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Display the customized Alarm screen")},
          {"KTable_Alarm_ACK", QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Alarm ACK"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Set alarm ack")},
          {"KTable_Alarm_Clear_ACK", QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Alarm Clear ACK"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Set alarm not ack")},
          {"KTable_Clear_Triggered_Count",
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Alarm Clear Triggered Count"),
           QT_TRANSLATE_NOOP("KAlarmTableControlKActionProcessor", "Clear alarm triggered count")},
      }), Listing::MissingNames)
{
}

QString KAlarmTableControlKActionProcessor::kActionProcessorDescription()
{
    return tr("Alarm Table Control");
}

void KAlarmTableControlKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    if (!beginAction(action))
        return;
    // The search starts at the screen page, not the active window, so a focused dialog does not
    // change which table is found.
    auto *table = namedObject<KAlarmTable>(hmiGetCurrentScreenPage(), parameters, action, tr("alarm table"));
    if (!table)
        return;
    // A missing key gives an invalid QVariant, which is different from a stored false.
    const QVariant enable = parameters.value(QStringLiteral("EnableAlarmBool"));
    const bool switches = action == QLatin1String("KTable_Alarm_Enable") || action == QLatin1String("KTable_Alarm_Auto_Close");
    // Without this check an action lacking "EnableAlarmBool" would switch off, because toBool() on
    // an invalid QVariant returns false. The other actions ignore the parameter and pass.
    if (switches && !enable.isValid()) {
        m_verdict.refuse(this, action, tr("Alarm table %1: the action says neither on nor off.").arg(table->objectName()));
        return;
    }
    if (action == QLatin1String("KTable_Alarm_Enable")) {
        // toBool() also converts text: "false", "0" and an empty string give false, other strings
        // give true, so "off" would enable.
        table->setAlarmEnableAtSelect(enable.toBool());
    } else if (action == QLatin1String("KTable_Alarm_Auto_Close")) {
        table->setAlarmAutoCloseAtSelect(enable.toBool());
    } else if (action == QLatin1String("KTable_Alarm_Basic_Info_Dialog")) {
        table->showBasicInfoDialogAtSelect();
    } else if (action == QLatin1String("KTable_Alarm_Customized_Info_Screen")) {
        table->showCustomScreen();
    } else if (action == QLatin1String("KTable_Alarm_ACK")) {
        table->setAck(true);
    } else if (action == QLatin1String("KTable_Alarm_Clear_ACK")) {
        table->setAck(false);
    } else if (action == QLatin1String("KTable_Clear_Triggered_Count")) {
        table->clearTriggeredCount();
    }
}
