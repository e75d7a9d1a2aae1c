#ifndef MSTPPEERLINE_H
#define MSTPPEERLINE_H

#include "iobridge.h"
#include "ptypair.h"
#include "scopedrootfolder.h"
#include "scripteddevice.h"

#include <QTemporaryDir>

#include <memory>

// The line "COM1" of a node in pty tests: a socat pty pair whose one side
// is <root>/dev/ttyO1 below a scratch root folder (with the panel's
// serial-line bridge recorded) and whose other side the peer opens.
class MstpPeerLine
{
public:
    ~MstpPeerLine() { IoBridge::setInstance(nullptr); }

    // Empty when the line is up and the peer on it, else what failed.
    QString open(ScriptedDevice &peer)
    {
        if (!m_root.isValid())
            return QStringLiteral("no scratch root folder");
        m_scopedRoot = std::make_unique<ScopedRootFolder>(m_root.path());
        IoBridge::setInstance(&m_bridge);
        if (!m_pair.start())
            return m_pair.lastError();
        if (!m_pair.linkBelow(m_root.path(), QStringLiteral("ttyO1")))
            return QStringLiteral("no ttyO1 below the root folder");
        if (!peer.startSerial(m_pair.slaveSide()))
            return peer.lastError();
        return {};
    }

private:
    QTemporaryDir m_root;
    std::unique_ptr<ScopedRootFolder> m_scopedRoot;
    RecordingIoBridge m_bridge;
    PtyPair m_pair;
};

#endif // MSTPPEERLINE_H
