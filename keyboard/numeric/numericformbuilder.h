#ifndef NUMERICFORMBUILDER_H
#define NUMERICFORMBUILDER_H

#include "numericforms.h"

#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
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
    QPushButton *pointKey = nullptr;
    // Every key, in the form's order.
    QList<QPushButton *> keys;
};

// Builds a numeric form from its table: the entry line, the range label and
// the keys, made by a key factory so that the keypad decides the key class.
class NumericFormBuilder
{
public:
    using KeyFactory = std::function<QPushButton *(QWidget *parent)>;

    explicit NumericFormBuilder(KeyFactory keyFactory);

    // `widget` should be fresh: a widget that already has an object name
    // keeps it, an unnamed one is named after the form.
    NumericForm build(NumericFormKind kind, QWidget *widget) const;

    // Sets every text of the form through the translations of the form's
    // own context; the key values pass through them too.
    static void retranslate(const NumericForm &form);

    static const char *const keyValueProperty;

private:
    KeyFactory m_keyFactory;
};

#endif // NUMERICFORMBUILDER_H
