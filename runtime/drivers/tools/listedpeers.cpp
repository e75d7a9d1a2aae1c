#include "listedpeers.h"

#include <QSettings>
#include <QStringList>

ListedPeers::ListedPeers(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses)
        m_addresses.append(comparable(address));
}

ListedPeers ListedPeers::fromSetting(const QSettings &settings, const QString &key)
{
    // QSettings reads "a, b" as a list and "a" as one text.
    QStringList texts;
    for (const QString &item : settings.value(key).toStringList())
        texts += item.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<QHostAddress> addresses;
    for (const QString &text : qAsConst(texts)) {
        const QHostAddress address(text.trimmed());
        if (address.isNull())
            qWarning("%s: \"%s\" in %s is no address; left out", qPrintable(settings.fileName()),
                     qPrintable(text.trimmed()), qPrintable(key));
        else
            addresses.append(address);
    }
    return ListedPeers(addresses);
}

bool ListedPeers::contains(const QHostAddress &peer) const
{
    return !peer.isNull() && m_addresses.contains(comparable(peer));
}

QHostAddress ListedPeers::comparable(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : address;
}
