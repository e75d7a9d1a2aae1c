/*
 * Copies, deletes and moves files and folder trees, and ends each task with a done signal carrying
 * the task ID, a success flag and the error texts. The walks are recursive and go on after a
 * failed entry, collecting messages in one list handed down by reference. The flag means that at
 * least one entry was handled, so it can be true beside a filled error list, and a receiver has to
 * look at both. Links are treated as links and not followed. A file already at the destination is
 * kept, and the copy gets a numbered name instead.
 */
#include "fileoperation.h"

#include "storagewrite.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The entries of a folder walked by copies and deletions: hidden entries are
// not listed; links come as themselves (QFileInfo::isSymLink).
QFileInfoList entriesOf(const QString &folder, QDir::Filters kind)
{
    // QDir::System brings in links whose target is missing, which would otherwise be neither
    // copied nor deleted.
    return QDir(folder).entryInfoList(kind | QDir::NoDotAndDotDot | QDir::System,
                                      QDir::Name | QDir::IgnoreCase);
}

void addError(QStringList &errors, const QString &error)
{
    // The same text is kept once: a hundred files failing for lack of space give one message, not
    // a hundred.
    if (!errors.contains(error))
        errors.append(error);
}

// The target of a link as stored, so that a relative link stays relative.
QString rawLinkTarget(const QString &link)
{
    QByteArray target(4096, '\0');
    // readlink() adds no terminating zero, so the returned length decides where the text ends. On
    // failure Qt's absolute target is used.
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target.data(), size_t(target.size()));
    if (length < 0)
        return QFileInfo(link).symLinkTarget();
    return QFile::decodeName(target.left(int(length)));
}

const int CopyBlockSize = 64 * 1024;

} // namespace

FileOperation::FileOperation(QObject *parent)
    : QObject(parent)
{
}

FileOperation::~FileOperation()
{
    qDebug() << " ~FileOperation ";
}

QString FileOperation::subFolderError()
{
    return QStringLiteral("The destination path is the sub folder of source path.");
}

QString FileOperation::diskSpaceError()
{
    return tr("There is not enough hard disk space. Please check and confirm.");
}

void FileOperation::procCopyFile(QString srcPath, QString destPath, QString taskID)
{
    QStringList errors;
    const bool result = copyFile(srcPath, destPath, errors);
    emit done(taskID, result, errors);
}

void FileOperation::procDeleteFile(QString path, QString taskID)
{
    QStringList errors;
    const bool result = deleteFile(path, errors);
    emit done(taskID, result, errors);
}

void FileOperation::procMoveFile(QString srcPath, QString destPath, QString taskID)
{
    QStringList errors;
    // For a folder this is true as soon as one entry was copied, so the decision to delete the
    // source rests on the error list and not on this flag.
    bool result = copyFile(srcPath, destPath, errors);
    // After any copy error the source stays: nothing is lost on a full or
    // unreachable target.
    if (errors.isEmpty())
        result = deleteFile(srcPath, errors) || result;
    qDebug() << "is Successful:" << result << " error:" << errors;
    emit done(taskID, result, errors);
}

bool FileOperation::copyFile(const QString &srcPath, const QString &destPath, QStringList &errors)
{
    const QFileInfo source(srcPath);
    // A link to a folder also reports isDir(). Without the second test the linked tree would be
    // copied in place of the link.
    if (source.isDir() && !source.isSymLink())
        return copyFolder(srcPath, destPath, errors);
    return copySingleFile(srcPath, destPath, errors);
}

