#ifndef CALLGRINDCOUNTER_H
#define CALLGRINDCOUNTER_H

#include <QString>

// Instructions executed by the whole process over a window, when it runs
// under callgrind (valgrind --tool=callgrind --callgrind-out-file=FILE):
// start() zeroes the counts, stop() dumps them and reads the total back.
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
