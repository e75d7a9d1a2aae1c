#ifndef ALARMTESTING_H
#define ALARMTESTING_H

#include "alarmitem.h"
#include "clock.h"
#include "platform.h"
#include "tempappdir.h"

#include <QSignalSpy>

// A clock the test sets, on a panel whose alarms take the system time.
class AlarmClockFixture
{
public:
    AlarmClockFixture()
        : clock(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 59)))
    {
        Platform::getInstance()->setPanelKind(4);
    }
    ~AlarmClockFixture() { Platform::getInstance()->setPanelKind(m_panelKind); }

    SteppedClock clock;

private:
    int m_panelKind = Platform::getInstance()->panelKind();
};

// The same in a fresh application folder.
class AlarmFixture : public AlarmClockFixture
{
public:
    TempAppDir app;
};

// An alarm on no tag, driven through bitupdate/update like a link does.
inline AlarmItem *makeAlarm(int condition, int value, bool autoClose = true, QObject *parent = nullptr)
{
    auto *item = new AlarmItem(parent);
    item->setTriggerObject(AlarmTrigger::RegisterSource, AlarmTrigger::Condition(condition), value);
    item->setAutoClose(autoClose);
    return item;
}

#endif // ALARMTESTING_H
