#ifndef SDCVALUETABLE_H
#define SDCVALUETABLE_H

#include <QByteArray>
#include <QHash>
#include <QString>

// The words last seen at start addresses, by key (a word number in
// upper-case hexadecimal, see SdcAddress), each with the time it was seen.
// An entry is served only while it is no older than the table's age limit:
// a word that nobody refreshes goes back to the controller.
class SdcValueTable
{
public:
    explicit SdcValueTable(qint64 maxAgeMs)
        : m_maxAgeMs(maxAgeMs)
    {
    }

    // The `size` bytes under `key` while fresh at `nowMs`; null when there
    // is no fresh entry of that size.
    QByteArray fresh(const QString &key, int size, qint64 nowMs) const;
    void store(const QString &key, const QByteArray &bytes, qint64 nowMs);
    // Drops every entry that holds one of the `count` words from `first`,
    // whatever key names it: a write changed them.
    void forget(int first, int count);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry
    {
        QByteArray bytes;
        qint64 seenMs;
    };

    qint64 m_maxAgeMs;
    QHash<QString, Entry> m_entries;
};

#endif // SDCVALUETABLE_H
