#ifndef EDITEDSTATESDIALOG_H
#define EDITEDSTATESDIALOG_H

#include "stateseditdialog.h"

#include <QStringList>

class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;

// The states dialog on a multi-state control of a form: one row per state
// with its text and mapping value. Accepting makes the rows the control's
// state table (texts, values, mapping) in one undo step, new rows becoming
// new states; cancelling gives back the texts typed while it was open.
class EditedStatesDialog : public StatesEditDialog
{
    Q_OBJECT

public:
    EditedStatesDialog(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form, QWidget *control,
                       QWidget *parent = nullptr);

    // Whether the dialog can edit the states of that widget.
    static bool canEdit(QWidget *widget);

    void saveProperties() override;
    void rollBack() override;

private:
    QStringList rowTexts() const;
    QStringList rowValues() const;

    QDesignerFormEditorInterface *m_core;
    QDesignerFormWindowInterface *m_form;
    QWidget *m_controlWidget;
    QStringList m_texts;
    QStringList m_values;
    int m_mapping;
};

#endif // EDITEDSTATESDIALOG_H
