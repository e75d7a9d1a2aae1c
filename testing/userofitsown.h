#ifndef USEROFITSOWN_H
#define USEROFITSOWN_H

#include <QString>
#include <QStringList>

// The arguments of setpriv that run a child as a user of its own, with
// `folder` (and the test's own folders above it) open to that user: a
// limit of processes or threads binds no one who may exceed it, as root
// may. Empty when the test runs as such a user already.
QStringList asUserOfItsOwn(const QString &folder);

#endif // USEROFITSOWN_H
