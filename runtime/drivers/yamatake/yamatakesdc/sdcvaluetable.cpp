#include "sdcvaluetable.h"

QByteArray SdcValueTable::fresh(const QString &key, int size, qint64 nowMs) const
{
    const auto entry = m_entries.constFind(key);
    if (entry == m_entries.constEnd() || entry->bytes.size() != size || nowMs - entry->seenMs > m_maxAgeMs)
        return QByteArray();
    return entry->bytes;
}

void SdcValueTable::store(const QString &key, const QByteArray &bytes, qint64 nowMs)
{
    m_entries.insert(key, Entry{bytes, nowMs});
}

void SdcValueTable::forget(int first, int count)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        bool ok = false;
        const int start = int(entry.key().toUInt(&ok, 16));
        const int words = (entry->bytes.size() + 1) / 2;
        if (ok && start < first + count && first < start + words)
            entry = m_entries.erase(entry);
        else
            ++entry;
    }
}
