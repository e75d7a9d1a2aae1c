#ifndef FAMILYREFUSALS_H
#define FAMILYREFUSALS_H

#include <QJsonArray>
#include <QString>

#include <string>

// For each row of the host's family table: tags of its first link at addresses the
// row's driver refuses before sending anything, to be watched beside the
// row's good tags. A new row adds an entry.
struct FamilyRefusal
{
    bool known = false;
    QStringList tags;          // their names; the tags themselves in `table`
    QJsonArray table;
};

FamilyRefusal familyRefusal(const std::string &rowName);

#endif // FAMILYREFUSALS_H
