#ifndef SHELLOPTIONS_H
#define SHELLOPTIONS_H

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The simulator shell's command line, matched case-sensitively and as whole
// arguments, in its two scans.
namespace ShellOptions {

// The first scan: of the arguments after the program name, "-offline"
// means simulated links and "-online" real ones; the last of them wins.
// Nothing when neither is given.
std::optional<bool> offlineSimulation(const QStringList &arguments);

// One thing the second scan asks for, in the order met.
struct Step
{
    enum Kind { FullScreen, Performance, Measure, Display, VncPassword };
    Kind kind;
    // The display option or the password.
    QString value;

    bool operator==(const Step &other) const { return kind == other.kind && value == other.value; }
};

// The second scan, over every argument, the program name included. The
// first of "-fullscreen", "-performance" and "-measure" ends it; "-display"
// and "-vncpasswd" take the next argument, which is then visited as an
// argument of its own too. One of them without a next argument asks for
// nothing.
QList<Step> secondScan(const QStringList &arguments);

// The angle a display option asks for: the decimal number after
// ":Rot" up to the next ":", 0 without ":Rot".
int displayAngle(const QString &displayOption);
// The output rotation of xrandr for an angle: "normal", "left",
// "inverted", "right", or empty for any other angle.
QString rotationWord(int angle);
// The arguments of xrandr that turn `output` as the display option asks.
QStringList rotationArguments(const QString &displayOption, const QString &output);

} // namespace ShellOptions

#endif // SHELLOPTIONS_H
