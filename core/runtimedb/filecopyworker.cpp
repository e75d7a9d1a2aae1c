/*
 * Copies one file per request to a name that is still free and ends each request with one finished
 * signal, which carries the name really used so that the receiver learns of an added number.
 */
#include "filecopyworker.h"

#include <QFile>
#include <QFileInfo>

QString FileCopyWorker::freeTarget(const QString &target)
{
    if (!QFileInfo::exists(target))
        return target;
    const QFileInfo info(target);
    const QString suffix = info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix();
    // The stem ends at the first dot of the file name, so "log.tar.gz" becomes "log(1).tar.gz"; a
    // name without a dot just gets the number at its end.
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.baseName();
    for (int number = 1;; ++number) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(stem).arg(number).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void FileCopyWorker::copy(const QString &id, const QString &source, const QString &target)
{
    const QString destination = freeTarget(target);
    QFile file(source);
    // QFile::copy refuses to overwrite, so a file that appears under the chosen name after the
    // check makes the copy fail instead of being replaced.
    if (file.copy(destination))
        emit finished(id, destination, true, QString());
    else
        emit finished(id, destination, false, file.errorString());
}
