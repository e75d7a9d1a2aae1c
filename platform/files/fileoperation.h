#ifndef FILEOPERATION_H
#define FILEOPERATION_H

#include <QObject>
#include <QString>
#include <QStringList>

// Copies, moves and deletes files and folder trees for the file system
// service, on the service's worker thread, one task at a time. Each task
// ends with done(taskID, success, errors); an error text is listed once per
// task. A copy never overwrites: a colliding name gets a number in round
// brackets ("report(1).txt", then "report(2).txt").
//
// Folder trees are walked without following symbolic links: a link is
// copied or removed as the link itself, so a link on a stick that points at
// a folder elsewhere can neither be emptied nor make a copy loop. A copy
// that fails leaves no part of the file behind; when the target's file
// system is full the error says so.
class FileOperation : public QObject
{
    Q_OBJECT

public:
    explicit FileOperation(QObject *parent = nullptr);
    ~FileOperation() override;

    // Copies a file or a folder's tree; true when anything was copied.
    bool copyFile(const QString &srcPath, const QString &destPath, QStringList &errors);
    // Removes a file or a link, or empties a folder tree (the folder given
    // stays); true when anything was removed.
    bool deleteFile(const QString &path, QStringList &errors);
    // Whether the file system that would hold `path` has no free block.
    bool isDiskInsufficientOnLinux(const QString &path) const;

    // The next name of the numbering rule for a file name that collides.
    static QString numberedName(const QString &path);

    static QString subFolderError();
    static QString diskSpaceError();

public slots:
    void procCopyFile(QString srcPath, QString destPath, QString taskID);
    void procDeleteFile(QString path, QString taskID);
    void procMoveFile(QString srcPath, QString destPath, QString taskID);

signals:
    void done(QString taskID, bool isSuccessful, QStringList errorList);

protected:
    // The free blocks (the super-user's reserve included) of the file
    // system holding `folder`; false when it cannot be queried.
    virtual bool freeBlocks(const QString &folder, quint64 *blocks) const;

private:
    bool copyFolder(const QString &srcPath, const QString &destPath, QStringList &errors);
    bool copySingleFile(const QString &srcPath, QString destPath, QStringList &errors);
    bool writeCopy(const QString &srcPath, const QString &destPath, QStringList &errors);
    bool deleteFolderContents(const QString &path, QStringList &errors);
};

#endif // FILEOPERATION_H
