#ifndef FOREIGNPLANT_H
#define FOREIGNPLANT_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

#include <functional>

// What another local account puts under the runtime's shared names
// before the runtime comes: files, links and System V segments with their
// lock semaphores, in the temporary folder every account shares. Made by
// child processes that run as the user "nobody" when the test runs as
// root, and as this user with modes open to everyone otherwise: either
// way nothing the runtime may take.
//
// While it lives the temporary folder (TMPDIR) is a world-writable sticky
// folder of its own, as /tmp is; the children end and their segments go
// when it goes.
class ForeignPlant
{
public:
    ForeignPlant();
    ~ForeignPlant();
    ForeignPlant(const ForeignPlant &) = delete;
    ForeignPlant &operator=(const ForeignPlant &) = delete;

    // True when the plants are another user's (the test runs as root).
    static bool asOtherUser();
    bool isValid() const { return m_valid; }
    QString folder() const { return m_folder.path(); }

    // A plain file holding `content`, open to everyone.
    bool plantFile(const QString &path, const QByteArray &content);
    // A link at `path` to `target`.
    bool plantLink(const QString &path, const QString &target);
    // A local server listening at `path` (a socket in the file system)
    // that takes connections and never answers.
    bool plantListener(const QString &path);
    // The segment of the shared-memory key `key`, `size` bytes of `fill`,
    // and its lock semaphore, taken and let go only after `holdMs`: made
    // under Qt's key files as QSharedMemory would make them, open to
    // everyone.
    bool plantSegment(const QString &key, int size, char fill, int holdMs);
    // The same, the key files this user's (as its own runtime left them),
    // the segment and the semaphore made by the other account with mode
    // 0600 and then handed to this user (IPC_SET): only their creator tells
    // they are not this user's. As root only.
    bool plantSegmentHandedOver(const QString &key, int size, char fill);
    // Whether the segment planted for `key` still holds `size` bytes of
    // `fill` alone.
    bool segmentHoldsOnly(const QString &key, int size, char fill) const;

private:
    struct Child
    {
        pid_t pid = -1;
        // Closed to tell the child to clean up and end.
        int endPipe = -1;
    };

    // Runs `plant` in a child as the other account; it answers over a pipe
    // whether it planted, runs `afterHold` once `holdMs` have passed (when
    // not told to end before), and runs `cleanUp` when told to end.
    bool runChild(const std::function<bool()> &plant, int holdMs, const std::function<void()> &afterHold,
                  const std::function<void()> &cleanUp);

    QTemporaryDir m_folder;
    QByteArray m_previousTmpDir;
    bool m_valid = false;
    QList<Child> m_children;
};

#endif // FOREIGNPLANT_H
