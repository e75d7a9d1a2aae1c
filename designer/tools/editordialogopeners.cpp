/*
 * Ties the style editor's panel names to functions that open a dialog on the selected widget, and
 * lets callers work those dialogs by row, button text or value. An opener returns null when the
 * selection does not fit; an accepted dialog's result goes onto the form's undo stack.
 * registerAll() must run before queued colours can answer a picker. The functions that pick, click
 * or type return false when the dialog or the input does not fit.
 */
#include "editordialogopeners.h"

#include "choosecolordialog.h"
#include "choosegraphdialog.h"
#include "customtypeconfigdialog.h"
#include "editedstatesdialog.h"
#include "kactiondialog.h"
#include "styleeditoractions.h"
#include "styleeditorwindow.h"
#include "tbutton.h"
#include "widgetpropertycommand.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesignerFormWindowInterface>
#include <QListWidget>
#include <QQueue>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextStream>
#include <QUndoStack>

namespace {

// One queue for the whole program, made on first use. Answers are taken in the order they were
// queued, each for one picker.
QQueue<QColor> &pickerAnswers()
{
    static QQueue<QColor> answers;
    return answers;
}

// The step text must hold a %1 for the widget's object name. The undo stack takes ownership and
// runs the command at once, so the property is already changed on return.
void push(StyleEditorWindow *window, const QString &step, QWidget *widget, const char *name, const QVariant &value)
{
    auto *command = new SetWidgetPropertyCommand(window->core());
    command->init(step.arg(widget->objectName()), widget, name, value);
    window->form()->commandHistory()->push(command);
}

// The style the dialog's map describes, over the button's own.
Style styleFrom(Style style, const QMap<QString, QVariant> &properties)
{
    // A key missing from the map keeps the button's own setting: a map with just textColor changes
    // the text colour and nothing else. The style is a copy, so the button does not change until
    // the result is pushed.
    if (properties.contains(QStringLiteral("borderColor")))
        style.setBorderColor(properties.value(QStringLiteral("borderColor")).value<QColor>());
    if (properties.contains(QStringLiteral("textColor")))
        style.setTextColor(properties.value(QStringLiteral("textColor")).value<QColor>());
    if (properties.contains(QStringLiteral("backgroundColor")))
        style.setBackgroundColor(properties.value(QStringLiteral("backgroundColor")).value<QColor>());
    if (properties.contains(QStringLiteral("gradientColor")))
        style.setGradient(properties.value(QStringLiteral("gradientColor")).toString());
    if (properties.contains(QStringLiteral("useGradient")))
        style.setIsGradient(properties.value(QStringLiteral("useGradient")).toBool());
    if (properties.contains(QStringLiteral("useInherit")))
        style.setIsInherit(properties.value(QStringLiteral("useInherit")).toBool());
    return style;
}

QWidget *openStates(StyleEditorWindow *window)
{
    QWidget *control = window->selectedWidget();
    // Covers an empty selection too, as canEdit() returns false for null.
    if (!EditedStatesDialog::canEdit(control))
        return nullptr;
    return new EditedStatesDialog(window->core(), window->form(), control, window);
}

QWidget *openStyleColours(StyleEditorWindow *window)
{
    auto *button = qobject_cast<TButton *>(window->selectedWidget());
    if (!button)
        return nullptr;
    // The inherited background is the one around the button.
    auto *dialog = new ChooseColorDialog(button->parentWidget());
    QObject::connect(dialog, &QDialog::accepted, window, [window, button, dialog] {
        // The button's style is read on accepting, not on opening, so changes made to it in
        // between are kept where the map has no key.
        const Style style = styleFrom(button->getStyles(), dialog->getProperties());
        push(window, QObject::tr("Style of %1"), button, "styles", QVariant::fromValue(style));
    });
    return dialog;
}

QWidget *openBorderTypes(StyleEditorWindow *window)
{
    auto *button = qobject_cast<TButton *>(window->selectedWidget());
    if (!button)
        return nullptr;
    auto *dialog = new ChooseGraphDialog(window);
    // finished is emitted after cancelling as well, so the handler asks for itself whether the
    // dialog was accepted. Without a chosen type it returns before an undo step is made.
    QObject::connect(dialog, &QDialog::finished, window, [window, button, dialog] {
        BorderType::BorderInfo kind = BorderType::NoBorder;
        if (!dialog->wasAccepted() || !dialog->chosenBorderType(kind))
            return;
        BorderType type;
        type.setBorderInfo(kind);
        push(window, QObject::tr("Border type of %1"), button, "bordertype", QVariant::fromValue(type));
    });
    return dialog;
}

// Any widget can carry a custom type; the editor keeps it as a property.
QWidget *openCustomType(StyleEditorWindow *window)
{
    QWidget *widget = window->selectedWidget();
    if (!widget)
        return nullptr;
    auto *dialog = new CustomTypeConfigDialog(window);
    // A widget without this property gives a default CustomType. The value has to be set before
    // setCustomTypetoUi(), which takes no argument of its own.
    dialog->setCustomType(widget->property("customType").value<CustomType>());
    dialog->setCustomTypetoUi();
    QObject::connect(dialog, &QDialog::accepted, window, [window, widget, dialog] {
        const CustomType value = dialog->getCustomType();
        push(window, QObject::tr("Custom type of %1"), widget, "customType", QVariant::fromValue(value));
        // Qt::endl also flushes, so the line can be read as soon as the dialog is accepted.
        QTextStream(stdout) << "customType " << value.getId() << ' ' << value.getText() << Qt::endl;
    });
    return dialog;
}

// The selected control's click action, edited against the editor's registry.
QWidget *openClickAction(StyleEditorWindow *window)
{
    QWidget *control = window->selectedWidget();
    const QByteArray property = StyleEditorActions::clickActionProperty(control);
    // An empty name means there is no property to edit, so no dialog is opened.
    if (property.isEmpty())
        return nullptr;
    // Constructed by the first call that gets this far and kept until the program ends, so later
    // dialogs meet the same object.
    static StyleEditorActions registry;
    auto *dialog = new KactionDialog(window);
    // Closing the dialog schedules its deletion, so the returned pointer must not be used after
    // that. The accepted handler still finds it alive.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(QObject::tr("Action of %1").arg(control->objectName()));
    dialog->setKActiontoUi(control->property(property).value<KAction>());
    QObject::connect(dialog, &QDialog::accepted, window, [window, control, property, dialog] {
        push(window, QObject::tr("Action of %1"), control, property.constData(),
             QVariant::fromValue(dialog->getSetting()));
        // What the control holds now, as the form stores it.
        const KAction held = control->property(property).value<KAction>();
        // Taken from the control after the push, so the line shows what the property really holds
        // and not merely what the dialog offered.
        QTextStream(stdout) << "action " << property << ' ' << held.getDisplayString() << ' '
                            << held.exportStringData() << Qt::endl;
    });
    return dialog;
}

// Drops the mnemonic marks, "&OK" becoming "OK". Every ampersand goes, so the text passed to
// click() must not contain one.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

void EditorDialogOpeners::registerAll()
{
    ChooseColorDialog::setColourAsker([](const QColor &initial, QWidget *parent) {
        // Decided anew for each picker: queued answers come first, and when none is left the real
        // dialog opens and waits for the user.
        if (pickerAnswers().isEmpty())
            return QColorDialog::getColor(initial, parent);
        return pickerAnswers().dequeue();
    });
    // Registered under the base class's name, although the dialog opened is an EditedStatesDialog.
    StyleEditorWindow::registerPanel(QStringLiteral("StatesEditDialog"), openStates);
    StyleEditorWindow::registerPanel(QStringLiteral("ChooseColorDialog"), openStyleColours);
    StyleEditorWindow::registerPanel(QStringLiteral("ChooseGraphDialog"), openBorderTypes);
    StyleEditorWindow::registerPanel(QStringLiteral("CustomTypeConfigDialog"), openCustomType);
    StyleEditorWindow::registerPanel(QStringLiteral("KactionDialog"), openClickAction);
}

bool EditorDialogOpeners::pick(QWidget *dialog, int number)
{
    auto *graphs = qobject_cast<ChooseGraphDialog *>(dialog);
    // Rows count from 0, so a list of five takes 0 to 4. Picking sets the row but does not accept
    // the dialog.
    if (!graphs || number < 0 || number >= graphs->borderTypeList()->count())
        return false;
    graphs->borderTypeList()->setCurrentRow(number);
    return true;
}

bool EditorDialogOpeners::click(QWidget *dialog, const QString &text)
{
    if (!dialog || !dialog->isVisible())
        return false;
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // Hidden buttons with the same text are passed over, but the first visible match decides:
        // if it is disabled, the search ends with false.
        if (plain(button->text()) == text && button->isVisible()) {
            if (!button->isEnabled())
                return false;
            // The click may close the dialog, so the function returns at once and touches no
            // further button.
            button->click();
            return true;
        }
    }
    return false;
}

