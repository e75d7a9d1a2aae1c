#ifndef SETUPCOMMAND_H
#define SETUPCOMMAND_H

#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Runs an outside program through the command runner and waits for it at
// most `msecs` (-1: without limit). An empty `arguments` takes `program` as
// a whole command line ("xrandr -q"), split without a shell. Gives the
// standard output and the error output, or "not finished" in place of the
// error output when the program overran.
QPair<QString, QString> runSetupCommand(const QString &program, const QStringList &arguments, int msecs);

// Asks a program for a report without a diagnostic line: its standard
// output, or nothing when it did not finish within `msecs`.
std::optional<QString> querySetupCommand(const QString &program, const QStringList &arguments, int msecs);

// The setup program sets the panel's network and clocks only as the
// panel's own firmware: app/panel_firmware=1 in the platform.ini of the
// application folder `appDir`, as for the runtime. Anywhere else each such
// command is only told on the error output. True when changes are allowed.
bool guardTheMachine(const QString &appDir);

#endif // SETUPCOMMAND_H
