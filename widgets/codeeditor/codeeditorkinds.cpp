/*
 * Hands KCodeEditor, under its class name, to the kind registration.
 */
#include "codeeditorkinds.h"

#include "kcodeeditor.h"
#include "kindregistration.h"

void CodeEditorKinds::registerMissingKinds()
{
    registerMissingKind<KCodeEditor>("KCodeEditor");
}
