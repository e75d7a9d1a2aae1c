#include "kdesignercoreextras.h"

#include "hmiapplicationinterface.h"
#include "kdesignerhostinterfaces.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QUndoStack>

#include <QtDesigner/private/qdesigner_propertycommand_p.h>

using qdesigner_internal::PropertyListCommand;
using qdesigner_internal::ResetPropertyCommand;
using qdesigner_internal::SetPropertyCommand;

namespace {

const char *const ExtrasObjectName = "__k_designer_core_extras";

// Qt keeps a property command's name protected; a subclass may read it.
struct PropertyNameOf : PropertyListCommand
{
    static QString of(const PropertyListCommand *command)
    {
        return (command->*(&PropertyNameOf::propertyName))();
    }
};

} // namespace

KDesignerCoreExtras *KDesignerCoreExtras::of(QDesignerFormEditorInterface *core)
{
    if (!core)
        return nullptr;
    if (auto *extras = core->findChild<KDesignerCoreExtras *>(QLatin1String(ExtrasObjectName), Qt::FindDirectChildrenOnly))
        return extras;
    return new KDesignerCoreExtras(core);
}

KDesignerCoreExtras::KDesignerCoreExtras(QDesignerFormEditorInterface *core)
    : QObject(core)
    , m_core(core)
{
    setObjectName(QLatin1String(ExtrasObjectName));
    if (QDesignerFormWindowManagerInterface *manager = core->formWindowManager()) {
        for (int i = 0; i < manager->formWindowCount(); ++i)
            watchFormWindow(manager->formWindow(i));
        connect(manager, &QDesignerFormWindowManagerInterface::formWindowAdded, this,
                &KDesignerCoreExtras::watchFormWindow);
    }
}

ScreenManagerInterface *KDesignerCoreExtras::screenManager() const
{
    return static_cast<ScreenManagerInterface *>(m_screenManager.data());
}

void KDesignerCoreExtras::setScreenManager(ScreenManagerInterface *manager)
{
    m_screenManager = manager;
}

WidgetLibraryInterface *KDesignerCoreExtras::widgetLibrary() const
{
    return static_cast<WidgetLibraryInterface *>(m_widgetLibrary.data());
}

void KDesignerCoreExtras::setWidgetLibrary(WidgetLibraryInterface *library)
{
    m_widgetLibrary = library;
}

WidgetLibraryInterface *KDesignerCoreExtras::userWidgetLibrary() const
{
    return static_cast<WidgetLibraryInterface *>(m_userWidgetLibrary.data());
}

void KDesignerCoreExtras::setUserWidgetLibrary(WidgetLibraryInterface *library)
{
    m_userWidgetLibrary = library;
}

HMIApplicationInterface *KDesignerCoreExtras::hmiApplication() const
{
    return static_cast<HMIApplicationInterface *>(m_hmiApplication.data());
}

void KDesignerCoreExtras::setHMIApplication(HMIApplicationInterface *application)
{
    m_hmiApplication = application;
}

KPropertyEditorInterface *KDesignerCoreExtras::kpropertyEditor() const
{
    return static_cast<KPropertyEditorInterface *>(m_kpropertyEditor.data());
}

void KDesignerCoreExtras::setKPropertyEditor(KPropertyEditorInterface *editor)
{
    m_kpropertyEditor = editor;
}

QWidget *KDesignerCoreExtras::compileResultWidget() const
{
    return m_compileResultWidget;
}

void KDesignerCoreExtras::setCompileResultWidget(QWidget *widget)
{
    m_compileResultWidget = widget;
}

QWidget *KDesignerCoreExtras::formWidgetPopupMenu() const
{
    return m_formWidgetPopupMenu;
}

void KDesignerCoreExtras::setFormWidgetPopupMenu(QWidget *menu)
{
    m_formWidgetPopupMenu = menu;
}

void KDesignerCoreExtras::watchFormWindow(QDesignerFormWindowInterface *formWindow)
{
    QUndoStack *stack = formWindow ? formWindow->commandHistory() : nullptr;
    if (!stack || m_undoIndex.contains(stack))
        return;
    m_undoIndex.insert(stack, stack->index());
    connect(stack, &QUndoStack::indexChanged, this, [this, stack](int index) { undoIndexChanged(stack, index); });
    connect(stack, &QObject::destroyed, this, [this, stack] { m_undoIndex.remove(stack); });
}

void KDesignerCoreExtras::undoIndexChanged(QUndoStack *stack, int index)
{
    const int previous = m_undoIndex.value(stack);
    m_undoIndex.insert(stack, index);
    if (index > previous) {
        for (int i = previous; i < index; ++i)
            notifyPropertyCommand(stack->command(i), true);
    } else if (index < previous) {
        for (int i = previous - 1; i >= index; --i)
            notifyPropertyCommand(stack->command(i), false);
    } else if (index > 0) {
        // The same index again: a new command merged into the one on top.
        notifyPropertyCommand(stack->command(index - 1), true);
    }
}

void KDesignerCoreExtras::notifyPropertyCommand(const QUndoCommand *command, bool redone)
{
    if (!command)
        return;
    // A macro runs its children in order on redo and backwards on undo.
    const int children = command->childCount();
    for (int i = 0; i < children; ++i)
        notifyPropertyCommand(command->child(redone ? i : children - 1 - i), redone);

    KPropertyEditorInterface *editor = kpropertyEditor();
    const auto *propertyCommand = dynamic_cast<const PropertyListCommand *>(command);
    if (!editor || !propertyCommand)
        return;
    if (redone && !dynamic_cast<const SetPropertyCommand *>(command) && !dynamic_cast<const ResetPropertyCommand *>(command))
        return;
    if (QObject *object = propertyCommand->object(0))
        editor->propertyChanged(object, PropertyNameOf::of(propertyCommand));
}
