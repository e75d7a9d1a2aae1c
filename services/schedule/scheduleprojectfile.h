#ifndef SCHEDULEPROJECTFILE_H
#define SCHEDULEPROJECTFILE_H

#include "scheduleitem.h"

#include <QList>
#include <QString>

// The schedule list of the compiled project: the file "schedule" of the
// compile folder, a stream of the item count and then each item's record.
// The host reads it at start-up; a project without schedules has no such
// file. Items are numbered by their place in the list (copies keep the
// number in the panel runtime, see ScheduleItem).
namespace ScheduleProjectFile {

QString filePath();
bool exists();

// False, with the reason, for a file that cannot be read or is damaged;
// `items` is then empty.
bool read(QList<ScheduleItem> &items, QString *error);
bool write(const QList<ScheduleItem> &items, const QString &path, QString *error);

} // namespace ScheduleProjectFile

#endif // SCHEDULEPROJECTFILE_H
