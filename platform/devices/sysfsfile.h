#ifndef SYSFSFILE_H
#define SYSFSFILE_H

#include <QByteArray>
#include <QString>

#include <functional>

// Writes one number, as echo would ("N\n"), into a kernel file such as a
// sysfs attribute, below the root folder. No shell is involved: only the
// number reaches the file. A kernel file is the machine's: unless machine
// changes are allowed (MachineChanges) the write is told as simulated and
// recorded below the root folder, in folders made for it, only when one is
// set; without one nothing is opened. False, with a diagnostic line, when
// the file does not take it.
namespace SysfsFile {

enum class Notice { Tell, Quiet };

// `notice` Quiet leaves a simulated write untold: for writes that follow
// one already told (the buzzer's tones).
bool write(const QString &absolutePath, qint64 value, Notice notice = Notice::Tell);

// Opens and writes the file at `path` (the root folder's path already
// taken); true when it took all of `text`. Tests put a recorder in its
// place, so that nothing of the machine's is opened whatever they run.
using Writer = std::function<bool(const QString &path, const QByteArray &text)>;
// An empty function puts back the writer to files.
void setWriter(Writer writer);

} // namespace SysfsFile

#endif // SYSFSFILE_H
