/*
 * Remembers the last refusal text of each command under its station and tells callers whether a
 * call changed that record. note and forget return true only on a change, so a caller can announce
 * a refusal or its end without repeating itself at every access. One mutex guards the whole map,
 * and a station has an inner map only while it has refusals.
 */
#include "addressrefusals.h"

#include <QStringList>

bool AddressRefusals::note(int station, const CommunicatorCommand &command, const QString &reason)
{
    QMutexLocker locker(&m_lock);
    QMap<QString, Refusal> &refusals = m_refusals[station];
    const QString key = command.stringKey();
    const auto known = refusals.constFind(key);
    if (known != refusals.constEnd() && known->reason == reason)
        return false;
    refusals.insert(key, Refusal{command.address, reason});
    return true;
}

bool AddressRefusals::forget(int station, const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_lock);
    const auto refusals = m_refusals.find(station);
    if (refusals == m_refusals.end() || refusals->remove(command.stringKey()) == 0)
        return false;
    // isEmpty looks only at the outer map, so a station left with an empty inner map would still
    // count as refusing.
    if (refusals->isEmpty())
        m_refusals.erase(refusals);
    return true;
}

QString AddressRefusals::describe(int station) const
{
    QMutexLocker locker(&m_lock);
    // Sorted by address: HR1 refused twice for x and once for y gives "HR1: x; HR1: y".
    QMap<QString, QStringList> reasonsByAddress;
    for (const Refusal &refusal : m_refusals.value(station)) {
        QStringList &reasons = reasonsByAddress[refusal.address];
        if (!reasons.contains(refusal.reason))
            reasons.append(refusal.reason);
    }
    QStringList parts;
    for (auto it = reasonsByAddress.cbegin(); it != reasonsByAddress.cend(); ++it) {
        for (const QString &reason : it.value())
            parts.append(QStringLiteral("%1: %2").arg(it.key(), reason));
    }
    return parts.join(QStringLiteral("; "));
}

QString AddressRefusals::reason(int station, const CommunicatorCommand &command) const
{
    QMutexLocker locker(&m_lock);
    return m_refusals.value(station).value(command.stringKey()).reason;
}

bool AddressRefusals::isEmpty() const
{
    QMutexLocker locker(&m_lock);
    return m_refusals.isEmpty();
}
