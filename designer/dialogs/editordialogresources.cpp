/*
 * Registers the dialogs' resources on the first call; later calls do nothing.
 */
#include "editordialogresources.h"

#include <QtGlobal>

void ensureEditorDialogResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(editordialogs);
        return true;
    }();
    Q_UNUSED(registered);
}
