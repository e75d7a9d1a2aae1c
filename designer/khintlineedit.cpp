#include "khintlineedit.h"

#include <QKeyEvent>

KHintLineEdit::KHintLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void KHintLineEdit::keyPressEvent(QKeyEvent *event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && event->modifiers().testFlag(Qt::ShiftModifier)) {
        emit modifyCurrentTag();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
