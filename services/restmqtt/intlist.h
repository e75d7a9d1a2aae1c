#ifndef INTLIST_H
#define INTLIST_H

#include <QList>

// Lists of tag ids cross threads in queued signals under this type name.
typedef QList<int> IntList;

// Registers QList<int> under the name "IntList"; safe to call often.
void registerIntList();

#endif // INTLIST_H
