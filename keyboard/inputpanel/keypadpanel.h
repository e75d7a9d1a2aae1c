#ifndef KEYPADPANEL_H
#define KEYPADPANEL_H

class QWidget;

// Panels with a hardware keypad show keyboards without their on-screen keys.
namespace KeypadPanel {

// True when the panel's model name holds "K", digits, "-" and letters
// (digits and letters may be missing); asked afresh each time.
bool isKeypadModel();

// Hides every direct child of the form widget but its line edits and
// labels, and gives it the panel's width less 10 and a height that just
// holds what stays shown.
void hideKeyButtons(QWidget *form);

} // namespace KeypadPanel

#endif // KEYPADPANEL_H
