#ifndef SAMPLECOMTWO_H
#define SAMPLECOMTWO_H

#include "ptypair.h"
#include "scopedrootfolder.h"

#include <QTemporaryDir>

#include <memory>

// The sample's Modbus RTU slave serves on COM2, and a port that does not
// open is told in the message center, whose window then stands over the
// screens. A test that starts the sample with its slave gives COM2 a pty
// below a root folder: the one the test set already, or one of its own.
class SampleComTwo
{
public:
    // Below `root`, the process's root folder already.
    bool linkBelow(const QString &root)
    {
        return m_pair.start() && m_pair.linkBelow(root, QStringLiteral("ttyS1"));
    }

    // Below a root folder of its own, the process's while the object lives.
    bool linkBelowOwnRoot()
    {
        if (!m_root.isValid() || !linkBelow(m_root.path()))
            return false;
        m_rootFolder = std::make_unique<ScopedRootFolder>(m_root.path());
        return true;
    }

    QString lastError() const { return m_pair.lastError(); }

private:
    QTemporaryDir m_root;
    PtyPair m_pair;
    std::unique_ptr<ScopedRootFolder> m_rootFolder;
};

#endif // SAMPLECOMTWO_H
