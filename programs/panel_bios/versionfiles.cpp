#include "versionfiles.h"

#include "biosfolder.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString firstLine(const QString &name)
{
    QFile file(BiosFolder::file(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    return in.readLine();
}

bool replaceWith(const QString &name, const QString &content)
{
    QSaveFile file(BiosFolder::file(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = content.toLocal8Bit();
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString getCurrentRuntimeVersion()
{
    return firstLine(QStringLiteral("fwver"));
}

QString getCurrentBIOSVersion()
{
    return firstLine(QStringLiteral("bios.version"));
}

QString getCurrentRuntimOEM()
{
    return firstLine(QStringLiteral("oem"));
}

QStringList getCurrentRuntimeModel()
{
    const QString model = firstLine(QStringLiteral("model"));
    QStringList models{model};
    if (model == QLatin1String("TR-M34C"))
        models << QStringLiteral("M34C");
    else if (model == QLatin1String("TR-M37C"))
        models << QStringLiteral("M37C");
    return models;
}

bool setCurrentRuntimeVersion(int version)
{
    return replaceWith(QStringLiteral("fwver"), QString::number(version));
}

bool setCurrentBIOSVersion(int version)
{
    return replaceWith(QStringLiteral("bios.version"), QString::number(version));
}

bool setCurrentRuntimeModel(const QString &model)
{
    return replaceWith(QStringLiteral("model"), model);
}

bool setCurrentRuntimeOEM(const QString &oem)
{
    return replaceWith(QStringLiteral("oem"), oem);
}
