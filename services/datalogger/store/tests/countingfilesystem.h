/*
 * Lets a test measure file access: constructing the object installs it through setInstance(), and
 * from then on folders, opens and reads raise counters while the base classes do the real work. A
 * test calls reset() just before the step it measures and reads counts afterwards.
 */
#ifndef COUNTINGFILESYSTEM_H
#define COUNTINGFILESYSTEM_H

#include "dataloggerfilesystem.h"

#include <QFile>

#include <atomic>
#include <memory>

// The real file system, counting what the data logger asks of it: folders
// made, files opened, reads and the bytes they gave. Registered while it
// lives.
class CountingFileSystem : public DataLoggerFileSystem
{
public:
    struct Counts
    {
        std::atomic<int> folders{0};
        std::atomic<int> opens{0};
        std::atomic<int> reads{0};
        std::atomic<qint64> bytesRead{0};
    };

    CountingFileSystem() { setInstance(this); }
    ~CountingFileSystem() override { setInstance(nullptr); }

    bool makePath(const QString &folder) override
    {
        ++counts.folders;
        return DataLoggerFileSystem::makePath(folder);
    }
    std::unique_ptr<QFile> file(const QString &path) override { return std::make_unique<CountingFile>(path, counts); }

    void reset()
    {
        counts.folders = 0;
        counts.opens = 0;
        counts.reads = 0;
        counts.bytesRead = 0;
    }

    Counts counts;

private:
    class CountingFile : public QFile
    {
    public:
        CountingFile(const QString &path, Counts &counts) : QFile(path), m_counts(counts) {}
        bool open(OpenMode mode) override
        {
            ++m_counts.opens;
            return QFile::open(mode);
        }

    protected:
        // QIODevice calls this to fill its buffer, so several small reads by the caller can count
        // as one. A failed read returns -1 and adds 0 bytes.
        qint64 readData(char *data, qint64 length) override
        {
            const qint64 read = QFile::readData(data, length);
            ++m_counts.reads;
            m_counts.bytesRead += qMax<qint64>(read, 0);
            return read;
        }

    private:
        // Refers to the file system's own counters, so a file must not outlive it.
        Counts &m_counts;
    };
};

#endif // COUNTINGFILESYSTEM_H
