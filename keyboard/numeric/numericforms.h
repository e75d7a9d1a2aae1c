#ifndef NUMERICFORMS_H
#define NUMERICFORMS_H

#include "keytable.h"

#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>

// The seven bodies a numeric keypad can have, as data: the entry line, the
// label that marks where the range is shown, and one key per key value,
// absolutely placed. Three decimal forms carry the digits, the point key and
// the sign key; four hexadecimal forms carry the digits and A to F. All of
// them carry "CLR", "DEL", "ESC" and "ENT".
enum class NumericFormKind {
    NumD,
    NumD_480_272,
    NumD_272_480,
    NumH,
    NumH_480_800,
    NumH_480_272,
    NumH_272_480
};

struct NumericFormSpec
{
    NumericFormKind kind;
    // The form widget's object name and the translation context of its texts.
    QString name;
    QString windowTitle;
    QSize size;
    // Whether the form widget gets a Minimum size policy and open size limits.
    bool minimumSizePolicy;
    QString fontFamily;
    int pointSize;
    QRect entryLine;
    int entryLinePointSize; // 0: the form's
    QRect rangeLabel;
    int rangeLabelPointSize; // 0: the form's
    // Every widget's object name, in the order the form creates them.
    QStringList memberOrder;
    // The keys, in the same order.
    QVector<KeySpec> keys;

    bool isDecimal() const;
};

namespace NumericForms {

extern const char *const entryLineName;
extern const char *const rangeLabelName;
extern const char *const pointKeyName;

QVector<NumericFormKind> allKinds();
const NumericFormSpec &spec(NumericFormKind kind);

// The form a keypad of base system `base` gets on a panel of `panelSize`.
NumericFormKind formFor(int base, const QSize &panelSize);

} // namespace NumericForms

#endif // NUMERICFORMS_H
