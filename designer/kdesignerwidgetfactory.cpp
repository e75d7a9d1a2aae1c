#include "kdesignerwidgetfactory.h"

#include "kdesignerwidget.h"
#include "kwidgetfactory.h"
#include "widgetclasstable.h"

#include <QDesignerContainerExtension>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QExtensionManager>
#include <QHash>

namespace {

QHash<QString, KDesignerWidgetFactory::EditorSetup> &editorSetups()
{
    static QHash<QString, KDesignerWidgetFactory::EditorSetup> setups;
    return setups;
}

} // namespace

KDesignerWidgetFactory::KDesignerWidgetFactory(QDesignerFormEditorInterface *core, QObject *parent)
    : WidgetFactory(core, parent)
{
}

QWidget *KDesignerWidgetFactory::createSystemWidget(const QString &className, QWidget *parent)
{
    if (!WidgetClassTable::isKClassRow(className))
        return nullptr;
    if (WidgetClassTable::hasCreator(className))
        return WidgetClassTable::create(className, parent);
    QWidget *widget = KWidgetFactory::hasKind(className) ? KWidgetFactory::createWidget(className) : nullptr;
    if (widget)
        widget->setParent(parent);
    return widget;
}

void KDesignerWidgetFactory::setEditorSetup(const QString &className, EditorSetup setup)
{
    if (setup)
        editorSetups().insert(className, std::move(setup));
    else
        editorSetups().remove(className);
}

QWidget *KDesignerWidgetFactory::createWidget(const QString &requestedName, QWidget *parentWidget) const
{
    // Qt's own copies of form parts (clipboard, undo) name a background by
    // its class.
    const QString className = requestedName == QLatin1String("KDesignerWidget") ? QStringLiteral("QWidget")
                                                                                 : requestedName;
    // Qt's factory warns about empty names and serves plug-in classes first.
    if (className.isEmpty() || isPluginClass(className))
        return WidgetFactory::createWidget(className, parentWidget);

    QDesignerFormWindowInterface *formWindow = formWindowFor(parentWidget);
    QWidget *widget = nullptr;
    if (className == QLatin1String("QWidget") && formWindow && parentWidget)
        widget = createFormBackground(formWindow, parentWidget);
    if (!widget)
        widget = createSystemWidget(className, parentWidget);
    if (!widget)
        return WidgetFactory::createWidget(className, parentWidget);

    initializeCommon(widget);
    if (formWindow)
        initialize(widget);
    else
        initializePreview(widget);
    return widget;
}

void KDesignerWidgetFactory::initialize(QObject *object) const
{
    WidgetFactory::initialize(object);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    const auto setup = editorSetups().constFind(QString::fromLatin1(widget->metaObject()->className()));
    if (setup != editorSetups().constEnd())
        (*setup)(widget);
}

QDesignerFormWindowInterface *KDesignerWidgetFactory::formWindowFor(QWidget *parentWidget) const
{
    // Qt's factory hands the current form back only in exchange for a new one.
    auto *self = const_cast<KDesignerWidgetFactory *>(this);
    QDesignerFormWindowInterface *current = self->currentFormWindow(nullptr);
    self->currentFormWindow(current);
    return current ? current : QDesignerFormWindowInterface::findFormWindow(parentWidget);
}

bool KDesignerWidgetFactory::isPluginClass(const QString &className) const
{
    QDesignerWidgetDataBaseInterface *database = core()->widgetDataBase();
    const QDesignerWidgetDataBaseItemInterface *item = database->item(database->indexOfClassName(className));
    return item && item->isCustom() && !item->isPromoted();
}

QWidget *KDesignerWidgetFactory::createFormBackground(QDesignerFormWindowInterface *formWindow,
                                                      QWidget *parentWidget) const
{
    if (qt_extension<QDesignerContainerExtension *>(core()->extensionManager(), parentWidget))
        return new KDesignerWidget(formWindow, parentWidget, false);
    if (parentWidget == formWindow->formContainer())
        return new KDesignerWidget(formWindow, parentWidget, true);
    return nullptr;
}
