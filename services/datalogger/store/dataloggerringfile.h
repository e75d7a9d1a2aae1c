#ifndef DATALOGGERRINGFILE_H
#define DATALOGGERRINGFILE_H

#include <QString>

#include <memory>

#include <sys/types.h>

class QFile;

// A group's ring file, opened once and kept open, so that a record or a
// read costs no open and no folder check. Before each use the path is
// looked at (one stat): a file that was removed or replaced is let go and
// the one now at the path opened. Its folder is made only when a file to
// be written cannot be opened without it. Not thread-safe: the group's
// file lock guards it.
class DataLoggerRingFile
{
public:
    enum Access { Read, Write };

    DataLoggerRingFile();
    ~DataLoggerRingFile();
    DataLoggerRingFile(const DataLoggerRingFile &) = delete;
    DataLoggerRingFile &operator=(const DataLoggerRingFile &) = delete;

    QString path() const { return m_path; }
    void setPath(const QString &path);

    // The file at the path, open unbuffered: for Read an existing file
    // (read-write when allowed, else read-only), nullptr when there is
    // none; for Write open read-write, made when missing. nullptr when it
    // cannot be opened.
    QFile *open(Access access);
    // Lets the file go, after a failure or when another file took its place.
    void close();
    bool exists();

    // Notes the file as this group left it, after a write of its own.
    void noteOwnWrite();
    // Whether the file was changed by anything but the group (written,
    // truncated, removed or replaced) since the last noteOwnWrite(), or
    // nothing was noted yet; a file missing then and now is unchanged. The
    // file as it is now is noted.
    bool takeChangedElsewhere();

private:
    struct Stamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        qint64 modifiedNs = -1;
        bool operator==(const Stamp &other) const;
    };
    bool lookAtPath(Stamp &found) const;
    bool openHeld(Access access);
    bool tryOpen(Access access);
    static Stamp stampOf(const struct stat &info);

    QString m_path;
    std::unique_ptr<QFile> m_file;
    bool m_writable = false;
    Stamp m_held;   // the file that m_file has open
    Stamp m_noted;  // that file as the group last left it
    bool m_changedElsewhere = true;
};

#endif // DATALOGGERRINGFILE_H
