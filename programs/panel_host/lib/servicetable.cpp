/*
 * Runs a list of services up in the order added and down in reverse. start() notes the index of
 * each entry that came up, and stop() consumes those notes, so skipped and failed entries are not
 * touched by it.
 */
#include "servicetable.h"

void ServiceTable::add(Entry entry)
{
    m_entries.append(std::move(entry));
}

void ServiceTable::add(const QString &name, std::function<bool(QString *error)> start, std::function<void()> stop,
                       Need need, std::function<bool()> used)
{
    add(Entry{name, std::move(used), std::move(start), std::move(stop), need});
}

bool ServiceTable::start(QString *error)
{
    if (m_ran) {
        *error = QStringLiteral("the services were started before");
        return false;
    }
    // Set before anything runs, so a failed start uses the table up as well.
    m_ran = true;
    for (int index = 0; index < m_entries.size(); ++index) {
        const Entry &entry = m_entries.at(index);
        if (entry.used && !entry.used()) {
            m_records << QStringLiteral("skip ") + entry.name;
            continue;
        }
        // Kept apart from `error`, which an optional entry's failure must leave alone.
        QString reason;
        if (entry.start(&reason)) {
            m_records << QStringLiteral("start ") + entry.name;
            m_started.append(index);
            continue;
        }
        if (entry.need == Need::Optional) {
            // What it set up before it failed goes again.
            if (entry.stop)
                entry.stop();
            m_records << QStringLiteral("off ") + entry.name;
            if (m_offReport)
                m_offReport(entry.name, reason);
            continue;
        }
        m_records << QStringLiteral("fail ") + entry.name;
        m_failed = entry.name;
        *error = reason;
        // The failed entry may have set up part of itself.
        if (entry.stop)
            entry.stop();
        // The failed entry is not in m_started, so this stops only those before it and its own
        // stop function does not run twice.
        stop();
        return false;
    }
    return true;
}

void ServiceTable::stop()
{
    while (!m_started.isEmpty()) {
        // The index is taken off before the stop function runs; a further stop() therefore cannot
        // reach the same entry again.
        const Entry &entry = m_entries.at(m_started.takeLast());
        m_records << QStringLiteral("stop ") + entry.name;
        if (entry.stop)
            entry.stop();
    }
}

bool ServiceTable::isStarted(const QString &name) const
{
    for (int index : m_started) {
        if (m_entries.at(index).name == name)
            return true;
    }
    return false;
}
