#ifndef TRIGGERPROJECTFILE_H
#define TRIGGERPROJECTFILE_H

#include <QString>

class TriggerScopeTable;
class TriggerService;

// The condition triggers of a compiled project ("triggers" in the compile
// folder, a KDataStream): the number of triggers, each trigger's record,
// then the scope table. Each trigger's number is its place in the list.
namespace TriggerProjectFile {

bool exists();

// Adds the triggers to the service and puts the table into `scope`.
// False, with the reason, for an unreadable or damaged file; nothing is
// added then.
bool read(TriggerService &service, TriggerScopeTable &scope, QString *error);

} // namespace TriggerProjectFile

#endif // TRIGGERPROJECTFILE_H
