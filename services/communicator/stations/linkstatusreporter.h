#ifndef LINKSTATUSREPORTER_H
#define LINKSTATUSREPORTER_H

#include "communicatorstatus.h"

#include <QObject>

// The station statuses of one link as the link reports and shows them:
// accesses report their outcome here, and a change of a station's status
// (not of its error text) is signalled once.
class LinkStatusReporter : public QObject
{
    Q_OBJECT

public:
    explicit LinkStatusReporter(QObject *parent = nullptr);

    int linkId() const { return m_linkId; }
    // The link's id, the first argument of statusChanged.
    void setLinkId(int linkId) { m_linkId = linkId; }

    int status(int station) const;
    // A station never reported and a disconnected one count as in error.
    bool hasError(int station) const;
    // Only stations in Error count.
    bool hasError() const;
    QString getErrorDescription(int station) const;

    void setErrorMessage(int station, const QString &text);
    // Records the text without signalling.
    void setErrorDescription(int station, const QString &text);
    void clearError(int station);
    void setDisconnectStatus(int station);
    // Every known station becomes Normal, without signals.
    void clearAllStationError();

    const CommunicatorStatus &stationStatus() const { return m_status; }
    CommunicatorStatus &stationStatus() { return m_status; }

signals:
    // status: true when the station is normal again, false on error or disconnection.
    void statusChanged(int linkID, int stationID, bool status);

private:
    CommunicatorStatus m_status;
    int m_linkId = -1;
};

#endif // LINKSTATUSREPORTER_H
