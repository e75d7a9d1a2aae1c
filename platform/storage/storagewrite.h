#ifndef STORAGEWRITE_H
#define STORAGEWRITE_H

#include <QIODevice>
#include <QString>

class QFile;

// Writing on storage an operator brings (a USB stick, an SD card), whose
// folders and files may be links planted to lead elsewhere: nothing here
// follows a link, and nothing leaves the device of the folder it starts
// from. A refusal is told in the message center, naming the path.
namespace StorageWrite {

// The folders of `relative` ("KExport_Data/Group/stamp") below `base`,
// each made when missing and entered without following a link, all on the
// device of `base`; their path, or empty with why in `refusal` when one is
// a link, no folder, on another device or cannot be made.
QString enterFolders(const QString &base, const QString &relative, QString *refusal = nullptr);
// The same for a writer whose caller takes an empty path for the
// operator's cancel: a plain failure (a read-only or full storage) is told
// as well.
QString enterFoldersOrTell(const QString &base, const QString &relative);

// Opens `file`, by its name, for writing (`mode` holds WriteOnly or
// Append, and may hold Text): a new regular file is made, an existing one
// taken; a link, or anything but a regular file, in the name's place is
// refused, as is a file on another device than its folder. False, with why
// in `refusal`.
bool open(QFile &file, QIODevice::OpenMode mode, QString *refusal = nullptr);

// Makes the folder `path` with its parents. Below the mount point of a
// USB stick or SD card the storage watcher knows, as enterFolders does
// from that mount point; elsewhere as any folder is made. False, with why
// in `refusal`, when it could not be made or was refused.
bool makeFolders(const QString &path, QString *refusal = nullptr);

// Whether anything, a dangling link too, has the name `path`.
bool taken(const QString &path);

} // namespace StorageWrite

#endif // STORAGEWRITE_H
