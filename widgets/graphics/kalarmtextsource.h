#ifndef KALARMTEXTSOURCE_H
#define KALARMTEXTSOURCE_H

#include <QObject>
#include <QString>

// Where the marquee's alarm style reads the triggered alarms: the first
// column of every triggered alarm, each followed by four spaces. The alarm
// service registers one; without it the alarm text is null.
class KAlarmTextSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString getTriggeredAlarmString() const = 0;

    // The registered source, held by a guarded pointer.
    static void setInstance(KAlarmTextSource *source);
    static KAlarmTextSource *instance();
};

#endif // KALARMTEXTSOURCE_H
