#ifndef LISTEDPEERS_H
#define LISTEDPEERS_H

#include <QHostAddress>
#include <QList>
#include <QString>

class QSettings;

// The network peers a door the panel opens (a maintenance port, a
// pass-through) takes frames from: the addresses the project lists. An
// IPv4 peer is the same whether it comes as IPv4 or IPv4-mapped IPv6; an
// empty list lets nobody in.
class ListedPeers
{
public:
    ListedPeers() = default;
    // Implicit: a list of addresses is a peer list.
    ListedPeers(const QList<QHostAddress> &addresses);

    // The addresses that `key` of `settings` lists (a list, or one text
    // with commas); a text that is no address is left out and told.
    static ListedPeers fromSetting(const QSettings &settings, const QString &key);

    bool contains(const QHostAddress &peer) const;
    bool isEmpty() const { return m_addresses.isEmpty(); }
    const QList<QHostAddress> &addresses() const { return m_addresses; }

private:
    static QHostAddress comparable(const QHostAddress &address);

    QList<QHostAddress> m_addresses;
};

#endif // LISTEDPEERS_H
