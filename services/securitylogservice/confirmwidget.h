#ifndef CONFIRMWIDGET_H
#define CONFIRMWIDGET_H

class QWidget;

// The window that asks a logged-in operator, before the automatic logout,
// whether to stay: a countdown text ("@sec_var" stands for the seconds
// left) and a "continue" button that hides the window. 320 x 150, named
// "confirmWgt", texts in the current project's words.
QWidget *getConfirmWidget();

#endif // CONFIRMWIDGET_H
