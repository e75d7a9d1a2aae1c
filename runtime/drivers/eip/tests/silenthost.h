#ifndef SILENTHOST_H
#define SILENTHOST_H

#include <QList>
#include <QtGlobal>

// A listener on 127.0.0.1 whose accept queue is full: connection attempts
// to it go unanswered, as to a host that is off.
class SilentHost
{
public:
    SilentHost();
    ~SilentHost();

    SilentHost(const SilentHost &) = delete;
    SilentHost &operator=(const SilentHost &) = delete;

    quint16 port() const { return m_port; }
    bool isSilent() const { return m_silent; }

private:
    int m_listener = -1;
    QList<int> m_queued;
    quint16 m_port = 0;
    bool m_silent = false;
};

#endif // SILENTHOST_H
