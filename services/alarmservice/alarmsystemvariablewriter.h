#ifndef ALARMSYSTEMVARIABLEWRITER_H
#define ALARMSYSTEMVARIABLEWRITER_H

#include <QString>

// Writes the alarm system variables of the group "Alarm": "Current alarm
// number", "Last alarm" and "Last alarm time", into the registry's system
// variables; nothing without a registry.
class AlarmSystemVariableWritter
{
public:
    AlarmSystemVariableWritter();

    void updateTotalTriggeredAlarmCount(int count);
    void updateLastTriggerAlarmName(const QString &name);
    // The installed clock's time, in Qt's text format.
    void updateLastAlarmTime();

private:
    void update(const QString &name, const QString &value);

    QString m_group;
};

#endif // ALARMSYSTEMVARIABLEWRITER_H
