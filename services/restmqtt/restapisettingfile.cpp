/*
 * Loads and saves the settings record as a file, reporting failure as false with an optional
 * reason. Both directions take any path; filePath() gives the one in the compiled project.
 */
#include "restapisettingfile.h"

#include "apppaths.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "restapisetting.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Returns false so that callers can report and leave in one statement; a null error drops the
// text.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace RestApiSettingFile {

QString filePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(REST_API_SETTINGS_FILE);
}

bool exists()
{
    return QFile::exists(filePath());
}

bool read(const QString &path, RestApiSetting &setting, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    KDataStream stream(&file, KDataStream::Read);
    // Read into a new record, so a damaged file leaves the caller's untouched and fields absent at
    // the file's version get their defaults.
    RestApiSetting read;
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return fail(error, QStringLiteral("%1 is damaged").arg(path));
    setting = read;
    return true;
}

bool write(const QString &path, const RestApiSetting &setting, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an earlier
    // return keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    KDataStream stream(&file, KDataStream::Write);
    stream << setting;
    if (stream.status() != QDataStream::Ok)
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    return file.commit() || fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace RestApiSettingFile
