#ifndef INHERITEDDESCRIPTORS_H
#define INHERITEDDESCRIPTORS_H

#include <QByteArray>
#include <QSet>
#include <QString>

// Open descriptors named by what they refer to, as /proc shows them
// ("socket:[4711]", "/dev/pts/3"), for tests that a program the panel starts
// holds none of its lines.

// This process's open descriptors.
QSet<QString> openDescriptorTargets();
// Those a program started now finds open; empty when it cannot be started.
QSet<QString> descriptorTargetsOfAChild();
// Those named in an "ls -l" listing of a descriptor folder.
QSet<QString> listedDescriptorTargets(const QByteArray &listing);

#endif // INHERITEDDESCRIPTORS_H
