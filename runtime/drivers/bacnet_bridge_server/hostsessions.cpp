/*
 * Keeps one object list per host, newest session first, and merges them for polling. The host
 * pointer serves only as a key and is not followed.
 */
#include "hostsessions.h"

#include <QSet>

using namespace BACnet;

void HostSessions::start(const QObject *host, const BacnetObjectIdList &objects)
{
    end(host);
    m_sessions.prepend({host, objects});
}

bool HostSessions::end(const QObject *host)
{
    for (int i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions.at(i).first == host) {
            m_sessions.removeAt(i);
            return true;
        }
    }
    return false;
}

BacnetObjectIdList HostSessions::polled() const
{
    BacnetObjectIdList objects;
    QSet<quint64> taken;
    for (const auto &session : m_sessions) {
        for (const QSharedPointer<BacnetObjectId> &id : session.second) {
            const quint64 key = objectKeyOf(*id);
            // With sessions A, B and then B, C the result is A, B, C: the first place wins.
            if (!taken.contains(key)) {
                taken.insert(key);
                objects.append(id);
            }
        }
    }
    return objects;
}
