#ifndef MACRONAMESQUEUE_H
#define MACRONAMESQUEUE_H

#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <climits>

// The macro names waiting for one runner, first in first out, at most
// `capacity` of them. Thread-safe.
class MacroNamesQueue
{
public:
    explicit MacroNamesQueue(int capacity);

    // False, and the name is lost, when the queue is full.
    bool push(const QString &name);
    // The first name, waiting up to `timeoutMs` for one (ULONG_MAX: no
    // limit); empty when none came.
    QString pop(unsigned long timeoutMs = ULONG_MAX);
    // Waits, up to `timeoutMs`, until a name waits; leaves it in the queue.
    bool waitForName(unsigned long timeoutMs = ULONG_MAX);
    // Drops every waiting request of the name; how many there were.
    int removeAll(const QString &name);

private:
    // With m_mutex held.
    bool waitLocked(unsigned long timeoutMs);

    const int m_capacity;
    QList<QString> m_names;
    QMutex m_mutex;
    QWaitCondition m_added;
};

#endif // MACRONAMESQUEUE_H
