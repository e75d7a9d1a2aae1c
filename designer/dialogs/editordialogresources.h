#ifndef EDITORDIALOGRESOURCES_H
#define EDITORDIALOGRESOURCES_H

// The pictures of the editor dialogs live in this static library: whoever
// shows one makes sure they are registered first.
void ensureEditorDialogResources();

#endif // EDITORDIALOGRESOURCES_H
