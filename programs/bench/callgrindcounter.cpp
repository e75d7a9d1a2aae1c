/*
 * Takes an instruction count through callgrind's client requests: start() opens the window, stop()
 * dumps the counts and searches the dump files for the total. The work to measure runs between the
 * two calls.
 */
#include "callgrindcounter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <valgrind/callgrind.h>

CallgrindCounter::CallgrindCounter(const QString &outFile)
    : m_outFile(outFile)
{
}

bool CallgrindCounter::isRunningUnderValgrind()
{
    // True under other valgrind tools as well.
    return RUNNING_ON_VALGRIND;
}

void CallgrindCounter::start()
{
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}

qint64 CallgrindCounter::stop()
{
    CALLGRIND_DUMP_STATS;
    // The first dump goes to FILE.1 (FILE when callgrind numbers nothing).
    const QFileInfo out(m_outFile);
    // Sorted by name, so FILE comes before FILE.1; a file without a total is passed over.
    const QStringList dumps =
        QDir(out.absolutePath()).entryList({out.fileName() + QStringLiteral("*")}, QDir::Files, QDir::Name);
    const QRegularExpression totals(QStringLiteral("^(?:summary|totals): (\\d+)"));
    for (const QString &name : dumps) {
        QFile file(out.absoluteDir().filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            // "summary: 1234" yields 1234.
            const QRegularExpressionMatch match = totals.match(QString::fromLatin1(file.readLine()));
            if (match.hasMatch())
                return match.captured(1).toLongLong();
        }
    }
    return -1;
}
