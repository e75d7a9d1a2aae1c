#ifndef PIRELLOGGER_H
#define PIRELLOGGER_H

#include <QString>

// The editor's log: "HH:mm:ss | message" lines in one text file a day,
// "log_yyyy-MM-dd.txt" in the folder "PIREL log" of the application folder.
// The first call of a process for that folder keeps only its three newest
// files; the day and the time come from the clock seam.
class PirelLogger
{
public:
    PirelLogger() = default;

    // Appends one line; a file that cannot be opened drops the message.
    static void log(const QString &message);
};

#endif // PIRELLOGGER_H
