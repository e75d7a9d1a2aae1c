#ifndef ALARMCLOCK_H
#define ALARMCLOCK_H

#include <QDateTime>

// The clock of the alarms, for trigger, acknowledgement and history times:
// whole seconds of the system time on an x86 panel or a panel of kind 4,
// of the real-time clock on every other panel. Both follow the installed
// Clock, so tests set the time.
namespace AlarmClock {

QDateTime now();

} // namespace AlarmClock

#endif // ALARMCLOCK_H
