#include "linkstatuswatch.h"

#include "communicator.h"
#include "tagwatcher.h"

LinkStatusWatch::LinkStatusWatch(Report report, QObject *parent)
    : QObject(parent)
    , m_report(std::move(report))
{
}

void LinkStatusWatch::watch(Communicator *link, int linkId, TagWatcher *watcher)
{
    const bool known = m_watchersByLink.contains(linkId);
    m_watchersByLink[linkId].append(watcher);
    if (known)
        return;
    connect(link, &Communicator::statusChanged, this, [this, link](int linkID, int stationID, bool status) {
        stationChanged(link, linkID, stationID, status);
    });
    connect(link, &Communicator::addressRefused, this,
            [this](int linkID, int, const QString &address, const QString &reason) {
                addressFailed(linkID, address, "refused", reason);
            });
    connect(link, &Communicator::commandFailed, this,
            [this](int linkID, int, const QString &address, const QString &reason) {
                addressFailed(linkID, address, "failed", reason);
            });
}

void LinkStatusWatch::stationChanged(Communicator *link, int linkId, int station, bool normal)
{
    const QPair<int, int> key(linkId, station);
    if (!normal) {
        if (link->status(station) == CommunicatorStatus::Disconnect)
            m_report(QStringLiteral("link %1 station %2 is switched off").arg(linkId).arg(station));
        else
            m_report(QStringLiteral("link %1 station %2 in error: %3")
                         .arg(linkId)
                         .arg(station)
                         .arg(link->getErrorDescription(station)));
        m_stationsInError.insert(key);
    } else if (m_stationsInError.remove(key)) {
        m_report(QStringLiteral("link %1 station %2 answers again").arg(linkId).arg(station));
    }
}

void LinkStatusWatch::addressFailed(int linkId, const QString &address, const char *verb, const QString &reason)
{
    bool named = false;
    for (TagWatcher *watcher : m_watchersByLink.value(linkId)) {
        if (!watcher->testAddressHit(address))
            continue;
        named = true;
        if (m_refused.contains(watcher))
            continue;
        m_refused.insert(watcher);
        m_report(QStringLiteral("%1 %2: %3").arg(watcher->name(), QLatin1String(verb), reason));
    }
    const QPair<int, QString> key(linkId, address);
    if (!named && !m_toldAddresses.contains(key)) {
        m_toldAddresses.insert(key);
        m_report(QStringLiteral("link %1 %2 %3: %4").arg(linkId).arg(QLatin1String(verb), address, reason));
    }
}
