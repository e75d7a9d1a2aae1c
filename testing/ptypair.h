#ifndef PTYPAIR_H
#define PTYPAIR_H

#include "peerprocess.h"
#include "ptylinks.h"

#include <QList>
#include <QString>
#include <QStringList>

// Two ptys joined by socat, raw and without echo: what is written to one
// comes out of the other, as on a serial cable. The device side opens the
// first, the runtime the second, each by a link (see PtyLinks) that is gone
// before socat ends with the object. The pair holds both ptys open itself
// (it never reads them): however socat ends, the system cannot give their
// names to another test's ptys while the links may still lead there, and a
// runtime that closes its port and opens it again finds the same line.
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
    void closeHeldPtys();

    PeerProcess m_socat;
    QList<int> m_held;
    QStringList m_ptys;
    PtyLinks m_links;
    mutable QStringList m_linksBelow;
};

#endif // PTYPAIR_H
