#ifndef EDITORDIALOGOPENERS_H
#define EDITORDIALOGOPENERS_H

#include <QStringList>

class QWidget;

// The style editor's dialogs for the selected widget: the states dialog for
// a multi-state control, the style colour and border type dialogs for a
// styled push button, the custom type dialog for any widget. What a dialog
// reports becomes one undo step of the form.
namespace EditorDialogOpeners {

// Makes the dialogs known to the style editor window by class name.
void registerAll();

// What a user does in an open dialog: choose list row `number`, click the
// button of that text, type a text into a row's content cell or a number
// into its value box, answer the next colour picker. False when the dialog
// has no such thing.
bool pick(QWidget *dialog, int number);
bool click(QWidget *dialog, const QString &text);
bool typeContent(QWidget *dialog, int row, const QString &text);
bool typeValue(QWidget *dialog, int row, int value);
// The colour pickers answer with the colours given, in turn; once they are
// used up the standard picker asks again.
void answerColourPickers(const QString &colourName);

// What an open dialog shows, a line per row, for the editor's output.
QStringList describe(QWidget *dialog);

} // namespace EditorDialogOpeners

#endif // EDITORDIALOGOPENERS_H
