#ifndef SECURITYPOPUP_H
#define SECURITYPOPUP_H

class QWidget;

// A security dialog is shown inside the current screen, not as a window of
// its own: it paints its own background in the application's colours, so
// that neither the screen's colour nor its controls show through.
namespace SecurityPopup {

void giveOwnBackground(QWidget *dialog);

} // namespace SecurityPopup

#endif // SECURITYPOPUP_H
