/*
 * Loads and saves a trigger's settings table through the project file helper, handing it a lambda
 * that streams the trigger, so the format stays with the stream operators. Reading uses the fixed
 * compiled path; writing goes to the path the caller gives.
 */
#include "dataloggertriggerfile.h"

#include "apppaths.h"
#include "dataloggerprojectfile.h"
#include "dataloggertrigger.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <QFile>

namespace DataLoggerTriggerFile {

QString filePath()
{
    return AppPaths::filePath(COMPILE_PATH + QStringLiteral("/dataloggertrigger"));
}

bool exists()
{
    return QFile::exists(filePath());
}

// The table's reader leaves it empty when the stream goes bad.
bool read(DataLoggerTrigger &trigger, QString *error)
{
    return DataLoggerProjectFile::readStream(filePath(), [&trigger](KDataStream &stream) { stream >> trigger; }, error);
}

bool write(const DataLoggerTrigger &trigger, const QString &path, QString *error)
{
    return DataLoggerProjectFile::writeStream(path, [&trigger](KDataStream &stream) { stream << trigger; }, error);
}

} // namespace DataLoggerTriggerFile
