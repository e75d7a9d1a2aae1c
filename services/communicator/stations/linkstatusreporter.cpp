#include "linkstatusreporter.h"

LinkStatusReporter::LinkStatusReporter(QObject *parent)
    : QObject(parent)
{
}

int LinkStatusReporter::status(int station) const
{
    return m_status.status(station);
}

bool LinkStatusReporter::hasError(int station) const
{
    return m_status.status(station) != CommunicatorStatus::Normal;
}

bool LinkStatusReporter::hasError() const
{
    return !m_status.errorStationIDs().isEmpty();
}

QString LinkStatusReporter::getErrorDescription(int station) const
{
    return m_status.message(station);
}

// Signals are sent after the status lock is released.
void LinkStatusReporter::setErrorMessage(int station, const QString &text)
{
    if (m_status.setError(station, text))
        emit statusChanged(m_linkId, station, false);
}

void LinkStatusReporter::setErrorDescription(int station, const QString &text)
{
    m_status.setError(station, text);
}

void LinkStatusReporter::clearError(int station)
{
    if (m_status.setNormal(station))
        emit statusChanged(m_linkId, station, true);
}

void LinkStatusReporter::setDisconnectStatus(int station)
{
    if (m_status.setDisconnect(station))
        emit statusChanged(m_linkId, station, false);
}

void LinkStatusReporter::clearAllStationError()
{
    m_status.clearError();
}
