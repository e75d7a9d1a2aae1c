#ifndef ISOLATEDRUN_H
#define ISOLATEDRUN_H

#include <QTemporaryDir>

// A temp folder, a root folder and a System V IPC namespace of this
// process's own, inherited by the programs it starts, for as long as the
// object lives: nothing the run names (a temp file, a shared segment's key,
// a device or mount file) meets another run's, whatever else the machine
// runs.
class IsolatedRun
{
public:
    IsolatedRun();
    IsolatedRun(const IsolatedRun &) = delete;
    IsolatedRun &operator=(const IsolatedRun &) = delete;

private:
    QTemporaryDir m_folder;
};

#endif // ISOLATEDRUN_H
