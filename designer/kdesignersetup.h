#ifndef KDESIGNERSETUP_H
#define KDESIGNERSETUP_H

class QDesignerFormEditorInterface;
class QSettings;

// Turns a form editor core made by Qt Designer's components into the
// system's editor core: the system's widget database and widget factory in
// place of Qt's, the property sheet rule, the tab container's page editing,
// the plug-in folders with the built-in containers, message boxes through
// the system's message-box hook, and the core's extras.
// The core keeps its own settings in `settings`, which must outlive it.
// Call once, right after the core is created and before any form window is
// opened.
namespace KDesignerSetup {

void install(QDesignerFormEditorInterface *core, QSettings &settings);

} // namespace KDesignerSetup

#endif // KDESIGNERSETUP_H
