#ifndef ALARMTESTING_H
#define ALARMTESTING_H

#include "abstractbuzzerinterface.h"
#include "alarmhistory.h"
#include "alarmitem.h"
#include "clock.h"
#include "emptyserviceregistry.h"
#include "platform.h"
#include "systemvariable.h"
#include "tempappdir.h"

#include <QProcess>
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

// The registry as the alarm service reaches it: system variables, and a
// buzzer that keeps each beep with the clock's time when it was asked for.
class AlarmRegistry : public EmptyServiceRegistry, public AbstractBuzzerInterface
{
public:
    struct Beep
    {
        qint64 atMs;
        int durationMs;
        int frequency;
    };

    AbstractBuzzerInterface *buzzerInterface() override { return this; }
    AbstractSystemVariable *abstractSystemVariable() override { return &variables; }

    bool isBuzzerEnabled() override { return true; }
    void setBuzzerEnabled(bool) override {}
    void makeSound(int duration, int frequency) override
    {
        beeps.append({Clock::instance()->monotonicMs(), duration, frequency});
    }
    void makeSound(SoundType) override {}
    void setLastSound(bool) override {}
    int getFrequency(int, int) override { return 0; }

    SystemVariable variables;
    QList<Beep> beeps;
};

// The history files as Python's struct reads them (readhistory.py): the
// info record, then one line per record, oldest first.
inline QStringList readByPython(const AlarmHistory &history)
{
    QProcess python;
    python.start("/usr/bin/python3", {ALARM_HISTORY_READER, history.historyFilePath(), history.infoFilePath()});
    if (!python.waitForFinished(10000) || python.exitCode() != 0)
        return {QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

#endif // ALARMTESTING_H
