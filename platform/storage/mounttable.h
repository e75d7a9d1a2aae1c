#ifndef MOUNTTABLE_H
#define MOUNTTABLE_H

#include <QList>
#include <QString>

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
    };

    // The mounts in the table's order; false, leaving `entries` empty, when
    // the table cannot be read.
    static bool read(QList<Entry> *entries);

    // One line of the table; false for a line with fewer than two fields.
    // Spaces, tabs, line feeds and backslashes come escaped as "\ooo".
    static bool parseLine(const QByteArray &line, Entry *entry);
};

#endif // MOUNTTABLE_H
