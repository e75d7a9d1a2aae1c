#ifndef DRIVERTHREAD_H
#define DRIVERTHREAD_H

#include <QString>
#include <QThread>

// Starts a thread that a driver runs beside the link's poll (a listener on
// its line, a worker, a server's loop) as the runtime starts its own:
// checked, with its event loop made first and a stack of 512 KiB instead of
// the system's 8 MiB (the listeners and workers touch a few tens of KiB).
// A plug-in has no message center of the panel's to tell a refusal in: its
// driver fails its station with the text instead (DriverBase::startThread).
namespace DriverThread {

// Empty when `thread` runs; else why not, "cannot start the `name` thread:
// the system allows no more threads".
QString start(QThread *thread, const QString &name, QThread::Priority priority = QThread::InheritPriority);

} // namespace DriverThread

#endif // DRIVERTHREAD_H