// Returns true when at least one file or link was copied, at any depth. Making folders does not
// count: a tree of empty folders gives false with no error.
bool FileOperation::copyFolder(const QString &srcPath, const QString &destPath, QStringList &errors)
{
    const QFileInfo destination(destPath);
    const QString destFolder = destination.isFile() ? destination.absoluteFilePath() : destPath;
    bool copied = false;
    // Files and links first, then the real sub-folders.
    for (const QFileInfo &entry : entriesOf(srcPath, QDir::Files | QDir::Dirs)) {
        // Real folders wait for the second loop. Links to folders pass here and are copied as
        // links.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        // The call stands left of ||, so it runs even when an earlier entry has already set the
        // flag.
        copied = copySingleFile(entry.absoluteFilePath(), destFolder + QLatin1Char('/') + entry.fileName(), errors)
                 || copied;
    }
    const QString sourceAbsolute = QFileInfo(srcPath).absoluteFilePath();
    for (const QFileInfo &entry : entriesOf(srcPath, QDir::Dirs | QDir::NoSymLinks)) {
        const QString name = entry.fileName();
        QString refusal;
        if (!StorageWrite::makeFolders(destFolder + QLatin1Char('/') + name, &refusal)) {
            addError(errors, refusal);
            continue;
        }
        const QString destAbsolute = QFileInfo(destFolder).absoluteFilePath();
        // Stops a folder from being copied into itself without end. From /a to /a/b is refused
        // because "/a/b" starts with "/a/"; /ab passes, thanks to the added slash. Files directly
        // in the source have been copied by then.
        if (destAbsolute == sourceAbsolute || destAbsolute.startsWith(sourceAbsolute + QLatin1Char('/'))) {
            addError(errors, subFolderError());
            continue;
        }
        copied = copyFile(srcPath + QLatin1Char('/') + name, destFolder + QLatin1Char('/') + name, errors) || copied;
    }
    return copied;
}

// The destination may be a file name or an existing folder. For a folder the method calls itself
// with the source's name added, until the path is not a real folder.
bool FileOperation::copySingleFile(const QString &srcPath, QString destPath, QStringList &errors)
{
    QFileInfo destination(destPath);
    // exists() follows links and is false for a broken one, so the link itself is tested as well.
    // Otherwise its name would be taken for free.
    if (destination.exists() || destination.isSymLink()) {
        if (destination.isDir() && !destination.isSymLink())
            return copySingleFile(srcPath, destPath + QLatin1Char('/') + QFileInfo(srcPath).fileName(), errors);
        if (!destination.isFile() && !destination.isSymLink())
            return false;
        // Tries names until one is free: with a.txt and a(1).txt present, the copy becomes
        // a(2).txt.
        while (QFileInfo(destPath).exists() || QFileInfo(destPath).isSymLink())
            destPath = numberedName(destPath);
    } else {
        QString refusal;
        if (!StorageWrite::makeFolders(destination.path(), &refusal)) {
            addError(errors, refusal);
            return false;
        }
        destPath = QFileInfo(destination.path()).absoluteFilePath() + QLatin1Char('/') + destination.fileName();
    }
    return writeCopy(srcPath, destPath, errors);
}

// Expects a free destination name; copySingleFile() has looked for one. If something has taken the
// name since, both the link call and the NewOnly open fail rather than replace it.
bool FileOperation::writeCopy(const QString &srcPath, const QString &destPath, QStringList &errors)
{
    if (QFileInfo(srcPath).isSymLink()) {
        // The QFile stands for the target text, not for a file to open. link() makes destPath
        // point to that text, so a relative target is kept as it is.
        QFile link(rawLinkTarget(srcPath));
        if (link.link(destPath))
            return true;
        addError(errors, link.errorString());
        return false;
    }
    QFile in(srcPath);
    QFile out(destPath);
    QString error;
    // A failed open on either side skips the removal further down. No copy has been started then,
    // and a file found at the destination is not ours to delete.
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
    } else if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = out.errorString();
    } else {
        QByteArray block;
        while (error.isEmpty() && !in.atEnd()) {
            block = in.read(CopyBlockSize);
            if (in.error() != QFile::NoError)
                error = in.errorString();
            else if (out.write(block) != block.size())
                error = out.errorString();
        }
        // write() may only fill a buffer, so a full target can first show up in flush() or
        // close(). Both are checked before the copy counts as done.
        if (error.isEmpty() && !out.flush())
            error = out.errorString();
        out.close();
        if (error.isEmpty() && out.error() != QFile::NoError)
            error = out.errorString();
        if (error.isEmpty()) {
            out.setPermissions(in.permissions());
            return true;
        }
        // Whatever text the file layer gives, a full target is named as
        // such; measured before the half file goes, which frees its blocks.
        if (isDiskInsufficientOnLinux(destPath))
            error = diskSpaceError();
        out.remove(); // no half file stays behind
    }
    addError(errors, error);
    return false;
}

