#include "displaysettings.h"

#include "setupcommand.h"

namespace DisplaySettings {

namespace {

QString normalised(const QMap<QString, QString> &settings, const QString &key)
{
    return settings.value(key).simplified().toLower();
}

void run(const QString &program, const QStringList &arguments)
{
    runSetupCommand(program, arguments, -1);
}

} // namespace

QString connectedOutput(const QString &xrandrListing)
{
    QString output;
    for (const QString &line : xrandrListing.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            break;
        if (line.contains(QLatin1String(" connected ")))
            output = line.split(QLatin1Char(' ')).value(0);
    }
    return output;
}

void setScreenSaving(const QMap<QString, QString> &settings)
{
    const int seconds = settings.value(QStringLiteral("app.screensaving")).toInt() * 60;
    if (seconds > 0)
        run(QStringLiteral("xset"), {QStringLiteral("s"), QString::number(seconds)});
    else
        run(QStringLiteral("xset"), {QStringLiteral("-dpms"), QStringLiteral("s"), QStringLiteral("noexpose")});
}

void setScreenOrientation(const QMap<QString, QString> &settings, const QString &output)
{
    const QString orientation = normalised(settings, QStringLiteral("app.orientation"));
    const bool upright = orientation.isEmpty() || orientation == QLatin1String("horizontal");
    run(QStringLiteral("xrandr"), {QStringLiteral("--output"), output, QStringLiteral("--rotate"),
                                   upright ? QStringLiteral("normal") : QStringLiteral("left")});
}

void setBackLighting(const QMap<QString, QString> &settings, const QString &output)
{
    const QString level = normalised(settings, QStringLiteral("bios.brightness"));
    run(QStringLiteral("xrandr"), {QStringLiteral("--output"), output, QStringLiteral("--brightness"),
                                   level.isEmpty() ? QStringLiteral("1") : level});
}

void setSystemTime(const QDateTime &time)
{
    run(QStringLiteral("date"), {time.toString(QStringLiteral("MMddhhmmyyyy"))});
    run(QStringLiteral("hwclock"), {QStringLiteral("-w")});
}

} // namespace DisplaySettings
