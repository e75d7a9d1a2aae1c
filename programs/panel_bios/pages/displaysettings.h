#ifndef DISPLAYSETTINGS_H
#define DISPLAYSETTINGS_H

#include <QDateTime>
#include <QMap>
#include <QString>

// Applies the stored display settings and the clock with the X and system
// tools; each waits for its tool and ignores how it ended.
namespace DisplaySettings {

// The display output that an "xrandr -q" listing names as connected, the
// last one listed before the first empty line; empty when there is none.
QString connectedOutput(const QString &xrandrListing);

// "app.screensaving" minutes as the screen saver's delay; none (or 0)
// switches screen saving and power management off.
void setScreenSaving(const QMap<QString, QString> &settings);
// "app.orientation": "horizontal" (or nothing) upright, anything else left.
void setScreenOrientation(const QMap<QString, QString> &settings, const QString &output);
// "bios.brightness" as the output's brightness factor, "1" when absent.
void setBackLighting(const QMap<QString, QString> &settings, const QString &output);
// Sets the system clock to the minute, then the hardware clock from it.
void setSystemTime(const QDateTime &time);

} // namespace DisplaySettings

#endif // DISPLAYSETTINGS_H
