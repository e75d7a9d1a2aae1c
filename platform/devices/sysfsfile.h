#ifndef SYSFSFILE_H
#define SYSFSFILE_H

#include <QString>

// Writes one number, as echo would ("N\n"), into a kernel file such as a
// sysfs attribute, below the root folder. No shell is involved: only the
// number reaches the file. False, with a diagnostic line, when the file
// does not take it.
namespace SysfsFile {

bool write(const QString &absolutePath, qint64 value);

} // namespace SysfsFile

#endif // SYSFSFILE_H
