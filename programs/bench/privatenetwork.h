#ifndef PRIVATENETWORK_H
#define PRIVATENETWORK_H

#include <QString>

// Moves this process into a network namespace of its own, made inside a new
// user namespace so that no privilege is needed, and brings its loopback up:
// the bench's slaves, hosts and peers then share a 127.0.0.1 that nothing
// else on the machine uses, and no port they take is anyone else's. The
// user and group ids stay what they were. Must run before the process has
// a second thread: the kernel makes a user namespace only for a single
// thread.
namespace PrivateNetwork {

// False, with the reason, when the namespaces could not be made (user
// namespaces not allowed to unprivileged users, or no loopback).
bool enter(QString *error);

} // namespace PrivateNetwork

#endif // PRIVATENETWORK_H
