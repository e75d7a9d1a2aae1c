#ifndef DATALOGGERPROJECTFILE_H
#define DATALOGGERPROJECTFILE_H

#include <QString>

#include <functional>

class DataLoggerService;
class KDataStream;

// The data-logger groups of the compiled project: the service's stream
// (group count, then each group) in the file "datalogger" of the compile
// folder, where the host reads it at start-up. A project without data
// logger has no such file.
namespace DataLoggerProjectFile {

QString filePath();
bool exists();

// False, with the reason, for a file that cannot be read or is damaged;
// the service then keeps no group.
bool read(DataLoggerService &service, QString *error);
bool write(const DataLoggerService &service, const QString &path, QString *error);

// A compiled record file of the data logger read or written whole by
// `body`: false, with the reason, when the file cannot be opened or
// stored, or when the stream went bad.
bool readStream(const QString &path, const std::function<void(KDataStream &)> &body, QString *error);
bool writeStream(const QString &path, const std::function<void(KDataStream &)> &body, QString *error);

} // namespace DataLoggerProjectFile

#endif // DATALOGGERPROJECTFILE_H
