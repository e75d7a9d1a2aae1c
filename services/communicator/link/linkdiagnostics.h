#ifndef LINKDIAGNOSTICS_H
#define LINKDIAGNOSTICS_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// What a timing run of a link found for one command, in milliseconds.
struct AnalyseReport
{
    // Running average of the time between two reads; 0 when read once.
    float period = 0;
    // Running average of the time one read takes.
    float readTime = 0;
};

// The priority groups as one line: "<interval> ( <key> , ... ,  );  : " per
// group, ascending.
QString dump_ptg_commands(const QMap<int, QList<CommunicatorCommand> > &groups);

// Writes the bytes as "[ 01 ab ]" in one debug message.
void DumpByteArray(const QByteArray &bytes);

#endif // LINKDIAGNOSTICS_H
