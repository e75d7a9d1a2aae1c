#ifndef PANELCLOCK_H
#define PANELCLOCK_H

#include <array>
#include <ctime>

class QDateTime;

// Sets the panel's date and time, whole or one field at a time. A panel
// keeps its time twice: in the operating system and in a battery-backed
// clock. Panels driven through shell tools (an x86 panel, panel kind 4) set
// the system clock with "date MMddhhmmyyyy[.ss]" and copy it into the
// hardware with "hwclock -w", through the command runner; the others write
// the hardware clock (KRtc) directly.
class PanelClock
{
public:
    enum Field { Year, Month, Day, Hour, Minute, Second };

    // The path this panel takes.
    static bool throughShellTools();

    explicit PanelClock(bool throughShell = throughShellTools()) : m_shell(throughShell) {}

    // Month 1 to 12, hour 0 to 23.
    void setDateTime(int year, int month, int day, int hour, int minute, int second);
    // Changes one field and keeps the others. Through the shell tools every
    // field but the second sets the seconds to 0 ("date" is given none).
    // A value out of range changes nothing.
    void setField(Field field, int value);

    // Replaces the fields of `time` that `values` (year, month 1-12, day,
    // hour, minute, second; -1 for none) give within range: a month of 13,
    // a second of 60, a day the month does not have, or a month or year that
    // does not have the day kept leave their field.
    // Whether any field was taken.
    static bool applyFields(const std::array<int, 6> &values, tm &time);

private:
    // Runs "date" with the time (nothing when it is not a valid time, which
    // "date" would not take anyway), then "hwclock -w".
    static void setSystemClock(const QDateTime &time, bool withSeconds);
    // Sets the fields given (-1: kept) in the hardware clock.
    static void setClockFields(const std::array<int, 6> &values);

    bool m_shell;
};

#endif // PANELCLOCK_H
