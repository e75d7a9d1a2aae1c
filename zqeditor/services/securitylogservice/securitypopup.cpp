/*
 * Copies the application's window and text colours into the dialog's palette and switches on
 * background filling, which a child widget does not do by itself; the other palette roles stay.
 */
#include "securitypopup.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace SecurityPopup {

void giveOwnBackground(QWidget *dialog)
{
    const QPalette application = QApplication::palette();
    QPalette palette = dialog->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        palette.setColor(role, application.color(role));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

} // namespace SecurityPopup
