#ifndef KEYBOARDFIT_H
#define KEYBOARDFIT_H

#include <QSize>

class QWidget;

namespace KeyboardFit {

// Shrinks a keyboard larger than `screen` until it fits, keeping its
// proportions: every widget in it, with its limits and its font, by one
// factor. Every key of a keyboard placed inside the screen can then be
// reached. A keyboard that fits is left as it is. The keyboards' forms
// place their widgets by absolute geometry, which is what is scaled.
void shrinkToFit(QWidget *keyboard, const QSize &screen);

} // namespace KeyboardFit

#endif // KEYBOARDFIT_H