bool FileOperation::deleteFile(const QString &path, QStringList &errors)
{
    const QFileInfo target(path);
    // For a folder its contents go and the folder itself stays, so a moved folder leaves its
    // emptied source behind. A link to a folder is removed as a link.
    if (target.isDir() && !target.isSymLink())
        return deleteFolderContents(path, errors);
    QFile file(path);
    if (file.remove())
        return true;
    addError(errors, file.errorString() + QStringLiteral("3. ") + target.absoluteFilePath());
    return false;
}

bool FileOperation::deleteFolderContents(const QString &path, QStringList &errors)
{
    bool removed = false;
    for (const QFileInfo &entry : entriesOf(path, QDir::Files | QDir::Dirs)) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        QFile file(entry.absoluteFilePath());
        if (file.remove())
            removed = true;
        else
            addError(errors, file.errorString() + entry.absoluteFilePath());
    }
    for (const QFileInfo &entry : entriesOf(path, QDir::Dirs | QDir::NoSymLinks)) {
        // The contents go first because rmdir() removes only an empty folder. A hidden entry,
        // which the walk does not list, or a failed deletion makes it fail, and the system's
        // reason is added to the errors.
        const bool emptied = deleteFolderContents(entry.absoluteFilePath(), errors);
        if (::rmdir(QFile::encodeName(entry.absoluteFilePath()).constData()) == 0) {
            removed = true;
        } else {
            // The folder stays, but entries deleted inside it still count as something removed.
            removed = removed || emptied;
            addError(errors, QString::fromLocal8Bit(::strerror(errno)) + entry.absoluteFilePath());
        }
    }
    return removed;
}

bool FileOperation::isDiskInsufficientOnLinux(const QString &path) const
{
    quint64 blocks = 0;
    // If the file system cannot be queried the answer is false, and writeCopy() keeps the error
    // text it had.
    return freeBlocks(QFileInfo(path).absolutePath(), &blocks) && blocks == 0;
}

bool FileOperation::freeBlocks(const QString &folder, quint64 *blocks) const
{
    struct statfs info = {};
    // *blocks is written on success only, so a caller has to test the result before using it.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    *blocks = quint64(info.f_bfree);
    return true;
}

// Gives the next name to try and does not look at the disk; the loop in copySingleFile() does
// that.
QString FileOperation::numberedName(const QString &path)
{
    static const QRegularExpression group(QStringLiteral("\\((\\d+)\\)"));
    const QFileInfo info(path);
    QString name = info.fileName();
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = group.globalMatch(name); it.hasNext();)
        last = it.next();
    if (!last.hasMatch()) {
        // The number goes before the first dot of the name: a.tar.gz becomes a(1).tar.gz.
        name = info.baseName() + QStringLiteral("(1).") + info.completeSuffix();
    } else {
        bool ok = false;
        const int number = last.captured(1).toInt(&ok);
        // The last group gives the number: a(3).txt becomes a(4).txt. One that is INT_MAX or does
        // not fit an int becomes (999), so the addition cannot overflow.
        const QString replacement = ok && number < INT_MAX ? QStringLiteral("(%1)").arg(number + 1)
                                                           : QStringLiteral("(999)");
        name.replace(group, replacement);
    }
    return info.path() + QLatin1Char('/') + name;
}
