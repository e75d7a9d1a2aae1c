/*
 * Answers folder questions from public fields that a test sets beforehand and logs each copy
 * request for later checks. finishCopy then plays the worker's part by emitting copyFinished for a
 * logged request.
 */
#include "recordingfileservice.h"

RecordingFileService::RecordingFileService(const QString &databaseDirectory)
    : directory(databaseDirectory)
{
}

QString RecordingFileService::databaseDirectory()
{
    return directory;
}

void RecordingFileService::setBackupStoragePath(const QString &path)
{
    storedBackupPath = path;
}

QString RecordingFileService::backupStoragePath(const QString &folder)
{
    backupFolderRequests.append(folder);
    return storedBackupPath;
}

bool RecordingFileService::copyFile(const QString &source, const QString &target, QString &id)
{
    // The id is taken before the request is appended, so the first one is "copy-0".
    if (id.isEmpty())
        id = QStringLiteral("copy-%1").arg(copies.count());
    // The request is logged even when acceptCopies makes the call fail.
    copies.append({source, target, id});
    return acceptCopies;
}

// `request` is the position in copies, counted from 0, and must exist.
void RecordingFileService::finishCopy(int request, bool ok, const QString &errorText)
{
    const CopyRequest &copy = copies.at(request);
    emit copyFinished(copy.id, copy.target, ok, errorText);
}
