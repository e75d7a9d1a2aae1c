#ifndef FAMILYREFUSALS_H
#define FAMILYREFUSALS_H

#include "familyhost.h"

#include <QJsonArray>
#include <QStringList>

#include <map>
#include <ostream>
#include <string>

// A plug-in's case of the host's table of addresses refused unsent: the
// bench it runs on (its row of familytable.cpp, or a bench of its own) and
// tags on its link at addresses the driver refuses before sending
// anything, watched beside the bench's tags.
struct FamilyRefusal
{
    std::string plugin;
    FamilyRow bench;
    QStringList tags;          // their names; the tags themselves in `table`
    QJsonArray table;
};

inline void PrintTo(const FamilyRefusal &refusal, std::ostream *out)
{
    *out << refusal.plugin;
}

// A case for each plug-in of the identity table that has one; the others
// are in pluginsRefusingNothingUnsent().
QList<FamilyRefusal> familyRefusals();

// The plug-ins of the identity table without a case, each with its reason
// (docs/drivers.md lists the same).
const std::map<std::string, const char *> &pluginsRefusingNothingUnsent();

#endif // FAMILYREFUSALS_H
