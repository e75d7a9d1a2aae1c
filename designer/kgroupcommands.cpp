#include "kgroupcommands.h"

#include <QApplication>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerObjectInspectorInterface>

namespace {

void refreshObjectInspector(QDesignerFormWindowInterface *formWindow)
{
    if (QDesignerObjectInspectorInterface *inspector = formWindow->core()->objectInspector())
        inspector->setFormWindow(formWindow);
}

} // namespace

KGroupCommand::KGroupCommand(QDesignerFormWindowInterface *formWindow)
    : QDesignerFormWindowCommand(QApplication::translate("Command", "Group"), formWindow)
{
}

KGroupCommand::~KGroupCommand() = default;

bool KGroupCommand::init(const QWidgetList &widgets, KLayoutType type)
{
    if (widgets.isEmpty() || !KLayoutInfo::isGroupType(type))
        return false;
    m_layout = KWidgetGroupLayout::create(type, widgets, widgets.first()->parentWidget(), formWindow());
    m_layout->setup();
    if (m_layout->widgets().size() < 2) {
        m_layout.reset();
        return false;
    }
    m_selection.save(formWindow());
    return true;
}

QWidget *KGroupCommand::groupWidget() const
{
    return m_layout ? m_layout->layoutBaseWidget() : nullptr;
}

void KGroupCommand::redo()
{
    if (!m_layout)
        return;
    m_layout->doLayout();
    refreshObjectInspector(formWindow());
}

void KGroupCommand::undo()
{
    if (!m_layout)
        return;
    m_layout->undoLayout();
    m_selection.restore(formWindow());
    refreshObjectInspector(formWindow());
}

KUngroupCommand::KUngroupCommand(QDesignerFormWindowInterface *formWindow)
    : QDesignerFormWindowCommand(QApplication::translate("Command", "Ungroup"), formWindow)
{
}

KUngroupCommand::~KUngroupCommand() = default;

bool KUngroupCommand::init(QWidget *group)
{
    const KLayoutType type = KLayoutInfo::managedLayoutType(core(), group);
    if (!group || !KLayoutInfo::isGroupType(type))
        return false;
    QWidgetList widgets;
    for (QObject *child : group->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && formWindow()->isManaged(widget))
            widgets.append(widget);
    }
    m_layout = KWidgetGroupLayout::create(type, widgets, group, formWindow(), group);
    m_selection.save(formWindow());
    return true;
}

void KUngroupCommand::redo()
{
    m_layout->breakLayout();
    refreshObjectInspector(formWindow());
}

void KUngroupCommand::undo()
{
    m_layout->doLayout();
    m_selection.restore(formWindow());
    refreshObjectInspector(formWindow());
}
