#include "shelloptions.h"

namespace ShellOptions {

std::optional<bool> offlineSimulation(const QStringList &arguments)
{
    std::optional<bool> offline;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-offline"))
            offline = true;
        else if (arguments.at(i) == QLatin1String("-online"))
            offline = false;
    }
    return offline;
}

QList<Step> secondScan(const QStringList &arguments)
{
    QList<Step> steps;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("-fullscreen")) {
            steps << Step{Step::FullScreen, QString()};
            break;
        }
        if (argument == QLatin1String("-performance")) {
            steps << Step{Step::Performance, QString()};
            break;
        }
        if (argument == QLatin1String("-measure")) {
            steps << Step{Step::Measure, QString()};
            break;
        }
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("-display") && hasValue)
            steps << Step{Step::Display, arguments.at(i + 1)};
        else if (argument == QLatin1String("-vncpasswd") && hasValue)
            steps << Step{Step::VncPassword, arguments.at(i + 1)};
    }
    return steps;
}

int displayAngle(const QString &displayOption)
{
    const QLatin1String marker(":Rot");
    const int at = displayOption.indexOf(marker);
    if (at < 0)
        return 0;
    QString angle = displayOption.mid(at + marker.size());
    const int end = angle.indexOf(QLatin1Char(':'));
    if (end >= 0)
        angle.truncate(end);
    return angle.toInt();
}

QString rotationWord(int angle)
{
    switch (angle) {
    case 0:
        return QStringLiteral("normal");
    case 90:
        return QStringLiteral("left");
    case 180:
        return QStringLiteral("inverted");
    case 270:
        return QStringLiteral("right");
    default:
        return QString();
    }
}

QStringList rotationArguments(const QString &displayOption, const QString &output)
{
    return {QStringLiteral("--output"), output, QStringLiteral("--rotate"), rotationWord(displayAngle(displayOption))};
}

} // namespace ShellOptions
