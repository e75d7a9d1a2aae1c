#ifndef DATALOGGERTRIGGERFILE_H
#define DATALOGGERTRIGGERFILE_H

#include <QString>

class DataLoggerTrigger;

// The data-logger trigger settings of the compiled project: the trigger's
// stream (its settings table) in the file "dataloggertrigger" of the
// compile folder, beside the groups' "datalogger". A project whose groups
// record on nothing has no such file.
namespace DataLoggerTriggerFile {

QString filePath();
bool exists();

// False, with the reason, for a file that cannot be read or is damaged;
// the trigger then keeps no settings.
bool read(DataLoggerTrigger &trigger, QString *error);
bool write(const DataLoggerTrigger &trigger, const QString &path, QString *error);

} // namespace DataLoggerTriggerFile

#endif // DATALOGGERTRIGGERFILE_H
