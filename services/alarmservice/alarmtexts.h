#ifndef ALARMTEXTS_H
#define ALARMTEXTS_H

#include "kglobalnames.h"

#include <QStringList>

// The twenty-five built-in alarm texts a project may replace per language
// (the keys of the customized words).
inline QStringList alarmTexts()
{
    return {ALARM_NAME,          ALARM_DESCRIPTION, ALARM_ACK,        ALARM_NON_ACK,           ALARM_ACK_TIME,
            ALARM_TRIGGER_COUNT, ALARM_AUTO_CLOSE,  ALARM_STATE,      ALARM_CONDITION,         ALARM_TIME,
            ALARM_TRIGGER_TIME,  ALARM_ENABLE,      ALARM_DISABLE,    ALARM_ACTIVATED,         ALARM_DEACTIVATED,
            ALARM_YES,           ALARM_NO,          ALARM_BACK,       ALARM_ALL_ALARMS,        ALARM_ALL_HISTORY,
            ALARM_ALL_CURRENT_ALARM, ALARM_ALL_OPERATIONS, ALARM_ALL_EXPORT, ALARM_ALL_DELETE_ITEM, ALARM_ALL_CLOSE};
}

#endif // ALARMTEXTS_H
