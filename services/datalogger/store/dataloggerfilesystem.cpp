/*
 * Gives the data logger its folders and files through one replaceable object; by default these are
 * plain QDir and QFile calls.
 */
#include "dataloggerfilesystem.h"

#include <QDir>
#include <QFile>

#include <atomic>

namespace {

std::atomic<DataLoggerFileSystem *> s_fileSystem{nullptr};

} // namespace

bool DataLoggerFileSystem::makePath(const QString &folder)
{
    return QDir().mkpath(folder);
}

std::unique_ptr<QFile> DataLoggerFileSystem::file(const QString &path)
{
    return std::make_unique<QFile>(path);
}

DataLoggerFileSystem *DataLoggerFileSystem::instance()
{
    // The atomic pointer is read once, so a change made meanwhile cannot turn the result null.
    static DataLoggerFileSystem real;
    DataLoggerFileSystem *fileSystem = s_fileSystem.load();
    return fileSystem ? fileSystem : &real;
}

void DataLoggerFileSystem::setInstance(DataLoggerFileSystem *fileSystem)
{
    s_fileSystem.store(fileSystem);
}
