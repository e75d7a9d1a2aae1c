/*
 * Changes a form that is already built, in two separate steps: resizeForBase() sets the outer size
 * and adaptKeys() blanks, hides and moves keys. Keys are found by their key value, so the same
 * code serves forms with different layouts. Some moves and sizes are relative to the current ones,
 * so each step may run only once per form.
 */
#include "numerickeyadaptation.h"

#include "numericformbuilder.h"
#include "numerickeypad.h"

#include "kkeyboardbutton.h"
#include "keytable.h"

#include <QLineEdit>

namespace {

// The keys stay visible but empty and disabled, so the grid keeps its shape.
void blank(const NumericForm &form, const QStringList &values)
{
    for (KKeyboardButton *key : form.keys) {
        if (values.contains(KeyTable::keyValue(key))) {
            key->setEnabled(false);
            key->setText(QString());
        }
    }
}

void adaptToBcd(const NumericForm &form)
{
    blank(form, {QStringLiteral("A"), QStringLiteral("B")});
    const QStringList letters{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    const QStringList functions{QStringLiteral("DEL"), QStringLiteral("CLR"), QStringLiteral("ESC"),
                                QStringLiteral("ENT")};
    int letterColumnX = -1;
    for (KKeyboardButton *key : form.keys) {
        const QString value = KeyTable::keyValue(key);
        // The column of "F" is where the function keys go. It has to be known before any of them
        // moves, and "F" can come last in the key order, hence two loops.
        if (value == QLatin1String("F"))
            letterColumnX = key->x();
        if (letters.contains(value))
            key->hide();
    }

    // The narrow form has no free column: there "ENT" only steps up into
    // the row the hidden letters leave, and the form loses that row.
    const bool narrow = form.spec->kind == NumericFormKind::NumH_272_480;
    for (KKeyboardButton *key : form.keys) {
        const QString value = KeyTable::keyValue(key);
        // With the form's own numbers: 317 - 50 - 5 = 262, the top of the hidden "C".
        if (narrow && value == QLatin1String("ENT"))
            key->move(key->x(), key->y() - key->height() - 5);
        else if (!narrow && functions.contains(value))
            key->move(letterColumnX, key->y());
    }
}

} // namespace

namespace NumericKeyAdaptation {

void resizeForBase(int base, const NumericForm &form)
{
    if (base != NumericKeypad::Bcd)
        return;
    QWidget *widget = form.widget;
    switch (form.spec->kind) {
    case NumericFormKind::NumH:
        widget->resize(450, widget->height());
        break;
    case NumericFormKind::NumH_480_800:
        // 480 - 94 = 386, while the column that now comes last ends at 290 + 80 = 370.
        widget->resize(widget->width() - 94, widget->height());
        break;
    case NumericFormKind::NumH_480_272:
        form.entryLine->setGeometry(10, 7, 291, 31);
        widget->resize(311, widget->height());
        break;
    case NumericFormKind::NumH_272_480:
        widget->resize(widget->width(), widget->height() - 50);
        break;
    default:
        break;
    }
}

void adaptKeys(int base, const NumericForm &form)
{
    if (base == NumericKeypad::Octal)
        blank(form, {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("."), QStringLiteral("-")});
    else if (base == NumericKeypad::Bcd)
        adaptToBcd(form);
}

} // namespace NumericKeyAdaptation
