#ifndef KDESIGNERPLUGINS_H
#define KDESIGNERPLUGINS_H

#include <QStringList>

class QDesignerFormEditorInterface;
class QSettings;

// Where the form editor looks for custom-widget plug-ins: the "plugins"
// folder of the installation, and one more folder only when the setting
// "Designer/PluginFolder" names it. Qt's own plug-in folders and the user's
// home are not searched: a plug-in is code the editor runs.
namespace KDesignerPlugins {

extern const char *const PluginFolderKey;

QStringList pluginPaths(const QSettings &settings);
// Points the core's plug-in manager at those folders.
void install(QDesignerFormEditorInterface *core, const QSettings &settings);

} // namespace KDesignerPlugins

#endif // KDESIGNERPLUGINS_H
