#ifndef CALLGRINDCOUNTER_H
#define CALLGRINDCOUNTER_H

#include <QString>

// Instructions executed by the whole process over a window, when it runs
// under callgrind (valgrind --tool=callgrind --instr-atstart=no
// --callgrind-out-file=FILE): start() switches the counting on, stop() dumps
// the counts and reads the total back. Zeroing the counts instead would keep
// what other threads did before the window: a poll thread that is running
// when the window opens would bring its whole history into the figure.
class CallgrindCounter
{
public:
    explicit CallgrindCounter(const QString &outFile);

    static bool isRunningUnderValgrind();
    void start();
    // -1 when the dump cannot be read.
    qint64 stop();

private:
    QString m_outFile;
};

#endif // CALLGRINDCOUNTER_H
