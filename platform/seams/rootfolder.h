#ifndef ROOTFOLDER_H
#define ROOTFOLDER_H

#include <QString>

// The folder that stands for "/" wherever the runtime reaches the machine's
// own files: device nodes ("/dev"), kernel files ("/sys", "/proc"), the
// automounter's folders ("/run/media", "/media") and the FTP tree ("/ftp").
// It is "/" unless set (setRoot, or the environment variable HMI_ROOT_DIR),
// so that tests and PCs lay those paths out in a folder of their own.
namespace RootFolder {

// The root itself, without a trailing separator unless it is "/".
QString root();

// `absolute` (a path beginning with "/") below the root:
// path("/dev/rtc") is "/dev/rtc" by default, "<root>/dev/rtc" when set.
QString path(const QString &absolute);

// Points the root at another folder for the whole process, driver plug-ins
// and started programs included; an empty path restores "/".
void setRoot(const QString &dir);

} // namespace RootFolder

#endif // ROOTFOLDER_H
