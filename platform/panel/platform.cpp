#include "platform.h"

#include "apppaths.h"
#include "commandrunner.h"
#include "rootfolder.h"

#include <QSettings>

#include <QFileInfo>
#include <QRegularExpression>

Platform *Platform::getInstance()
{
    static Platform platform;
    return &platform;
}

void Platform::setScreenSize(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

void Platform::setPanelSettings(const QString &model, int orientation, const QString &resolution)
{
    m_model = model;
    m_orientation = orientation;
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d{1,5})\\s*X\\s*(\\d{1,5})\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = size.match(resolution);
    if (match.hasMatch())
        setScreenSize(match.captured(1).toInt(), match.captured(2).toInt());
}

bool Platform::isX86HMI() const
{
    return QFileInfo(RootFolder::path(QStringLiteral("/opt/quenith/bios"))).isDir();
}

namespace {

QSettings platformSettings()
{
    return QSettings(AppPaths::filePath(QStringLiteral("platform.ini")), QSettings::IniFormat);
}

// The first output xrandr lists as connected, e.g. "eDP-1"; empty when none.
QString connectedOutput()
{
    const CommandRunner::Result listing = CommandRunner::instance()->run(QStringLiteral("xrandr"),
                                                                          {QStringLiteral("--current")});
    for (const QByteArray &line : listing.output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 1 && fields.at(1) == "connected")
            return QString::fromLocal8Bit(fields.at(0));
    }
    return QString();
}

} // namespace

bool Platform::runsAsPanelFirmware() const
{
    return platformSettings().value(QStringLiteral("app/panel_firmware")).toString() == QLatin1String("1");
}

bool Platform::BuzzerOn() const
{
    return platformSettings().value(QStringLiteral("app/buzzer")).toString() == QLatin1String("1");
}

void Platform::setBuzzerOn(bool on)
{
    QSettings settings = platformSettings();
    if (on)
        settings.setValue(QStringLiteral("app/buzzer"), QStringLiteral("1"));
    else
        settings.remove(QStringLiteral("app/buzzer"));
    settings.sync();
}

void Platform::BuzzerAlarm(int frequency, int length)
{
    if (BuzzerOn())
        CommandRunner::instance()->startDetached(QStringLiteral("beep"), {QStringLiteral("-f"), QString::number(frequency),
                                                                          QStringLiteral("-l"), QString::number(length)});
}

int Platform::BacklightLevel() const
{
    return qRound(platformSettings().value(QStringLiteral("bios/brightness"), 1.0).toDouble() * 100);
}

bool Platform::setBacklightLevel(int level)
{
    if (level == BacklightLevel())
        return true;
    level = qBound(0, level, 100);
    QSettings settings = platformSettings();
    settings.setValue(QStringLiteral("bios/brightness"), level / 100.0);
    settings.sync();
    const QString output = connectedOutput();
    if (output.isEmpty())
        return false;
    const CommandRunner::Result result = CommandRunner::instance()->run(
        QStringLiteral("xrandr"),
        {QStringLiteral("--output"), output, QStringLiteral("--brightness"), QString::number(level / 100.0)});
    return result.finished && result.exitCode == 0;
}
