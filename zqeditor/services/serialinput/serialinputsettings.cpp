/*
 * Reads the serial input settings from a binary file in the compile folder; a file that cannot be
 * opened gives the default settings.
 */
#include "serialinputsettings.h"

#include "kcompilefile.h"
#include "kdatastream.h"

#include <QFile>

QString SerialInputSettings::fileName()
{
    return QStringLiteral("serial");
}

SerialInputSettings SerialInputSettings::load()
{
    QFile file(KCompileFile::compilePath().absoluteFilePath(fileName()));
    if (!file.open(QIODevice::ReadOnly))
        return SerialInputSettings();
    return fromBytes(file.readAll());
}

SerialInputSettings SerialInputSettings::fromBytes(const QByteArray &bytes)
{
    SerialInputSettings settings;
    KDataStream stream(bytes);
    QString target;
    int mode = 0;
    // The order of these reads is the file format.
    stream >> settings.dataLength >> settings.tagMap >> mode >> settings.fileRequest >> settings.host
        >> settings.port >> target;
    // Any number other than IndexMode counts as TagListMode.
    settings.inputMode = quint32(mode) == IndexMode ? IndexMode : TagListMode;
    const QStringList parts = target.split(QLatin1Char('/'));
    // The target reads "screen/widget": "12/Edit" gives screen 12 and widget "Edit". Any other
    // number of parts turns the file request off, even if the file asked for it.
    if (parts.size() == 2) {
        settings.screenId = parts.at(0).toInt();
        settings.widgetName = parts.at(1);
    } else {
        settings.fileRequest = false;
    }
    return settings;
}
