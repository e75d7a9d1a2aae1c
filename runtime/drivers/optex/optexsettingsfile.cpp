/*
 * Keeps a port's settings in an ini file whose path the constructor fixes once; the reading and
 * writing calls open that file afresh through QSettings. Call createIfMissing first, because value
 * and replace fail on a missing file and never bring it back.
 */
#include "optexsettingsfile.h"

#include "apppaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

OptexSettingsFile::OptexSettingsFile(const QString &portName, const QString &suffix)
    : m_path(QDir(AppPaths::applicationDir()).filePath(fileNameFor(portName, suffix)))
{
}

QString OptexSettingsFile::fileNameFor(const QString &portName, const QString &suffix)
{
    // A device path ("/dev/ttyO1") names the port by its last part.
    const QString port = portName.mid(portName.lastIndexOf(QLatin1Char('/')) + 1);
    QString name;
    for (const QChar c : port) {
        // isLetterOrNumber also accepts letters beyond ASCII, hence the bound of 0x80. A port
        // "../../x/COM9" leaves COM9.
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_')))
            name.append(c);
    }
    return name + suffix;
}

bool OptexSettingsFile::createIfMissing(const Defaults &defaults) const
{
    if (QFileInfo::exists(m_path))
        return true;
    QSettings file(m_path, QSettings::IniFormat);
    for (const auto &entry : defaults)
        file.setValue(entry.first, entry.second);
    // QSettings writes lazily; without sync, status could not yet show a failed write.
    file.sync();
    return file.status() == QSettings::NoError;
}

bool OptexSettingsFile::value(const QString &key, QVariant &value) const
{
    if (!QFileInfo::exists(m_path))
        return false;
    const QSettings file(m_path, QSettings::IniFormat);
    if (!file.contains(key))
        return false;
    value = file.value(key);
    return true;
}

bool OptexSettingsFile::replace(const QString &key, const QVariant &value) const
{
    if (!QFileInfo::exists(m_path))
        return false;
    QSettings file(m_path, QSettings::IniFormat);
    // setValue would add an absent key, so this check keeps the call a pure replacement.
    if (!file.contains(key))
        return false;
    file.setValue(key, value);
    file.sync();
    return file.status() == QSettings::NoError;
}
