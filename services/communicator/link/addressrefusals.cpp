#include "addressrefusals.h"

#include <QStringList>

bool AddressRefusals::note(int station, const QString &address, const QString &reason)
{
    QMutexLocker locker(&m_lock);
    QMap<QString, QString> &reasons = m_reasons[station];
    const auto known = reasons.constFind(address);
    if (known != reasons.constEnd() && known.value() == reason)
        return false;
    reasons.insert(address, reason);
    return true;
}

void AddressRefusals::forget(int station, const QString &address)
{
    QMutexLocker locker(&m_lock);
    const auto reasons = m_reasons.find(station);
    if (reasons == m_reasons.end())
        return;
    reasons->remove(address);
    if (reasons->isEmpty())
        m_reasons.erase(reasons);
}

QString AddressRefusals::describe(int station) const
{
    QMutexLocker locker(&m_lock);
    QStringList parts;
    const QMap<QString, QString> reasons = m_reasons.value(station);
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        parts.append(QStringLiteral("%1: %2").arg(it.key(), it.value()));
    return parts.join(QStringLiteral("; "));
}

QString AddressRefusals::reason(int station, const QString &address) const
{
    QMutexLocker locker(&m_lock);
    return m_reasons.value(station).value(address);
}

bool AddressRefusals::isEmpty() const
{
    QMutexLocker locker(&m_lock);
    return m_reasons.isEmpty();
}