bool EditorDialogOpeners::typeContent(QWidget *dialog, int row, const QString &text)
{
    auto *states = qobject_cast<StatesEditDialog *>(dialog);
    if (!states || !states->isVisible() || row < 0 || row >= states->table()->rowCount())
        return false;
    // A cell that was never filled has no item, so one is made; the table takes ownership of it.
    if (QTableWidgetItem *item = states->table()->item(row, 1))
        item->setText(text);
    else
        states->table()->setItem(row, 1, new QTableWidgetItem(text));
    return true;
}

bool EditorDialogOpeners::typeValue(QWidget *dialog, int row, int value)
{
    auto *states = qobject_cast<StatesEditDialog *>(dialog);
    QSpinBox *box = states && states->isVisible() ? states->valueBox(row) : nullptr;
    // setValue() would quietly move a value into the range: with a maximum of 99, 150 would become
    // 99 and look like a success. Such values are refused instead.
    if (!box || !box->isEnabled() || value < box->minimum() || value > box->maximum())
        return false;
    box->setValue(value);
    return true;
}

void EditorDialogOpeners::answerColourPickers(const QString &colourName)
{
    // A name that QColor cannot read still takes a place in the queue, as an invalid colour, which
    // is also what a cancelled colour dialog returns.
    pickerAnswers().enqueue(QColor(colourName));
}

QStringList EditorDialogOpeners::describe(QWidget *dialog)
{
    QStringList lines;
    // The action dialog is described by its ticked boxes, whether visible or not. A states dialog
    // must be visible, and other dialogs give an empty list.
    if (auto *actions = qobject_cast<KactionDialog *>(dialog)) {
        for (QCheckBox *box : actions->itemList()->checkBoxes()) {
            if (box->isChecked())
                lines.append(QStringLiteral("checked ") + box->property("kaction").toString());
        }
        return lines;
    }
    auto *states = qobject_cast<StatesEditDialog *>(dialog);
    if (!states || !states->isVisible())
        return lines;
    for (int row = 0; row < states->table()->rowCount(); ++row) {
        const QTableWidgetItem *text = states->table()->item(row, 1);
        const QSpinBox *value = states->valueBox(row);
        // A row labelled 1 with the text On and the value 5 gives: state 1 "On" 5. Column 0 must
        // hold an item in each row, while a missing text reads as empty and a missing box as 0.
        lines.append(QStringLiteral("state %1 \"%2\" %3")
                         .arg(states->table()->item(row, 0)->text(), text ? text->text() : QString())
                         .arg(value ? value->value() : 0));
    }
    return lines;
}
