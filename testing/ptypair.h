#ifndef PTYPAIR_H
#define PTYPAIR_H

#include "peerprocess.h"

#include <QString>
#include <QStringList>

// Two ptys joined by socat, raw and without echo: what is written to one
// comes out of the other, as on a serial cable. The device side opens the
// first, the runtime the second. socat ends with the object, after the
// links made to its ptys are gone: the system hands a freed pty's name to
// the next pty made, maybe another test's, which a runtime still opening
// the link would otherwise reach.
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
    mutable QStringList m_links;
};

#endif // PTYPAIR_H
