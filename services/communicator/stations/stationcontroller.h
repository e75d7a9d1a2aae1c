#ifndef STATIONCONTROLLER_H
#define STATIONCONTROLLER_H

#include <QMap>
#include <QMutex>
#include <QSet>

class CommunicatorCommand;

// A link's run-time station settings: redirections to another station
// number, stations taken out of communication, and stations to take out
// when their device stops answering. Any thread may change them; the
// poll thread reads them on every access.
class StationController
{
public:
    StationController() = default;
    Q_DISABLE_COPY(StationController)

    // The replacement when one of 0 or more is entered, else the station.
    int getStationID(int station) const;
    // A negative replacement undoes the redirection.
    void setReplaceStationID(int station, int replacement);

    bool stationNeedDisconnect(int station) const;
    bool isAutoDisconnect(int station) const;
    void setConnect(int station);
    void setDisconnect(int station);
    void toggleConnect(int station);
    void setAutoDisconnect(int station);
    void clearAutoDisconnect(int station);

    // The station number an access of the command goes to, the command's own
    // station or else the link's default one, redirected. `enabled` tells
    // whether that station may be accessed; it is judged on the station the
    // project names, so a redirected station is still taken out by its own
    // number.
    int getStationIdFromCommand(const CommunicatorCommand &command, int defaultStation, bool &enabled) const;
    // After an access failed with the device not connected.
    void processAutoDisconnect(int station);

private:
    QMap<int, int> m_replacements;
    QSet<int> m_disconnected;
    QSet<int> m_autoDisconnect;
    mutable QMutex m_mutex;
};

#endif // STATIONCONTROLLER_H
