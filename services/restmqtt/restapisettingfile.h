#ifndef RESTAPISETTINGFILE_H
#define RESTAPISETTINGFILE_H

#include <QString>

class RestApiSetting;

// The REST and MQTT settings record in the compiled project: a KDataStream
// file in the compile folder, where the host reads it at start-up.
namespace RestApiSettingFile {

QString filePath();
bool exists();

// False, with the reason, for an unreadable or damaged record; the setting
// is only changed by a good one.
bool read(const QString &path, RestApiSetting &setting, QString *error);
bool write(const QString &path, const RestApiSetting &setting, QString *error);

} // namespace RestApiSettingFile

#endif // RESTAPISETTINGFILE_H
