#ifndef MOUNTTABLE_H
#define MOUNTTABLE_H

#include <QList>
#include <QString>
#include <QStringList>

// The kernel's table of mounted file systems, "/proc/self/mounts" below the
// root folder: read as a file, so no shell and no temporary file are needed.
class MountTable
{
public:
    struct Entry
    {
        // The device node as mounted, e.g. "/dev/sda1".
        QString device;
        // The mount folder as the kernel names it, e.g. "/run/media/sda1".
        QString folder;
        // The mount options, e.g. "rw", "relatime"; empty when not given.
        QStringList options;

        // Mounted read-only, or turned so by the kernel after errors
        // (ext4's "emergency_ro", which the file system's figures do not show).
        bool isReadOnly() const
        {
            return options.contains(QLatin1String("ro")) || options.contains(QLatin1String("emergency_ro"));
        }
    };

    // The mounts in the table's order; false, leaving `entries` empty, when
    // the table cannot be read.
    static bool read(QList<Entry> *entries);
    // Whether the last mount of `folder` (the kernel's name) is read-only.
    static bool isReadOnly(const QList<Entry> &entries, const QString &folder);

    // One line of the table; false for a line with fewer than two fields.
    // Spaces, tabs, line feeds and backslashes come escaped as "\ooo".
    static bool parseLine(const QByteArray &line, Entry *entry);
};

#endif // MOUNTTABLE_H
