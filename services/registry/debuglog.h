#ifndef DEBUGLOG_H
#define DEBUGLOG_H

#include <QString>
#include <QtGlobal>

class QMessageLogContext;
class QTime;

// The panel's debug log file. Once the debug log service installs
// debugMessageOutput, every Qt message of the process, from any thread,
// becomes one line of the current log file in the folder "debug" under
// the application folder. One process-wide lock serialises the appends
// and the changes of the file name, so lines never interleave.
//
// The file is opened and closed for every line: each line is on disk when
// the message returns. A file that would grow past the size limit is
// rotated (the file becomes "<name>.1", older ones move up to the kept
// count and the oldest goes). The folder as a whole keeps to the size of
// the current file and its rotated ones: a new file or a rotation removes
// the oldest log files of earlier starts, so that restarts cannot fill the
// panel's storage between two backups either. Files of other names in the
// folder are left alone.
class DebugLog
{
public:
    static constexpr qint64 DefaultMaxFileSize = 4 * 1024 * 1024;
    static constexpr int DefaultRotatedFiles = 4;

    // The folder "debug" under the application folder.
    static QString folder();

    // The name that stands for no log file: lines are dropped.
    static const QString NoFile;

    // The file the lines go to; empty at start.
    static QString fileName();
    static void setFileName(const QString &path);
    // Makes the debug folder when missing and switches to a new file named
    // by the local time, "yyyyMMdd_hhmmss_qdebug"; the file itself is made
    // by the first line. Returns its path.
    static QString startNewFile();

    // A limit below 1 turns rotation and the folder's limit off.
    static void setLimits(qint64 maxFileSize, int rotatedFiles);

    // "Debug[hh:mm:ss]: text" and the like; an empty line for a type
    // without a form.
    static QString formatLine(QtMsgType type, const QTime &time, const QString &message);
    // Appends the line and a line end; without a file (an empty name or
    // NoFile), or to one that cannot be opened, the line is lost without a word.
    static void append(const QString &line);
};

// The Qt message handler of the debug log. Messages raised while it runs
// in the same thread (by its own file operations) are dropped, so it can
// never wait for its own lock. A fatal message ends the process after its
// line is written.
void debugMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &message);

#endif // DEBUGLOG_H
