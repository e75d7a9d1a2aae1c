#include "stationcontroller.h"

#include "communicatorcommand.h"

#include <QMutexLocker>

int StationController::getStationID(int station) const
{
    QMutexLocker locker(&m_mutex);
    const int replacement = m_replacements.value(station, -1);
    return replacement >= 0 ? replacement : station;
}

void StationController::setReplaceStationID(int station, int replacement)
{
    QMutexLocker locker(&m_mutex);
    m_replacements.insert(station, replacement);
}

bool StationController::stationNeedDisconnect(int station) const
{
    QMutexLocker locker(&m_mutex);
    return m_disconnected.contains(station);
}

bool StationController::isAutoDisconnect(int station) const
{
    QMutexLocker locker(&m_mutex);
    return m_autoDisconnect.contains(station);
}

void StationController::setConnect(int station)
{
    QMutexLocker locker(&m_mutex);
    m_disconnected.remove(station);
}

void StationController::setDisconnect(int station)
{
    QMutexLocker locker(&m_mutex);
    m_disconnected.insert(station);
}

void StationController::toggleConnect(int station)
{
    QMutexLocker locker(&m_mutex);
    if (!m_disconnected.remove(station))
        m_disconnected.insert(station);
}

void StationController::setAutoDisconnect(int station)
{
    QMutexLocker locker(&m_mutex);
    m_autoDisconnect.insert(station);
}

void StationController::clearAutoDisconnect(int station)
{
    QMutexLocker locker(&m_mutex);
    m_autoDisconnect.remove(station);
}

int StationController::getStationIdFromCommand(const CommunicatorCommand &command, int defaultStation,
                                               bool &enabled) const
{
    int station = CommunicatorCommand::getStationId(command);
    if (station == -1)
        station = defaultStation;
    enabled = !stationNeedDisconnect(station);
    return getStationID(station);
}

void StationController::processAutoDisconnect(int station)
{
    QMutexLocker locker(&m_mutex);
    if (m_autoDisconnect.contains(station))
        m_disconnected.insert(station);
}
