#ifndef PANELCLOCK_H
#define PANELCLOCK_H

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
    void setField(Field field, int value);

private:
    // Runs "date" with the time (nothing when it is not a valid time, which
    // "date" would not take anyway), then "hwclock -w".
    static void setSystemClock(const QDateTime &time, bool withSeconds);

    bool m_shell;
};

#endif // PANELCLOCK_H
