/*
 * Passes KTracePad to registerMissingKind under the name "KTracePad".
 */
#include "tracepadkinds.h"

#include "kindregistration.h"
#include "ktracepad.h"

void TracePadKinds::registerMissingKinds()
{
    registerMissingKind<KTracePad>("KTracePad");
}
