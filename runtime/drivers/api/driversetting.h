#ifndef DRIVERSETTING_H
#define DRIVERSETTING_H

#include "relaxedatomicint.h"

#include <QString>

class QDataStream;

// The settings of one station (node) on a link. The operator may change the
// time-out and retries while the poll and a driver's own threads read them.
class DriverSetting
{
public:
    DriverSetting(int timeout, int retry, int stationId, int delay);
    // The IP text and port are accepted for the caller's convenience and not
    // kept: a link's IP/port pairs live in its DeviceSetting.
    DriverSetting(int timeout, int retry, int stationId, int delay, const QString &ip, unsigned short port);
    // A station row of the project.
    DriverSetting(int timeout, int retry, int stationId, int delay, const QString &ip, unsigned short port,
                  const QString &displayName, bool enabled);

    // Takes everything but `enabled` from another setting.
    void copy(const DriverSetting &other);
    void dump() const;

    RelaxedAtomicInt timeout; // reply time-out, ms
    RelaxedAtomicInt retry;   // retries of a failed request
    int stationId;
    int delay;                // pause between commands, ms
    QString displayName;
    bool enabled = false;
};

// Only the four integers travel; displayName and enabled are left alone on reading.
QDataStream &operator<<(QDataStream &stream, const DriverSetting &setting);
QDataStream &operator>>(QDataStream &stream, DriverSetting &setting);

#endif // DRIVERSETTING_H
