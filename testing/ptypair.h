#ifndef PTYPAIR_H
#define PTYPAIR_H

#include "peerprocess.h"
#include "ptylinks.h"

#include <QString>
#include <QStringList>

// Two ptys joined by socat, raw and without echo: what is written to one
// comes out of the other, as on a serial cable. The device side opens the
// first, the runtime the second, each by a link (see PtyLinks) that is gone
// before socat ends with the object.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool start();
    QString lastError() const { return m_socat.lastError(); }
    QString slaveSide() const { return m_ptys.value(0); }
    QString masterSide() const { return m_ptys.value(1); }
    // Makes the runtime's end the device "/dev/<name>" below `rootDir`.
    bool linkBelow(const QString &rootDir, const QString &name) const;

private:
    PeerProcess m_socat;
    QStringList m_ptys;
    PtyLinks m_links;
    mutable QStringList m_linksBelow;
};

#endif // PTYPAIR_H
