#ifndef LOGGEDRECORDS_H
#define LOGGEDRECORDS_H

#include <QString>

// What a data log of a bench project holds, as the panel host finds it in
// the project's storage when it starts (a run of a tenth of a second, which
// reports the count before it records).
namespace LoggedRecords {

// The records of the log `logName`; -1, with the reason, when the host did
// not say.
int count(const QString &projectPath, const QString &logName, QString *error);

} // namespace LoggedRecords

#endif // LOGGEDRECORDS_H
