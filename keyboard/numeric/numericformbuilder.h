#ifndef NUMERICFORMBUILDER_H
#define NUMERICFORMBUILDER_H

#include "numericforms.h"

#include <QList>

class KKeyboardButton;
class QLabel;
class QLineEdit;
class QWidget;

// The widgets of one numeric form, built on a plain widget. Everything is a
// child of that widget; this only points at them.
struct NumericForm
{
    const NumericFormSpec *spec = nullptr;
    QWidget *widget = nullptr;
    QLineEdit *entryLine = nullptr;
    QLabel *rangeLabel = nullptr;
    // The point key of a decimal form; null on the hexadecimal forms.
    KKeyboardButton *pointKey = nullptr;
    // Every key, in the form's order.
    QList<KKeyboardButton *> keys;
};

// Builds a numeric form from its table: the entry line, the range label and
// the keys, created in the form's member order.
namespace NumericFormBuilder {

// `widget` should be fresh: a widget that already has an object name keeps
// it, an unnamed one is named after the form.
NumericForm build(NumericFormKind kind, QWidget *widget);

// Sets every text of the form through the translations of the form's own
// context; the key values pass through them too.
void retranslate(const NumericForm &form);

} // namespace NumericFormBuilder

#endif // NUMERICFORMBUILDER_H
