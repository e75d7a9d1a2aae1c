#ifndef FTPFOLDERS_H
#define FTPFOLDERS_H

#include <QString>

// The folder tree the panel's FTP server publishes, below the root folder:
// "/ftp" with the folders of the published types, and "/ftp/usb",
// "/ftp/sd" and "/ftp/file_mapping_memory".
namespace FtpFolders {

// "/ftp" below the root folder.
QString root();
// "/ftp/<name>" below the root folder.
QString folder(const QString &name);

// Whether the folder is a mount point: it lies on another device than its
// parent, or is its own parent (the root). False when either cannot be read.
bool isMountPoint(const QString &path);

} // namespace FtpFolders

#endif // FTPFOLDERS_H
