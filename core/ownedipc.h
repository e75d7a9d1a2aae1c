#ifndef OWNEDIPC_H
#define OWNEDIPC_H

#include <QSharedMemory>
#include <QString>

// Lock files and shared-memory segments that the runtime shares with its
// own helper programs sit under names every account of the machine can
// guess (the temporary folder, keys made from a fixed text). Whatever
// another account made under such a name first is refused with its
// reason, never opened, attached or waited on: a file that is a link, not
// a plain file, another user's or open to others, and a segment or its
// lock semaphore that is another user's or open to others. What this user
// makes is its own alone (mode 0600).
namespace OwnedIpc {

// Moves the runtime's key and lock files out of reach of other accounts:
// unless the temporary folder is already this user's alone, a folder
// "hmi-<uid>" in it, made 0700, becomes the temporary folder (TMPDIR) of
// this process and of the programs it starts. Where another account holds
// that name a folder of a name of chance is taken instead, and `told`
// says so with the cause (programs started apart from this one then do
// not meet it). Called at a program's start, before any thread runs; the
// folder taken.
QString useTempFolderOfOurOwn(QString *told);

// Opens the file at `path` for reading and writing, making it (0600) when
// missing, without following a link; -1, with `why` set, when refused or
// when it cannot be opened. The descriptor is closed on exec.
int openOwnFile(const QString &path, QString *why);

// Gives `memory` the key after checking what the key names already: a
// segment or lock semaphore of another user is refused (the handle keeps
// no key then).
bool setKey(QSharedMemory &memory, const QString &key, QString *why);
// Attaches or creates the segment of the handle's key, checking again
// first: a segment or lock semaphore that another user made is refused,
// never attached, its lock never waited on.
bool attach(QSharedMemory &memory, QSharedMemory::AccessMode mode, QString *why);
bool create(QSharedMemory &memory, int size, QString *why);

// The key files Qt makes in the temporary folder for a key: the
// segment's and its lock semaphore's.
QString segmentKeyFile(const QString &key);
QString semaphoreKeyFile(const QString &key);

} // namespace OwnedIpc

#endif // OWNEDIPC_H
