/*
 * Fills the inherited states table from a control's properties and, on saving, writes the rows
 * back as undoable commands. The constructor keeps the texts as they stood on opening, and both
 * saving and rolling back return to them first. Control, form and core are plain pointers that
 * must outlive the dialog's use of them.
 */
#include "editedstatesdialog.h"

#include "kcontrolmultistatebaseobject.h"
#include "widgetpropertycommand.h"

#include <QComboBox>
#include <QDesignerFormWindowInterface>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>

namespace {
// Looked up by name at run time: a misspelt name would not stop the build but give an invalid
// QVariant.
const char kTexts[] = "stateTexts";
const char kValues[] = "mappingValues";
const char kMapping[] = "stateMappingType";
}

// The cast of a null widget gives null, so an empty selection yields false before a property is
// read.
bool EditedStatesDialog::canEdit(QWidget *widget)
{
    // The control keeps its states as texts and mapping values.
    return qobject_cast<KControlMultiStateBaseObject *>(widget) && widget->property(kTexts).isValid()
           && widget->property(kValues).isValid();
}

EditedStatesDialog::EditedStatesDialog(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form,
                                       QWidget *control, QWidget *parent)
    : StatesEditDialog(parent)
    , m_core(core)
    , m_form(form)
    , m_controlWidget(control)
    , m_texts(control->property(kTexts).toStringList())
    , m_values(control->property(kValues).toStringList())
    , m_mapping(control->property(kMapping).toInt())
{
    // The editor's state texts read the same in every language.
    setLanguage({tr("All languages")});
    mappingBox()->setCurrentIndex(m_mapping);
    for (int row = 0; row < m_texts.size(); ++row) {
        table()->insertRow(row);
        setStateItem(row);
        setTextItem(row, m_texts.at(row));
        // Past the end of the list value() gives an empty string, which toInt() turns into 0. With
        // three texts and two values, the third row shows 0.
        setValueItem(row, m_values.value(row).toInt());
    }
    setControl(control);
}

QStringList EditedStatesDialog::rowTexts() const
{
    QStringList texts;
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QTableWidgetItem *item = table()->item(row, 1);
        // A cell without an item still adds an empty text, so that texts and values stay paired by
        // row.
        texts.append(item ? item->text() : QString());
    }
    return texts;
}

QStringList EditedStatesDialog::rowValues() const
{
    QStringList values;
    for (int row = 0; row < table()->rowCount(); ++row)
        values.append(QString::number(valueBox(row) ? valueBox(row)->value() : 0));
    return values;
}

void EditedStatesDialog::saveProperties()
{
    // The texts typed while the dialog was open go back first, so that the
    // undo step starts from the table as it was.
    m_controlWidget->setProperty(kTexts, m_texts);
    QUndoStack *history = m_form->commandHistory();
    history->beginMacro(tr("States of %1").arg(m_controlWidget->objectName()));
    const QList<QPair<const char *, QVariant>> changes{
        {kTexts, rowTexts()}, {kValues, rowValues()}, {kMapping, mappingBox()->currentIndex()}};
    for (const auto &change : changes) {
        auto *command = new SetWidgetPropertyCommand(m_core);
        command->init(tr("States of %1").arg(m_controlWidget->objectName()), m_controlWidget, change.first,
                      change.second);
        // The stack takes ownership and runs the command at once, so the property changes here.
        // The macro makes the three changes one undo step.
        history->push(command);
    }
    history->endMacro();
}

void EditedStatesDialog::rollBack()
{
    m_controlWidget->setProperty(kTexts, m_texts);
}
