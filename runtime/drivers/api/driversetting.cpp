#include "driversetting.h"

#include <QDataStream>
#include <QDebug>

DriverSetting::DriverSetting(int timeout, int retry, int stationId, int delay)
    : timeout(timeout), retry(retry), stationId(stationId), delay(delay)
{
}

DriverSetting::DriverSetting(int timeout, int retry, int stationId, int delay, const QString &, unsigned short)
    : DriverSetting(timeout, retry, stationId, delay)
{
}

DriverSetting::DriverSetting(int timeout, int retry, int stationId, int delay, const QString &, unsigned short,
                             const QString &displayName, bool enabled)
    : timeout(timeout), retry(retry), stationId(stationId), delay(delay), displayName(displayName),
      enabled(enabled)
{
}

void DriverSetting::copy(const DriverSetting &other)
{
    timeout = other.timeout;
    retry = other.retry;
    stationId = other.stationId;
    delay = other.delay;
    displayName = other.displayName;
}

void DriverSetting::dump() const
{
    qDebug() << "timeout:" << timeout << "retry:" << retry << "stationid:" << stationId << "delay:" << delay;
}

QDataStream &operator<<(QDataStream &stream, const DriverSetting &setting)
{
    return stream << qint32(setting.timeout) << qint32(setting.retry) << qint32(setting.stationId)
                  << qint32(setting.delay);
}

QDataStream &operator>>(QDataStream &stream, DriverSetting &setting)
{
    qint32 timeout = 0, retry = 0, stationId = 0, delay = 0;
    stream >> timeout >> retry >> stationId >> delay;
    setting.timeout = timeout;
    setting.retry = retry;
    setting.stationId = stationId;
    setting.delay = delay;
    return stream;
}
