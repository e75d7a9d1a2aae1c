#ifndef SCOPEDROOTFOLDER_H
#define SCOPEDROOTFOLDER_H

#include "rootfolder.h"

#include <QString>

// The root folder (RootFolder) at `dir` for the life of the object; the
// one before comes back after it.
class ScopedRootFolder
{
public:
    explicit ScopedRootFolder(const QString &dir)
        : m_before(RootFolder::root())
    {
        RootFolder::setRoot(dir);
    }
    ~ScopedRootFolder() { RootFolder::setRoot(m_before); }
    ScopedRootFolder(const ScopedRootFolder &) = delete;
    ScopedRootFolder &operator=(const ScopedRootFolder &) = delete;

private:
    QString m_before;
};

#endif // SCOPEDROOTFOLDER_H
