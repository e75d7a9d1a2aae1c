#include "communicatorcontrollerobserver.h"

#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "tagsystem.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

const QString ProjectConnection = QStringLiteral("WXR");

int intColumn(const QSqlRecord &row, const char *name)
{
    return row.value(QString::fromLatin1(name)).toInt();
}

} // namespace

CommunicatorControllerObserver::CommunicatorControllerObserver(QObject *parent)
    : QObject(parent)
    , m_tagSystem(TagSystem::instance())
{
}

CommunicatorControllerObserver::~CommunicatorControllerObserver()
{
    qDeleteAll(m_commands);
}

bool CommunicatorControllerObserver::initData(QMap<int, CommunicatorInterface *> links)
{
    m_links = links;
    if (!m_tagSystem)
        return false;
    QSqlQuery query(QSqlDatabase::database(ProjectConnection));
    if (!query.exec(QStringLiteral("SELECT * FROM SUBLINK_STATUS;"))) {
        qDebug() << "CommunicatorControllerObserver::initData" << query.lastError().text();
        return false;
    }
    while (query.next())
        useRow(query.record());
    query.finish();
    return !m_commands.isEmpty();
}

void CommunicatorControllerObserver::useRow(const QSqlRecord &row)
{
    const int linkId = intColumn(row, "LINKID");
    const int stationId = intColumn(row, "StationID");
    const int tagId = intColumn(row, "TagID");
    const int retryTag = intColumn(row, "RetryTagID");
    const int timeoutTag = intColumn(row, "TimeoutTagID");
    const int connectTag = intColumn(row, "ConnectTagID");
    const int disconnectTag = intColumn(row, "DisconnectTagID");
    const int autoDisconnect = intColumn(row, "AutoDisconnect");
    const int autoReset = intColumn(row, "DisconnectAutoReset");
    const int stationTag = intColumn(row, "StationTagID");
    const bool anySet = tagId > 0 || retryTag > 0 || timeoutTag > 0 || connectTag > 0 || disconnectTag > 0
                        || autoDisconnect > 0 || autoReset > 0 || stationTag > 0;
    CommunicatorInterface *link = m_links.value(linkId);
    if (stationId == -1 || !anySet || !m_links.contains(linkId) || !link)
        return;
    const Station station(linkId, stationId);

    if (tagId > 0) {
        // Registered even when the tag cannot be resolved: it only names a value.
        bool ok = false;
        auto *command = new CommunicatorCommand(m_tagSystem->getCommunicatorCommandByIndex(tagId, ok));
        m_commands.append(command);
        m_kinds[StatusTag].stations.insert(command->stringKey(), station);
        m_kinds[StatusTag].tags.insert(command->stringKey(), tagId);
    }
    if (retryTag > 0) {
        if (const CommunicatorCommand *command = registerTag(RetryTag, retryTag, station))
            writeToTag(*command, retryTag, link->getRetryTimes(stationId));
    }
    if (timeoutTag > 0) {
        if (const CommunicatorCommand *command = registerTag(TimeoutTag, timeoutTag, station))
            writeToTag(*command, timeoutTag, link->getTimeOut(stationId));
    }
    if (connectTag > 0)
        registerTag(ConnectTag, connectTag, station);
    if (disconnectTag > 0)
        registerTag(DisconnectTag, disconnectTag, station);
    if (autoDisconnect > 0)
        link->setAutoDisconnect(stationId, true);
    if (autoReset > 0)
        link->setDisconnectRest(true);
    if (stationTag > 0)
        registerTag(StationTag, stationTag, station);
}

CommunicatorCommand *CommunicatorControllerObserver::registerTag(Kind kind, int tagId, const Station &station)
{
    bool ok = false;
    const CommunicatorCommand resolved = m_tagSystem->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok)
        return nullptr;
    auto *command = new CommunicatorCommand(resolved);
    m_commands.append(command);
    m_kinds[kind].stations.insert(command->stringKey(), station);
    m_kinds[kind].tags.insert(command->stringKey(), tagId);
    return command;
}

void CommunicatorControllerObserver::writeToTag(const CommunicatorCommand &command, int tagId, int value)
{
    CommunicatorInterface *link0 = m_links.value(0);
    if (!link0)
        return;
    QByteArray bytes;
    m_tagSystem->var2ByteArray(tagId, value, bytes);
    link0->writeOnly(command, bytes);
}

int CommunicatorControllerObserver::tagValue(int tagId, const QByteArray &data) const
{
    QVariant value;
    m_tagSystem->byteArray2Var(tagId, data, value);
    return value.toInt();
}

bool CommunicatorControllerObserver::find(Kind kind, const QString &key, CommunicatorInterface *&link,
                                          Station &station, int &tagId) const
{
    const KindTable &table = m_kinds[kind];
    if (!table.stations.contains(key))
        return false;
    station = table.stations.value(key);
    tagId = table.tags.value(key);
    link = m_links.value(station.first);
    return link != nullptr;
}

void CommunicatorControllerObserver::update(QObject *, const QString &key, const QByteArray &data)
{
    if (m_commands.isEmpty())
        return;
    CommunicatorInterface *link = nullptr;
    Station station;
    int tagId = -1;
    if (find(RetryTag, key, link, station, tagId)) {
        const int value = tagValue(tagId, data);
        if (link->getRetryTimes(station.second) != value)
            link->setRetryTimes(station.second, value);
    }
    if (find(TimeoutTag, key, link, station, tagId)) {
        const int value = tagValue(tagId, data);
        if (link->getTimeOut(station.second) != value)
            link->setTimeOut(station.second, value);
    }
    if (find(ConnectTag, key, link, station, tagId)) {
        if (tagValue(tagId, data) > 0) {
            link->reconnect(station.second);
            resetTagLater(tagId);
        }
    }
    if (find(DisconnectTag, key, link, station, tagId)) {
        if (tagValue(tagId, data) > 0) {
            link->disconnect(station.second);
            resetTagLater(tagId);
        }
    }
    if (find(StationTag, key, link, station, tagId)) {
        const int value = tagValue(tagId, data);
        if (value >= 0)
            link->setReplaceStationID(station.second, value);
    }
}

void CommunicatorControllerObserver::bitupdate(QObject *, const QString &key, bool value)
{
    if (!value || m_commands.isEmpty())
        return;
    CommunicatorInterface *link = nullptr;
    Station station;
    int tagId = -1;
    if (m_kinds[ConnectTag].stations.contains(key)) {
        if (find(ConnectTag, key, link, station, tagId)) {
            link->reconnect(station.second);
            resetTagLater(tagId);
        }
    } else if (find(DisconnectTag, key, link, station, tagId)) {
        link->disconnect(station.second);
        resetTagLater(tagId);
    }
}

void CommunicatorControllerObserver::resetTagLater(int tagId)
{
    QMetaObject::invokeMethod(this, [this, tagId] { resetTag(tagId); }, Qt::QueuedConnection);
}

void CommunicatorControllerObserver::resetTag(int tagId)
{
    bool ok = false;
    const CommunicatorCommand command = m_tagSystem->getCommunicatorCommandByIndex(tagId, ok);
    writeToTag(command, tagId, 0);
}

CommunicatorCommand *CommunicatorControllerObserver::command()
{
    return m_commands.isEmpty() ? nullptr : m_commands.first();
}

int CommunicatorControllerObserver::numberOfCommunicateCommand()
{
    return m_commands.size();
}

CommunicatorCommand *CommunicatorControllerObserver::commandAt(int index)
{
    return index >= 0 && index < m_commands.size() ? m_commands.at(index) : nullptr;
}
