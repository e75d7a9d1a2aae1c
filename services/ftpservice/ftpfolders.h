#ifndef FTPFOLDERS_H
#define FTPFOLDERS_H

#include <QFileDevice>
#include <QString>

// The folder tree the panel's FTP server publishes, below the root folder:
// "/ftp" with the folders of the published types, and "/ftp/usb",
// "/ftp/sd" and "/ftp/file_mapping_memory".
namespace FtpFolders {

// The published folders; any other value stands for "/ftp" itself.
enum Type { Recipe = 1, DataLog = 2, Project = 3, Screenshot = 4, Alarm = 5 };

// The server and its group may read and write the published folders and
// read "/ftp"; the rest of the machine may not.
constexpr QFileDevice::Permissions GroupRead = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ExeGroup;
constexpr QFileDevice::Permissions GroupReadWrite = GroupRead | QFileDevice::WriteGroup;

// "/ftp" below the root folder.
QString root();
// "/ftp/<name>" below the root folder.
QString folder(const QString &name);
// The folder of the type; "/ftp" for any other value.
QString ofType(int type);
// The folder of the type, made when missing with the tree's rights, and
// "/ftp" before it; "/ftp" for any other value, left as it is.
QString published(int type);

// Makes the folder (its last component) when missing, with the rights
// given; an existing folder keeps its own.
void make(const QString &path, QFileDevice::Permissions rights = {});

// Whether the folder is a mount point: it lies on another device than its
// parent, or is its own parent (the root). False when either cannot be read.
bool isMountPoint(const QString &path);

} // namespace FtpFolders

#endif // FTPFOLDERS_H
