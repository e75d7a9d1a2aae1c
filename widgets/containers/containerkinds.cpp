/*
 * Ties each container's class name to the code that makes it, once for compiled screens and once
 * for the form builder and editor. The creators' map builds containers without a parent, so the
 * caller has to place them. The form side registers each class together with the extension factory
 * for its pages.
 */
#include "containerkinds.h"

#include "kcontainerextensions.h"
#include "kcontainerplugins.h"
#include "kdialog.h"
#include "kgroupbox.h"
#include "kpanel.h"
#include "ktab.h"
#include "widgetclasstable.h"

QMap<QString, KWidgetFactory::Creator> ContainerKinds::creators()
{
    return {
        {QStringLiteral("KTab"), [] { return new KTab; }},
        {QStringLiteral("KDialog"), [] { return new KDialog(true, nullptr); }},
        {QStringLiteral("KGroupBox"), [] { return new KGroupBox(true, nullptr); }},
        {QStringLiteral("KPanel"), [] { return new KPanel(true, nullptr); }},
    };
}

namespace {

// Takes the name once for both registrations, so the class and its factory cannot end up under
// different names. The manager becomes the factory's parent and deletes it.
template<typename Container, typename Factory>
void registerFormClass(const QString &className)
{
    WidgetClassTable::registerClass<Container>(className);
    KContainerPlugin::registerExtensionFactory(className,
                                               [](QExtensionManager *manager) { return new Factory(manager); });
}

} // namespace

void ContainerKinds::registerFormClasses()
{
    registerFormClass<KDialog, KDialogExtensionFactory>(QStringLiteral("KDialog"));
    registerFormClass<KGroupBox, KGroupBoxExtensionFactory>(QStringLiteral("KGroupBox"));
    registerFormClass<KPanel, KPanelExtensionFactory>(QStringLiteral("KPanel"));
    registerFormClass<KTab, KTabExtensionFactory>(QStringLiteral("KTab"));
}
