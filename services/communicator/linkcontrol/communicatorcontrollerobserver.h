#ifndef COMMUNICATORCONTROLLEROBSERVER_H
#define COMMUNICATORCONTROLLEROBSERVER_H

#include "connectobserverinterface.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class CommunicatorCommand;
class CommunicatorInterface;
class QSqlRecord;
class TagSystem;

// Watches, on link 0, the control tags the project names for its stations
// (table SUBLINK_STATUS) and turns writes to them into station operations
// on the device links: retry count, time-out, connect, disconnect and
// replacement station number. Connect and disconnect tags are set back to
// 0 once carried out.
class CommunicatorControllerObserver : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    explicit CommunicatorControllerObserver(QObject *parent = nullptr);
    ~CommunicatorControllerObserver() override;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override;
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return true; }
    bool isBitType() override { return true; }
    CommunicatorCommand *commandAt(int index) override;

    // Reads the control tags of the given links; true when it watches any.
    bool initData(QMap<int, CommunicatorInterface *> links);

private:
    // The column kinds of SUBLINK_STATUS, in the order they are handled.
    enum Kind { StatusTag, RetryTag, TimeoutTag, ConnectTag, DisconnectTag, StationTag, KindCount };
    using Station = QPair<int, int>;   // link id, station id

    struct KindTable
    {
        QMap<QString, Station> stations;   // command key -> station
        QMap<QString, int> tags;           // command key -> tag id
    };

    void useRow(const QSqlRecord &row);
    // The tag's command, entered under `kind`; null when the tag has none.
    CommunicatorCommand *registerTag(Kind kind, int tagId, const Station &station);
    void writeToTag(const CommunicatorCommand &command, int tagId, int value);
    int tagValue(int tagId, const QByteArray &data) const;
    bool find(Kind kind, const QString &key, CommunicatorInterface *&link, Station &station, int &tagId) const;
    // Queued, so that no events are processed inside a delivery.
    void resetTagLater(int tagId);
    void resetTag(int tagId);

    KindTable m_kinds[KindCount];
    QList<CommunicatorCommand *> m_commands;
    QMap<int, CommunicatorInterface *> m_links;
    TagSystem *m_tagSystem;
};

#endif // COMMUNICATORCONTROLLEROBSERVER_H
