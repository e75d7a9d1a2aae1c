#ifndef STORAGESYNC_H
#define STORAGESYNC_H

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QFileDevice;
struct statvfs;

// Pushes what was written to `file` out of Qt's and the kernel's buffers
// onto the storage, so that a power cut right after a write cannot undo
// it. False when either step failed (the file's errorString() tells).
bool syncToStorage(QFile &file);

// How a write to the storage went: on failure the errno value (0 when not
// known) and a reason for the operator.
struct StorageResult
{
    bool ok = true;
    int error = 0;
    QString reason;

    static StorageResult failure(int error, const QString &reason) { return {false, error, reason}; }
};

// A storage whose inodes are all taken holds no new file, however many
// blocks it has free. (A file system without a fixed number of inodes
// counts none.)
bool hasNoInodeLeft(const struct statvfs &figures);
// The same of the storage that holds `path` (or would hold it).
bool isOutOfInodes(const QString &path);

// Why the system refused a write at `path` with `error`, for the operator:
// its own words, except that a full storage names what ran out, "no space
// left on the storage" or "no inodes left on the storage".
QString storageErrorText(int error, const QString &path);

// Makes the folder `path` and those above it; the reason, naming what ran
// out, when it cannot.
StorageResult makeFolder(const QString &path);

// Gives `file` (open for reading and writing) every block of its first
// `size` bytes, growing it with zeros and writing its bytes back over any
// hole, then syncs it: later writes within `size` need no new block, so a
// full storage cannot refuse them. The bytes it holds stay as they are.
StorageResult allocateWhole(QFile &file, qint64 size);

// The file at `path` with every block of its bytes: made with `size`
// zeros when missing (nothing is left of one that cannot be made whole);
// an existing file keeps its size and bytes and gets blocks over its holes.
StorageResult makeWholeFile(const QString &path, qint64 size);
// The same, the folders that hold it made first when missing.
StorageResult makeWholeFileInFolder(const QString &path, qint64 size);

// Writes a file whole or not at all: `write` fills a new file beside
// `path` (made exclusively under a name of its own, so no link is
// followed), which is synced and only then renamed over `path`, and the
// folder synced after. A link or anything but a regular file at `path` is
// refused ("… is a link"). When anything fails the new file goes, `path`
// stays as it was, and the reason is told.
StorageResult writeWholeFile(const QString &path, const std::function<bool(QFileDevice &file)> &write);
StorageResult writeWholeFile(const QString &path, const QByteArray &bytes);

// Appends what `write` writes to the file at `path` (made when missing,
// never through a link; only a regular file is appended to) and syncs it.
// When anything fails the file is cut back to what it held, so that a
// later append follows whole records, and the reason is told.
StorageResult appendWhole(const QString &path, const std::function<bool(QFileDevice &file)> &write);

// Removes what a power cut left of whole-file writes (their new files,
// never renamed) in `root` and its folders down to `depth` levels, links
// not followed; the number removed. A write of the same file removes what
// an earlier one left of it, too.
int sweepPartialWholeFiles(const QString &root, int depth);

#endif // STORAGESYNC_H
