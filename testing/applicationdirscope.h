#ifndef APPLICATIONDIRSCOPE_H
#define APPLICATIONDIRSCOPE_H

#include "apppaths.h"

#include <QString>

// The application folder (AppPaths) at `dir` for the life of the object;
// the one before comes back after it. The fixture builder points it at the
// project being built, so that nothing it compiles reaches the folder of
// the program that builds it.
class ApplicationDirScope
{
public:
    explicit ApplicationDirScope(const QString &dir)
        : m_previous(AppPaths::applicationDir())
    {
        AppPaths::setApplicationDir(dir);
    }
    ~ApplicationDirScope() { AppPaths::setApplicationDir(m_previous); }
    ApplicationDirScope(const ApplicationDirScope &) = delete;
    ApplicationDirScope &operator=(const ApplicationDirScope &) = delete;

private:
    QString m_previous;
};

#endif // APPLICATIONDIRSCOPE_H
