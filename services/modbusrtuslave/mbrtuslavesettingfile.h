#ifndef MBRTUSLAVESETTINGFILE_H
#define MBRTUSLAVESETTINGFILE_H

#include <QByteArray>
#include <QString>

class MbRTUSlaveSetting;

// The Modbus RTU slave's setting in the compiled project: one KDataStream
// record in the compile folder, where the host reads it at start-up.
namespace MbRTUSlaveSettingFile {

extern const char Name[];

bool exists();
// False, with the reason, for a record that cannot be read or is damaged;
// the setting is only changed by a good one.
bool read(MbRTUSlaveSetting &setting, QString *error);
// The file's bytes for the setting.
QByteArray bytesOf(const MbRTUSlaveSetting &setting);

} // namespace MbRTUSlaveSettingFile

#endif // MBRTUSLAVESETTINGFILE_H
