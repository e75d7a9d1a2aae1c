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

void replaceWith(const QString &name, const QString &content)
{
    QSaveFile file(BiosFolder::file(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content.toLocal8Bit());
        file.commit();
    }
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

void setCurrentRuntimeVersion(int version)
{
    replaceWith(QStringLiteral("fwver"), QString::number(version));
}

void setCurrentBIOSVersion(int version)
{
    replaceWith(QStringLiteral("bios.version"), QString::number(version));
}

void setCurrentRuntimeModel(const QString &model)
{
    replaceWith(QStringLiteral("model"), model);
}

void setCurrentRuntimeOEM(const QString &oem)
{
    replaceWith(QStringLiteral("oem"), oem);
}
