/*
 * Emits the character stored in a key's buttonValue property when that key is clicked. Alongside,
 * it follows the application's focus and remembers the last widget outside the keypad, whose
 * window it activates again when the keypad becomes active.
 */
#include "myinputpanel.h"

#include <QApplication>
#include <QSignalMapper>
#include <QVariant>

MyInputPanel::MyInputPanel()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    , signalMapper(new QSignalMapper(this))
{
    // The backspace icon lives in the setup program's static library.
    Q_INIT_RESOURCE(keypad);
    form.setupUi(this);
    connect(qApp, &QApplication::focusChanged, this, &MyInputPanel::saveFocusWidget);
    for (QPushButton *key : form.keys()) {
        // A key is mapped to itself, so buttonClicked() receives the key.
        signalMapper->setMapping(key, key);
        connect(key, &QPushButton::clicked, signalMapper, QOverload<>::of(&QSignalMapper::map));
    }
    connect(signalMapper, &QSignalMapper::mappedWidget, this, &MyInputPanel::buttonClicked);
}

QPushButton *MyInputPanel::key(QChar value) const
{
    for (QPushButton *key : form.keys()) {
        if (key->property("buttonValue").toChar() == value)
            return key;
    }
    // Callers must expect null for a character without a key.
    return nullptr;
}

bool MyInputPanel::event(QEvent *e)
{
    // A tap on the keypad hands the activation back to the edited window.
    if (e->type() == QEvent::WindowActivate && lastFocusedWidget)
        lastFocusedWidget->activateWindow();
    return QWidget::event(e);
}

void MyInputPanel::saveFocusWidget(QWidget *, QWidget *newFocus)
{
    // Focus that goes nowhere or into the keypad leaves the remembered widget as it was.
    if (newFocus && newFocus != this && !isAncestorOf(newFocus))
        lastFocusedWidget = newFocus;
}

void MyInputPanel::buttonClicked(QWidget *w)
{
    emit characterGenerated(w->property("buttonValue").toChar());
}
