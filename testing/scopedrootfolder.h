#ifndef SCOPEDROOTFOLDER_H
#define SCOPEDROOTFOLDER_H

#include "rootfolder.h"
#include "scopedfolder.h"

// The root folder (RootFolder) at a folder of the test for the life of the
// object; the one before comes back after it.
using ScopedRootFolder = ScopedFolder<&RootFolder::root, &RootFolder::setRoot>;

#endif // SCOPEDROOTFOLDER_H
