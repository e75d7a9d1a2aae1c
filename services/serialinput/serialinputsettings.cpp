/*
 * Decodes the compiled serial settings from a stream whose fields have no names, so the order of
 * the reads is the format.
 */
#include "serialinputsettings.h"

#include "compiledservicefile.h"
#include "kdatastream.h"

QString SerialInputSettings::fileName()
{
    return QStringLiteral("serial");
}

SerialInputSettings SerialInputSettings::load()
{
    QByteArray bytes;
    if (!CompiledServiceFile::read(fileName(), bytes, nullptr))
        return SerialInputSettings();
    return fromBytes(bytes);
}

SerialInputSettings SerialInputSettings::fromBytes(const QByteArray &bytes)
{
    SerialInputSettings settings;
    KDataStream stream(bytes);
    QString target;
    int mode = 0;
    stream >> settings.dataLength >> settings.tagMap >> mode >> settings.fileRequest >> settings.host
        >> settings.port >> target;
    settings.inputMode = quint32(mode) == IndexMode ? IndexMode : TagListMode;
    // "3/Photo" gives screen 3 and widget "Photo"; "3", "a/b/c" and an empty target give one,
    // three and one parts, and so no file request.
    const QStringList parts = target.split(QLatin1Char('/'));
    if (parts.size() == 2) {
        settings.screenId = parts.at(0).toInt();
        settings.widgetName = parts.at(1);
    } else {
        settings.fileRequest = false;
    }
    return settings;
}
