#include "kpeerowner.h"

#include "rootfolder.h"

#include <QFile>
#include <QList>
#include <QtEndian>

namespace {

// Columns of a table line: "sl local_address rem_address st ... uid ...".
constexpr int LocalColumn = 1;
constexpr int RemoteColumn = 2;
constexpr int StateColumn = 3;
constexpr int UserColumn = 7;
// Sockets in TIME_WAIT belong to nobody any more.
const QByteArray TimeWaitState = "06";

} // namespace

QByteArray KPeerOwner::endPointText(const QHostAddress &address, quint16 port)
{
    // The kernel prints the address as the number its network-order bytes
    // make in this machine's own order.
    const quint32 networkOrder = qToBigEndian<quint32>(address.toIPv4Address());
    return QByteArray::number(networkOrder, 16).rightJustified(8, '0').toUpper() + ':'
           + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

qint64 KPeerOwner::userOf(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort)
{
    QFile table(RootFolder::path(QStringLiteral("/proc/net/tcp")));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return Unknown;
    const QByteArray peerEnd = endPointText(peer, peerPort);
    const QByteArray localEnd = endPointText(local, localPort);
    // Kernel files tell no size: read them to their end.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() <= UserColumn)
            continue;
        if (columns.at(LocalColumn) == peerEnd && columns.at(RemoteColumn) == localEnd
            && columns.at(StateColumn) != TimeWaitState) {
            bool ok = false;
            const qint64 user = columns.at(UserColumn).toLongLong(&ok);
            return ok ? user : Unknown;
        }
    }
    return Unknown;
}
