#ifndef LOGIXPROJECTROWS_H
#define LOGIXPROJECTROWS_H

// The rows of custom_tag_table a Logix driver reads from the compiled
// project database before its first access: the address texts of its link
// (array definitions among them) and the CPU slot row.

#include <QString>
#include <QStringList>

struct LogixProjectRows
{
    enum Status { Loaded, CannotOpen, QueryFailed };

    // Opens the database read-only under `connectionName`, runs the two
    // queries and removes the connection again, all in the calling thread.
    static LogixProjectRows load(const QString &databasePath, const QString &connectionName, int linkId);

    // The backplane slot of the first "_CPUSLOT:" row (as SQL LIKE matches
    // it: any one character, then CPUSLOT:), 0 when there is none or its
    // number does not parse.
    unsigned char cpuSlot() const;

    Status status = CannotOpen;
    QStringList addresses;
    QString slotRow;
};

#endif // LOGIXPROJECTROWS_H
