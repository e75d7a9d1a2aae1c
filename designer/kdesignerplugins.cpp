#include "kdesignerplugins.h"

#include "apppaths.h"
#include "kcontainerplugins.h"

#include <QDebug>
#include <QDesignerFormEditorInterface>
#include <QSettings>
#include <QtPlugin>

#include <QtDesigner/private/pluginmanager_p.h>

// The system's containers come with the editor itself.
Q_IMPORT_PLUGIN(KContainerCollection)

const char *const KDesignerPlugins::PluginFolderKey = "Designer/PluginFolder";

QStringList KDesignerPlugins::pluginPaths(const QSettings &settings)
{
    QStringList paths{AppPaths::filePath(QStringLiteral("plugins"))};
    const QString extra = settings.value(QLatin1String(PluginFolderKey)).toString();
    if (!extra.isEmpty())
        paths.append(extra);
    return paths;
}

void KDesignerPlugins::install(QDesignerFormEditorInterface *core, const QSettings &settings)
{
    const QStringList paths = pluginPaths(settings);
    qDebug() << "Designer plug-in folders:" << paths;
    core->pluginManager()->setPluginPaths(paths);
    core->pluginManager()->registerNewPlugins();
    // The containers are one instance for the process and Qt initialises a
    // plug-in only once: a further core gets their page extensions here.
    for (QDesignerCustomWidgetInterface *widget : core->pluginManager()->registeredCustomWidgets()) {
        if (auto *container = dynamic_cast<KContainerPlugin *>(widget))
            container->initialize(core);
    }
}
