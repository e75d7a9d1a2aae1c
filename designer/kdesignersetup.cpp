#include "kdesignersetup.h"

#include "controlkinds.h"
#include "kdesignercoreextras.h"
#include "kdesignerdialoggui.h"
#include "kdesignerplugins.h"
#include "kdesignerpropertysheet.h"
#include "kdesignersettings.h"
#include "kdesignerwidgetfactory.h"
#include "ktabeditor.h"
#include "kwidgetdatabase.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowManagerInterface>

namespace {

// Qt lets only the core's own classes register its components; the editor
// registers its database and factory the same way, through the core's class.
struct CoreRegistration : QDesignerFormEditorInterface
{
    static void registerDataBase(QDesignerFormEditorInterface *core, QDesignerWidgetDataBaseInterface *database)
    {
        (core->*(&CoreRegistration::setWidgetDataBase))(database);
    }
    static void registerFactory(QDesignerFormEditorInterface *core, QDesignerWidgetFactoryInterface *factory)
    {
        (core->*(&CoreRegistration::setWidgetFactory))(factory);
    }
    static void registerSettings(QDesignerFormEditorInterface *core, QDesignerSettingsInterface *settings)
    {
        (core->*(&CoreRegistration::setSettingsManager))(settings);
    }
};

} // namespace

void KDesignerSetup::install(QDesignerFormEditorInterface *core, QSettings &settings)
{
    ControlKinds::registerAll();

    // Before the plug-in folders are set, which stores the plug-in list.
    // The core deletes Qt's settings here, and the system's with itself.
    CoreRegistration::registerSettings(core, new KDesignerSettings(settings));

    QObject *qtDataBase = core->widgetDataBase();
    auto *database = new KWidgetDataBase(core, core);
    CoreRegistration::registerDataBase(core, database);
    delete qtDataBase;

    QObject *qtFactory = core->widgetFactory();
    auto *factory = new KDesignerWidgetFactory(core, core);
    CoreRegistration::registerFactory(core, factory);
    delete qtFactory;
    QDesignerFormWindowManagerInterface *manager = core->formWindowManager();
    QObject::connect(manager, &QDesignerFormWindowManagerInterface::formWindowAdded, factory,
                     &KDesignerWidgetFactory::formWindowAdded);
    QObject::connect(manager, &QDesignerFormWindowManagerInterface::activeFormWindowChanged, factory,
                     &KDesignerWidgetFactory::activeFormWindowChanged);

    // The core deletes Qt's dialogs here.
    core->setDialogGui(new KDesignerDialogGui);

    KDesignerPropertySheet::registerExtension(core->extensionManager());
    KTabEditor::install(core);
    KDesignerPlugins::install(core, settings);
    database->loadPlugins();
    factory->loadPlugins();
    database->grabDefaultPropertyValues();
    KDesignerCoreExtras::of(core);
}
