#ifndef COMMUNICATORSTATUS_H
#define COMMUNICATORSTATUS_H

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

// What the link last learnt about one station.
class CommunicatorStatusItem
{
public:
    CommunicatorStatusItem() = default;
    CommunicatorStatusItem(const CommunicatorStatusItem &other) { copy(other); }
    CommunicatorStatusItem &operator=(const CommunicatorStatusItem &other)
    {
        copy(other);
        return *this;
    }

    void copy(const CommunicatorStatusItem &other);
    void set(int newStatus, const QString &newMessage);

    QString message;            // error text of an Error status, else empty
    int status = 0;             // a CommunicatorStatus::Status
    bool connected = true;      // recorded only
    int replacedStationId = -1; // recorded only
};

// The communication state of every station of one link. Reporters and
// readers run on different threads; every operation is atomic.
class CommunicatorStatus
{
public:
    enum Status { Unknown = 0, Normal = 1, Error = 2, Disconnect = 3 };

    CommunicatorStatus() = default;
    Q_DISABLE_COPY(CommunicatorStatus)

    // Each answers whether the station's status value changed; the first
    // report of a station always counts as a change.
    bool setNormal(int station);
    bool setError(int station, const QString &message);
    bool setDisconnect(int station);

    // Unknown / empty for a station never reported.
    int status(int station) const;
    QString message(int station) const;

    // Both only touch stations that already have an item.
    void setConnection(int station, bool connected);
    void changeStationID(int station, int newStationId);

    // Every known station becomes Normal, Disconnect included.
    void clearError();
    QSet<int> errorStationIDs() const;

private:
    bool setStatus(int station, Status status, const QString &message);

    QMap<int, CommunicatorStatusItem> m_items;
    mutable QMutex m_mutex;
};

#endif // COMMUNICATORSTATUS_H
