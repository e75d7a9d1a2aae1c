#include "performanceinfocenter.h"

#include <QDateTime>

PerformanceInfoCenter *PerformanceInfoCenter::instance()
{
    static PerformanceInfoCenter *center = new PerformanceInfoCenter;
    return center;
}

// A snap taken before any start measures from the creation of the recorder.
PerformanceInfoCenter::PerformanceInfoCenter(QObject *parent)
    : m_lastTime(QDateTime::currentMSecsSinceEpoch())
{
    Q_UNUSED(parent)
}

void PerformanceInfoCenter::setTimerToCurrentTime()
{
    m_lastTime = QDateTime::currentMSecsSinceEpoch();
}

void PerformanceInfoCenter::countStart()
{
    m_snaps.clear();
    setTimerToCurrentTime();
}

void PerformanceInfoCenter::addTimeSnap(const QString &name)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_snaps.append(qMakePair(static_cast<long long>(now - m_lastTime), name));
    m_lastTime = now;
}

QString PerformanceInfoCenter::context() const
{
    QString text;
    // One arg() call for both: a "%1" in a name must not be filled in again.
    for (const auto &snap : m_snaps)
        text += QStringLiteral("%2 -- %1 <br>").arg(snap.second, QString::number(snap.first));
    return text;
}
