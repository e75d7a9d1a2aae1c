/*
 * Loads the setting record from the compiled project and makes the bytes for it, both through the
 * setting's stream operators so that the two directions agree.
 */
#include "mbrtuslavesettingfile.h"

#include "compiledservicefile.h"
#include "kdatastream.h"
#include "mbrtuslavesetting.h"

namespace MbRTUSlaveSettingFile {

const char Name[] = "modbusrtuslavesetting";

bool exists()
{
    return CompiledServiceFile::exists(QLatin1String(Name));
}

bool read(MbRTUSlaveSetting &setting, QString *error)
{
    QByteArray bytes;
    if (!CompiledServiceFile::read(QLatin1String(Name), bytes, error))
        return false;
    KDataStream stream(&bytes, KDataStream::Read);
    // Decoded into a local because the stream operator fills field by field; a record that ends
    // early would otherwise leave the caller's setting half overwritten.
    MbRTUSlaveSetting read;
    stream >> read;
    if (stream.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("%1 is damaged").arg(CompiledServiceFile::path(QLatin1String(Name)));
        return false;
    }
    setting = read;
    return true;
}

QByteArray bytesOf(const MbRTUSlaveSetting &setting)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << setting;
    return bytes;
}

} // namespace MbRTUSlaveSettingFile
