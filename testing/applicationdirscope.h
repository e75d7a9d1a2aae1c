#ifndef APPLICATIONDIRSCOPE_H
#define APPLICATIONDIRSCOPE_H

#include "apppaths.h"
#include "scopedfolder.h"

// The application folder (AppPaths) at a folder for the life of the object;
// the one before comes back after it. The fixture builder points it at the
// project being built, so that nothing it compiles reaches the folder of
// the program that builds it.
using ApplicationDirScope = ScopedFolder<&AppPaths::applicationDir, &AppPaths::setApplicationDir>;

#endif // APPLICATIONDIRSCOPE_H
