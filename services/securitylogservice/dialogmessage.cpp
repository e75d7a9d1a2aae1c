/*
 * Sets the message text, then enlarges dialog and form together if the form's layout needs more
 * height; it never shrinks them.
 */
#include "dialogmessage.h"

#include <QLabel>
#include <QLayout>

namespace DialogMessage {

void show(QLabel *label, const QString &text, int maximumHeight)
{
    label->setText(text);
    QWidget *form = label->parentWidget();
    QWidget *dialog = form ? form->parentWidget() : nullptr;
    if (!dialog || !form->layout())
        return;
    const int frame = dialog->height() - form->height();
    // With no frame, a form of 280 that needs 310 under a limit of 300 gets 300.
    const int needed = qMin(form->layout()->totalHeightForWidth(form->width()), maximumHeight - frame);
    if (needed <= form->height())
        return;
    dialog->setFixedHeight(needed + frame);
    form->resize(form->width(), needed);
}

} // namespace DialogMessage
