#ifndef ANIMATIONPROJECTFILE_H
#define ANIMATIONPROJECTFILE_H

#include <QString>

class AnimationService;

// The animation items of a compiled project ("animations" in the compile
// folder, a KDataStream): the number of items, then each item's record.
namespace AnimationProjectFile {

bool exists();

// Adds the items to the service, filed by their names; they are children
// of the service, so they live as long as it does. False, with the reason,
// for an unreadable or damaged file; nothing is added then.
bool read(AnimationService &service, QString *error);

} // namespace AnimationProjectFile

#endif // ANIMATIONPROJECTFILE_H
