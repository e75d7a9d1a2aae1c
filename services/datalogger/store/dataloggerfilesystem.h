#ifndef DATALOGGERFILESYSTEM_H
#define DATALOGGERFILESYSTEM_H

#include <QString>

#include <memory>

class QFile;

// Where the data logger makes its folders and gets its files: one place,
// so that what a record or a backup costs in file operations can be
// counted. The default is the real file system. Safe from any thread.
class DataLoggerFileSystem
{
public:
    virtual ~DataLoggerFileSystem() = default;

    // Makes `folder` with its parents when missing; true when it exists.
    virtual bool makePath(const QString &folder);
    // The file at `path`, not yet opened.
    virtual std::unique_ptr<QFile> file(const QString &path);

    // The registered one, else the real file system. Not owned; nullptr
    // restores the real one.
    static DataLoggerFileSystem *instance();
    static void setInstance(DataLoggerFileSystem *fileSystem);
};

#endif // DATALOGGERFILESYSTEM_H
