#ifndef KGROUPCOMMANDS_H
#define KGROUPCOMMANDS_H

#include "kgrouplayout.h"

#include <memory>

#include <QtDesigner/private/qdesigner_command_p.h>
#include <QtDesigner/private/qdesigner_formwindowcommand_p.h>

// Gathers the selected widgets of a form into a new group widget (undo text
// "Group"). Undoing puts the widgets back and takes the group off the form
// without bringing it back as a widget of its own; redoing reuses it.
class KGroupCommand : public qdesigner_internal::QDesignerFormWindowCommand
{
public:
    explicit KGroupCommand(QDesignerFormWindowInterface *formWindow);
    ~KGroupCommand() override;

    // `type` is KLayoutType::Group or KLayoutType::ResizeGroup; false for any
    // other kind or when fewer than two widgets could be grouped.
    bool init(const QWidgetList &widgets, KLayoutType type);

    QWidget *groupWidget() const;

    void redo() override;
    void undo() override;

private:
    std::unique_ptr<KWidgetGroupLayout> m_layout;
    qdesigner_internal::CursorSelectionState m_selection;
};

// Breaks a group widget: its widgets go to the group's parent at the same
// places and sizes (undo text "Ungroup"). Undoing lays them into the same
// group again.
class KUngroupCommand : public qdesigner_internal::QDesignerFormWindowCommand
{
public:
    explicit KUngroupCommand(QDesignerFormWindowInterface *formWindow);
    ~KUngroupCommand() override;

    // False when `group` is no group widget.
    bool init(QWidget *group);

    void redo() override;
    void undo() override;

private:
    std::unique_ptr<KWidgetGroupLayout> m_layout;
    qdesigner_internal::CursorSelectionState m_selection;
};

#endif // KGROUPCOMMANDS_H
