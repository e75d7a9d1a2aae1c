#ifndef SIRUBADEVICETESTING_H
#define SIRUBADEVICETESTING_H

#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <functional>

// Orders to a scripted Siruba peer and the records it keeps of the
// panel's frames ("frames" of the MES host, "blocks" of the controller).
inline QJsonObject peerOrder(const char *op, const QJsonObject &more = {})
{
    QJsonObject order = more;
    order.insert(QStringLiteral("op"), QLatin1String(op));
    return order;
}

inline bool tellPeer(ScriptedDevice &peer, const char *op, const QJsonObject &more = {})
{
    return peer.control(peerOrder(op, more)).value(QStringLiteral("ok")).toBool();
}

// The peer's records under `op` once `enough` holds for them, within
// `waitMs`; the last ones seen otherwise.
inline QJsonArray peerRecordsWhen(ScriptedDevice &peer, const char *op,
                                  const std::function<bool(const QJsonArray &)> &enough, int waitMs = 3000)
{
    QElapsedTimer waited;
    waited.start();
    QJsonArray records;
    while (!waited.hasExpired(waitMs)) {
        records = peer.control(peerOrder(op)).value(QLatin1String(op)).toArray();
        if (enough(records))
            break;
        QThread::msleep(20);
    }
    return records;
}

// Whether the peer has closed its pty end and opened it again within
// `waitMs`.
inline bool peerLineBack(ScriptedDevice &peer, int waitMs = 3000)
{
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(waitMs)) {
        const QJsonObject line = peer.control(peerOrder("line"));
        if (line.value(QStringLiteral("closings")).toInt() > 0 && line.value(QStringLiteral("open")).toBool())
            return true;
        QThread::msleep(20);
    }
    return false;
}

#endif // SIRUBADEVICETESTING_H
